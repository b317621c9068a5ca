// The form registry: the 55 form ids and their listeners, the four message
// receivers, and the user-information updates they pass on.
#include "gui/GuiMgr.h"
#include "store/GuiRows.h"
#include "common/MsgCenter.h"

#include "base/DataPack.h"
#include "guibridge/FakeRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <typeinfo>

namespace {

using guibridge_test::FakeRoot;

// Checks which forms the registry hands to the GUI and how message 1 then reaches the receivers
// behind them. The fake root stands in for the GUI: it keeps the registered ids in order, the
// listener per id, and a log of the calls the receivers make. The tests build a root, a message
// center and a registry, register, send packs through the center and compare the log. This
// template gives each table row its check: the cast yields null for a listener of another type or
// a null pointer, so both count as false.
template <class L>
bool is(IGuiListener* l) {
    return dynamic_cast<L*>(l) != nullptr;
}

TEST(GuiFormRegistry, RegistersExactlyTheFiftyFiveFormsWithTheirListeners) {
    FakeRoot root;
    CMsgCenter center;
    CGuiFormRegistry registry(&root);
    EXPECT_TRUE(root.order.empty());  // construction registers nothing
    registry.registerListeners(&root);

    // The whole vector is compared, so the order of registration counts as well as the set of ids.
    // The ids have gaps (3, 6 and 14 are absent), and a new form has to be added both here and in
    // the table below.
    const std::vector<int> ids = {1,  2,  4,  5,  7,  8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22,
                                  23, 26, 27, 28, 29, 32, 33, 34, 37, 38, 39, 41, 44, 45, 46, 47, 48, 49, 50,
                                  51, 52, 53, 54, 55, 59, 62, 63, 65, 66, 67, 68, 69, 70, 72, 73, 75};
    ASSERT_EQ(ids.size(), 55u);
    EXPECT_EQ(root.order, ids);

    // Each form's listener implements that form's interface; the objects are distinct.
    struct Case {
        int id;
        bool (*check)(IGuiListener*);
    };
    // Most rows name the form's listener interface. The message box rows such as 44 and 45 name a
    // concrete class, so swapping two boxes' listeners fails even where they share an interface.
    const Case cases[] = {
        {1, is<IGuiLogin::IListener>},
        {2, is<IGuiLobbyList::IListener>},
        {4, is<IGuiMyInfo::IListener>},
        {5, is<IGuiChat::IListener>},
        {7, is<IGuiChatSet::IListener>},
        {8, is<IGuiRoomList::IListener>},
        {9, is<IGuiRecentEnterRoom::IListener>},
        {10, is<IGuiFamilyRoomList::IListener>},
        {11, is<IGuiSpeaker::IListener>},
        {12, is<IGuiSpeakerSet::IListener>},
        {13, is<IGuiSpeakerSend::IListener>},
        {15, is<IGuiTip::IListener>},
        {16, is<IGuiMsgBox::IListener>},
        {17, is<IGuiMsgBoxConfirm::IListener>},
        {18, is<IGuiMasterVideo::IListener>},
        {19, is<IGuiStage::IListener>},
        {20, is<IGuiSystemMenu::IListener>},
        {21, is<IGuiLobbyForm::IListener>},
        {22, is<IGuiLobbyCtrl::IListener>},
        {23, is<IGuiRoomControl::IListener>},
        {26, is<IGuiFaces::IListener>},
        {27, is<IGuiFontColor::IListener>},
        {28, is<IGuiPlayerVideo::IListener>},
        {29, is<IGuiSongSelect::IListener>},
        {32, is<IGuiGifts::IListener>},
        {33, is<IGuiToolTip::IListener>},
        {34, is<IGuiPhrase::IListener>},
        {37, is<IGuiGiveGifts::IListener>},
        {38, is<IGuiAddFriendMsg::IListener>},
        {39, is<IGuiDeleteFriendMsg::IListener>},
        {41, is<IGuiRoomPswConfirm::IListener>},
        {44, is<CGuiMsgBoxLogin>},
        {45, is<CGuiMsgBoxLogout>},
        {46, is<CGuiMsgBoxReInviteToVJMic>},
        {47, is<CGuiMsgBoxLoginElsewhere>},
        {48, is<CGuiMsgBoxSpeakerPaid>},
        {49, is<IGuiGreenRoomList::IListener>},
        {50, is<IGuiCreateGreenRoom::IListener>},
        {51, is<IGuiSetup::IListener>},
        {52, is<IGuiStampBox::IListener>},
        {53, is<IGuiRankingList::IListener>},
        {54, is<IGuiGiftStat::IListener>},
        {55, is<CGuiMsgBoxGetBack>},
        {59, is<CGuiMsgBoxDeleteFriend>},
        {62, is<CGuiMsgBoxReInviteToJoinRoom>},
        {63, is<IGuiOffLine::IListener>},
        {65, is<IGuiInviteJoinRoomMsg::IListener>},
        {66, is<IGuiMessageBoxForm::IListener>},
        {67, is<IGuiPrivateVideo::IListener>},
        {68, is<IGuiPrivateInvite::IListener>},
        {69, is<IGuiReplaySong::IListener>},
        {70, is<IGuiPlayerList::IListener>},
        {72, is<IGuiRoomInfo::IListener>},
        {73, is<IGuiFormGameSeaBet::IListener>},
        {75, is<IDicingView::IListener>},
    };
    // Holds addresses, so one object registered under two ids would be counted once and leave 54
    // entries.
    std::set<IGuiListener*> distinct;
    for (const Case& c : cases) {
        IGuiListener* l = root.listeners[c.id];
        // Stops at a missing listener and prints its form id, before the null pointer enters the
        // set as if it were an object.
        ASSERT_NE(l, nullptr) << c.id;
        EXPECT_TRUE(c.check(l)) << c.id;
        distinct.insert(l);
    }
    EXPECT_EQ(distinct.size(), 55u);
    // The items card exists but the GUI never hears of it.
    ASSERT_NE(registry.itemsCard, nullptr);
    EXPECT_EQ(distinct.count(registry.itemsCard), 0u);
    // The card is called directly through the registry, since no form id leads to it.
    EXPECT_EQ(registry.itemsCard->onClicked1(3), 0);
    // Detaches the receivers while the center still exists; locals are destroyed in reverse order,
    // so the registry goes before the center and the root.
    registry.removeMessageHandlers();
}

// Message 1 as the game-information store sends it.
void sendPlayer(CMsgCenter& center, const GuiUserInfo& info, bool self, int id = 1) {
    // The order is the contract: the record's address first, then the flag saying whether it is
    // the logged-in user. The pack carries the address, not the 7824 bytes, so the record must
    // stay alive while the message is handled.
    CDataPack pack;
    pack.writePointer(&info);
    pack.writeBool(self);
    center.sendMessage(id, &pack);
}

std::unique_ptr<GuiUserInfo> userInfo(const char* name, int crownRank) {
    auto info = std::make_unique<GuiUserInfo>();
    // Must come before the two assignments, as it resets the whole record and would wipe the name
    // and the rank.
    initGuiUserInfo(*info);
    std::snprintf(info->name, sizeof info->name, "%s", name);
    info->vipLevel = crownRank;
    return info;
}

TEST(GuiFormRegistry, FourReceiversGetMessagesFromRegistrationUntilRemoval) {
    FakeRoot root;
    CMsgCenter center;
    // Held by pointer so that the test can destroy the registry at a chosen point, with the center
    // and root still alive.
    auto registry = std::make_unique<CGuiFormRegistry>(&root);
    auto me = userInfo("me", 0);
    auto other = userInfo("other", 300);

    sendPlayer(center, *me, true);  // before registration: nobody hears it
    EXPECT_TRUE(root.calls.list.empty());

    registry->registerListeners(&root);
    sendPlayer(center, *me, true);
    // Pins the order between receivers as well as their calls: room control, own information,
    // gifts, then the crown state. Rank 0 gives "nocrown 1".
    EXPECT_EQ(root.calls.list, (std::vector<std::string>{"room1 me", "room2 me", "room3 me", "myinfo me",
                                                         "gifts me", "nocrown 1"}));

    // Another player: only the room control refreshes.
    root.calls.list.clear();
    // This player has rank 300, yet no crown call appears: a false flag stops the other three
    // receivers whatever the record holds.
    sendPlayer(center, *other, false);
    EXPECT_EQ(root.calls.list, (std::vector<std::string>{"room1 other", "room2 other", "room3 other"}));

    // The logged-in user with a crown; other message ids change nothing.
    root.calls.list.clear();
    auto crowned = userInfo("me", 300);
    sendPlayer(center, *crowned, true);
    // Only the last entry matters here; rank 300 turns the "nocrown 1" seen for rank 0 into
    // "nocrown 0".
    EXPECT_EQ(root.calls.list.back(), "nocrown 0");
    root.calls.list.clear();
    // The pack is as valid as the one before, so the empty log can only come from the id.
    sendPlayer(center, *crowned, true, 7);
    EXPECT_TRUE(root.calls.list.empty());

    // Without forms the receivers skip quietly.
    root.withForms = false;
    sendPlayer(center, *me, true);
    EXPECT_TRUE(root.calls.list.empty());
    // Forms are back before the removal check; otherwise the silence after it could be due to
    // missing forms.
    root.withForms = true;

    registry->removeMessageHandlers();
    sendPlayer(center, *me, true);
    EXPECT_TRUE(root.calls.list.empty());
    registry.reset();  // deletes every listener (ASan checks for leaks)
}

TEST(GuiFormRegistry, MessagesThatDoNotHoldTheRecordAreIgnored) {
    FakeRoot root;
    CMsgCenter center;
    CGuiFormRegistry registry(&root);
    registry.registerListeners(&root);
    CDataPack wrong;
    wrong.writeInt(5);  // not an address
    center.sendMessage(1, &wrong);
    center.sendMessage(1, nullptr);
    CDataPack noFlag;
    auto me = userInfo("me", 0);
    noFlag.writePointer(me.get());
    // The log was never cleared, so the list below covers all three sends: the integer pack and
    // the null pack must have added nothing.
    center.sendMessage(1, &noFlag);
    // The room control reads no flag; the others need it and skip.
    EXPECT_EQ(root.calls.list, (std::vector<std::string>{"room1 me", "room2 me", "room3 me"}));
    registry.removeMessageHandlers();
}

}  // namespace
