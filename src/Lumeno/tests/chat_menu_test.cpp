// The context menus: which items each menu offers by kind, roles, rights,
// queue and performer, and what the picked items send and show.
#include "chat/ChatFixture.h"
#include "chat/GameMenu.h"
#include "store/PermissionManagerEx.h"
#include "actions/TransShowMenu.h"
#include "machine/TransactionEvent.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace chattest;

// The player the menus are opened for; requests end in this number, as in "addFriend 12345".
constexpr int kAnna = 12345;
constexpr int kRoom = 501;
constexpr int kOwner = 1000;
constexpr int kMember = 1005;
constexpr int kGuest = 1006;

using Ids = std::vector<int>;

class Menus : public ChatFixture {
protected:
    Menus() {
        netInfo.myRoom.roomIdx = kRoom;
        netInfo.me = fakes::player(kMe, "me", kOwner, kRoom);
        anna = fakes::player(kAnna, "Anna", kMember, kRoom);
        // Fills the captions that the item rows show, before a menu is built.
        menu.initCaptions();
    }
    // Option `option` for every actor of room role (or VIP grade) `role`.
    void grant(int option, int role = kOwner) {
        // An option needs both: its type set and the bit of the role. The bits are added with |=,
        // so one option can be granted to several roles, and grants last until the end of the
        // test.
        rights.type[option] = 1;
        rights.roleBits[option] |= 1u << CPermissionManagerEx::roleIndex(role);
    }
    // Makes a user the performer. Song 0 stands for performing without a song.
    void perform(int userId, int songId = 0) {
        store.hasSinger = true;
        store.singerMicOrder.playerIdx = userId;
        store.singerMicOrder.songId = songId;
    }
    // The cast is for the access to the window; the menu is only read.
    Ids shown() const { return const_cast<Menus*>(this)->gui.menuWindow().ids(); }
    std::string screen(const std::string& key) { return gui.screen().get(key); }
    void click(int id) { menu.onClickedMenuItem(id); }
    // The requests the menu made (the pipeline's record requests left out).
    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const std::string& call : net.calls.lines)
            if (call.compare(0, 13, "getPlayerInfo") != 0)
                out.push_back(call);
        return out;
    }
    std::vector<std::string> prompts() { return read(2); }

    Net::_tNetPlayerInfo anna;
    CPermissionManagerEx rights;
    // Takes the address of `rights`, which is declared above it and is therefore built first and
    // destroyed last.
    CGameMenu menu{&gui, nullptr, &net, &store, &chat, &rights};
};

// A fresh menu world for each case of a table.
struct MenuWorld : Menus {
    // Test declares TestBody() as pure virtual; the empty body lets the table create worlds as
    // plain objects. The using lines make the protected members reachable for its lambdas.
    void TestBody() override {}
    using Menus::anna;
    using Menus::grant;
    using Menus::menu;
    using Menus::netInfo;
    using Menus::perform;
    using Menus::screen;
    using Menus::sent;
    using Menus::shown;
    using Menus::store;
};

