// The room manager panel against a recording form, recording network
// requests and events, the real game-information store and rights table.
#include "gui/RoomManager.h"

#include "chat/Chat.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"
#include "machine/TransactionEvent.h"
#include "machine/TransactionMgr.h"
#include "base/DataPack.h"
#include "guibridge/FakeRoot.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
// Flags go through here too: a bool argument converts to int, so n(true) gives "1" and n(false)
// gives "0" in the log lines.
std::string n(int v) { return std::to_string(v); }

// Turns the calls it gets into text lines in one log, so a test can compare content and order in a
// single vector comparison. Rows and settings are also copied, because some tests read them byte
// by byte after the call has returned.
struct Form : IGuiRoomManager {
    Log log;
    const GuiUserInfo* info = nullptr;
    RoomPanelSettings settings{};
    RoomMemberRow member{};
    RoomUserRow user{};
    void updateUserInfo(const GuiUserInfo* i) override {
        // Keeps the pointer itself, not a copy, so a test can check that the very same record
        // arrived.
        info = i;
        log.push_back("userInfo");
    }
    void show() override { log.push_back("show"); }
    void setRoomSettings(const RoomPanelSettings* s, const char* picture) override {
        settings = *s;
        log.push_back(std::string("settings ") + s->name + " " + picture);
    }
    void addMemberItem(const RoomMemberRow* r) override {
        member = *r;
        log.push_back("member " + n(r->userId));
    }
    void removeMemberItem(int id) override { log.push_back("removeMember " + n(id)); }
    void addApplyItem(const RoomUserRow* r) override {
        // Application rows and blacklist rows share this one member, so it holds whichever of the
        // two kinds came last.
        user = *r;
        log.push_back("apply " + n(r->userId));
    }
    void removeApplyItem(int id) override { log.push_back("removeApply " + n(id)); }
    void addBlackItem(const RoomUserRow* r) override {
        user = *r;
        log.push_back("black " + n(r->userId));
    }
    void removeBlackItem(int id) override { log.push_back("removeBlack " + n(id)); }
    void setRoomMessage(const char* notice, const char* welcome) override {
        log.push_back(std::string("message ") + notice + "|" + welcome);
    }
    // Writes one digit per flag in index order: nine flags with the first three set become "flags
    // 1 1 1 0 0 0 0 0 0".
    void setRightFlags(const bool* flags, int count) override {
        std::string s = "flags";
        for (int i = 0; i < count; ++i)
            s += flags[i] ? " 1" : " 0";
        log.push_back(s);
    }
    void setViewState(int a, int b, int c, int d, int e) override {
        // The five values are written without separators, so "view 00010" means d is 1 and the
        // other four are 0.
        log.push_back("view " + n(a) + n(b) + n(c) + n(d) + n(e));
    }
    void lockSwitch(int index, bool locked) override { log.push_back("lock " + n(index) + " " + n(locked)); }
    void lockBlackListAdd(bool locked) override { log.push_back("lockBlack " + n(locked)); }
    void setRoomPicture(const char* image) override { log.push_back(std::string("picture ") + image); }
    void enablePage(int page, bool enabled) override { log.push_back("page " + n(page) + " " + n(enabled)); }
    void setMyRoomRole1(int role) override { log.push_back("role1 " + n(role)); }
    void setMyRoomRole2(int role) override { log.push_back("role2 " + n(role)); }
    void setRoleChangeResult(int result) override { log.push_back("roleChange " + n(result)); }
    void setMemberStatistics(int second, int fourth) override {
        log.push_back("statistics " + n(second) + " " + n(fourth));
    }
    // The input marks refusals but the log shows what is allowed: refused[i] true is written as 0,
    // false as 1.
    void setMemberChoices(const bool* refused, int count) override {
        std::string s = "choices";
        for (int i = 0; i < count; ++i)
            s += refused[i] ? " 0" : " 1";
        log.push_back(s);
    }
};

