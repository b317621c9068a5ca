// The listener operations that do more than hand their arguments on: event
// remapping, the message-box kinds, the tip boxes' results, texts, records
// and arrays from the GUI, and the friend list.
#include "gui/FriendList.h"
#include "gui/GuiMgr.h"
#include "store/ListRecords.h"

#include "topstate/GameFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using guibridge::RaisedEvent;
using Ev = CStateGameNew;

// One raised event in a form that is easy to compare: the member's name and its arguments as text.
struct Raised {
    std::string name;
    std::vector<std::string> args;
};

// Catches the events the listeners raise instead of letting them reach a game state. A test calls
// a listener, then looks at raised; it can set result to choose what the event returns, or onRaise
// to look at the arguments while the event is still running.
class ListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The entry is stored before onRaise runs, so a callback already finds its own event at
        // raised.back(). The value of result is read afterwards, so a callback may still change
        // it.
        guibridge::eventRecorder() = [this](const RaisedEvent& e) -> intptr_t {
            raised.push_back({nameOf(e), e.args});
            if (onRaise)
                onRaise(e);
            return result;
        };
    }
    // The recorder holds this fixture's address and must not outlive it. Clearing it also lets
    // events go to the real game machine again, which the last test in these sources asserts.
    void TearDown() override { guibridge::eventRecorder() = nullptr; }

    // Finds the name by comparing the event with each listed member in turn. An event missing from
    // the list comes out as "(other)", so a new row in the table below also needs its event added
    // here, or its name check fails.
    static std::string nameOf(const RaisedEvent& e) {
// clang-format off
#define N(name) \
    if (e.is(&Ev::name)) return #name;
        N(eventGuiAddBlackDlgClickOkBtn) N(eventGuiConfirmDownMicDlgClickOkBtn) N(eventGuiMsgBoxOnClickBtnOK3)
        N(eventGuiSetPermissionDlgClickOkBtn) N(eventGuiGuestShowRegister) N(eventGuiMsgBoxOnClickBtnOK6)
        N(eventGuiAddBlackDlgClickCancelBtn) N(eventGuiConfirmDownMicDlgClickCancelBtn)
        N(eventGuiMsgBoxOnClickBtnCancel3) N(eventGuiSetPermissionDlgClickCancelBtn)
        N(eventGuiMsgBoxOnClickBtnCancel6) N(eventGuiMsgBoxLogoutOnClickBtnOK)
        N(eventGuiMsgBoxReInviteToVJMicOnClickBtn) N(eventGuiMsgBoxLoginElsewhereOnClickBtn)
        N(eventGuiMsgBoxLoginElsewhereOnClickBtn2) N(eventGuiMsgBoxSpeakerPaidOnClickBtn)
        N(eventGuiMsgBoxGetBackOnClickBtnOK) N(eventGuiInviteJoinRoomOnReply) N(eventGuiGiftsOnSendGift)
        N(eventGuiChatOnCrownFace) N(eventGuiChatOnPrivateMicWatch) N(eventGuiRoomListOnEnterRoom)
        N(eventGuiGreenRoomListOnClicked6) N(eventGuiRoomInfoOnQuitMember) N(eventGuiVideoPlayerOnClicked6)
        N(eventGuiVideoPlayerOnMenu) N(eventGuiVideoPrivateOnMenu) N(eventGuiRoomControlOnClicked2)
        N(eventGuiSetupOnChangePassword) N(eventGuiStageOnSetMicVolume) N(eventGuiSetupOnSetMicVolume)
        N(eventGuiSetupOnEnableMicEffect) N(eventGuiLoginOnClickedLogin) N(eventGuiLoginOnLoadAccounts)
        N(eventGuiChatOnSend) N(eventGuiChatOnCrownFaceSend) N(eventGuiFamilyRoomListOnClicked4)
        N(eventGuiCreateGreenRoomOnCreate) N(eventGuiPrivateInviteOnRefuse) N(eventLobbyUpdateRoomPictures)
        N(eventGuiRoomPswConfirmOnOK) N(eventGuiFriendListOnClicked9) N(eventGuiFriendListOnClicked3)
        N(eventGuiFriendListOnClicked6) N(eventGuiFriendListOnDeleteBlack) N(eventGuiRecentEnterRoomInfoOnClicked1)
        N(eventGuiMessageBoxOnClickBtnOK) N(eventGuiMessageBoxOnClickBtnCancel) N(eventGuiSpeakerOnSend)
        N(eventGuiFacesOnSelect) N(eventGuiSetupOnChangeReverbMix)
#undef N
        return "(other)";
        // clang-format on
    }

    std::vector<Raised> raised;
    // Needed when an argument is the address of something that lives only as long as the
    // listener's call: the callback copies the content out while it still exists.
    std::function<void(const RaisedEvent&)> onRaise;
    // What each recorded event returns; 0 unless a test sets it.
    intptr_t result = 0;
};