TEST_F(Menus, ItemsByKindRolesRightsQueueAndPerformer) {
    struct Case {
        const char* name;
        std::function<void(MenuWorld&)> setup;
        std::function<void(MenuWorld&)> open;
        Ids items;
    };
    // Turns a menu builder into a function that opens the menu for the world's own Anna. The
    // record is looked up when the menu opens, so what a case's setup changed in it counts.
    auto onAnna = [](void (CGameMenu::*builder)(const Net::_tNetPlayerInfo&)) {
        return [builder](MenuWorld& w) { (w.menu.*builder)(w.anna); };
    };
    auto onMe = [](void (CGameMenu::*builder)(const Net::_tNetPlayerInfo&)) {
        return [builder](MenuWorld& w) { (w.menu.*builder)(w.netInfo.me); };
    };
    auto none = [](MenuWorld&) {};
    // Option 6 is the right to move entries; without it the queue alone would bring no move items.
    auto queue = [](std::vector<int32_t> q) { return [q](MenuWorld& w) { w.grant(6), w.netInfo.queue = q; }; };
    // Order counts in the id lists. Items 9 and 7 need an entry before Anna's, 10 and 8 one behind
    // it: in {5, Anna, 7} she gets the four, at the front 10 and 8, at the end 9 and 7, and as the
    // only entry none.
    const Case cases[] = {
        {"friend list", none, onAnna(&CGameMenu::showFriendMenu), {2, 3, 18, 4, 5}},
        {"black-listed friend", none, onAnna(&CGameMenu::showFriendMenu2), {2, 3, 6, 1}},
        {"black-listed friend, I am a guest",
         [](MenuWorld& w) { w.netInfo.me.roomRole = kGuest; },
         onAnna(&CGameMenu::showFriendMenu2),
         {2, 3, 6}},
        {"player list, no rights", none, onAnna(&CGameMenu::showHundredPlayerMenu), {2, 3, 4, 1, 5}},
        {"player list, a guest",
         [](MenuWorld& w) { w.anna.roomRole = kGuest; },
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4}},
        {"player list, myself", none, onMe(&CGameMenu::showHundredPlayerMenu), {2, 3, 4, 20}},
        {"queue moves in the middle",
         queue({5, kAnna, 7}),
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 1, 5, 9, 7, 10, 8}},
        {"queue moves, first of two",
         queue({kAnna, 5}),
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 1, 5, 10, 8}},
        {"queue moves, last of two",
         queue({5, kAnna}),
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 1, 5, 9, 7}},
        {"queue moves, the only entry",
         queue({kAnna}),
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 1, 5}},
        {"queue moves, not queued", queue({5, 7}), onAnna(&CGameMenu::showHundredPlayerMenu), {2, 3, 4, 1, 5}},
        {"removing another's entry",
         [](MenuWorld& w) { w.grant(14); },
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 1, 5, 20}},
        {"the host-mic holder keeps its entry",
         [](MenuWorld& w) {
             w.grant(14);
             // Anna holds the host mic, so item 20, which option 14 alone brought in the case
             // before, is left out.
             w.netInfo.host = w.anna;
         },
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 1, 5}},
        {"performer without a song",
         [](MenuWorld& w) {
             for (int option : {6, 13, 14, 39})
                 w.grant(option);
             // Anna is queued behind another, and the rights to move and remove her are granted,
             // yet 9, 7 and 20 don't appear: while she performs, the performer's items take their
             // place.
             w.netInfo.queue = {5, kAnna};
             w.perform(kAnna);
         },
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 1, 5, 29, 30, 31, 22}},
        {"performer with a song, no rights",
         [](MenuWorld& w) { w.perform(kAnna, 7); },
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 1, 5}},
        {"myself performing",
         [](MenuWorld& w) { w.perform(kMe, 7); },
         onMe(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 22}},
        {"free mic",
         [](MenuWorld& w) { w.grant(37); },
         onAnna(&CGameMenu::showHundredPlayerMenu),
         {2, 3, 4, 1, 5, 26}},
        {"second list, myself",
         [](MenuWorld& w) { w.grant(10); },
         onMe(&CGameMenu::showHundredListMenu),
         {2, 3, 4}},
        {"second list, no rights", none, onAnna(&CGameMenu::showHundredListMenu), {2, 3, 4, 1, 5, 12}},
        {"third list, every right",
         [](MenuWorld& w) {
             for (int option : {8, 9, 10, 11, 18, 38, 48, 49})
                 w.grant(option);
             // Goes to Anna's role, unlike the options above, which go to mine.
             w.grant(43, kMember);
             // An invitation is offered for a player who belongs to no room. The next case keeps
             // her own room and loses item 25 although option 18 is granted.
             w.anna.roleRoomIdx = 0;
             Net::_tNetPrivateMicInfo mine;
             mine.playerIdx = kMe;
             w.store.addPrivateVjMic(mine);
         },
         onAnna(&CGameMenu::showHundredListMenu),
         {2, 3, 4, 1, 5, 11, 13, 17, 21, 25, 27, 28, 38, 41, 42}},
        {"third list, a member of a room is not invited",
         [](MenuWorld& w) { w.grant(18); },
         onAnna(&CGameMenu::showHundredListMenu),
         {2, 3, 4, 1, 5, 12}},
        {"practice room list", none, onAnna(&CGameMenu::showGreenPlayerMenu), {2, 3, 4, 1, 5}},
        {"practice room second list", none, onAnna(&CGameMenu::showGreenListMenu), {2, 3, 4, 24, 1, 5}},
        {"practice room second list, myself", none, onMe(&CGameMenu::showGreenListMenu), {2, 3, 4, 24}},
        {"singer video", none, onAnna(&CGameMenu::showSingerVideoMenu), {2, 3, 1, 24}},
        {"private video, myself", none, onMe(&CGameMenu::showPrivateVideoMenu), {2, 3, 24}},
        {"performance-mic button", none, [](MenuWorld& w) { w.menu.showRoomButtonMenu(); }, {33, 34}},
        {"private-mic button without an entry",
         none,
         [](MenuWorld& w) { w.menu.showPrivateMicMenu(w.netInfo.me); },
         {35, 37}},
        {"private-mic button, confirmed watching",
         [](MenuWorld& w) {
             Net::_tNetPrivateMicInfo mine;
             mine.playerIdx = kMe;
             // The entry with type 2 is what adds item 40 between 35 and 37.
             mine.micType = 2;
             w.store.addPrivateVjMic(mine);
         },
         [](MenuWorld& w) { w.menu.showPrivateMicMenu(w.netInfo.me); },
         {35, 40, 37}},
    };
    for (const Case& c : cases) {
        // A new world per case, since grants, queue and performer would otherwise add up. The
        // setup has to come before opening, because the items are chosen while the menu is built.
        MenuWorld w;
        c.setup(w);
        c.open(w);
        EXPECT_EQ(w.shown(), c.items) << c.name;
    }
}