// Records what the panel raises and does nothing else. A test that wants the follow-up action has
// to call the manager's apply or queue method itself.
struct Events : IRoomManagerEvents {
    Log log;
    // Copy of the entries from the last command14 event, which the audit test hands back to
    // applyCommand14.
    std::vector<RoomAuditEntry> audit;
    void eventGuiRoomManagerOnCommand1(const RoomPanelSettings* s, const char* before) override {
        log.push_back(std::string("command1 ") + s->name + " " + before);
    }
    void eventGuiRoomManagerOnCommand2(const std::string& a, const std::string& b) override {
        log.push_back("command2 " + a + "|" + b);
    }
    void eventGuiRoomManagerOnCommand5(const std::string& t) override { log.push_back("command5 " + t); }
    void eventGuiRoomManagerOnCommand6(int id) override { log.push_back("command6 " + n(id)); }
    void eventGuiRoomManagerOnCommand7(int id) override { log.push_back("command7 " + n(id)); }
    void eventGuiRoomManagerOnSetRole(int id, const std::string& name, int role) override {
        log.push_back("setRole " + n(id) + " " + name + " " + n(role));
    }
    void eventGuiRoomManagerOnCommand13(int a, int b) override { log.push_back("command13 " + n(a) + " " + n(b)); }
    void eventGuiRoomManagerOnCommand14(const std::vector<RoomAuditEntry>& e, bool approve) override {
        audit = e;
        log.push_back("command14 " + n(static_cast<int>(e.size())) + " " + n(approve));
    }
    void eventGuiRoomManagerOnChangeRoomIcon(const std::string& p) override { log.push_back("icon " + p); }
    void eventGuiRoomManagerOnCommand16(const std::string& t) override { log.push_back("command16 " + t); }
    void eventGuiRoomManagerOnCommand17(const std::string& t) override { log.push_back("command17 " + t); }
    void eventGuiRoomManagerOnCollectIncome() override { log.push_back("collect"); }
    void eventGuiRoomManagerOnShowIncome() override { log.push_back("income"); }
    void eventGuiRoomManagerOnOpenSettings() override { log.push_back("openSettings"); }
    void eventGuiRoomManagerOnCommand22() override { log.push_back("command22"); }
    void eventGuiRoomManagerOnCommand24() override { log.push_back("command24"); }
    void eventGuiRoomManagerOnClearSearch() override { log.push_back("clearSearch"); }
};

// Collects the finished prompt texts. The base gets three null pointers, so this object has no
// collaborators of its own.
struct Chat : CChat {
    Chat() : CChat(nullptr, nullptr, nullptr) {}
    Log prompts;
    // The three leading ints are dropped. The text is formatted as the printf family does it, and
    // anything beyond 1023 bytes is cut, since vsnprintf keeps room for the terminator.
    void showPromptInfo(int, int, int, const char* format, ...) override {
        char buf[1024];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buf, sizeof buf, format, ap);
        va_end(ap);
        prompts.push_back(buf);
    }
};

// Answers with pointers into its own room and me, so a test changes the state by assigning to
// those fields. getRoomInfo ignores the id and hands out the same room for every number.
struct NetInfo : Net::INetGameInfo {
    Net::_tNetRoomInfo room;
    Net::_tNetPlayerInfo me;
    Net::_tNetRoomInfo* getMyRoomInfo() override { return &room; }
    void getRoomList(std::vector<Net::_tNetRoomInfo>&) override {}
    Net::_tNetRoomInfo* getRoomInfo(int32_t) override { return &room; }
    Net::_tNetPlayerInfo* getMyPlayerInfo() override { return &me; }
    Net::_tNetPlayerInfo* getMicPlayerInfo() override { return nullptr; }
    void getRoomStaffList(std::vector<Net::_tNetPlayerInfo>&) override {}
};

