// The community's scenes over the real programs (scripts/world.sh on this
// build): the loopback world's servers, the A/V relay and one instance of
// the program per user, each under its GUI script. Each test runs one scene
// and checks what its users' GUIs showed (their console lines) and what each
// client sent (the servers' log, "sent" lines), beside the steps the scripts
// name, which world.sh reports reached or not.
#include "common/FrameMedia.h"
#include "startup_support.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace startup_test;

namespace {

// Each instance's limit; the sanitizers' build is slower to start and end.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kInstanceLimitS = 300;
#else
constexpr int kInstanceLimitS = 150;
#endif

constexpr int32_t kAnna = 700011, kBob = 700012, kCara = 700013, kDan = 700014;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How many times a GUI showed an item of `prefix` followed by a number (a
// chat line as a whole, "chat.2.<n>", not its pieces) holding `part`.
size_t shownLines(const std::string& console, const std::string& prefix, const std::string& part) {
    size_t n = 0;
    std::istringstream in(console);
    std::string line;
    const std::string head = "guikit: " + prefix;
    while (std::getline(in, line)) {
        if (line.compare(0, head.size(), head) != 0)
            continue;
        const size_t eq = line.find(" = ", head.size());
        if (eq == std::string::npos || eq == head.size() ||
            line.find_first_not_of("0123456789", head.size()) != eq)
            continue;
        n += line.find(part, eq) != std::string::npos;
    }
    return n;
}

// The lines of `text` that hold `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (has(line, part))
            out.push_back(line);
    return out;
}

// One scene's run: world.sh's exit status and what it printed, each user's
// console and the servers' log.
struct Scene {
    std::string name, out;
    int status = -1;
    std::string printed, servers;
    std::map<std::string, std::string> shown;

    // What `user` sent, as the servers logged it: "sent <server> <idx> <command> ...".
    std::vector<std::string> sent(const char* server, int32_t idx, int command) const {
        return linesWith(servers, std::string("sent ") + server + " " + std::to_string(idx) + " " +
                                      std::to_string(command) + " ");
    }
    // The last value the user's GUI showed for an item ("" when none).
    std::string last(const std::string& user, const std::string& key) const {
        const std::vector<std::string> lines = linesWith(shown.at(user), "guikit: " + key + " ");
        return lines.empty() ? std::string() : lines.back();
    }
};

Scene run(const std::string& name) {
    waitForUpdaterCopies();
    // WORLD_RUN_KEEP names a folder that keeps the runs (else they go with
    // the test).
    static TempDir dir;
    const char* keep = std::getenv("WORLD_RUN_KEEP");
    Scene scene;
    scene.name = name;
    scene.out = (keep ? std::string(keep) : dir.path) + "/" + name;
    const std::string build = GetExeFolder() + "..";
    const std::string log = scene.out + ".log";
    // The script's log goes beside the run's folder: a folder WORLD_RUN_KEEP
    // names that is not there yet is made first.
    std::error_code made;
    std::filesystem::create_directories(scene.out.substr(0, scene.out.rfind('/')), made);
    const pid_t pid = startScript(
        "world.sh", {name},
        {"WORLD_BUILD=" + build, "WORLD_OUT=" + scene.out, "WORLD_LIMIT=" + std::to_string(kInstanceLimitS)},
        {"DISPLAY=", "WORLD_", "GUIKIT_", "LUMENO_", "GIFTFX_"}, log);
    if (pid <= 0)
        return scene;
    // Every instance has its own limit; a scene that starts again (an
    // updater copy ran) takes at most three times that.
    scene.status = waitScript(pid, 3 * kInstanceLimitS + 60);
    scene.printed = readFile(log);
    scene.servers = readFile(scene.out + "/" + name + "/servers.out");
    for (const char* user : {"anna", "bob", "bob2", "cara", "dan"})
        scene.shown[user] = readFile(scene.out + "/" + name + "/" + user + ".out");
    return scene;
}

// The PNG files of a folder, and whether each starts as a PNG does.
size_t pngFiles(const std::string& folder, bool& allPng) {
    allPng = true;
    size_t n = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string file = e->d_name;
            if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0)
                continue;
            ++n;
            allPng = allPng && readFile(folder + "/" + file).compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
        }
        ::closedir(d);
    }
    return n;
}

