// The lobby-list and lobby states through the real game machine, with
// recording GUI forms and network commands: the lobby table and the lobby
// login, the lobby's entry, exit, inits and tick, and the ways out of it.
#include "store/GameInfo.h"
#include "chat/GameMenu.h"
#include "gui/GameSetting.h"
#include "lobby/StateLobbyListNew.h"
#include "lobby/StateLobbyNew.h"
#include "lobby/StateLoginNew.h"
#include "lobby/StateRoomGreenNew.h"

#include "topstate/GameFixture.h"

#include "GuiApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using topfakes::note;
using topfakes::take;
using topfakes::Trace;

// Trace lines are compared as exact strings, so a switch must always be written the same way:
// "gui.setModeSwitch 0", never "false".
std::string flag(bool on) { return on ? "1" : "0"; }

using topfakes::Floating;
using topfakes::FrameBar;
using topfakes::Tabs;
// Stands in for the panel with my own data. A call does nothing but leave a trace line holding the
// user id and the amounts, so a test that cares about another field of the record has to add it to
// the line here.
struct MyInfo : IGuiMyInfo {
    void setCoins(int gold, int silver) override {
        note("myInfo.setCoins " + std::to_string(gold) + " " + std::to_string(silver));
    }
    void updateUserInfo(const GuiUserInfo* info) override {
        note("myInfo.updateUserInfo " + std::to_string(info->userId));
    }
    void setUserInfo(const GuiUserInfo* info, int monthGold) override {
        note("myInfo.setUserInfo " + std::to_string(info->userId) + " " + std::to_string(monthGold));
    }
};
// Takes the same two calls as MyInfo but writes them under its own prefix. That is how a trace
// shows that both panels were fed, and in which order.
struct UserBar : IGuiUserInfoBar {
    void setCoins(int gold, int silver) override {
        note("userBar.setCoins " + std::to_string(gold) + " " + std::to_string(silver));
    }
    void setUserInfo(const GuiUserInfo* info, int monthGold) override {
        note("userBar.setUserInfo " + std::to_string(info->userId) + " " + std::to_string(monthGold));
    }
};
struct Gifts : IGuiGifts {
    void updateUserInfo(const GuiUserInfo* info) override {
        note("gifts.updateUserInfo " + std::to_string(info->userId));
    }
};

// The login-side GUI root of the top-state tests plus the lobby's forms.
struct LobbyGui : topfakes::Gui {
    // The form getters hang on the inherited withForms switch: with it off they return null, which
    // is how a test runs a state that finds no forms. The forms are members of this root, so the
    // pointers handed out stay valid as long as the root does.
    IGuiFrameBar* getFrameBar() override { return withForms ? &frameBar : nullptr; }
    IGuiFloatingForm* getFloatingForm() override { return withForms ? &floating : nullptr; }
    IGuiLobbyTabs* getLobbyTabs() override { return withForms ? &tabs : nullptr; }
    IGuiMyInfo* getMyInfo() override { return withForms ? &myInfo : nullptr; }
    IGuiGifts* getGifts() override { return withForms ? &gifts : nullptr; }
    IGuiUserInfoBar* getUserInfoBar() override { return withForms ? &userBar : nullptr; }
    void setModeSwitch(bool on) override { note("gui.setModeSwitch " + flag(on)); }
    void setActiveSwitch(bool on) override { note("gui.setActiveSwitch " + flag(on)); }
    void setUserInfo(const GuiUserInfo* info) override { note("gui.setUserInfo " + std::to_string(info->userId)); }
    void hideWaitBox() override { note("gui.hideWaitBox"); }
    // Returns 0 at once instead of waiting for a user, so a test never blocks here. A user's
    // answer is played by raising a separate event, as GetBackLogsOutAndWaitsForTheAnswer does.
    // The window argument is left out of the trace line.
    int showMessageBox(GuiWindow, const char* text, const char* caption, int style, int kind, int last) override {
        note(std::string("gui.showMessageBox ") + text + " | " + caption + " | " + std::to_string(style) + " " +
             std::to_string(kind) + " " + std::to_string(last));
        return 0;
    }
    FrameBar frameBar;
    Floating floating;
    Tabs tabs;
    MyInfo myInfo;
    Gifts gifts;
    UserBar userBar;
};