// Logs the requests the tests look at. The methods with an empty body leave no trace, so an empty
// log does not prove that none of those was called.
struct Net_ : Net::INet {
    Log log;
    void update(uint32_t) override {}
    void login(const Net::_tNetLoginParam&) override {}
    void getLobbyList() override {}
    void loginLobby(const char*, uint16_t, int32_t) override {}
    void logoutLobby() override {}
    void logoutRoom() override {}
    void addBlack(int32_t) override {}
    void giveupVjMic() override {}
    void kickVjMic() override {}
    void setRoomPlayerPermissions(int32_t, int32_t, int32_t) override {}
    void addRoomBlackListItem(int32_t) override {}
    void getPlayerInfo(int32_t id) override { log.push_back("playerInfo " + n(id)); }
    void clearData() override {}
    void getRoomListInGroup() override {}
    void statisticsRoomMember() override { log.push_back("statistics"); }
    void setRoomInfo(int32_t roomId, const std::string& name, uint8_t passwordOn, const std::string& password,
                     const Net::_tNetRoomSwitches& s) override {
        // The seven switches end the line as one run of digits in the order get-mic, on-mic,
        // in/out, members only, close, chat, private mic. A change of this order changes the
        // expected digits in the settings test.
        log.push_back("setRoomInfo " + n(roomId) + " " + name + " " + n(passwordOn) + " " + password + " " +
                      n(s.getMicSwitch) + n(s.onMicSwitch) + n(s.inOutSwitch) + n(s.userOnlySwitch) +
                      n(s.closeSwitch) + n(s.chatSwitch) + n(s.privateMicSwitch));
    }
    void getRoomMemberList() override { log.push_back("members"); }
    void getRoomBlackList() override { log.push_back("blackList"); }
    void agreeRoomMemberApply(int32_t user, int32_t room) override {
        log.push_back("accept " + n(user) + " " + n(room));
    }
    void refuseRoomMemberApply(int32_t user, int32_t room) override {
        log.push_back("refuse " + n(user) + " " + n(room));
    }
    void getRankingListGiftInfo() override {}
    void showRoomIncome() override {}
    void getRoomIncome() override {}
    void updateSong(int32_t) override {}
    void getKtvRoomInfo(int32_t) override {}
};

// A GUI root handing out the test's form while *withForm.
struct FormsRoot : guibridge_test::FakeRoot {
    IGuiRoomManager* form = nullptr;
    // Points at the fixture's flag instead of copying it, so a test can take the form away or
    // bring it back between two calls. It is null until SetUp assigns it, and getRoomManager reads
    // through it without a check.
    const bool* withForm = nullptr;
    IGuiRoomManager* getRoomManager() override { return *withForm ? form : nullptr; }
    Log boxes;
    int showTipBox(GuiWindow, const char* text, const char* caption, int, int kind) override {
        // Puts the caption before the text, the reverse of the parameter order, and ends with the
        // kind. The window and the first int are left out.
        boxes.push_back(std::string("tip ") + caption + " " + text + " " + n(kind));
        return 0;
    }
};

class RoomManagerTest : public ::testing::Test {
protected:
    RoomManagerTest() : store(&rights, "/nonexistent-config") {}
    // The common starting point is user 10 with role 1000 in room 300. roomIdx and roleRoomIdx
    // carry the same number, so the role belongs to the room the user is in. No rights are granted
    // here; tests add them with grant.
    void SetUp() override {
        store.netGameInfo = &netInfo;
        netInfo.room.roomIdx = 300;
        netInfo.room.roomName = "Room";
        netInfo.room.password = "pw";
        netInfo.room.greeting = "welcome";
        netInfo.room.content = "notice";
        // Set here because the settings test expects this switch to be sent back as it stands in
        // the room, as the fourth digit of its line.
        netInfo.room.userOnlySwitch = 1;
        netInfo.me.playerIdx = 10;
        netInfo.me.roomRole = 1000;
        netInfo.me.roleRoomIdx = 300;
        root.form = &form;
        root.withForm = &withForm;
        manager.setEvents(&events);
        RoomManagerContext c;
        c.roomIconFolder = iconDir;
        c.roomAdminAddress = "http://admin.example/room";
        // Collects the address instead of opening it. The lambda holds this, which is fine because
        // the manager that stores the context is a member of the same fixture.
        c.openAddress = [this](const std::string& a) { opened.push_back(a); };
        manager.setContext(c);
    }
    // Marks the option as type 1 and sets one bit per listed role. The bits are added with |=, so
    // a second grant for the same option extends the first. The shift needs roleIndex to stay
    // below 32.
    void grant(int option, std::initializer_list<int> roles) {
        rights.type[option] = 1;
        for (int r : roles)
            rights.roleBits[option] |= 1u << CPermissionManagerEx::roleIndex(r);
    }