// The gift program's runs for `gift` in a user's tree ("<gift>-<process>").
std::vector<std::string> giftRuns(const Scene& s, const std::string& user, int gift) {
    std::vector<std::string> runs;
    const std::string folder = s.out + "/" + s.name + "/" + user + "/giftfx";
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).rfind(std::to_string(gift) + "-", 0) == 0)
                runs.push_back(folder + "/" + e->d_name);
        ::closedir(d);
    }
    return runs;
}

#define ASSERT_SCENE(s) \
    ASSERT_EQ((s).status, 0) << "scene " << (s).name << " (every step reached):\n" << (s).printed

// Two users and a third in the hall: a styled public line, a private line
// to its target alone with its automatic reply, a line with markup.
TEST(WorldScenes, ChatLinesReachWhomTheyAreFor) {
    const Scene s = run("chat");
    ASSERT_SCENE(s);
    // Anna's public line went out in her colour with its face; the room gave
    // it to everyone, in that colour.
    const std::vector<std::string> roomLines = s.sent("room", kAnna, 1037);
    ASSERT_EQ(roomLines.size(), 2u) << s.servers;
    EXPECT_TRUE(has(roomLines[0], "colour=\\\"FFFF0000\\\"")) << roomLines[0];
    EXPECT_TRUE(has(roomLines[0], "image=\\\"QQFace2\\\"")) << roomLines[0];
    for (const char* user : {"anna", "bob", "cara"})
        EXPECT_TRUE(has(s.shown.at(user), "= text|simhei_chat|FFFF0000|Hello Bob")) << user;
    // The private line: to Bob, from the lobby to him alone; his automatic
    // reply back to Anna.
    const std::vector<std::string> toBob = s.sent("lobby", kAnna, 7);
    ASSERT_EQ(toBob.size(), 1u) << s.servers;
    EXPECT_TRUE(has(toBob[0], "to=700012")) << toBob[0];
    const std::vector<std::string> reply = s.sent("lobby", kBob, 7);
    ASSERT_EQ(reply.size(), 1u) << s.servers;
    EXPECT_TRUE(has(reply[0], "to=700011") && has(reply[0], "back soon")) << reply[0];
    EXPECT_TRUE(has(s.shown.at("bob"), "Just for you"));
    EXPECT_FALSE(has(s.shown.at("cara"), "Just for you")) << "a private line reaches its target only";
    EXPECT_FALSE(has(s.shown.at("cara"), "back soon"));
    // The markup went out escaped and arrived as the text typed, no picture
    // made of it.
    EXPECT_TRUE(has(roomLines[1], "&lt;b&gt;bold&lt;/b&gt; &amp;amp; &lt;img src=x&gt;")) << roomLines[1];
    for (const char* user : {"bob", "cara"}) {
        EXPECT_TRUE(has(s.shown.at(user), "= text|simhei_chat|FFFFFFFF|<b>bold</b> &amp; <img src=x>")) << user;
        EXPECT_FALSE(has(s.shown.at(user), "image|chat_imageset|x")) << user;
    }
}

// Loudspeakers: their prices taken, seen in the lobby and the hall.
TEST(WorldScenes, LoudspeakersCostTheirPriceAndGoRound) {
    const Scene s = run("speakers");
    ASSERT_SCENE(s);
    ASSERT_EQ(s.sent("lobby", kAnna, 39).size(), 1u) << s.servers;
    ASSERT_EQ(s.sent("lobby", kAnna, 40).size(), 1u) << s.servers;
    EXPECT_TRUE(has(s.shown.at("anna"), "guikit: myinfo.coins = 30000,1000"));
    EXPECT_TRUE(has(s.shown.at("anna"), "guikit: myinfo.coins = 28000,1000"));
    for (const char* user : {"bob", "cara"}) {
        EXPECT_TRUE(has(s.shown.at(user), u8"Anna(700011)>说：Big news for everyone")) << user;
        EXPECT_TRUE(has(s.shown.at(user), u8"Anna(700011)>说：Small news for the lobby")) << user;
    }
    // Nobody else paid.
    EXPECT_TRUE(s.sent("lobby", kBob, 39).empty() && s.sent("lobby", kCara, 40).empty());
}