// Adds the two bag commands to the recording network. The other lines with the "net." prefix that
// the tests expect, such as net.loginLobby, come from the base.
struct LobbyNet : topfakes::Net {
    void getBagInfo(int32_t id) override { note("net.getBagInfo " + std::to_string(id)); }
    void useBagItem(int32_t id) override { note("net.useBagItem " + std::to_string(id)); }
};

// Only my own player and room hold data here. Looking up another room or the player at the
// microphone gives null, and the list calls leave the caller's vector as it was.
struct MyData : Net::INetGameInfo {
    // Hands out the address of the member, not a copy, so a test that sets data.room.roomIdx in
    // mid-run changes what the next call sees.
    Net::_tNetRoomInfo* getMyRoomInfo() override { return &room; }
    void getRoomList(std::vector<Net::_tNetRoomInfo>&) override {}
    Net::_tNetRoomInfo* getRoomInfo(int32_t) override { return nullptr; }
    Net::_tNetPlayerInfo* getMyPlayerInfo() override { return &me; }
    Net::_tNetPlayerInfo* getMicPlayerInfo() override { return nullptr; }
    void getRoomStaffList(std::vector<Net::_tNetPlayerInfo>&) override {}
    Net::_tNetPlayerInfo me;
    Net::_tNetRoomInfo room;
};

// Both the constructor and the destructor leave a line with the menu's number. A replaced menu
// therefore shows as "~menu 1" together with "menu 2", which a plain count of menus would not
// prove.
struct Menu : topfakes::GameMenu {
    explicit Menu(int n) : number(n) { note("menu " + std::to_string(n)); }
    ~Menu() override { note("~menu " + std::to_string(number)); }
    // The listener is part of the menu and ends with it, so a pointer to it must not be used after
    // the menu has been replaced.
    IGuiListener* guiListener() override { return &listener; }
    void initCaptions() override { note("menu.initCaptions " + std::to_string(number)); }
    int number;
    topfakes::GuiListener listener;
};

Net::_tNetLobbyInfo lobby(int32_t id, const std::string& name = "") {
    Net::_tNetLobbyInfo l;
    l.lobbyIdx = id;
    l.lobbyName = name.empty() ? "lobby" + std::to_string(id) : name;
    l.lobbyAddress = "10.0.0." + std::to_string(id);
    l.lobbyPort = static_cast<uint16_t>(9000 + id);
    l.crowdLevel = id % 4;
    return l;
}

class LobbyStatesTest : public topfakes::GameFixture {
protected:
    // The order matters. The menu factory, the command line and the GUI root are in place before
    // start() runs the machine, and the box gets its fakes after it. The closing take() throws
    // away what the start itself recorded.
    void SetUp() override {
        GameFixture::SetUp();
        // Both globals outlive a single test, so they are put back here; otherwise a room id left
        // by one test would start an automatic entry in the next.
        g_nAutoEnterRoomId = 0;
        justLoggedIn = false;
        // The lambda captures the counter by value and is mutable, so the count lives on inside
        // the stored function after this method returns. Each set-up stores a new function, which
        // makes the first menu of every test number 1.
        int made = 0;
        gameServiceFactory().gameMenu = [made](IGuiApplication*, CGameInfo*, IChat*, CPermissionManagerEx*, IShop*,
                                               Net::INet*) mutable { return std::make_unique<Menu>(++made); };
        app()->commandLine = "Lumeno";
        app()->gui = &lobbyGui;
        start();
        box()->gui = &lobbyGui;
        box()->net = &lobbyNet;
        box()->gameInfo->netGameInfo = &data;
        // This id turns up in many expected lines, such as "shop.setLoginData 700001". It also
        // decides whether an updated record counts as mine.
        data.me.playerIdx = 700001;
        data.me.nickName = "Singer";
        take();
    }
    void TearDown() override {
        g_nAutoEnterRoomId = 0;
        GameFixture::TearDown();
    }
    CStateGameNew* state() { return game->state(); }
    // Gives null when the machine is in a different state, and the callers use the result without
    // a check. Make sure of the current state first, as toLobbyList() and toLobby() do.
    CStateLobbyListNew* lobbyList() { return dynamic_cast<CStateLobbyListNew*>(state()); }
    CStateLobbyNew* lobbyState() { return dynamic_cast<CStateLobbyNew*>(state()); }
    // The lobby-list state, reached by a login.
    void toLobbyList() {
        (*game)->eventNetOnLogin(0, "");
        // A failed ASSERT in a helper leaves only the helper, not the test that called it, so the
        // test's later lines still run and may report follow-up failures.
        ASSERT_EQ(current(), "CStateLobbyListNew");
        take();
    }
    // The lobby, reached by a lobby login from the lobby list.
    void toLobby(const Net::_tNetLobbyInfo& l = lobby(11)) {
        // Starts with a login, so it is meant to be called from the login state. A test may call
        // it again once the machine has gone back there.
        toLobbyList();
        (*game)->eventNetOnLoginLobby(0, "", l, data.me);
        // Unlike toLobbyList(), this leaves the lines of the lobby login in the trace. Tests that
        // compare a whole trace afterwards call take() first.
        ASSERT_EQ(current(), "CStateLobbyNew");
    }
    // Looks for a whole line, not a part of one, and says nothing about order or about how often
    // the line occurs.
    static bool has(const Trace& t, const std::string& line) {
        return std::find(t.begin(), t.end(), line) != t.end();
    }