    // Declaration order matters from here down: members are built top to bottom, so rights is
    // complete before store takes its address.
    CPermissionManagerEx rights;
    CGameInfo store;
    NetInfo netInfo;
    Net_ net;
    Form form;
    Events events;
    Chat chat;
    bool withForm = true;
    FormsRoot root;
    std::string iconDir = "/nonexistent-icons";
    Log opened;
    // Comes last because it takes the addresses of the members above. Being destroyed first, it
    // never outlives anything it points to.
    CRoomManager manager{&root, &net, &store, &rights, &chat, nullptr};
};

}  // namespace

// Compares the complete log, so an additional call or two swapped calls fail as well as a wrong
// value. With the four rights given here page 3 stays off and the blacklist lock stays on, while
// the other pages are enabled.
TEST_F(RoomManagerTest, OpenPanelSetsPagesRightsAndLocks) {
    grant(31, {1000});
    grant(26, {1000});
    grant(19, {1000});
    grant(33, {1000});
    manager.openManagePanel();
    EXPECT_EQ(form.log, (Log{"page 0 1", "settings Room ", "flags 1 1 1 0 0 0 0 0 0", "page 1 1", "page 2 1",
                             "message notice|welcome", "lock 0 1", "lock 1 0", "lock 2 1", "page 3 0",
                             "lockBlack 1", "page 4 1", "page 5 1", "page 6 1", "show"}));
}

// Page 6 depends on the role together with the room's family. Role 1000 gets it in a room without
// a family but not in one of family 5, role 1008 gets it with family 5, and role 1001 does not get
// it without one.
TEST_F(RoomManagerTest, FamilyPageByRoleAndFamily) {
    struct Case {
        int role;
        int familyId;
        bool enabled;
    } cases[] = {{1000, 0, true}, {1000, 5, false}, {1008, 5, true}, {1001, 0, false}};
    for (const Case& k : cases) {
        netInfo.me.roomRole = k.role;
        netInfo.me.familyIdx = 5;
        // The user's family and the family's room list are the same in every round, so the results
        // differ by role and by the room's familyIdx alone.
        store.families[5].roomIdxs = {300};
        netInfo.room.familyIdx = k.familyId;
        form.log.clear();
        manager.openManagePanel();
        // Guards the index below: size() is unsigned, so size() - 2 would wrap to a huge number on
        // a shorter log. The clear above keeps lines of an earlier round from satisfying this
        // check.
        ASSERT_GE(form.log.size(), 2u);
        // "show" is the last line of an opened panel, so the page 6 line is the one before it.
        EXPECT_EQ(form.log[form.log.size() - 2], "page 6 " + n(k.enabled)) << k.role << " " << k.familyId;
    }
}

// Two kinds of absence are tried: a root that returns no form, and a manager that has a root but
// neither network, store, rights nor chat.
TEST_F(RoomManagerTest, WithoutFormOrStoreNothingBreaks) {
    withForm = false;
    manager.openManagePanel();
    manager.onRequestMyRole();
    manager.fillMemberRecord(RoomMemberEntry{});
    EXPECT_TRUE(form.log.empty());
    CRoomManager bare(&root, nullptr, nullptr, nullptr, nullptr, nullptr);
    withForm = true;
    bare.openManagePanel();  // role 1005: only the pages for everybody
    EXPECT_EQ(form.log.back(), "show");
    RoomPanelSettings s{};
    bare.applyRoomSettings(&s, "");
    EXPECT_TRUE(net.log.empty());
}

