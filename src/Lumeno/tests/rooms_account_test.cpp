// My account settings through the real game machine: the nickname's checks,
// default-hidden by VIP level, the stage switch, the shop's answers, the
// lobby's control bar, the game centre's link and the lobby's reading of the
// saved account.
#include "rooms/RoomFixture.h"

#include "startup_support.h"

#include "common/AccountsFile.h"
#include "lobby/StateLoginNew.h"
#include "common/AppContext.h"
#include "common/LinkOpener.h"
#include "platform/Path.h"

#include "base/MD5.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace roomtest {
namespace {

// Prefixes handed to only(), which picks the matching lines out of a trace. A prompt here reaches
// the room chat and the lobby chat, so an empty result means that neither of them was written to.
const std::vector<std::string> kPrompts = {"chat.showPromptInfo ", "chat.showLobbyPromptInfo"};

// Builds the pair of lines one prompt must leave, room chat first. The code is dropped, so
// both(37, "x") and both(0, "x") are equal, and a wrong code at a call cannot fail a test.
Trace both(int code, const std::string& text) {
    (void)code;  // the line codes are the fake's promptFlags
    return {"chat.showPromptInfo " + text, "chat.showLobbyPromptInfo " + text};
}

class AccountTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        toLobby();
    }
};

TEST_F(AccountTest, NicknamesAreCheckedBeforeTheyAreAskedFor) {
    // One nickname with the prompts and the request it must cause. A refused name has prompts and
    // no request, an accepted one the reverse, and the unchanged one has neither.
    struct Case {
        std::string nickname;
        Trace prompts;
        Trace sent;
    };
    // The minimum of 4 is not counted in characters: "abc" with three letters is refused, while
    // "中文" with two characters passes and "中" alone does not.
    const Case cases[] = {
        {"", both(0, "昵称不能为空！"), {}},
        {"abc", both(0, "昵称长度不能小于4个字符！"), {}},
        {"中", both(0, "昵称长度不能小于4个字符！"), {}},
        {"中文", {}, {"net.changeNickname " + num(kMe) + " 中文"}},
        {"abcd", {}, {"net.changeNickname " + num(kMe) + " abcd"}},
        {"Singer", {}, {}},  // unchanged
    };
    // The cases share one state. The two accepted requests must not change my nickname before the
    // server answers, or the last row, "Singer", would no longer count as unchanged.
    for (const Case& c : cases) {
        state()->eventGuiSetupOnChangeNickname(c.nickname);
        const Trace t = take();
        EXPECT_EQ(only(t, kPrompts), c.prompts) << c.nickname;
        EXPECT_EQ(only(t, {"net.changeNickname"}), c.sent) << c.nickname;
    }
}

// The setup form's avatar picture, its password change and the payment
// page's login, in the lobby (false) and in a room (true).
class AccountEverywhere : public RoomFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The closing take() drops what entering the lobby or the room wrote, so the test's first
    // trace begins with its own calls.
    void SetUp() override {
        RoomFixture::SetUp();
        if (GetParam())
            toRoom(501, Net::kHundredSeatRoom);
        else
            toLobby();
        take();
    }
};

// An empty path stops at the prompt. A real path is sent with my id, and the "chat." filter beside
// it shows that no prompt comes along.
TEST_P(AccountEverywhere, AvatarPasswordAndPaymentLogin) {
    state()->eventGuiSetupOnChangeAvatar("");
    const Trace t = take();
    EXPECT_EQ(only(t, kPrompts), both(0, "图片路径不能为空！"));
    EXPECT_EQ(only(t, {"net.changeAvatar"}), Trace());
    state()->eventGuiSetupOnChangeAvatar("/pictures/me.png");
    EXPECT_EQ(only(take(), {"net.changeAvatar", "chat."}),
              Trace{"net.changeAvatar " + num(kMe) + " /pictures/me.png"});
    state()->eventGuiSetupOnChangePassword("old one", "new one");
    state()->eventShopLoginPay(123456);
    EXPECT_EQ(only(take(), {"shop.changePassword", "shop.loginPay"}),
              (Trace{"shop.changePassword old one new one", "shop.loginPay 123456"}));
}