// Runs one table row at a time and checks the listener's return value, the event it raised and
// that event's arguments. A null event name demands that nothing is raised, so the ids a box
// ignores are covered as well as those it handles.
TEST_F(ListenerTest, OperationsRaiseTheirEventsWithTheirArguments) {
    // Built without a GUI root, and so is the friend list: the listeners are called directly here.
    CGuiFormRegistry r(nullptr);
    CFriendListListener friends(nullptr);
    // The loudspeaker's send hands the event the record's address.
    const auto record = std::make_unique<GuiChatSendRecord>();
    // The record is owned by the unique_ptr above and lives to the end of the test, so the address
    // stays valid for both rows that send it.
    const GuiChatSendRecord* at = record.get();
    // A pointer argument is recorded as its address in decimal, so the expected text is built the
    // same way.
    const std::string sentAt = std::to_string(reinterpret_cast<intptr_t>(at));
    // The arguments are compared as text: 0.5f is "0.500000", a bool is "1" in the mic effect row
    // but "true" in the reply rows, and a null string is "". Some rows show a changed order or
    // added values: onReply(2, 77) arrives as {"77", "true"}, the id first and any non-zero answer
    // as true, and giving gifts 1, 2, 3 arrives as 1, 2, 0, 0, 0, 3.
    struct Case {
        const char* what;
        std::function<int()> act;
        int returns;
        const char* event;  // null: no event
        std::vector<std::string> args;
    };
    // clang-format off
    const std::vector<Case> cases = {
        // The message box: its kind selects the event.
        {"ok 0", [&] { return r.msgBox->onClickBtnOK(0); }, 0, "eventGuiAddBlackDlgClickOkBtn", {}},
        {"ok 1", [&] { return r.msgBox->onClickBtnOK(1); }, 0, "eventGuiConfirmDownMicDlgClickOkBtn", {}},
        {"ok 2", [&] { return r.msgBox->onClickBtnOK(2); }, 0, "eventGuiMsgBoxOnClickBtnOK3", {}},
        {"ok 3", [&] { return r.msgBox->onClickBtnOK(3); }, 0, "eventGuiSetPermissionDlgClickOkBtn", {}},
        {"ok 4", [&] { return r.msgBox->onClickBtnOK(4); }, 0, "eventGuiGuestShowRegister", {}},
        {"ok 6", [&] { return r.msgBox->onClickBtnOK(6); }, 0, "eventGuiMsgBoxOnClickBtnOK6", {}},
        {"ok 5", [&] { return r.msgBox->onClickBtnOK(5); }, 0, nullptr, {}},
        {"ok 7", [&] { return r.msgBox->onClickBtnOK(7); }, 0, nullptr, {}},
        {"ok -1", [&] { return r.msgBox->onClickBtnOK(-1); }, 0, nullptr, {}},
        {"cancel 0", [&] { return r.msgBox->onClickBtnCancel(0); }, 0, "eventGuiAddBlackDlgClickCancelBtn", {}},
        {"cancel 1", [&] { return r.msgBox->onClickBtnCancel(1); }, 0, "eventGuiConfirmDownMicDlgClickCancelBtn", {}},
        {"cancel 2", [&] { return r.msgBox->onClickBtnCancel(2); }, 0, "eventGuiMsgBoxOnClickBtnCancel3", {}},
        {"cancel 3", [&] { return r.msgBox->onClickBtnCancel(3); }, 0, "eventGuiSetPermissionDlgClickCancelBtn", {}},
        {"cancel 6", [&] { return r.msgBox->onClickBtnCancel(6); }, 0, "eventGuiMsgBoxOnClickBtnCancel6", {}},
        {"cancel 4", [&] { return r.msgBox->onClickBtnCancel(4); }, 0, nullptr, {}},
        {"cancel 5", [&] { return r.msgBox->onClickBtnCancel(5); }, 0, nullptr, {}},
        // The boxes of showMessageBox and showTipBox.
        {"box ok", [&] { return r.messageBoxForm->onClickBtnOK(1003); }, 0, "eventGuiMessageBoxOnClickBtnOK", {"1003"}},
        {"box 2", [&] { return r.messageBoxForm->onClickBtn2(7); }, 0, nullptr, {}},
        {"box cancel", [&] { return r.messageBoxForm->onClickBtnCancel(9); }, 0, "eventGuiMessageBoxOnClickBtnCancel", {"9"}},
        // Tip boxes: 0 for their buttons, 1 for any other; closing answers like a button.
        {"login tips", [&] { return r.msgBoxLogin->onClickBtn(9); }, 0, nullptr, {}},
        {"login tips close", [&] { return r.msgBoxLogin->onClose(); }, 0, nullptr, {}},
        {"logout 1", [&] { return r.msgBoxLogout->onClickBtn(1); }, 0, "eventGuiMsgBoxLogoutOnClickBtnOK", {}},
        {"logout 0", [&] { return r.msgBoxLogout->onClickBtn(0); }, 1, nullptr, {}},
        {"logout close", [&] { return r.msgBoxLogout->onClose(); }, 0, "eventGuiMsgBoxLogoutOnClickBtnOK", {}},
        {"vj mic 0", [&] { return r.msgBoxReInviteToVJMic->onClickBtn(0); }, 0, "eventGuiMsgBoxReInviteToVJMicOnClickBtn", {"0", "0"}},
        {"vj mic 2", [&] { return r.msgBoxReInviteToVJMic->onClickBtn(2); }, 0, "eventGuiMsgBoxReInviteToVJMicOnClickBtn", {"0", "2"}},
        {"vj mic 3", [&] { return r.msgBoxReInviteToVJMic->onClickBtn(3); }, 1, nullptr, {}},
        {"vj mic -1", [&] { return r.msgBoxReInviteToVJMic->onClickBtn(-1); }, 1, nullptr, {}},
        {"vj mic close", [&] { return r.msgBoxReInviteToVJMic->onClose(); }, 0, "eventGuiMsgBoxReInviteToVJMicOnClickBtn", {"0", "0"}},
        {"elsewhere 1", [&] { return r.msgBoxLoginElsewhere->onClickBtn(1); }, 0, "eventGuiMsgBoxLoginElsewhereOnClickBtn", {}},
        {"elsewhere 2", [&] { return r.msgBoxLoginElsewhere->onClickBtn(2); }, 0, "eventGuiMsgBoxLoginElsewhereOnClickBtn2", {}},
        {"elsewhere 0", [&] { return r.msgBoxLoginElsewhere->onClickBtn(0); }, 1, nullptr, {}},
        {"elsewhere close", [&] { return r.msgBoxLoginElsewhere->onClose(); }, 0, "eventGuiMsgBoxLoginElsewhereOnClickBtn", {}},
        {"paid 1", [&] { return r.msgBoxSpeakerPaid->onClickBtn(1); }, 0, "eventGuiMsgBoxSpeakerPaidOnClickBtn", {}},
        {"paid 2", [&] { return r.msgBoxSpeakerPaid->onClickBtn(2); }, 1, nullptr, {}},
        {"paid close", [&] { return r.msgBoxSpeakerPaid->onClose(); }, 0, "eventGuiMsgBoxSpeakerPaidOnClickBtn", {}},
        {"get back 1", [&] { return r.msgBoxGetBack->onClickBtn(1); }, 0, "eventGuiMsgBoxGetBackOnClickBtnOK", {}},
        {"get back 2", [&] { return r.msgBoxGetBack->onClickBtn(2); }, 0, nullptr, {}},
        {"get back 3", [&] { return r.msgBoxGetBack->onClickBtn(3); }, 1, nullptr, {}},
        {"get back close", [&] { return r.msgBoxGetBack->onClose(); }, 0, "eventGuiMsgBoxGetBackOnClickBtnOK", {}},
        {"delete friend", [&] { return r.msgBoxDeleteFriend->onClickBtn(5); }, 0, nullptr, {}},
        {"join room 0", [&] { return r.msgBoxReInviteToJoinRoom->onClickBtn(0); }, 0, "eventGuiInviteJoinRoomOnReply", {"0", "false"}},
        {"join room 1", [&] { return r.msgBoxReInviteToJoinRoom->onClickBtn(1); }, 0, "eventGuiInviteJoinRoomOnReply", {"0", "true"}},
        {"join room 2", [&] { return r.msgBoxReInviteToJoinRoom->onClickBtn(2); }, 0, nullptr, {}},
        {"join room 4", [&] { return r.msgBoxReInviteToJoinRoom->onClickBtn(4); }, 1, nullptr, {}},
        {"join room close", [&] { return r.msgBoxReInviteToJoinRoom->onClose(); }, 0, "eventGuiInviteJoinRoomOnReply", {"0", "false"}},
        // Remapped arguments.
        {"invite reply", [&] { return r.inviteJoinRoomMsg->onReply(2, 77); }, 0, "eventGuiInviteJoinRoomOnReply", {"77", "true"}},
        {"invite refuse", [&] { return r.inviteJoinRoomMsg->onReply(0, 77); }, 0, "eventGuiInviteJoinRoomOnReply", {"77", "false"}},
        {"give gifts", [&] { return r.giveGifts->onSendGift(1, 2, 3); }, 0, "eventGuiGiftsOnSendGift", {"1", "2", "0", "0", "0", "3"}},
        {"gifts", [&] { return r.gifts->onSendGift(1, 2, 3, 4, 5, 6); }, 0, "eventGuiGiftsOnSendGift", {"1", "2", "3", "4", "5", "6"}},
        {"chat crown", [&] { return r.chat->onCrownFace(); }, 0, "eventGuiChatOnCrownFace", {"1"}},
        {"speaker crown", [&] { return r.speakerSend->onCrownFace(); }, 0, "eventGuiChatOnCrownFace", {"0"}},
        {"speaker send", [&] { return r.speakerSend->onSend(at); }, 0, "eventGuiSpeakerOnSend", {sentAt}},
        {"speaker window send", [&] { return r.speaker->onSend(at); }, 0, "eventGuiSpeakerOnSend", {sentAt}},
        {"chat 11", [&] { return r.chat->onClicked11(1, 2); }, 0, nullptr, {}},
        {"room control watch", [&] { return r.roomControl->onPrivateMicWatch(8); }, 0, "eventGuiChatOnPrivateMicWatch", {"8"}},
        {"room control 7", [&] { return r.roomControl->onClicked7(8); }, 0, nullptr, {}},
        {"search player", [&] { return r.roomControl->onSearchPlayer("ab"); }, 0, "eventGuiRoomControlOnClicked2", {"ab"}},
        {"search null", [&] { return r.roomControl->onSearchPlayer(nullptr); }, 0, "eventGuiRoomControlOnClicked2", {""}},
        {"family enter", [&] { return r.familyRoomList->onEnterRoom(5); }, 0, "eventGuiRoomListOnEnterRoom", {"5"}},
        {"green enter", [&] { return r.greenRoomList->onEnterRoom(6); }, 0, "eventGuiRoomListOnEnterRoom", {"6"}},
        {"recent enter", [&] { return r.recentEnterRoom->onEnterRoom(7); }, 0, "eventGuiRecentEnterRoomInfoOnClicked1", {"7"}},
        {"room search", [&] { return r.roomList->onSearch(1, 2); }, 0, "eventGuiGreenRoomListOnClicked6", {"1", "2"}},
        {"menu quit member", [&] { return r.systemMenu->onQuitMember(); }, 0, "eventGuiRoomInfoOnQuitMember", {}},
        {"vj 6", [&] { return r.videoVj->onClicked6(3); }, 0, "eventGuiVideoPlayerOnClicked6", {"3"}},
        {"vj menu", [&] { return r.videoVj->onMenu(3); }, 0, "eventGuiVideoPlayerOnMenu", {"3"}},
        {"private 6", [&] { return r.videoPrivate->onClicked6(3); }, 0, "eventGuiVideoPlayerOnClicked6", {"3"}},
        {"private menu", [&] { return r.videoPrivate->onMenu(3); }, 0, "eventGuiVideoPrivateOnMenu", {"3"}},
        {"password", [&] { return r.setup->onChangePassword("old", "new"); }, 0, "eventGuiSetupOnChangePassword", {"old", "new"}},
        {"stage volume", [&] { return r.setup->onSetStageMicVolume(0.5f); }, 0, "eventGuiStageOnSetMicVolume", {"0.500000"}},
        {"mic volume", [&] { return r.setup->onSetMicVolume(0.25f); }, 0, "eventGuiSetupOnSetMicVolume", {"0.250000"}},
        {"mic effect", [&] { return r.setup->onEnableMicEffect(true); }, 0, "eventGuiSetupOnEnableMicEffect", {"1"}},
        {"reverb mix", [&] { return r.setup->onChangeReverbMix(40); }, 0, "eventGuiSetupOnChangeReverbMix", {"40"}},
        {"faces", [&] { return r.faces->onSelect("a", nullptr, "c"); }, 0, "eventGuiFacesOnSelect", {"a", "", "c"}},
        {"card 2", [&] { return r.playerCard->onClicked2(); }, 0, nullptr, {}},
        {"create 2", [&] { return r.createGreenRoom->onClicked2(); }, 0, nullptr, {}},
        {"psw 2", [&] { return r.roomPswConfirm->onClicked2(); }, 0, nullptr, {}},
        {"tip", [&] { return r.tip->onClicked1(1); }, 0, nullptr, {}},
        {"render pos", [&] { return r.systemMenu->onRenderPos(1, 2); }, 0, nullptr, {}},
        {"kind", [&] { return r.roomList->onSelectKind(4); }, 0, nullptr, {}},
        // The friend list.
        {"friend target", [&] { return friends.onSelectChatTarget(12); }, 0, "eventGuiFriendListOnClicked3", {"12"}},
        {"friend offline", [&] { return friends.onShowOffline(12); }, 0, "eventGuiFriendListOnClicked6", {"12"}},
        {"friend unblack", [&] { return friends.onDeleteBlack(12); }, 0, "eventGuiFriendListOnDeleteBlack", {"12"}},
        {"friend search", [&] { return friends.onSearch("li"); }, 0, "eventGuiFriendListOnClicked9", {"li"}},
        {"friend search empty", [&] { return friends.onSearch(""); }, 0, "eventGuiFriendListOnClicked9", {""}},
        {"friend search null", [&] { return friends.onSearch(nullptr); }, 0, "eventGuiFriendListOnClicked9", {""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Emptied for each row, so an event left from the row before cannot satisfy or spoil this
        // one.
        raised.clear();
        EXPECT_EQ(c.act(), c.returns) << c.what;
        if (!c.event) {
            // Reading raised[0] in the message is fine: the text is built only when the check
            // fails, and then the list is not empty.
            EXPECT_TRUE(raised.empty()) << c.what << " raised " << raised[0].name;
            continue;
        }
        // Must be an ASSERT, as the next two lines read raised[0]. It also catches a listener that
        // raises its event twice.
        ASSERT_EQ(raised.size(), 1u) << c.what;
        EXPECT_EQ(raised[0].name, c.event) << c.what;
        EXPECT_EQ(raised[0].args, c.args) << c.what;
    }
    // The "kind" row raised no event but did store its 4, which is its only visible effect. The
    // value is shared beyond this test, so it goes back to 0.
    EXPECT_EQ(selectedRoomKind(), 4);
    selectedRoomKind() = 0;
}

// For most listener operations the event's result does not matter, but here it must come back as
// the return value, so the test tries both 1 and 0.
TEST_F(ListenerTest, ChatSendsPassTheEventResultBack) {
    CGuiChat chat;
    result = 1;
    EXPECT_EQ(chat.onSend(nullptr), 1);
    EXPECT_EQ(chat.onCrownFaceSend("x"), 1);
    result = 0;
    EXPECT_EQ(chat.onSend(nullptr), 0);
    // The last call was onSend, so its event is the newest entry; the crown face send lies one
    // before it.
    EXPECT_EQ(raised.back().name, "eventGuiChatOnSend");
}

// The guest flag is read through the pointer and handed on as a bool, while the line is handed on
// as the pointer itself. A null flag counts as false and null texts become empty strings.
TEST_F(ListenerTest, LoginReadsTheGuestFlagThroughItsPointer) {
    CGuiLogin login;
    int line = 3;
    uint8_t guest = 1;
    login.onClickedLogin("acc", "pw", &line, &guest);
    login.onClickedLogin(nullptr, nullptr, &line, nullptr);
    // Guards the indexing below: two calls must have given two events, in the order of the calls.
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].args[3], "true");
    // The address of line is expected, not its value 3.
    EXPECT_EQ(raised[0].args[2], std::to_string(reinterpret_cast<intptr_t>(&line)));
    // Both calls pass the same line, so the address recorded first is also what the second event
    // must show.
    EXPECT_EQ(raised[1].args, (std::vector<std::string>{"", "", raised[0].args[2], "false"}));
}