// Walks through the refusals first and the accepted requests after them, on one settings record
// that is filled step by step.
TEST_F(RoomManagerTest, SettingsAreCheckedBeforeSending) {
    RoomPanelSettings s{};
    std::strcpy(s.name, "Room");
    s.passwordOn = 1;
    // The name also differs from "Other" and right 31 is not granted, yet one prompt appears. The
    // password is therefore checked first, and a refusal there ends the call.
    manager.applyRoomSettings(&s, "Other");  // empty password with the switch on
    EXPECT_EQ(chat.prompts, (Log{"密码为空，本次设置房间密码失败！"}));
    std::strcpy(s.password, "secret");
    // The second argument is the name before the edit. "Old name" against "Room" makes this a
    // rename, and nothing may be sent when it is refused.
    manager.applyRoomSettings(&s, "Old name");  // rename without right 31
    EXPECT_EQ(chat.prompts.back(), "您没有修改房间名的权限，本次设置房间密码失败！");
    EXPECT_TRUE(net.log.empty());
    // publicChat and goOnMic are the two fields left at 0, and they give the two zeros of 1011101,
    // at the chat and on-mic places.
    s.entryNotices = 1;
    s.roomOpen = 1;
    s.publicChat = 0;
    s.micQueue = 1;
    s.goOnMic = 0;
    s.privateMicsOpen = 1;
    manager.applyRoomSettings(&s, "Room");  // unchanged name: no right needed
    // The switches by name (get-mic, on-mic, in/out, members only, open,
    // chat, private mics): members only is the room's own.
    EXPECT_EQ(net.log, (Log{"setRoomInfo 300 Room 1 secret 1011101"}));
    // The same rename passes right after the grant, so the right is looked up at each call and not
    // remembered from the refusal.
    grant(31, {1000});
    manager.applyRoomSettings(&s, "Old name");
    EXPECT_EQ(net.log.size(), 2u);
}

TEST_F(RoomManagerTest, RoomPictureOnlyWhenTheFileExists) {
    // Has to be a writable array, since mkdtemp replaces the XXXXXX in place. The finished name
    // then serves as the icon folder.
    char tmpl[] = "/tmp/lists_icons_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    RoomManagerContext c;
    c.roomIconFolder = tmpl;
    manager.setContext(c);
    // The subfolder has to exist before the next line, because an ofstream does not create
    // directories. The unnamed stream closes at the end of its statement, so the file is complete
    // before the loop starts.
    std::filesystem::create_directory(std::string(tmpl) + "/sub");
    std::ofstream(std::string(tmpl) + "/sub/pic.png") << "x";
    // Logos use a backslash while the file lies at sub/pic.png. The third case passes only if the
    // separator is converted before the file is looked for.
    const std::pair<const char*, bool> cases[] = {
        {"", false}, {"sub\\missing.png", false}, {"sub\\pic.png", true}};
    for (const auto& [logo, shown] : cases) {
        netInfo.room.logo = logo;
        form.log.clear();
        manager.showRoomInfo();
        ASSERT_FALSE(form.log.empty());
        EXPECT_EQ(form.log.front(), std::string("settings Room ") + logo);
        // The settings line comes in every case. An existing file adds the picture line, which
        // makes two entries instead of one.
        EXPECT_EQ(form.log.size(), shown ? 2u : 1u) << logo;
        if (shown) {
            // The folder part is gone here: "sub\pic.png" reaches the form as pic.png.
            EXPECT_EQ(form.log.back(), "picture set:pic.png image:full_image");
        }
    }
    std::filesystem::remove_all(tmpl);
}