// Gifts: the lines on both sides, the coins, the gift program's frames; a
// giver who leaves before the notice loses none of his gift's line.
TEST(WorldScenes, GiftsAreSeenPaidForAndPlayed) {
    const Scene s = run("gifts");
    ASSERT_SCENE(s);
    const std::vector<std::string> gifts = s.sent("room", kAnna, 1049);
    ASSERT_EQ(gifts.size(), 3u) << s.servers;
    EXPECT_TRUE(has(gifts[0], "receiver=700012 gift=150000 number=3")) << gifts[0];
    EXPECT_TRUE(has(s.shown.at("anna"), "guikit: myinfo.coins = 47700,1000"));
    EXPECT_TRUE(has(s.shown.at("anna"), "guikit: myinfo.counters = 1000,47700")) << "her panel's counters";
    // Bob's count of flowers received rises with every gift (three roses,
    // two boxes of sparks, Dan's rose), told to him alone.
    EXPECT_TRUE(has(s.shown.at("bob"), "guikit: myinfo.flowers = 3\n")) << s.shown.at("bob");
    EXPECT_TRUE(has(s.last("bob", "myinfo.flowers"), "= 6")) << s.last("bob", "myinfo.flowers");
    EXPECT_EQ(linesWith(s.servers, "told room 700012 1174").size(), 4u) << s.servers;
    EXPECT_TRUE(linesWith(s.servers, "told room 700011 1174").empty()) << s.servers;
    // The roses' lines count up on both sides, once each.
    for (const char* user : {"anna", "bob"})
        for (const char* total : {u8",共1pc", u8",共2pc", u8",共3pc"})
            EXPECT_EQ(shownLines(s.shown.at(user), "chat.2.",
                                 std::string(u8"<Anna(700011)>赠送给 <Bob(700012)>1pcRose{rose.png}") + total),
                      1u)
                << user << " " << total;
    // The special effects: the first in the room's chat, the second on the
    // stage and in the lobby's chat.
    EXPECT_TRUE(has(s.shown.at("bob"), u8"Anna(700011)在Hall of Song(501)房间赠送给 Bob(700012) 1boxSparks"));
    EXPECT_TRUE(has(s.shown.at("bob"), "guikit: stage.giftmsg = "));
    // Dan gave his rose and was gone at once: his line is shown once.
    ASSERT_EQ(s.sent("room", kDan, 1049).size(), 1u) << s.servers;
    EXPECT_EQ(shownLines(s.shown.at("bob"), "chat.2.", u8"<Dan(700014)>赠送给 <Bob(700012)>1pcRose"), 1u)
        << "no gift line lost or shown twice";
    EXPECT_TRUE(has(s.last("bob", "roomplayers.700014"), "closed")) << "no stale user in the list";
    // The gift program played each gift with an animation and saved frames.
    for (const char* user : {"anna", "bob"})
        for (int gift : {150000, 150001}) {
            const std::vector<std::string> runs = giftRuns(s, user, gift);
            ASSERT_FALSE(runs.empty()) << user << " " << gift;
            bool allPng = false;
            EXPECT_GT(pngFiles(runs.front(), allPng), 0u) << runs.front();
            EXPECT_TRUE(allPng) << runs.front();
        }
    EXPECT_EQ(giftRuns(s, "bob", 150001).size(), 2u) << "one run per gift of the batch";
}

// Managers: a kick with its ban, a role given, the black list.
TEST(WorldScenes, AManagerKicksBansAndListsAndRolesChange) {
    const Scene s = run("manager");
    ASSERT_SCENE(s);
    const std::vector<std::string> kicks = s.sent("room", kAnna, 1027);
    ASSERT_EQ(kicks.size(), 1u) << s.servers;
    EXPECT_TRUE(has(kicks[0], "idx=700012"));
    // Bob: the notice in the lobby, refused at the door, let in after the ban.
    EXPECT_TRUE(has(s.shown.at("bob"), u8"guikit: msgbox.text = 您被Anna(700011)踢出了房间！(101)"));
    EXPECT_EQ(s.sent("room", kBob, 1002).size(), 3u) << "in, refused, in again";
    EXPECT_TRUE(has(s.shown.at("bob"), u8"您刚被踢出该房间，暂时不能进入！(3011)"));
    // Cara made the deputy; her menus then carry the manager's items.
    const std::vector<std::string> roles = s.sent("room", kAnna, 1065);
    ASSERT_EQ(roles.size(), 1u) << s.servers;
    EXPECT_TRUE(has(roles[0], "idx=700013"));
    EXPECT_TRUE(has(s.shown.at("cara"),
                    u8"guikit: menu.rows = 2 复制昵称; 3 复制号码; 4 选中用户; 1 添加好友; "
                    u8"5 加入黑名单; 12 踢出房间\n"));
    EXPECT_TRUE(has(s.shown.at("cara"), u8"11 踢出房间; 13 踢出并拉黑"));
    // Dan kicked out and put on the black list by Cara: refused for good.
    ASSERT_EQ(s.sent("room", kCara, 1027).size(), 1u);
    const std::vector<std::string> black = s.sent("room", kCara, 1031);
    ASSERT_EQ(black.size(), 1u) << s.servers;
    EXPECT_TRUE(has(black[0], "idx=700014 flag=1"));
    EXPECT_TRUE(has(s.shown.at("dan"), u8"您在该房间的黑名单中，不能进入！(3010)"));
    for (const char* user : {"anna", "cara"})
        EXPECT_TRUE(has(s.last(user, "roomplayers.700014"), "closed")) << user;
}