    // The application and the box keep plain pointers to these fakes. As members they are still
    // there while TearDown() ends the machine, which may call them on its way out.
    LobbyGui lobbyGui;
    LobbyNet lobbyNet;
    MyData data;
    // A headless GUI root, when a test shows the lobby on it; it outlives
    // the machine, which the tear-down ends.
    std::unique_ptr<guikit::GuiApp> headless;
};

// ---- the lobby list ----------------------------------------------------------

TEST_F(LobbyStatesTest, LobbyTableFollowsTheServersAnnouncements) {
    struct Step {
        char op;  // a add, u update, d delete
        int32_t id;
        const char* form;  // what the form is asked
    };
    // The cases are not independent: they work on one table in the order given. "update of an id
    // never added" expects {1, 2} because lobby 1 is still there from the case before it.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int32_t> table;
    };
    // clang-format off
    const Case cases[] = {
        {"add then update", {{'a', 1, "lobbyList.addItem 1 lobby1 1"}, {'u', 1, "lobbyList.updateItem 1 lobby1 1"}}, {1}},
        {"update of an id never added", {{'u', 2, "lobbyList.updateItem 2 lobby2 2"}}, {1, 2}},
        {"delete of an id not held", {{'d', 7, "lobbyList.deleteItem 7"}}, {1, 2}},
        {"delete", {{'d', 1, "lobbyList.deleteItem 1"}}, {2}},
    };
    // clang-format on
    toLobbyList();
    // Lobby 1 is added and updated, and the update of 2 inserts it although it was never added.
    // Deleting 7 changes nothing in the table yet is still passed to the form, and deleting 1
    // leaves {2}.
    for (const Case& c : cases) {
        Trace expected;
        for (const Step& s : c.steps) {
            if (s.op == 'a')
                (*game)->eventNetAddLobbyListItem(lobby(s.id));
            else if (s.op == 'u')
                (*game)->eventNetUpdateLobbyListItem(lobby(s.id));
            else
                (*game)->eventNetDeleteLobbyListItem(s.id);
            expected.push_back(s.form);
        }
        // The traces must be equal, so each announcement makes exactly one call on the form and no
        // further call slips in.
        EXPECT_EQ(take(), expected) << c.name;
        std::vector<int32_t> ids;
        for (const auto& entry : lobbyList()->lobbies())
            ids.push_back(entry.first);
        EXPECT_EQ(ids, c.table) << c.name;
    }
    // The whole record is kept: the address of a later choice comes from it.
    EXPECT_EQ(lobbyList()->lobbies().at(2).lobbyAddress, "10.0.0.2");
}