// Gives the switches different values, so a swapped pair shows up at once. The check goes by byte
// offset, which fixes the layout of RoomPanelSettings: inserting or reordering a field there
// breaks this test.
TEST_F(RoomManagerTest, PanelSettingsFromTheRoomSwitches) {
    Net::_tNetRoomInfo& r = netInfo.room;
    r.hasPassword = 1;
    r.inOutSwitch = 2;
    r.closeSwitch = 3;
    r.chatSwitch = 4;
    r.getMicSwitch = 5;
    r.onMicSwitch = 6;
    r.privateMicSwitch = 7;
    manager.showRoomInfo();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&form.settings);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes), "Room");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 260), "pw");
    // Read from byte 520: password flag 1, close 3, chat 4, get-mic 5, on-mic 6, in/out 2, private
    // mic 7. The in/out switch thus sits next to last, not second as in the assignments above.
    EXPECT_EQ(std::vector<int>(bytes + 520, bytes + 527), (std::vector<int>{1, 3, 4, 5, 6, 2, 7}));
}

// Follows an audit through both halves: the listener call raises an event with copies of the
// entries, and applyCommand14 turns these into one request per user with the room number 300.
TEST_F(RoomManagerTest, AuditApplications) {
    RoomAuditEntry entries[3] = {};
    entries[0].userId = 5;
    entries[1].userId = 6;
    entries[2].userId = 7;
    int count = 3;
    EXPECT_EQ(manager.onAuditApplications(entries, &count, true), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(events.log, (Log{"command14 3 1"}));
    manager.applyCommand14(events.audit, true);
    EXPECT_EQ(net.log, (Log{"accept 5 300", "accept 6 300", "accept 7 300"}));
    count = 0;
    manager.onAuditApplications(entries, &count, false);
    // Works on the entries of the second event, which must be empty. If the three earlier ones
    // were still there, more requests would follow and the log would grow beyond three.
    manager.applyCommand14(events.audit, false);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(net.log.size(), 3u);
}

TEST_F(RoomManagerTest, PagesRequestTheirLists) {
    // Page 1 needs two requests, and their order counts, because whole logs are compared. Pages 2
    // and 4 must not ask the network for anything.
    const std::pair<int, Log> cases[] = {{1, {"members", "statistics"}}, {2, {}}, {3, {"blackList"}}, {4, {}}};
    for (const auto& [page, expected] : cases) {
        net.log.clear();
        manager.onSelectPage(static_cast<int8_t>(page));
        EXPECT_EQ(net.log, expected) << page;
    }
}

TEST_F(RoomManagerTest, MessageOneHandsTheRecordOn) {
    GuiUserInfo info{};
    CDataPack pack;
    // The pointer goes in before the bool, and the reader has to take them out in the same order.
    pack.writePointer(&info);
    pack.writeBool(true);
    manager.onMessage(7, &pack);
    EXPECT_TRUE(form.log.empty());
    // Uses the pack that message 7 has already been given. The pointer must still be readable, so
    // an ignored message may not use up the data.
    manager.onMessage(1, &pack);
    EXPECT_EQ(form.info, &info);
}

// The five role calls end in the same event and differ by the number they pass: removing gives
// 1005, then 1004, 1003, 1002 and 1001 for member, assistant, host and deputy owner.
TEST_F(RoomManagerTest, ListenerRaisesItsEvents) {
    manager.onRemoveMember(1, "a");
    manager.onSetMember(2, "b");
    manager.onSetAssistant(3, "c");
    manager.onSetHost(4, "d");
    manager.onSetDeputyOwner(5, "e");
    manager.onSaveRoomMessage("n", "w");
    manager.onClickMemberItem(8, 1003);
    manager.onSearchMembers("x");
    manager.onCollectIncome();
    EXPECT_EQ(events.log, (Log{"setRole 1 a 1005", "setRole 2 b 1004", "setRole 3 c 1003", "setRole 4 d 1002",
                               "setRole 5 e 1001", "command2 n|w", "command13 8 1003", "command16 x", "collect"}));
    // Role questions are answered straight to the form, one setter for each question, and raise no
    // event.
    manager.onRequestMyRole();
    manager.onRequestMyRole2();
    EXPECT_EQ(form.log, (Log{"role1 1000", "role2 1000"}));
    manager.onOpenWeb();
    EXPECT_EQ(opened, (Log{"http://admin.example/room"}));
}

TEST_F(RoomManagerTest, RowsAreCutAndLaidOut) {
    RoomMemberEntry m;
    // Four different bytes make the byte order visible. Stored low byte first, the id starts with
    // 04 and ends with 01, which is what b[0] and b[3] check.
    m.userId = 0x01020304;
    m.roomRole = 1003;
    m.isFamily = true;
    m.isMale = true;
    m.avatar = "a.png";
    m.nickName = std::string(300, 'n');
    manager.fillMemberRecord(m);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&form.member);
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(b[3], 1);
    // 1003 is 3 * 256 + 235, so b[4] holds 235 and b[5] holds 3.
    EXPECT_EQ(b[4] | (b[5] << 8), 1003);
    EXPECT_EQ(b[8], 1);
    EXPECT_EQ(b[9], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(b + 10), "a.png");
    // The name starts 260 bytes after the picture at 10. Of the 300 letters 259 remain, which
    // leaves one byte for the terminator.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(b + 270)), 259u);
    RoomApplyEntry a;
    a.userId = 9;
    a.nickName = "nick";
    a.level = 42;
    a.isMale = true;
    a.avatar = "b.png";
    manager.fillBlackRecord(a);
    // This row is laid out differently from the member row: the name comes first at 4, then the
    // level at 264, the male flag at 268 and the picture at 269.
    const uint8_t* u = reinterpret_cast<const uint8_t*>(&form.user);
    EXPECT_STREQ(reinterpret_cast<const char*>(u + 4), "nick");
    EXPECT_EQ(u[264], 42);
    EXPECT_EQ(u[268], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(u + 269), "b.png");
    EXPECT_EQ(form.log.back(), "black 9");
}