// Two singers and a third: the queue, a turn given up, the next turn sung,
// the host and a private microphone, a kick during a song.
TEST(WorldScenes, SingersTakeTurnsAndMicrophonesAreTakenAndReleased) {
    const Scene s = run("singers");
    ASSERT_SCENE(s);
    for (int32_t singer : {kAnna, kBob, kDan})
        EXPECT_EQ(s.sent("room", singer, 1008).size(), 1u) << singer;
    // Anna gave up (her score all zero); Bob sang his to the end.
    const std::vector<std::string> annaScore = s.sent("room", kAnna, 1025);
    const std::vector<std::string> bobScore = s.sent("room", kBob, 1025);
    ASSERT_EQ(annaScore.size(), 1u) << s.servers;
    ASSERT_EQ(bobScore.size(), 1u) << s.servers;
    EXPECT_FALSE(has(s.last("bob", "stage.total"), "= 0")) << s.last("bob", "stage.total");
    EXPECT_TRUE(has(s.shown.at("cara"), "guikit: roomcontrol.queue = 700012 700014"));
    // Cara's host and private microphones.
    EXPECT_EQ(s.sent("room", kCara, 1038).size(), 1u);
    EXPECT_EQ(s.sent("room", kCara, 1040).size(), 1u);
    EXPECT_EQ(s.sent("room", kCara, 1137).size(), 1u);
    EXPECT_EQ(s.sent("room", kCara, 1139).size(), 1u);
    for (const char* user : {"anna", "bob", "dan"})
        EXPECT_TRUE(has(s.shown.at(user), "guikit: hostvideo.caption = Cara (700013)")) << user;
    // Dan kicked while he sang: out of every list, the queue empty, the stage
    // cleared.
    const std::vector<std::string> kicks = s.sent("room", kAnna, 1027);
    ASSERT_EQ(kicks.size(), 1u) << s.servers;
    EXPECT_TRUE(has(kicks[0], "idx=700014"));
    for (const char* user : {"anna", "bob", "cara"}) {
        EXPECT_TRUE(has(s.last(user, "roomplayers.700014"), "closed")) << user;
        EXPECT_TRUE(has(s.last(user, "roomcontrol.queue"), "= empty")) << user;
    }
}

// Friends: a request accepted, another refused, the friend's going off line
// reported once, to his friend alone; his coming on line again (bob2.gui,
// started once Anna waits in the lobby) reported to her once, in the lobby.
TEST(WorldScenes, FriendsAreMadeAndTheirGoingOffAndOnLineIsReportedOnce) {
    const Scene s = run("friends");
    ASSERT_SCENE(s);
    ASSERT_EQ(s.sent("lobby", kAnna, 11).size(), 1u) << s.servers;
    const std::vector<std::string> answers = s.sent("lobby", kBob, 49);
    ASSERT_EQ(answers.size(), 2u) << s.servers;
    EXPECT_TRUE(has(answers[0], "idx=700011 flag=0")) << answers[0];
    EXPECT_TRUE(has(answers[1], "idx=700013 flag=1")) << answers[1];
    EXPECT_TRUE(has(s.shown.at("anna"), "guikit: friendlist.700012 = Bob"));
    EXPECT_FALSE(has(s.shown.at("cara"), "guikit: friendlist.700012 = Bob"));
    EXPECT_EQ(shownLines(s.shown.at("anna"), "chat.2.", u8"Bob(700012) 下线了！"), 1u) << "reported once";
    EXPECT_EQ(shownLines(s.shown.at("cara"), "chat.2.", u8"下线了"), 0u) << "to his friends only";

    // Bob's second log-in: the lobby told Anna (its friend notice, 2) after it.
    const std::vector<std::string> logins = linesWith(s.servers, "token-login token=\"token-bob\"");
    ASSERT_EQ(logins.size(), 2u) << s.servers;
    const size_t again = s.servers.find(logins[1]);
    EXPECT_NE(s.servers.find("] told lobby 700011 2\n", again), std::string::npos) << s.servers.substr(again);
    // Anna saw it once, in the lobby; Cara, no friend of his, never.
    const std::string& anna = s.shown.at("anna");
    EXPECT_EQ(shownLines(anna, "chat.2.", u8"您的好友用户 Bob(700012) 上线了！"), 1u) << "reported once";
    const size_t lobby = anna.find("guikit: step she waits in the lobby\n");
    ASSERT_NE(lobby, std::string::npos);
    const size_t online = anna.find(u8"Bob(700012) 上线了！");
    EXPECT_TRUE(online != std::string::npos && online > lobby) << anna.substr(lobby);
    EXPECT_EQ(anna.find("guikit: frame = ", lobby), anna.find("guikit: frame = FrameLogin", lobby))
        << "she stayed in the lobby until she left the program";
    EXPECT_EQ(shownLines(s.shown.at("cara"), "chat.2.", u8"上线了"), 0u) << "to his friends only";
    // Bob, back, has her in his friend list and hears her go off line.
    EXPECT_TRUE(has(s.shown.at("bob2"), "guikit: friendlist.700011 = Anna"));
    EXPECT_EQ(shownLines(s.shown.at("bob2"), "chat.2.", u8"Anna(700011) 下线了！"), 1u);
}