// The listener gives the event the addresses of two strings to fill, then copies them into the
// caller's buffers, each within its given size. In the last row "abcdefgh" with size 4 is cut to
// "abc" and a terminator, and "12345678" with size 1 leaves room for the terminator alone.
TEST_F(ListenerTest, LoadAccountsCopiesWithinTheBufferSizes) {
    CGuiLogin login;
    struct Case {
        std::string account, password;
        int accountSize, passwordSize;
        std::string wantAccount, wantPassword;
    };
    // clang-format off
    const Case cases[] = {
        {"", "", 8, 8, "", ""},                  // the event fills nothing
        {"alice", "secret", 8, 8, "alice", "secret"},
        {"abcdefgh", "12345678", 4, 1, "abc", ""},  // cut to size - 1, terminated
    };
    // clang-format on
    for (const Case& c : cases) {
        onRaise = [&](const RaisedEvent&) {};
        // Takes the place of the fixture's recorder so that it can write through the arguments. It
        // is set anew for each row because it refers to that row's strings, and TearDown removes
        // it.
        guibridge::eventRecorder() = [&](const RaisedEvent& e) -> intptr_t {
            raised.push_back({nameOf(e), e.args});
            // The state fills the strings and the two values through the pointers.
            auto* account = reinterpret_cast<std::string*>(std::stoll(e.args[0]));
            // The arguments are addresses in decimal text, so they are turned back into pointers.
            // They point at strings that must still exist while the event runs, which is why they
            // are filled here and not after the call.
            auto* password = reinterpret_cast<std::string*>(std::stoll(e.args[1]));
            *account = c.account;
            *password = c.password;
            return 0;
        };
        char account[16];
        char password[16];
        // Filling both buffers with a known character makes a missing terminator or a write past
        // the size visible. The sizes in the rows are at most 8, so the checked index stays inside
        // the 16 bytes.
        std::memset(account, 'X', sizeof account);
        std::memset(password, 'X', sizeof password);
        int accountSize = c.accountSize, passwordSize = c.passwordSize;
        int a = 9, b = 5;
        // The recorder above writes the two strings and leaves the numbers alone, so a going from
        // 9 to 0 and b staying 5 come from the listener's side of the call.
        EXPECT_EQ(login.onLoadAccounts(account, &accountSize, password, &passwordSize, &a, &b), 0);
        EXPECT_EQ(std::string(account), c.wantAccount);
        EXPECT_EQ(std::string(password), c.wantPassword);
        EXPECT_EQ(account[c.accountSize], 'X');  // nothing written past the size
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 5);
    }
    // Missing buffers or sizes write nothing.
    EXPECT_EQ(login.onLoadAccounts(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

// Checks how the record's fields become the event's four arguments: the name, the password, one
// number made from the two flags, and the room's number. Flags 0 and 1 give "2" here.
TEST_F(ListenerTest, CreateRoomPassesTheRecordFields) {
    CGuiCreateGreenRoom create;
    std::vector<std::string> got;
    GuiCreateRoomRecord record{};
    std::strcpy(record.name, "");
    // All bytes are set, leaving no terminator in the field. The expected password is exactly 260
    // characters long, so the listener must stop at the field's end instead of searching for a
    // zero byte beyond it.
    std::memset(record.password, 'p', sizeof record.password);  // not terminated in its field
    record.firstFlag = 0;
    record.secondFlag = 1;
    record.number = 42;
    create.onCreate(&record);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].name, "eventGuiCreateGreenRoomOnCreate");
    EXPECT_EQ(raised[0].args, (std::vector<std::string>{"", std::string(260, 'p'), "2", "42"}));
    // A null record returns 0 and raises nothing, so the count checked next is still 1.
    EXPECT_EQ(create.onCreate(nullptr), 0);
    EXPECT_EQ(raised.size(), 1u);
}