// The row's name is a char array that must stay zero-terminated, so at most 259 bytes of a name
// are kept: 400 bytes are cut to 259. The lengths here are bytes, not characters.
TEST(LobbyRow, NameIsCutToTheRowsFieldWithoutSplittingACharacter) {
    struct Case {
        std::string name;
        size_t kept;
    };
    // clang-format off
    const Case cases[] = {
        {"Lobby One", 9},
        {std::string(259, 'x'), 259},
        {std::string(400, 'y'), 259},
        // A double-byte character across the last byte of the field stays out.
        {std::string(258, 'z') + "\xB4\xF3", 258},
    };
    // clang-format on
    for (const Case& c : cases) {
        Net::_tNetLobbyInfo l = lobby(5, c.name);
        GuiLobbyItem row = makeLobbyRow(l);
        EXPECT_EQ(row.lobbyId, 5);
        // The row's count follows the record's crowdLevel, which lobby() sets to 5 % 4 = 1 for
        // this id.
        EXPECT_EQ(row.count, 1);
        // Building a string from the array stops at the first zero, so its size is the number of
        // bytes kept. In the last case 258 letters and a two-byte character make 260 bytes; a
        // plain cut at 259 would keep half of the character, so the row ends at 258.
        EXPECT_EQ(std::string(row.lobbyName).size(), c.kept) << c.name.size();
        EXPECT_EQ(std::string(row.lobbyName), c.name.substr(0, c.kept));
        // The rest of the field must be zero up to its last byte, not just the one terminator.
        // Half a character or old memory behind the name would show here.
        for (size_t i = c.kept; i < sizeof row.lobbyName; ++i)
            ASSERT_EQ(row.lobbyName[i], 0) << i;
    }
}

TEST_F(LobbyStatesTest, ReenteredListStartsEmptyButKnowsTheEarlierLobbies) {
    toLobbyList();
    (*game)->eventNetAddLobbyListItem(lobby(3));
    (*game)->eventGuiLobbyListOnReturnLogin();
    EXPECT_EQ(current(), "CStateLoginNew");
    (*game)->eventNetOnLogin(0, "");
    // This trace covers the return to the login as well as the second entry, so the checks look
    // for single lines instead of comparing the whole.
    Trace t = take();
    EXPECT_TRUE(has(t, "lobbyList.clearLobbies")) << ::testing::PrintToString(t);
    EXPECT_TRUE(has(t, "frameBar.setFrameMode 1"));
    // The form was cleared, yet the record of lobby 3 has survived the change of state. It has to
    // be an ASSERT, since the login below takes its address from this record.
    ASSERT_EQ(lobbyList()->lobbies().count(3), 1u);

    // A lobby announced before is logged into at its address; an id the
    // server never announced sends no login and leaves the list usable.
    (*game)->eventGuiLobbyListOnEnterLobby(99);
    EXPECT_EQ(take(), Trace{});
    (*game)->eventGuiLobbyListOnEnterLobby(3);
    // Address and port come from the stored record of lobby 3, as the event carries just the id.
    // The list and its buttons are disabled before the login is sent, and the state stays until
    // the answer arrives.
    EXPECT_EQ(take(), (Trace{"lobbyList.setListEnabled 0", "lobbyList.setButtonsEnabled 0",
                             "net.loginLobby 10.0.0.3 9003 3"}));
    EXPECT_EQ(current(), "CStateLobbyListNew");
}

TEST_F(LobbyStatesTest, RefusedLobbyLoginShowsTheTextAndEnablesTheList) {
    toLobbyList();
    (*game)->eventNetOnLoginLobby(5, "lobby full", lobby(3), data.me);
    // Any result but 0 is a refusal; 5 stands for one here. The list that was disabled for the
    // login is enabled again before the text is shown, so the user can choose another lobby.
    EXPECT_EQ(take(),
              (Trace{"lobbyList.setListEnabled 1", "lobbyList.setButtonsEnabled 1", "notice.addLine lobby full"}));
    EXPECT_EQ(current(), "CStateLobbyListNew");
    // Without forms only the state's own work is left.
    lobbyGui.withForms = false;
    (*game)->eventNetOnLoginLobby(5, "lobby full", lobby(3), data.me);
    EXPECT_TRUE(take().empty());
}

TEST_F(LobbyStatesTest, LobbyLoginWhileAReturnIsPendingKeepsTheReturn) {
    toLobbyList();
    // Calling the state directly, not through (*game)->, only requests the transition. It stays
    // pending until rattleOn(), which lets the lobby login arrive in between.
    state()->eventGuiLobbyListOnReturnLogin();
    state()->eventNetOnLoginLobby(0, "", lobby(3), data.me);
    // The login data still goes to the shop, but no line of a lobby entry follows, because the
    // login finds a transition already pending and does not replace it.
    EXPECT_EQ(take(), (Trace{"shop.setLoginData 700001"}));
    game->rattleOn();
    EXPECT_EQ(current(), "CStateLoginNew");
}

TEST_F(LobbyStatesTest, SystemMenuLeaveFromTheListGoesBackToLogin) {
    toLobbyList();
    (*game)->eventGuiSystemMenuOnLeave();
    EXPECT_EQ(current(), "CStateLoginNew");
}