// Invitations into the room and onto the host microphone, accepted and
// refused.
TEST(WorldScenes, InvitationsAreAcceptedAndRefused) {
    const Scene s = run("invitations");
    ASSERT_SCENE(s);
    EXPECT_EQ(s.sent("room", kAnna, 1120).size(), 2u) << s.servers;
    const std::vector<std::string> bob = s.sent("room", kBob, 1122), dan = s.sent("room", kDan, 1122);
    ASSERT_EQ(bob.size(), 1u);
    ASSERT_EQ(dan.size(), 1u);
    EXPECT_TRUE(has(bob[0], "accept=1"));
    EXPECT_TRUE(has(dan[0], "accept=0"));
    for (const char* user : {"anna", "cara", "dan"})
        EXPECT_TRUE(has(s.shown.at(user), u8"Anna(700011)将Bob(700012)设为房间会员")) << user;
    EXPECT_EQ(s.sent("room", kAnna, 1043).size(), 2u);
    EXPECT_EQ(s.sent("room", kBob, 1038).size(), 1u) << "Bob took the host microphone";
    const std::vector<std::string> refused = s.sent("room", kCara, 1096);
    ASSERT_EQ(refused.size(), 1u) << s.servers;
    EXPECT_TRUE(has(refused[0], "flag=1"));
    EXPECT_TRUE(s.sent("room", kCara, 1038).empty());
    EXPECT_TRUE(has(s.shown.at("anna"), u8"Cara(700013)拒绝了您的邀请"));
}

// A private microphone watched on invitation: the invited users answer from
// the chat's links, Bob accepts and watches it, Dan refuses and its holder
// is told.
TEST(WorldScenes, APrivateMicrophonesInvitationIsAnsweredFromTheChat) {
    const Scene s = run("privatemic");
    ASSERT_SCENE(s);
    const std::vector<std::string> opened = s.sent("room", kAnna, 1137), invited = s.sent("room", kAnna, 1146);
    ASSERT_EQ(opened.size(), 1u) << s.servers;
    EXPECT_TRUE(has(opened[0], "kind=2")) << opened[0];
    ASSERT_EQ(invited.size(), 1u) << s.servers;
    EXPECT_TRUE(has(invited[0], "users=[700012,700014]")) << invited[0];
    const std::vector<std::string> bob = s.sent("room", kBob, 1148), dan = s.sent("room", kDan, 1148);
    ASSERT_EQ(bob.size(), 1u) << s.servers;
    ASSERT_EQ(dan.size(), 1u) << s.servers;
    EXPECT_TRUE(has(bob[0], "allow=0 holder=700011")) << bob[0];
    EXPECT_TRUE(has(dan[0], "allow=-1 holder=700011")) << dan[0];
    // Both see it open: its holder and the one who watches it; Dan never.
    for (const char* user : {"anna", "bob"})
        EXPECT_TRUE(has(s.shown.at(user), "guikit: privatevideo.700011.caption = Anna (700011)")) << user;
    EXPECT_FALSE(has(s.shown.at("dan"), "guikit: privatevideo.700011"));
    EXPECT_TRUE(has(s.last("bob", "privatevideo.700011.caption"), "closed")) << "gone once she closed it";
    EXPECT_TRUE(has(s.shown.at("anna"), u8"Dan(700014)拒绝了您的观看私麦邀请"));
    // She closed it herself: no line tells her she was taken off it.
    ASSERT_EQ(s.sent("room", kAnna, 1139).size(), 1u) << s.servers;
    EXPECT_FALSE(has(s.shown.at("anna"), u8"抱下了私麦")) << s.shown.at("anna");
}