TEST_F(Menus, DisplayCodesCaptionsAndClicks) {
    menu.showSingerVideoMenu(anna);
    // List menus show a fixed code, here 8, while the private video's menu shows the number of the
    // player it is for.
    EXPECT_EQ(screen("menu.kind") + " " + screen("menu.code"), "list 8");
    menu.showPrivateVideoMenu(anna);
    EXPECT_EQ(screen("menu.kind") + " " + screen("menu.code"), "video 12345");
    EXPECT_EQ(screen("menu.rows"), u8"2 复制昵称; 3 复制号码; 1 添加好友; 24 盖章");
    menu.showRoomButtonMenu();
    EXPECT_EQ(screen("menu.kind"), "button");

    // Caption 26 follows the room's free-mic flag and keeps the last text.
    grant(37);
    // The caption names what a click would do, not the present state: with the flag on, the item
    // offers to restrict the mic.
    netInfo.myRoom.onMicSwitch = 1;
    menu.showHundredPlayerMenu(anna);
    EXPECT_EQ(menu.captions().at(26), "限制上麦");
    netInfo.myRoom.onMicSwitch = 0;
    menu.showHundredPlayerMenu(anna);
    EXPECT_EQ(menu.captions().at(26), "自由上麦");
    EXPECT_EQ(menu.captions().size(), 42u);

    // A click names an item of the menu built last.
    menu.showFriendMenu(anna);
    // Replaces the friend menu, whose item 18 would otherwise open the form for deleting a friend.
    menu.showRoomButtonMenu();
    click(18);
    EXPECT_EQ(screen("deletefriend"), "") << "an item of the earlier menu does nothing";

    // Kind 7 and user 0 open nothing.
    gui.screen().set("menu.rows", "");
    // The transaction asks for the player's record first and opens its menu on the reply, hence
    // reply(anna) before the check. With user 0 there is no one to reply.
    mgr.add(new CTransShowMenu(&net, &menu, 7, kAnna));
    reply(anna);
    mgr.add(new CTransShowMenu(&net, &menu, 2, 0));
    EXPECT_EQ(screen("menu.rows"), "");
    mgr.add(new CTransShowMenu(&net, &menu, 2, kAnna));
    reply(anna);
    // Kind 2 is the room's player list; item 26 comes from the grant of option 37 above, which
    // still holds.
    EXPECT_EQ(shown(), (Ids{2, 3, 4, 1, 5, 26}));
}