// The array and its count reach the event as one vector. Of the three ids only the first two are
// taken for a count of 2; a count of 0 or -3, or a null array with a count of 3, gives an empty
// vector.
TEST_F(ListenerTest, InvitedUsersBecomeAListOfTheGivenCount) {
    CGuiPrivateInvite invite;
    std::vector<std::vector<int32_t>> lists;
    onRaise = [&](const RaisedEvent& e) {
        // The argument is the vector's address and not its content, so the vector is copied during
        // the event for the checks after the call.
        lists.push_back(*reinterpret_cast<const std::vector<int32_t>*>(std::stoll(e.args[0])));
    };
    const int32_t ids[] = {5, 6, 7};
    invite.onInvite(ids, 2);
    invite.onInvite(ids, 0);
    invite.onInvite(ids, -3);
    invite.onInvite(nullptr, 3);
    ASSERT_EQ(lists.size(), 4u);  // the event is raised every time
    EXPECT_EQ(lists[0], (std::vector<int32_t>{5, 6}));
    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(lists[i].empty()) << i;
}

// The words and groups given as arrays with counts reach the event as a vector and a map keyed by
// the group's id. The callback copies both, since the test looks at them after the listener has
// returned.
TEST_F(ListenerTest, RoomFilterKeepsTheFirstGroupOfAnIdWithItsOwnCopy) {
    CGuiRoomList list;
    int value = 3;
    int* valueSeen = nullptr;
    std::vector<std::string> words;
    std::map<int32_t, _tRoomGroupItem> groups;
    onRaise = [&](const RaisedEvent& e) {
        // The first argument is the address of the caller's own value, which the check against
        // &value confirms.
        valueSeen = reinterpret_cast<int*>(std::stoll(e.args[0]));
        words = *reinterpret_cast<const std::vector<std::string>*>(std::stoll(e.args[1]));
        groups = *reinterpret_cast<const std::map<int32_t, _tRoomGroupItem>*>(std::stoll(e.args[2]));
    };
    int32_t first[] = {10, 11};
    int32_t second[] = {99};
    GuiRoomGroupItem items[3] = {};
    // Two items share the id 1, with different names, counts and arrays, so the result shows which
    // one was kept: "one" with 2 rooms. The third item claims 4 rooms but has no array and must
    // arrive with a count of 0, so that a loop over the count reads nothing.
    items[0] = {1, "one", true, 2, first};
    items[1] = {1, "dup", false, 1, second};
    items[2] = {2, "none", false, 4, nullptr};  // a count without an array
    const char* texts[] = {"a", "b"};
    list.onUpdateRoomPictures(value, texts, 2, items, 3);
    EXPECT_EQ(valueSeen, &value);
    EXPECT_EQ(words, (std::vector<std::string>{"a", "b"}));
    // Checked before groups[1] and groups[2] are used, because indexing a map inserts a missing id
    // and would change the size.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_STREQ(groups[1].name, "one");
    // An ASSERT because roomIds[1] is read below, which needs at least two ids.
    ASSERT_EQ(groups[1].count, 2);
    // A different address with the same ids shows that the array was duplicated, so the group does
    // not depend on the caller's array.
    EXPECT_NE(groups[1].roomIds, first);
    EXPECT_EQ(groups[1].roomIds[1], 11);
    EXPECT_EQ(groups[2].roomIds, nullptr);
    EXPECT_EQ(groups[2].count, 0);

    // Both counts 0 (or negative): empty containers, the event still raised.
    raised.clear();
    // The arrays still hold items, so the counts alone decide. The callback overwrites words and
    // groups again, which makes empty containers proof of this call and not of the earlier one.
    list.onUpdateRoomPictures(value, texts, 0, items, -1);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_TRUE(words.empty());
    EXPECT_TRUE(groups.empty());
}