// ---- the lobby ---------------------------------------------------------------

TEST_F(LobbyStatesTest, LobbyLoginRunsEntryAndBothInits) {
    box()->gameInfo->gold = 321;
    // A leftover bag entry, put there so that the check for an empty bag after the login proves
    // the entry cleared it.
    box()->gameInfo->bag[4] = CGameInfo::BagItem();
    toLobbyList();
    (*game)->eventNetOnLoginLobby(0, "", lobby(11), data.me);
    ASSERT_EQ(current(), "CStateLobbyNew");
    Trace t = take();
    // These lines must occur in this order, but others may stand between them. A new call in the
    // lobby's entry or init breaks the test only if it disturbs the order of these.
    const Trace inOrder = {"shop.setLoginData 700001", "frameBar.setLobbyMode 1", "frameBar.setRoomMode 0",
                           "frameBar.setRoomMode2 0",  "net.getBagInfo 700001",   "menu 1",
                           "gui.registerListener 14",  "menu.initCaptions 1",     "gui.registerListener 31",
                           "gui.showFrame FrameLobby", "frameBar.setFrameMode 3", "tabs.reset",
                           "gui.setUserInfo 700001",   "myInfo.setCoins 321 0",   "tabs.showGameCenter 0",
                           "gui.setModeSwitch 0",      "gui.setActiveSwitch 1"};
    size_t at = 0;
    for (const std::string& line : inOrder) {
        // The search goes on from the line found last, and that line itself is included. This
        // works because the expected lines all differ; the same line listed twice in a row would
        // be matched by one call.
        auto it = std::find(t.begin() + static_cast<long>(at), t.end(), line);
        // Must be an ASSERT: after a failed search the iterator is the end, and using it as the
        // next starting point would make the messages that follow meaningless.
        ASSERT_NE(it, t.end()) << line << " (in order) in " << ::testing::PrintToString(t);
        at = static_cast<size_t>(it - t.begin());
    }
    EXPECT_TRUE(box()->gameInfo->bag.empty());
    EXPECT_NE(box()->gameInfo->findPlayer(700001), nullptr);
    EXPECT_TRUE(log.has("CStateLobby - entry()"));
    EXPECT_TRUE(log.has("CStateLobby - init()"));
}

// The lobby's init as the headless GUI shows it: the frame, the emptied
// room manager, the chat's lobby layout, my coins on both panels and the
// VIP pages open to a VIP; then a change of my record reaches both panels
// with the month's charged gold, and the room control.
TEST_F(LobbyStatesTest, LobbyInitShowsOnTheHeadlessForms) {
    headless = std::make_unique<guikit::GuiApp>(nullptr);
    // Both pointers have to move to the headless root, since the application and the box each hold
    // their own. Changing one alone would split the calls between two GUIs.
    app()->gui = headless.get();
    box()->gui = headless.get();
    box()->gameInfo->gold = 321;
    data.me.isVip = 1;
    data.me.vipLevel = 2;
    toLobby();
    // A reference to the live screen, not a snapshot: the lookups after each later event see what
    // the forms show by then.
    const guikit::Screen& s = headless->screen();
    const std::map<std::string, std::string> shown = {
        {"frame", "FrameLobby"},  {"roommanager.reset", "1"}, {"chat.layout", "2"},         {"chat.mode", "lobby"},
        {"framebar.mode", "3"},   {"myinfo.coins", "321,0"},  {"userbar.coins", "321,0"},   {"roomlist.vip", "1"},
        {"familypanel.vip", "1"}, {"user.id", "700001"},      {"lobbytabs.gamecenter", "0"}};
    for (const auto& [key, value] : shown)
        EXPECT_EQ(s.get(key), value) << key;

    // The panels' monthly gold is taken from this counter, not from the player record, so it has
    // to be set before the update event is raised.
    box()->gameInfo->lobbyCounter = 250;
    data.me.isVip = 0;
    data.me.isHidden = true;
    (*game)->eventMainUpdateMyInfo(data.me);
    EXPECT_EQ(s.get("myinfo.id"), "700001");
    EXPECT_EQ(s.get("myinfo.monthgold"), "250");
    EXPECT_EQ(s.get("userbar.name"), "Singer");
    EXPECT_EQ(s.get("userbar.monthgold"), "250");
    EXPECT_EQ(s.get("roomcontrol.uservalues"), "2,1");
    EXPECT_FALSE(s.has("gifts.id")) << "not in a room";

    // Back in the lobby from the lobby list: a user who is no VIP now.
    state()->setState<CStateLobbyListNew>();
    // setState only asks for the transition; this call carries it out, so the next lobby login is
    // handled by the lobby list.
    game->rattleOn();
    (*game)->eventNetOnLoginLobby(0, "", lobby(12), data.me);
    EXPECT_EQ(s.get("roomlist.vip"), "0");
    EXPECT_EQ(s.get("familypanel.vip"), "0");
    // The value counts resets, one for each of the two lobby inits in this test. That makes it
    // clear that entering again empties the room manager again.
    EXPECT_EQ(s.get("roommanager.reset"), "2");
}