TEST_F(Menus, ForwardingItemsSendTheirRequests) {
    // The four moves send one request with a different last number: item 9 sends 0, 7 sends 1, 10
    // sends 2 and 8 sends 3. Item 13 sends two requests, the kick first and then the black-list
    // entry.
    const struct {
        int item;
        std::vector<std::string> calls;
    } rows[] = {
        {1, {"addFriend 12345"}},         {5, {"addBlack 12345"}},
        {9, {"changeMicOrder 12345 0"}},  {7, {"changeMicOrder 12345 1"}},
        {10, {"changeMicOrder 12345 2"}}, {8, {"changeMicOrder 12345 3"}},
        {11, {"kickoutRoom 12345"}},      {13, {"kickoutRoom 12345", "addRoomBlackListItem 12345"}},
        {17, {"forbidRoomChat 12345"}},   {20, {"kickMicOrder 12345"}},
        {25, {"inviteJoinRoom 12345"}},   {27, {"kickPlayerByMac 12345"}},
        {28, {"kickPlayerByIp 12345"}},   {41, {"kickPlayerByIpByRoomMaster 12345"}},
    };
    for (const auto& row : rows) {
        MenuWorld w;
        for (int option : {6, 8, 9, 10, 14, 18, 38, 48})
            w.grant(option);
        w.anna.roleRoomIdx = 0;
        // Anna stands in the middle so that the moves in both directions are offered.
        w.netInfo.queue = {5, kAnna, 7};
        w.menu.showHundredListMenu(w.anna);
        // Moves and the removal from the queue are items of the player list. It has to be opened
        // last, because a click counts for the menu built last.
        if ((row.item >= 7 && row.item <= 10) || row.item == 20)
            w.menu.showHundredPlayerMenu(w.anna);
        w.menu.onClickedMenuItem(row.item);
        EXPECT_EQ(w.sent(), row.calls) << "item " << row.item;
    }

    // The kick granted by a crown instead of a room role.
    netInfo.me = fakes::player(kMe, "me", kMember, kRoom);
    netInfo.me.vipLevel = 150;
    netInfo.me.isVip = 1;
    grant(10, 150);
    menu.showHundredListMenu(anna);
    click(11);
    EXPECT_EQ(sent(), (std::vector<std::string>{"crownKickout 12345"}));
    // Myself: giving up my entry and leaving the performance mic.
    net.calls.lines.clear();
    menu.showHundredPlayerMenu(netInfo.me);
    // On my own entry item 20 gives up the place in the queue, where for another player it sends
    // kickMicOrder.
    click(20);
    perform(kMe, 3);
    menu.showHundredPlayerMenu(netInfo.me);
    click(22);
    EXPECT_EQ(sent(), (std::vector<std::string>{"giveupMicOrder", "sendRoomScore 0 0 0 0 0 0 0"}));
}