// Bool() yields false and true, so the test body runs once in the lobby and once in the room with
// the same expectations.
INSTANTIATE_TEST_SUITE_P(LobbyAndRoom, AccountEverywhere, ::testing::Bool());

// Six calls must leave two lines. A rule of "500 and above" would leave four (500, 550, 600 and
// 700), so the levels are matched exactly and not as a range.
TEST_F(AccountTest, DefaultHiddenOnlyForVipLevels500And600) {
    for (int32_t level : {0, 499, 500, 550, 600, 700}) {
        // The level is changed between calls without a new login, so the check has to read the
        // current value each time.
        data.me.vipLevel = level;
        state()->eventGuiSetupOnSetDefaultHidden(1);
    }
    EXPECT_EQ(only(take(), {"net.changeUserDefaultHideInfo"}),
              Trace({"net.changeUserDefaultHideInfo 1", "net.changeUserDefaultHideInfo 1"}));
}

// Both stage queries are made between the switches but add no "setup." line. The two control bar
// buttons go to different lists: the first to roomList, the second to greenList.
TEST_F(AccountTest, StageSwitchShopAnswersAndTheControlBar) {
    state()->eventGuiSetupOnSetDisableStage(true);
    state()->eventGuiSetupOnQueryDisableStage();
    state()->eventGuiSetupOnSetDisableStage(false);
    state()->eventGuiSetupOnQueryDisableStage();
    state()->eventGuiLobbyCtrlOnClicked1();
    state()->eventGuiLobbyCtrlOnClicked2();
    EXPECT_EQ(only(take(), {"setup.", "roomList.lobby", "greenList.lobby"}),
              Trace({"setup.setDisableStage 1", "setup.setDisableStage 0", "roomList.lobbyCtrlAction1",
                     "greenList.lobbyCtrlAction2"}));

    // Result 0 is success and ignores the text; another result puts the text in brackets after the
    // failure prompt.
    state()->eventShopOnLoginResult(0, "");
    EXPECT_EQ(only(take(), kPrompts), both(37, "恭喜您登录成功！"));
    // The reason is printf syntax on purpose: it must come out as plain text. Used as a format, %s
    // and %n would reach for arguments that were never passed.
    state()->eventShopOnLoginResult(4, "%s%n");
    EXPECT_EQ(only(take(), kPrompts), both(38, "登录失败，错误原因：[%s%n]"));
    state()->eventShopOnChangePasswordResult(0, "");
    EXPECT_EQ(only(take(), kPrompts), both(0, "恭喜您修改密码成功！"));
    state()->eventShopOnChangePasswordResult(1, "旧密码错误");
    EXPECT_EQ(only(take(), kPrompts), both(0, "修改密码失败，错误原因：[旧密码错误]"));
}