TEST_F(LobbyStatesTest, SecondLobbyLoginReplacesTheMenuAndTheSettings) {
    toLobby();
    IGameSetting* first = box()->gameSetting.get();
    ASSERT_NE(first, nullptr);
    state()->setState<CStateLobbyListNew>();
    game->rattleOn();
    take();
    (*game)->eventNetOnLoginLobby(0, "", lobby(12), data.me);
    Trace t = take();
    EXPECT_TRUE(has(t, "~menu 1")) << ::testing::PrintToString(t);
    EXPECT_TRUE(has(t, "menu 2"));
    // The trace was emptied before the second login, so one registration means that this login
    // registers the listener once, with no repeat from the first visit.
    EXPECT_EQ(std::count(t.begin(), t.end(), "gui.registerListener 31"), 1);
    EXPECT_NE(box()->gameSetting, nullptr);
    EXPECT_EQ(current(), "CStateLobbyNew");
}

// The machine leaves the target of a transition to an ancestor and enters it
// again: back from a room the lobby's exit, entry and init without arguments
// run in this order, so the frame and the lobby mode are set up anew.
TEST_F(LobbyStatesTest, BackFromARoomLeavesAndReentersTheLobby) {
    toLobby();
    Net::_tNetRoomInfo room;
    room.roomIdx = 55;
    // The room state's init needs the room and my record, and setState carries them until the
    // machine enters the state. The way back below passes nothing, which selects the lobby's init
    // without arguments.
    state()->setState<CStateRoomGreenNew>(room, data.me);
    game->rattleOn();
    ASSERT_EQ(current(), "CStateRoomGreenNew");
    take();
    state()->setState<CStateLobbyNew>();
    game->rattleOn();
    EXPECT_EQ(current(), "CStateLobbyNew");
    Trace t = take();
    // Mode 0 comes from the lobby's exit and mode 1 from its entry; the frame is shown by the init
    // that follows. If the machine did not leave and enter the lobby again, the first of the two
    // would be missing.
    const Trace inOrder = {"gui.hideWaitBox",         "floating.close",          "gui.closeMessageBox",
                           "frameBar.setLobbyMode 0", "frameBar.setLobbyMode 1", "gui.showFrame FrameLobby"};
    size_t at = 0;
    for (const std::string& line : inOrder) {
        auto it = std::find(t.begin() + static_cast<long>(at), t.end(), line);
        ASSERT_NE(it, t.end()) << line << " (in order) in " << ::testing::PrintToString(t);
        at = static_cast<size_t>(it - t.begin());
    }
    // No second lobby login: the bag is not asked for, no menu is made.
    EXPECT_FALSE(has(t, "net.getBagInfo 700001"));
    EXPECT_FALSE(has(t, "menu 2"));
}