TEST_F(Menus, RefusalsAndForms) {
    menu.showHundredListMenu(anna);
    click(12);
    netInfo.host = fakes::player(9, "host");
    // An empty pack is enough here: the invitation is refused because of the host, and the prompt
    // is all that comes of it.
    menu.onInviteToVjMic(*std::make_unique<CDataPack>());
    EXPECT_TRUE(sent().empty());
    netInfo.host = Net::_tNetPlayerInfo();
    grant(11);
    perform(kAnna, 3);
    menu.showHundredListMenu(anna);
    click(21);
    store.hasSinger = false;
    netInfo.players[kAnna] = anna;
    // The menu is not built again between these clicks. Their different outcomes show that
    // performer, player list and role are checked at the click, not when the item was offered.
    click(21);
    netInfo.players[kAnna].roomRole = 1001;
    click(21);
    // Of the clicks so far a single one gets through; the other four end in the prompts checked
    // below, in the order of the clicks.
    EXPECT_EQ(sent(), (std::vector<std::string>{"inviteToVjMic 12345"}));
    const std::vector<std::string> lines = prompts();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(u8"对不起！您的皇冠级别不够，无法踢出该用户。"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(u8"现在有用户正在主持"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(u8"您所邀请的用户正在表演麦上"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(u8"您所邀请的用户不是本房间会员"), std::string::npos) << lines[3];

    menu.showFriendMenu(anna);
    // Items like this one open a form and send nothing themselves; the form's values show which
    // player was passed on.
    click(18);
    EXPECT_EQ(screen("deletefriend"), "12345 Anna");
    menu.showGreenListMenu(anna);
    click(24);
    EXPECT_EQ(screen("giftpanel.receiver"), "12345");
    menu.showPrivateMicMenu(netInfo.me);
    click(35);
    EXPECT_EQ(screen("privateinvite.open"), "1");
}

TEST_F(Menus, TheMenuFormsScriptClicksReachTheMenu) {
    gui.registerListener(GUI_FORM_GAME_MENU, menu.guiListener());
    menu.showFriendMenu(fakes::player(77, "Bob"));
    std::string error;
    // Takes the way of a script: the action is looked up by form and name, and its argument comes
    // as text. Item 3 then copies the number, so the clipboard proves that the click reached the
    // menu.
    EXPECT_TRUE(guikit::Actions::table().perform(GUI_FORM_GAME_MENU, "onClickedMenuItem",
                                                 gui.listener(GUI_FORM_GAME_MENU), {"3"}, gui.screen(), error))
        << error;
    EXPECT_EQ(screen("clipboard"), "77");
}

TEST_F(Menus, ClipboardCopies) {
    menu.showFriendMenu(fakes::player(123, "Bob"));
    click(3);
    EXPECT_EQ(screen("clipboard"), "123");
    menu.showFriendMenu(fakes::player(456, ""));
    // Copying a nickname asks for the player's record first, so the clipboard still holds the
    // earlier number until the reply.
    click(2);
    EXPECT_EQ(screen("clipboard"), "123") << "the nickname waits for the player's record";
    reply(fakes::player(456, ""));
    EXPECT_EQ(screen("clipboard"), "456") << "an empty nickname copies the id";
    gui.clipboard().setBusy(true);
    // With the clipboard held by someone else the copy is given up and the old content stays.
    menu.copyToClipboard("Anna");
    EXPECT_EQ(screen("clipboard"), "456");
    gui.clipboard().setBusy(false);
    menu.copyToClipboard("昵称");
    // The text goes in as code page bytes and arrives as UTF-8.
    EXPECT_EQ(screen("clipboard"), u8"昵称");
}

TEST_F(Menus, MicTimeExtensions) {
    grant(39);
    perform(kAnna);
    struct Case {
        int remaining;
        int item;
        int performer;
        std::vector<std::string> calls;
        int stage;  // the stage form's time afterwards
    } cases[] = {
        {35700, 29, kAnna, {"setOnMicTime 36000 12345"}, 36000},
        {35701, 29, kAnna, {}, 35701},
        {34200, 30, kAnna, {"setOnMicTime 36000 12345"}, 36000},
        {32401, 31, kAnna, {}, 32401},
        {100, 29, 5, {}, 100},  // another performer by now
    };
    for (const Case& c : cases) {
        net.calls.lines.clear();
        perform(kAnna);
        menu.showHundredPlayerMenu(anna);
        gui.getStage()->setMicRemainTime(c.remaining);
        // Comes after the menu is built: the extension items are offered for Anna, and in the last
        // case someone else performs by the time of the click.
        perform(c.performer);
        click(c.item);
        EXPECT_EQ(sent(), c.calls) << c.remaining << " + item " << c.item;
        // A refused extension leaves the stage's time as it was; a granted one sets it at once.
        EXPECT_EQ(gui.getStage()->getMicRemainTime(), c.stage) << c.remaining << " + item " << c.item;
    }
    const std::vector<std::string> lines = prompts();
    // Two prompts for the two extensions past the limit. The change of performer ends without a
    // request and without a prompt.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(u8"延长麦序失败，不能超过麦序时间上限"), std::string::npos) << lines[0];
}

TEST_F(Menus, PrivateMicsInvitationsAndTheSongUpload) {
    // Five entries leave one of six places free, so the first click still opens a mic; with the
    // sixth entry added, the next is refused.
    for (int i = 0; i < 5; ++i) {
        Net::_tNetPrivateMicInfo other;
        other.playerIdx = 100 + i;
        store.addPrivateVjMic(other);
    }
    menu.showRoomButtonMenu();
    click(33);
    Net::_tNetPrivateMicInfo sixth;
    sixth.playerIdx = 200;
    store.addPrivateVjMic(sixth);
    click(34);
    EXPECT_EQ(sent(), (std::vector<std::string>{"openPrivateVjMic 1"}));
    EXPECT_NE(prompts().at(0).find(u8"私麦已被全部使用，请稍后再试！"), std::string::npos);

    net.calls.lines.clear();
    menu.showPrivateMicMenu(netInfo.me);
    // Closing needs an entry of my own, and a menu opened for my own number. Both conditions fail
    // once before the click that sends the request.
    click(37);  // I have none open
    Net::_tNetPrivateMicInfo mine;
    mine.playerIdx = kMe;
    store.addPrivateVjMic(mine);
    menu.showPrivateMicMenu(anna);
    click(37);  // not my id
    menu.showPrivateMicMenu(netInfo.me);
    click(37);
    CDataPack zero;
    // The pack holds the number of the invited player; 0 means no one, and nothing is sent.
    zero.writeInt(0);
    menu.onInviteToWatch(zero);
    CDataPack annaPack;
    annaPack.writeInt(kAnna);
    menu.onInviteToWatch(annaPack);
    EXPECT_EQ(sent(), (std::vector<std::string>{"closePrivateVjMic", "inviteToPrivateVjMic 12345"}));

    net.calls.lines.clear();
    grant(49);
    menu.showHundredListMenu(anna);
    click(42);
    EXPECT_EQ(screen("msgbox.kind") + " " + screen("msgbox.style"), "13 36");
    EXPECT_EQ(screen("msgbox.text"), u8"您是否要上传最后演唱的歌曲文件？");
    EXPECT_TRUE(sent().empty()) << "only after the answer";
    // Creating the event object is what raises it, so a temporary is enough. The click merely
    // opened the question and left the upload waiting for this answer.
    CTransactionEventEx(TRANS_EVT_UPDATE_SONG_OK);
    EXPECT_EQ(sent(), (std::vector<std::string>{"updateSong 12345"}));
    click(42);
    // Cancelling ends the wait for an answer, so the OK that follows finds nothing to start and
    // the count stays at 1.
    CTransactionEventEx(TRANS_EVT_UPDATE_SONG_CANCEL);
    CTransactionEventEx(TRANS_EVT_UPDATE_SONG_OK);
    EXPECT_EQ(sent().size(), 1u) << "a cancelled upload sends nothing";

    // Free and restricted microphones change only the free-mic flag.
    net.calls.lines.clear();
    grant(37);
    netInfo.myRoom.roomName = "KTV";
    netInfo.myRoom.password = "pw";
    netInfo.myRoom.chatSwitch = 1;
    netInfo.myRoom.onMicSwitch = 0;
    menu.showHundredPlayerMenu(anna);
    click(26);
    // The click sends the wish and leaves the local flag alone, so the test flips it as the room's
    // answer would.
    netInfo.myRoom.onMicSwitch = 1;
    menu.showHundredPlayerMenu(anna);
    click(26);
    // The request repeats the room's other values. The two flag strings differ in their second
    // digit alone: 1 for the free mic, 0 for the restricted one.
    EXPECT_EQ(sent(),
              (std::vector<std::string>{"setRoomInfo 501 KTV 0 pw 1100010", "setRoomInfo 501 KTV 0 pw 1000010"}));
}

}  // namespace