// The link carries the digest: the opener's command line, which every local
// user sees, gets only a private page (0600, in a folder that is the user's
// alone) that sends the browser on to the link as it stands.
TEST_F(AccountTest, GameCentreLinkCarriesThePasswordsDigestThroughAPrivatePage) {
    startup_test::TempDir dir;
    // Copying char by char into UTF-16 widens single bytes, so this holds for an ASCII temporary
    // path. The test does not make the config folder itself; its permissions are checked further
    // down.
    app()->media.DirUserConfig = std::u16string(dir.path.begin(), dir.path.end()) + u"/config";
    app()->config.GameCenter = "http://games.example/center";
    // The space and the '&' force escaping: the id must arrive as a%20b%26c, or the '&' would end
    // the id parameter early.
    box()->gameInfo->loginId = "a b&c";
    box()->gameInfo->loginPassword = "secret";
    std::vector<std::string> opened;
    // The spawner is a replaceable global. It is put back right after the call, before any ASSERT
    // can leave the test, because the lambda refers to the local `opened`.
    const LinkSpawner saved = linkSpawner();
    linkSpawner() = [&](const std::vector<std::string>& argv) {
        for (const std::string& arg : argv)
            opened.push_back(arg);
        return 99;
    };
    state()->eventGuiLobbyCtrlOnOpenWeb();
    linkSpawner() = saved;
    const Trace t = take();
    const std::string page = dir.path + "/config/" + kGameCentrePageName;
    // The whole command line is compared, so the link itself cannot appear there as a further
    // argument.
    EXPECT_EQ(opened, std::vector<std::string>({"xdg-open", "file://" + page}));
    // MD5("secret"), worked out apart; '&' escaped for the attribute.
    const std::string link =
        "http://games.example/center?id=a%20b%26c&amp;pwd=5ebe2294ecd0e0f08eab7690d2a6ee69&amp;type=khd";
    std::string text;
    ASSERT_TRUE(plat::readWholeFile(page, text));
    EXPECT_NE(text.find("<meta http-equiv=\"refresh\" content=\"0;url=" + link + "\">"), std::string::npos)
        << text;
    namespace fs = std::filesystem;
    // Exact equality: any extra bit for group or others, or an execute bit on the page, fails the
    // test.
    EXPECT_EQ(fs::status(page).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir.path + "/config").permissions(), fs::perms::owner_all);
    EXPECT_FALSE(has(t, "gui.postSysCommand " + num(GUI_SC_MINIMIZE)));
    // The trace was taken whole, logs included, so the start of the digest must not show up in any
    // line the call wrote.
    for (const std::string& line : t)
        EXPECT_EQ(line.find("5ebe2294"), std::string::npos) << line;
}

TEST_F(AccountTest, SavedAccountIsReadAsTheLoginStateWroteIt) {
    startup_test::TempDir dir;
    // The trailing slash matters here, since the folder and the file name are joined to give the
    // same path as `path` below.
    app()->media.DirUserConfig = std::u16string(dir.path.begin(), dir.path.end()) + u"/";
    app()->media.FileUserCfgConfig = u"accounts.xml";
    const std::string path = dir.path + "/accounts.xml";
    // Starting values that differ from the expected ones, so a load that leaves its outputs
    // untouched is noticed.
    std::string account = "x", password = "y";
    int flag = 9, unused = 0;

    // No file: empty values, and no file is made.
    state()->eventGuiLoginOnLoadAccounts(&account, &password, &flag, &unused);
    EXPECT_EQ(account + "|" + password + "|" + num(flag), "||0");
    // Mode "rb" never creates a file, so the check itself cannot make the one it looks for.
    EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);

    // The key depends on the path given. The load gets no key from the test, so it must arrive at
    // the same one to read the password back.
    const std::string key = savedAccountsKey(path);
    ASSERT_EQ(key.size(), kAccountKeyLength);
    saveAccountsFile(path, key, "singer", "pass", 3, 1);
    state()->eventGuiLoginOnLoadAccounts(&account, &password, &flag, &unused);
    EXPECT_EQ(account + "|" + password + "|" + num(flag), "singer|pass|3");

    // A stored text of 200 bytes: at most 127 come back.
    std::string hex;
    // The stored password is the hex form of each byte XORed with the key, which repeats every
    // kAccountKeyLength bytes. 200 bytes give 400 hex digits; pair holds two digits and the
    // terminator.
    for (size_t i = 0; i < 200; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", 'p' ^ key[i % kAccountKeyLength]);
        hex += pair;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The user name stands as plain text and the password as hex. The Status flag, 2, is what the
    // load returns as `flag`.
    std::fprintf(f,
                 "<UserInfo><User><UserName Usr=\"singer\"/><PassWord Pwd=\"%s\"/><Status Flag=\"2\"/>"
                 "<Line Flag=\"1\"/></User></UserInfo>",
                 hex.c_str());
    std::fclose(f);
    state()->eventGuiLoginOnLoadAccounts(&account, &password, &flag, &unused);
    EXPECT_EQ(account + "|" + num(flag), "singer|2");
    EXPECT_EQ(password, std::string(127, 'p'));
}

}  // namespace
}  // namespace roomtest