// The room manager's panel over the server: the hall renamed, an
// application approved, the member choices by the owner's rights, a
// player's card, a black-list entry once the question was answered.
TEST(WorldScenes, TheRoomManagersCommandsReachTheServer) {
    const Scene s = run("panel");
    ASSERT_SCENE(s);
    const std::vector<std::string> names = s.sent("room", kAnna, 1077);
    ASSERT_EQ(names.size(), 1u) << s.servers;
    EXPECT_TRUE(has(names[0], "name=\"Hall of Songs\""));
    // Renaming moves no switch of the hall.
    for (uint16_t setting : {1069, 1071, 1073, 1075, 1126, 1079, 1150})
        EXPECT_TRUE(s.sent("room", kAnna, setting).empty()) << setting << "\n" << s.servers;
    EXPECT_TRUE(has(s.shown.at("dan"), "guikit: roomlist.501 = Hall of Songs"));
    ASSERT_EQ(s.sent("room", kBob, 1055).size(), 1u) << s.servers;
    EXPECT_FALSE(s.sent("room", kAnna, 1085).empty()) << "the applications page asked for";
    const std::vector<std::string> audits = s.sent("room", kAnna, 1056);
    ASSERT_EQ(audits.size(), 1u) << s.servers;
    EXPECT_TRUE(has(audits[0], "idx=700012 flag=1"));
    EXPECT_FALSE(s.sent("room", kAnna, 1087).empty()) << "the member page asked for";
    for (const char* user : {"anna", "bob"})
        EXPECT_TRUE(has(s.shown.at(user), u8"Anna(700011)将Bob(700012)设为房间会员")) << user;
    EXPECT_TRUE(has(s.shown.at("anna"), "guikit: roommanager.choices = 1004 1003 1002 1001 1005"));
    EXPECT_TRUE(has(s.shown.at("anna"), "guikit: playercard = 700012 Bob"));
    const std::vector<std::string> black = s.sent("room", kAnna, 1031);
    ASSERT_EQ(black.size(), 1u) << s.servers;
    EXPECT_TRUE(has(black[0], "idx=700014 flag=1"));
    const size_t asked = s.shown.at("anna").find(u8"guikit: msgbox.text = 你确定要将Dan(700014)添加到黑名单吗？");
    ASSERT_NE(asked, std::string::npos);
    EXPECT_GT(s.shown.at("anna").find("guikit: roommanager.black.700014", asked), asked)
        << "listed after the answer";
    EXPECT_TRUE(has(s.shown.at("dan"), u8"您在该房间的黑名单中，不能进入！(3010)"));
}

// The practice room's queue view follows every list the room reports: the
// singer's row first, a user who left the queue gone at once, the next
// singer's row after a give-up, nothing once the last singer gave up.
TEST(WorldScenes, ThePracticeRoomsQueueViewFollowsTheQueue) {
    const Scene s = run("queue");
    ASSERT_SCENE(s);
    ASSERT_EQ(s.sent("room", kBob, 1009).size(), 1u) << s.servers;
    const std::vector<std::string> annaScore = s.sent("room", kAnna, 1025);
    ASSERT_EQ(annaScore.size(), 1u) << s.servers;
    EXPECT_TRUE(has(annaScore[0], "score=\"\\0*28\"")) << "she gave up: " << annaScore[0];
    for (const char* user : {"anna", "bob", "cara"}) {
        const std::string& shown = s.shown.at(user);
        const size_t all = shown.find("guikit: roomcontrol.queue = 700011 700012 700013\n");
        ASSERT_NE(all, std::string::npos) << user;
        const size_t left = shown.find("guikit: roomcontrol.queue = 700011 700013\n", all);
        ASSERT_NE(left, std::string::npos) << user << ": Bob's row stayed";
        EXPECT_NE(shown.find("guikit: roomcontrol.queue = 700013\n", left), std::string::npos)
            << user << ": Anna's row stayed after she gave up";
    }
    EXPECT_TRUE(has(s.last("cara", "roomcontrol.queue"), "= empty"));
}

}  // namespace