TEST_F(LobbyStatesTest, OnlineMinutesAndTheFreeGift) {
    // The middle number is what one gift adds to the count, as the 2 and later the 4 below show.
    box()->gameInfo->freeGiftSteps[0] = CGameInfo::FreeGiftStep{0, 2, 100};
    box()->gameInfo->freeGiftItemId = 100050;
    toLobby();
    take();
    struct Tick {
        uint32_t ms;
        int32_t minutes;  // after the tick
        uint32_t tickMs;
        int gifts;
    };
    // Minute 0 counts as a multiple of five: a tick of 0 ms at the start
    // adds the free gift too; the minute turns only past 60,000 ms.
    const Tick ticks[] = {
        {0, 0, 0, 2},
        {1000, 0, 1000, 2},
        {59000, 0, 60000, 2},
        {1, 1, 0, 2},
    };
    // After 0, 1000 and 59000 ms the tick count stands at exactly 60000, which does not turn the
    // minute. One more millisecond makes 60001, so the minute becomes 1 and the tick count goes
    // back to 0, dropping the extra millisecond. Minute 1 is no multiple of five, so the gifts
    // stay at 2.
    for (const Tick& k : ticks) {
        (*game)->eventMainUpdate(k.ms);
        EXPECT_EQ(box()->onlineMinutes, k.minutes) << k.ms;
        EXPECT_EQ(box()->onlineTickMs, k.tickMs) << k.ms;
        EXPECT_EQ(box()->gameInfo->freeGiftCount, k.gifts) << k.ms;
    }
    EXPECT_EQ(box()->onlineSeconds, 60);
    // The gift shop shows each new count.
    auto shown = [](const Trace& t) {
        // Keeps the gift form's lines alone, since a tick may lead to other calls that don't
        // matter here.
        Trace out;
        for (const std::string& line : t)
            if (line.rfind("giveGifts.", 0) == 0)
                out.push_back(line);
        return out;
    };
    // Four ticks, one line: the form is told when the count changes, not on every tick.
    EXPECT_EQ(shown(take()), (Trace{"giveGifts.setFreeGiftCount 100050 2"}));
    // Sets the clock to the edge of the next multiple of five instead of ticking through it. With
    // 5 ms more the tick count passes 60000, the minute turns to 5 and the gifts go from 2 to 4.
    box()->onlineMinutes = 4;
    box()->onlineTickMs = 60000;
    (*game)->eventMainUpdate(5);
    EXPECT_EQ(box()->onlineMinutes, 5);
    EXPECT_EQ(box()->gameInfo->freeGiftCount, 4);
    EXPECT_EQ(shown(take()), (Trace{"giveGifts.setFreeGiftCount 100050 4"}));
}

TEST_F(LobbyStatesTest, AutomaticRoomEntryFiresPastOneSecond) {
    // Has to be set after SetUp(), which resets it, and before the lobby is entered, which is when
    // the entry becomes pending.
    g_nAutoEnterRoomId = 321;
    toLobby();
    CStateLobbyNew* s = lobbyState();
    ASSERT_TRUE(s->autoEnterPending());
    (*game)->eventMainUpdate(1000);
    EXPECT_TRUE(s->autoEnterPending());
    // The limit is exclusive: at exactly 1000 ms the entry still waits, and it fires with the next
    // millisecond. Then the counter starts over at 0 and nothing is pending, so later ticks don't
    // fire it again.
    EXPECT_EQ(s->autoEnterElapsedMs(), 1000);
    (*game)->eventMainUpdate(1);
    EXPECT_FALSE(s->autoEnterPending());
    EXPECT_EQ(s->autoEnterElapsedMs(), 0);
}

TEST_F(LobbyStatesTest, LoginFlagIsClearedByTheFirstTick) {
    toLobby();
    // Set by hand after the lobby is reached, so that the tick alone can be what clears it.
    justLoggedIn = true;
    (*game)->eventMainUpdate(16);
    EXPECT_FALSE(justLoggedIn);
}