TEST_F(RoomManagerTest, RoleChangeQueuesTheTransactionAndAsksForThePlayer) {
    // The manager is never handed mgr, yet its pending count rises. It therefore has to be alive
    // before queueSetRole is called.
    CTransactionMgr mgr([] { return 0u; });
    manager.queueSetRole(55, 1002);
    EXPECT_EQ(mgr.pendingCount(), 1u);
    EXPECT_EQ(net.log, (Log{"playerInfo 55"}));
    manager.queueCommand13(55, 1002);
    EXPECT_EQ(net.log.back(), "statistics");
    manager.onMessageBoxResult(1002);
    manager.onMessageBoxResult(1001);
    // Two box results were passed in but one view line came out, so one of the two answers leaves
    // the view alone.
    EXPECT_EQ(form.log, (Log{"view 00010"}));
}

// The transactions the panel starts reach the GUI through the panel's own
// root: nothing else needs to be set up for them.
TEST_F(RoomManagerTest, TheTransactionsItStartsReachTheFormsOfItsRoot) {
    grant(21, {1000});
    grant(20, {1000});
    CTransactionMgr mgr([] { return 0u; });
    manager.queueCommand13(55, 1004);
    EXPECT_EQ(net.log, (Log{"statistics"}));
    {
        // The event exists only inside this block, and the form is checked after the closing
        // brace, when the event has been destroyed. Of the ints 1, 4, 2 and 17 the form receives
        // the second and the fourth, hence "statistics 4 17".
        CTransactionEventEx counts(TRANS_EVT_STATISTICS_ROOM_MEMBER);
        for (int v : {1, 4, 2, 17})
            counts.data.writeInt(v);
    }
    // Roles 1004, 1003, 1002, 1001, 1005: rights 21 and 20 granted only.
    EXPECT_EQ(form.log, (Log{"statistics 4 17", "choices 1 0 0 0 1"}));
    // An id of 0 is refused with a tip box through the same root; the last number in the expected
    // line is the kind.
    manager.queueCommand6(0);
    EXPECT_EQ(root.boxes, (Log{"tip FormRoomManagerPanel 用户ID非法，无法添加到黑名单！ 1000"}));
}