TEST_F(ListenerTest, FamilyListPassesItsArgumentByAddress) {
    CGuiFamilyRoomList family;
    int seen = 0;
    // The event gets the address of an int, so the number is read while the event runs; the
    // recorded text alone would show just the address.
    onRaise = [&](const RaisedEvent& e) { seen = *reinterpret_cast<const int*>(std::stoll(e.args[0])); };
    family.onSelect(31);
    EXPECT_EQ(seen, 31);
}

// The four values keep their order, the two numbers become decimal text, and null texts arrive as
// empty strings.
TEST_F(ListenerTest, PasswordFormPassesAddressPortRoomAndPassword) {
    CGuiRoomPswConfirm psw;
    psw.onOK("10.0.0.1", 8080, 5, "pw");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].args, (std::vector<std::string>{"10.0.0.1", "8080", "5", "pw"}));
    // A port beyond 16 bits keeps its low 16 bits, as the record's field does.
    psw.onOK(nullptr, 0x10050, 6, nullptr);
    // 0x10050 is 65616, and taking away 65536 leaves 0x50, which is 80.
    EXPECT_EQ(raised[1].args, (std::vector<std::string>{"", "80", "6", ""}));
}

// Through the real game machine: the box answers reach the top state's
// defaults, which close a tip box for kinds from 1000 and a message box
// below.
class ForwardingThroughTheMachine : public topfakes::GameFixture {};

// The one test here that lets events run through to the state: the listener raises the cancel
// event, the current state answers it, and the fake GUI's trace shows which box was closed.
TEST_F(ForwardingThroughTheMachine, BoxAnswersReachTheCurrentState) {
    app();
    start();
    // With a recorder set, the events would be caught there and the trace would stay empty.
    ASSERT_FALSE(guibridge::eventRecorder());
    CGuiMessageBoxFormListener box;
    // Discards what starting the game has traced, so the final comparison sees the two answers
    // alone.
    topfakes::take();
    // The kinds fall on either side of 1000: 1002 closes the tip box and 5 the message box. The
    // exact trace also proves the order and that neither answer closes both.
    EXPECT_EQ(box.onClickBtnCancel(1002), 0);
    EXPECT_EQ(box.onClickBtnCancel(5), 0);
    EXPECT_EQ(topfakes::take(), (topfakes::Trace{"gui.closeTipBox", "gui.closeMessageBox"}));
}

}  // namespace