// The number of pieces is always one more than the number of separators. Empty pieces are kept, so
// "a,," gives three, and an empty text gives one empty piece and not an empty list. Code that
// picks pieces by position relies on this.
TEST(SplitText, PiecesBetweenSeparators) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // clang-format off
    const Case cases[] = {
        {"Lumeno", {"Lumeno"}},
        {"a,b,12345", {"a", "b", "12345"}},
        {"a,,", {"a", "", ""}},
        {"", {""}},
        {",x", {"", "x"}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(splitText(c.text, ","), c.pieces) << c.text;
}

TEST_F(LobbyStatesTest, RefreshOfMyInfoAndUseOfBagItems) {
    toLobby();
    take();
    // A record with a different id is not mine and must leave the panels alone. An empty list of
    // bag items likewise sends nothing.
    Net::_tNetPlayerInfo other;
    other.playerIdx = 5;
    (*game)->eventMainUpdateMyInfo(other);
    (*game)->eventMainUseBagItem({});
    EXPECT_TRUE(take().empty());
    (*game)->eventMainUpdateMyInfo(data.me);
    data.room.roomIdx = 9;
    box()->gameInfo->lobbyCounter = 250;  // the gold charged this month
    (*game)->eventMainUpdateMyInfo(data.me);
    (*game)->eventMainUseBagItem({30, 10, 20});
    // The first update still shows 0 as the month's gold and the second shows 250. The bag items
    // go out one by one in the order given, 30, 10, 20, and are not sorted.
    EXPECT_EQ(take(), (Trace{"myInfo.setUserInfo 700001 0", "userBar.setUserInfo 700001 0",
                             "myInfo.setUserInfo 700001 250", "userBar.setUserInfo 700001 250",
                             "gifts.updateUserInfo 700001", "net.useBagItem 30", "net.useBagItem 10",
                             "net.useBagItem 20"}));
}

// ---- leaving the lobby -------------------------------------------------------

TEST_F(LobbyStatesTest, LeaveAsksAndTheLogoutTextsShowInBoxes) {
    toLobby();
    take();
    (*game)->eventGuiSystemMenuOnLeave();
    (*game)->eventMainLogoutGame("plain", false);
    (*game)->eventMainLogoutGame("broken", true);
    // Leaving just asks, so neither a logout nor a transition follows. The flag of the logout
    // event chooses both the caption and the style: false gives the first caption with 64, true
    // the error caption with 16.
    EXPECT_EQ(take(), (Trace{"gui.showMessageBox 是否要离开当前大厅？ | 系统提示 | 36 1 10",
                             "gui.showMessageBox plain | 系统提示 | 64 0 10",
                             "gui.showMessageBox broken | 错误提示 | 16 0 10"}));
    EXPECT_EQ(current(), "CStateLobbyNew");
}

TEST_F(LobbyStatesTest, LogoutAnswerAndRemovalGoToTheLoginState) {
    struct Case {
        int reason;
        const char* notice;  // on the login form, or none
    };
    // Reason 0 is a logout that went as asked and shows no text, although the server sent one. Any
    // other reason, 3 here, brings the text to the login form.
    const Case cases[] = {{0, nullptr}, {3, "server says bye"}};
    for (const Case& c : cases) {
        // Every pass can start from a fresh login because the one before it ended in the login
        // state.
        toLobby();
        take();
        (*game)->eventNetOnLogoutLobby(c.reason, "server says bye");
        EXPECT_EQ(current(), "CStateLoginNew") << c.reason;
        Trace t = take();
        EXPECT_TRUE(has(t, "net.getRoomListInGroup")) << c.reason;
        EXPECT_TRUE(has(t, "net.clearData")) << c.reason;
        EXPECT_EQ(has(t, "login.showNotice server says bye"), c.notice != nullptr) << ::testing::PrintToString(t);
    }
    // A removal from the lobby, while in the lobby, also goes to the login
    // state (not to the lobby list) and sends nothing.
    toLobby();
    take();
    (*game)->eventNetKickoutLobby(0);
    EXPECT_EQ(current(), "CStateLoginNew");
    Trace t = take();
    // The server has already removed me, so there is nothing left to log out of.
    EXPECT_FALSE(has(t, "net.logoutLobby"));
    EXPECT_TRUE(log.has("CStateLobbyNew::eventNetKickoutLobby()"));
}

TEST_F(LobbyStatesTest, GetBackLogsOutAndWaitsForTheAnswer) {
    toLobby();
    take();
    (*game)->eventGuiMsgBoxGetBackOnClickBtnOK();
    EXPECT_EQ(take(), (Trace{"net.logoutLobby"}));
    // The request alone changes no state. The lobby is left when the server's answer arrives as
    // eventNetOnLogoutLobby.
    EXPECT_EQ(current(), "CStateLobbyNew");
}

TEST_F(LobbyStatesTest, ExitGameLogsOutOfTheLobbyThenEndsTheGuiLoop) {
    toLobby();
    take();
    (*game)->eventGuiSystemMenuOnExitGame();
    // The trace has the logout and no "gui.quit" yet: ending the GUI loop right away would leave
    // the lobby without waiting for the answer.
    EXPECT_EQ(take(), (Trace{"net.logoutLobby"}));
    (*game)->eventNetOnLogoutLobby(1, "bye");
    EXPECT_EQ(current(), "CStateLoginNew");
    // The wish to exit is remembered across the logout. The server's answer first leads to the
    // login state and then ends the loop, even with a reason other than 0.
    EXPECT_TRUE(has(take(), "gui.quit"));
}

}  // namespace