namespace roomtest {
namespace {

// Starts with both search views null: the two commands must create them and still report a count
// of 0 instead of failing.
TEST_F(AccountTest, SearchRefillsTheViewsFromTheListsAndMakesMissingOnes) {
    box()->roomPlayerSearch = nullptr;
    box()->memberCheckSearch = nullptr;
    const std::vector<std::string> out = {"roomControl.fillPlayer", "roomControl.setUserCount",
                                          "header.setUserCount"};
    state()->eventGuiRoomControlOnClicked11();
    state()->eventGuiRoomManagerOnCommand24();
    ASSERT_NE(box()->roomPlayerSearch, nullptr);
    ASSERT_NE(box()->memberCheckSearch, nullptr);
    EXPECT_EQ(only(take(), out), Trace({"roomControl.setUserCount 0", "header.setUserCount 0"}));

    for (int32_t id : {31, 32}) {
        GuiRoomPlayerItem row{};
        row.userId = id;
        box()->roomPlayerSearch->addOrUpdate(id, row, &gui.control);
    }
    // addOrUpdate is also given the control, so whatever it writes there is dropped; the fills
    // expected below then come from the refill alone.
    take();
    state()->eventGuiRoomControlOnClicked11();
    state()->eventGuiRoomControlOnClicked12();
    // The two clicks together fill each row once, in the order added, and set the counts after the
    // rows.
    EXPECT_EQ(only(take(), out), Trace({"roomControl.fillPlayer 31", "roomControl.fillPlayer 32",
                                        "roomControl.setUserCount 2", "header.setUserCount 2"}));
}

}  // namespace
}  // namespace roomtest

namespace roomtest {
namespace {

// A nonzero result shows the server's text as it stands, '%' included. Result 0 shows a fixed text
// and passes the new name to the panels.
TEST_F(AccountTest, NicknameAnswerRenamesMeOnThePanelsAndInTheRoom) {
    box()->gameInfo->lobbyCounter = 120;
    state()->eventNetOnFeedbackChangeNickname(3, "%s taken", "Neu");
    EXPECT_EQ(only(take(), kPrompts), both(27, "%s taken"));
    // In the lobby: only the panels.
    state()->eventNetOnFeedbackChangeNickname(0, "", "Neu");
    Trace t = take();
    EXPECT_EQ(only(t, kPrompts), both(28, "您的昵称修改成功。"));
    // The "roomControl." and "gifts." prefixes are there to prove absence: outside a room, neither
    // may be touched.
    EXPECT_EQ(only(t, {"myInfo.setUserInfo", "infoBar.setUserInfo", "roomControl.", "gifts."}),
              Trace({"myInfo.setUserInfo Neu 120", "infoBar.setUserInfo Neu 120"}));
}

// A fixture of its own, because AccountTest's SetUp already enters the lobby, while this test
// starts by entering a room.
class NicknameRoomTest : public RoomFixture {};

TEST_F(NicknameRoomTest, AsTheSingerInTheQueueMyCardAndCaptionsFollow) {
    toRoom(602, Net::kHundredSeatRoom);
    box()->gameInfo->inMicOrder = true;
    box()->gameInfo->singerMicOrder.playerIdx = kMe;
    // The gift receiver is my old nickname, so the rename has something to replace.
    gui.gifts.receiver = "Singer";
    state()->eventNetOnFeedbackChangeNickname(0, "", "Neu");
    EXPECT_EQ(only(take(), {"roomControl.updateUserRow", "roomControl.updateMicOrderUser", "stage.setSingerCard",
                            "singerVideo.setCaption", "hostVideo.setCaption", "gifts.setUserInfo",
                            "gifts.renameReceiver"}),
              Trace({"roomControl.updateUserRow 700001 1005", "roomControl.updateMicOrderUser Neu",
                     "stage.setSingerCard Neu 1", "singerVideo.setCaption Neu 700001", "gifts.setUserInfo 700001",
                     "gifts.renameReceiver 700001 Neu"}));
}

}  // namespace
}  // namespace roomtest
