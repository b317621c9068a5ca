// The request steps' guards and refusal codes, the authentication retries
// over the two addresses, and commands answering their listener once. The
// wire client is not started here: requests that need a login are refused by
// it, the others are queued and never sent.
#include "DataManage.h"
#include "Fixture.h"
#include "RoomObjects.h"
#include "GameApp.h"
#include "GameDb.h"
#include "HandlerTable.h"
#include "Net/MngRequest.h"
#include "ParamManage.h"
#include "RecordingListener.h"
#include "UI/LogicNet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ac;

namespace {

std::vector<int> g_results;

void recordResult(CBaseTransaction& view, CParamManage*) { g_results.push_back(view.GetResult()); }

int g_preset = 0;
void presetResult(CBaseTransaction& view, CParamManage*) { view.SetResult(g_preset); }

// Parameters as the commands pack them.
struct Params {
    std::vector<uint8_t> bytes;
    Params& i(int32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
        return *this;
    }
    Params& b(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Params& s(const std::string& t) {
        i(static_cast<int32_t>(t.size() + 1));
        bytes.insert(bytes.end(), t.begin(), t.end());
        bytes.push_back(0);
        return *this;
    }
};

class RequestsTest : public nwtest::PluginTest {
protected:
    void SetUp() override {
        nwtest::QuietLog();
        nwtest::PluginTest::SetUp();
        CMngData::GetInstance().Clear();
        g_results.clear();
        SetListener(&listener_);
    }
    void TearDown() override {
        SetListener(nullptr);
        CMngData::GetInstance().Clear();
        nwtest::PluginTest::TearDown();
    }

    // Runs one step in a transaction of its own (after an optional preset
    // result) and answers the result the transaction ends with.
    int run(StepHandler step, const Params* params = nullptr, int preset = 0) {
        g_results.clear();
        CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
        CTransactionAdd::AddCallStep(t, &recordResult, View::Listener, nullptr);
        if (params) {
            CTransactionAdd::AddStep(t, step, View::Request, 0, params->bytes.data(),
                                     static_cast<uint32_t>(params->bytes.size()), kStepCallNew, 0);
        } else {
            CTransactionAdd::AddCallStep(t, step, View::Request, nullptr);
        }
        if (preset) {
            g_preset = preset;
            CTransactionAdd::AddCallStep(t, &presetResult, View::Request, nullptr);
        }
        CTransactionStore::GetInstance().Submit(t);
        nwtest::Pump();
        return g_results.empty() ? -99999 : g_results.back();
    }

    nwtest::RecordingListener listener_;
};

TEST_F(RequestsTest, RefusedRequestsFailWithTheirCodes) {
    struct Case {
        const char* name;
        StepHandler step;
        Params params;
        int code;
        // clang-format off
    } cases[] = {
        {"SendChatToRoom", &CMngRequest::SendChatToRoom, Params().s("hi"), -8},
        {"SendChatToUser", &CMngRequest::SendChatToUser, Params().i(5).s("hi"), -6},
        {"SendChatToClub", &CMngRequest::SendChatToClub, Params().s("hi"), -7},
        {"SendSpeakerToAll", &CMngRequest::SendSpeakerToAll, Params().s("hi"), -9},
        {"SendSpeakerToLobby", &CMngRequest::SendSpeakerToLobby, Params().i(1).s("hi"), -10},
        {"SendRoomNotice", &CMngRequest::SendRoomNotice, Params().s("hi"), -11},
        {"LoginLobby (queued)", &CMngRequest::LoginLobby, Params().i(0), 0},
        {"LoginLobby other mode", &CMngRequest::LoginLobby, Params().i(5), 0},
        {"GetChannellist", &CMngRequest::GetChannellist, Params().i(3), 10},
        {"GetPartInfo without me", &CMngRequest::GetPartInfo, Params(), -17},
        {"GetSystemBroad", &CMngRequest::GetSystemBroad, Params(), -31},
        {"GetUserInfo", &CMngRequest::GetUserInfo, Params().i(2).i(7).i(8), -16},
        {"GetUserHideInfo", &CMngRequest::GetUserHideInfo, Params().i(1).i(7), -16},
        {"AddFriend", &CMngRequest::AddFriend, Params().i(7), 34},
        {"ApplyAddFriend accept", &CMngRequest::ApplyAddFriend, Params().i(7).i(1), 38},
        {"ApplyAddFriend refuse", &CMngRequest::ApplyAddFriend, Params().i(7).i(2), 41},
        {"ApplyAddFriend other", &CMngRequest::ApplyAddFriend, Params().i(7).i(4), 38},
        {"ApplyAddFriend answer 3", &CMngRequest::ApplyAddFriend, Params().i(7).i(3), 0},
        {"AddBlack", &CMngRequest::AddBlack, Params().i(7), 36},
        {"DelBlack", &CMngRequest::DelBlack, Params().i(7), 34},
        {"DelFriend", &CMngRequest::DelFriend, Params().i(7), 35},
        {"QueryFriendLocation", &CMngRequest::QueryFriendLocation, Params().i(7), -19},
        {"GetFriendList", &CMngRequest::GetFriendListWithoutUserInfo, Params(), -20},
        {"GetBlackList", &CMngRequest::GetBlackListWithoutUserInfo, Params(), -21},
        {"GetOffLineMsg", &CMngRequest::GetOffLineMsg, Params(), -39},
        {"GetUserSpeakerInfo", &CMngRequest::GetUserSpeakerInfo, Params(), -40},
        {"GetFamilyInfo", &CMngRequest::GetFamilyInfo, Params(), -60},
        {"GetGroupInfo", &CMngRequest::GetGroupInfo, Params(), -35},
        {"GetGiftInfo", &CMngRequest::GetGiftInfo, Params(), -30},
        {"GetGiftTopList", &CMngRequest::GetGiftTopList, Params(), -25},
        {"GetOnlineTime", &CMngRequest::GetOnlineTime, Params(), -26},
        {"GetUserSeel", &CMngRequest::GetUserSeel, Params().i(1).i(4), -32},
        {"GetAvServerList", &CMngRequest::GetAvServerList, Params(), -38},
        {"GetNewUserTask", &CMngRequest::GetNewUserTask, Params(), -27},
        {"TaskStep", &CMngRequest::TaskStep, Params().b(2).b(0), -28},
        {"UsePack", &CMngRequest::UsePack, Params().i(4), -24},
        {"DelPack", &CMngRequest::DelPack, Params().i(1).i(4), -23},
        {"ChangeNickName", &CMngRequest::ChangeNickName, Params().i(1).s("nick"), 149},
        {"CreateAvatar", &CMngRequest::CreateAvatar, Params(), 147},
        {"ChangeAvatar", &CMngRequest::ChangeAvatar, Params(), 149},
        {"CreateRoom", &CMngRequest::CreateRoom, Params(), 168},
        {"GetRoomSimpleInfo", &CMngRequest::GetRoomSimpleInfo, Params(), -13},
        {"GetRoomSimpleInfoEx", &CMngRequest::GetRoomSimpleInfoEx, Params(), -15},
        {"GetRoomListEx", &CMngRequest::GetRoomListEx, Params(), -14},
        {"RefreshRoomInfo", &CMngRequest::RefreshRoomInfo, Params().i(8), -34},
        {"ConnectAuth without address", &CMngRequest::ConnectAuth, Params(), -1},
        {"ConnectLobby without address", &CMngRequest::ConnectLobby, Params(), -2},
        {"ConnectRoom without lobby token", &CMngRequest::ConnectRoom, Params(), 33},
        {"EnterRoom without room", &CMngRequest::EnterRoom, Params().i(3).s(""), -5},
        {"SetRoomPower 1001", &CMngRequest::SetRoomPower, Params().i(0).i(7).i(1001), -42},
        {"SetRoomPower 1004", &CMngRequest::SetRoomPower, Params().i(0).i(7).i(1004), -42},
        {"SetRoomPower 1005", &CMngRequest::SetRoomPower, Params().i(0).i(7).i(1005), -42},
        {"SetRoomPower 1000", &CMngRequest::SetRoomPower, Params().i(0).i(7).i(1000), 124},
        {"SetRoomPower 1007", &CMngRequest::SetRoomPower, Params().i(0).i(7).i(1007), 124},
        {"SetRoomPower 1006", &CMngRequest::SetRoomPower, Params().i(0).i(7).i(1006), 0},
        {"SetRoomPower 999", &CMngRequest::SetRoomPower, Params().i(0).i(7).i(999), 0},
        {"AddDelBlack", &CMngRequest::AddDelBlack, Params().i(7).b(1), 131},
        {"ForbidUserIp", &CMngRequest::ForbidUserIp, Params().i(7), -59},
        {"KickUserByIp", &CMngRequest::KickUserByIp, Params().i(7), -48},
        {"KickUserByMac", &CMngRequest::KickUserByMac, Params().i(7), -47},
        {"InviteJoinRoom", &CMngRequest::InviteJoinRoom, Params().i(7), -43},
        {"ReInviteJoinRoom", &CMngRequest::ReInviteJoinRoom, Params().b(1), -44},
        {"GetGiftSend", &CMngRequest::GetGiftSend, Params(), -45},
        {"GetGiftRecv", &CMngRequest::GetGiftRecv, Params(), -46},
        {"SetOnMicTemainTime", &CMngRequest::SetOnMicTemainTime, Params().i(30).i(7), -49},
        {"GetRoomAllInfomation", &CMngRequest::GetRoomAllInfomation, Params().i(3), -41},
        {"GetRoomPanelInfo", &CMngRequest::GetRoomPanelInfo, Params().i(3), -41},
        {"RoomScore", &CMngRequest::RoomScore, Params(), -41},
        {"CrownKickoutSomeOne", &CMngRequest::CrownKickoutSomeOne, Params().i(7), 0},
        {"GetRoomIncome", &CMngRequest::GetRoomIncome, Params(), 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Params* p = c.params.bytes.empty() ? nullptr : &c.params;
        EXPECT_EQ(run(c.step, p), c.code) << c.name;
    }
}

TEST_F(RequestsTest, GuardedStepsKeepAnEarlierFailureAndClearingStepsDropIt) {
    const Params user = Params().i(7);
    EXPECT_EQ(run(&CMngRequest::AddFriend, &user, 55), 55);
    EXPECT_EQ(run(&CMngRequest::LoginLobby, &user, 55), 55);
    EXPECT_EQ(run(&CMngRequest::GetRoomAllInfomation, &user, 55), 55);
    // Clearing steps send all the same: their own refusal is what remains.
    EXPECT_EQ(run(&CMngRequest::GetRoomListEx, nullptr, 55), -14);
    EXPECT_EQ(run(&CMngRequest::GetGiftInfo, nullptr, kResultTimeOut), -30);
    // Steps without a guard report their own refusal over it.
    EXPECT_EQ(run(&CMngRequest::KickUserByIp, &user, 55), -48);
}

TEST_F(RequestsTest, StepsThatNeedTheStore) {
    CMngData& d = CMngData::GetInstance();
    d.myUserId = 42;
    EXPECT_EQ(run(&CMngRequest::GetPartInfo), -18);
    std::strcpy(d.password, "secret");
    EXPECT_EQ(run(&CMngRequest::Auth), -12);  // a password without an account
    d.roomId = 9;
    const Params enter = Params().i(9).s("pw");
    EXPECT_EQ(run(&CMngRequest::ConnectRoom), 33);
    // Without the room token the token is confirmed first: its wait needs
    // the room tunnel, which is down.
    EXPECT_EQ(run(&CMngRequest::EnterRoom, &enter), kResultNotConnected);

    // Accepting a friend request clears the user's pending mark.
    UserRecord asker;
    std::memset(&asker, 0, sizeof(asker));
    asker.data.userIdx = 7;
    asker.friendRequest = 1;
    d.SetUser(asker);
    const Params accept = Params().i(7).i(1);
    EXPECT_EQ(run(&CMngRequest::ApplyAddFriend, &accept), 38);
    UserRecord out;
    ASSERT_TRUE(d.GetUser(out, 7));
    EXPECT_EQ(out.friendRequest, 0);
}

TEST_F(RequestsTest, GroupWalksFollowTheServerListOfMyLobby) {
    const nwtest::TempFolder folder("nwgroups");
    ASSERT_FALSE(folder.path().empty());
    const char* tmpl = folder.c_str();
    CMngGameDb& db = CMngGameDb::GetInstance();
    db.Load(std::string(tmpl) + "/install");
    CMngData::GetInstance().lobbyId = 1;
    EXPECT_EQ(run(&CMngRequest::GetRoomListInGroup), 0);  // no groups: nothing to ask
    db.SetRoomGroup(10, "g", 0, 1);
    db.SetRoomGroup(11, "h", 0, 2);
    EXPECT_EQ(run(&CMngRequest::GetRoomListInGroup), -36);
    EXPECT_EQ(run(&CMngRequest::GetRoomSortInGroup), 0);  // reports no failure
    db.ClearGroups();
}

TEST_F(RequestsTest, AddingAUserAlreadyOnTheRoomBlackListIsRefusedWithoutSending) {
    CMngData::GetInstance().roomSources.inRoomBlackList = [](int32_t id) { return id == 7; };
    const Params add = Params().i(7).b(1);
    EXPECT_EQ(run(&CMngRequest::AddDelBlack, &add), 133);
    CMngData::GetInstance().roomSources = RoomSources();
}

TEST_F(RequestsTest, ARefusedKickAnswersTheListenerItself) {
    const Params kick = Params().i(31);
    EXPECT_EQ(run(&CMngRequest::RoomKickSomeOne, &kick), 0);
    ASSERT_EQ(listener_.calls.size(), 1u);
    EXPECT_EQ(listener_.calls[0].name, "onKickoutRoom");
    ASSERT_EQ(listener_.calls[0].args.size(), 4u);
    EXPECT_EQ(listener_.calls[0].args[0], "1");
    EXPECT_NE(listener_.calls[0].args[1].find("(95)"), std::string::npos);
    EXPECT_EQ(listener_.calls[0].args[2], "31");
    EXPECT_TRUE(CMngData::GetInstance().moderationIds.empty());
}

void noop(CBaseTransaction&, CParamManage*) {}

TEST_F(RequestsTest, AuthenticationTimeOutsAlternateTheAddresses) {
    const StepHandler saved = GetHandler(HandlerId::OnConnectAuth);
    SetHandler(HandlerId::OnConnectAuth, &noop);
    CMngData::GetInstance().SetLoginParams("10.0.0.1", 1001, "10.0.0.2", 1002, "", "");

    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    t->SetTimeOut(60, 1, "auth");
    CTransactionAdd::AddCallStep(t, &recordResult, View::Listener, nullptr);
    CTransactionAdd::AddCallStep(t, &CMngRequest::CheckAuthConnect, View::Request, nullptr);
    CTransactionAdd::AddWaitStep(t, &noop, View::Net, 1, nullptr, 0);
    CTransactionAdd::AddCallStep(t, &CMngRequest::ConnectAuth, View::Request, nullptr);
    CMngRequest::lastPort = 0;
    CTransactionStore::GetInstance().Submit(t);
    nwtest::Pump();

    std::vector<std::string> tried;
    auto note = [&] { tried.push_back(CMngRequest::lastHost + ":" + std::to_string(CMngRequest::lastPort)); };
    note();
    CLogicNet& net = CLogicNet::GetInstance();
    for (int timeOut = 0; timeOut < 3; ++timeOut) {
        EXPECT_TRUE(g_results.empty());
        for (int s = 0; s < 21; ++s) {
            net.update(1000);  // one timer tick per second of updates
            nwtest::Pump();
        }
        if (timeOut < 2)
            note();
    }
    EXPECT_EQ(tried, (std::vector<std::string>{"10.0.0.1:1001", "10.0.0.2:1002", "10.0.0.1:1001"}));
    EXPECT_EQ(g_results, std::vector<int>{kResultTimeOut});  // the third time-out fails it
    SetHandler(HandlerId::OnConnectAuth, saved);
}

TEST_F(RequestsTest, RefusedCommandsAnswerTheirListenerOnceOnALaterUpdate) {
    CLogicNet& net = CLogicNet::GetInstance();
    net.kickPlayerByIp(12);
    net.login(Net::_tNetLoginParam());
    EXPECT_TRUE(listener_.calls.empty());  // never inside the slot
    nwtest::Pump();
    const std::vector<std::string> lines = listener_.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("onKickPlayerByIp 1 ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(-48) 12"), std::string::npos) << lines[0];
    EXPECT_EQ(listener_.Count("onLogin"), 1u);
    nwtest::Pump();
    EXPECT_EQ(listener_.calls.size(), 2u);  // exactly once
}

TEST_F(RequestsTest, ClearDataEmptiesTheStoreFromAGameMessage) {
    CMngData& d = CMngData::GetInstance();
    d.myUserId = 5;
    CLogicNet::GetInstance().clearData();
    EXPECT_EQ(d.myUserId, 5);
    nwtest::Pump();
    EXPECT_EQ(d.myUserId, 0);
    EXPECT_EQ(d.UserCount(), 1u);
}

TEST_F(RequestsTest, EveryRefusedCommandAnswersItsSlotOnce) {
    struct Case {
        const char* command;
        void (*call)(Net::INet&);
        const char* answer;
        // clang-format off
    } cases[] = {
        {"login", [](Net::INet& n) { n.login(Net::_tNetLoginParam()); }, "onLogin"},
        {"getLobbyList", [](Net::INet& n) { n.getLobbyList(); }, "onGetLobbyList"},
        {"logoutLobby", [](Net::INet& n) { n.logoutLobby(); }, "onLogoutLobby"},
        {"loginRoom", [](Net::INet& n) { n.loginRoom(std::string("x"), 1, 7, std::string("x")); }, "onLoginRoom"},
        {"logoutRoom", [](Net::INet& n) { n.logoutRoom(); }, "onLogoutRoom"},
        {"chat2User", [](Net::INet& n) { n.chat2User(7, std::string("x")); }, "onChat2Room"},
        {"chat2Club", [](Net::INet& n) { n.chat2Club(std::string("x")); }, "onChat2Room"},
        {"chat2Room", [](Net::INet& n) { n.chat2Room(std::string("x")); }, "onChat2Room"},
        {"speak2All", [](Net::INet& n) { n.speak2All(std::string("x")); }, "onChat2All"},
        {"speak2Lobby", [](Net::INet& n) { n.speak2Lobby(7, std::string("x")); }, "onChat2Lobby"},
        {"addFriend", [](Net::INet& n) { n.addFriend(7, 7); }, "onResponseAddFriend"},
        {"replyAddFriend", [](Net::INet& n) { n.replyAddFriend(7, 7); }, "onReplyAddFriend"},
        {"addBlack", [](Net::INet& n) { n.addBlack(7); }, "onAddBlack"},
        {"deleteFriend", [](Net::INet& n) { n.deleteFriend(7); }, "onDeleteFriend"},
        {"deleteBlack", [](Net::INet& n) { n.deleteBlack(7); }, "onDeleteBlack"},
        {"getMicOrder", [](Net::INet& n) { n.getMicOrder(Net::_tNetSongInfo()); }, "onGetMicOrder"},
        {"giveupMicOrder", [](Net::INet& n) { n.giveupMicOrder(); }, "onGiveupMicOrder"},
        {"changeMicOrder", [](Net::INet& n) { n.changeMicOrder(7, 7); }, "onChangeMicOrder"},
        {"kickMicOrder", [](Net::INet& n) { n.kickMicOrder(7); }, "onKickMicOrder"},
        {"getVjMic", [](Net::INet& n) { n.getVjMic(); }, "onGetVjMic"},
        {"giveupVjMic", [](Net::INet& n) { n.giveupVjMic(); }, "onGiveupVjMic"},
        {"kickVjMic", [](Net::INet& n) { n.kickVjMic(); }, "onKickVjMic"},
        {"inviteToVjMic", [](Net::INet& n) { n.inviteToVjMic(7); }, "onFeedbackInviteToVJMic"},
        {"setRoomInfo", [](Net::INet& n) { n.setRoomInfo(7, std::string("x"), 1, std::string("x"), Net::_tNetRoomSwitches()); }, "onSetRoomInfo"},
        {"getRoomMemberList", [](Net::INet& n) { n.getRoomMemberList(); }, "onGetRoomMemberList"},
        {"setRoomPlayerPermissions", [](Net::INet& n) { n.setRoomPlayerPermissions(7, 7, 7); }, "onSetRoomPlayerPermissions1"},
        {"getRoomMemberApplyList", [](Net::INet& n) { n.getRoomMemberApplyList(); }, "onGetRoomMemberApplyList"},
        {"applyRoomMember", [](Net::INet& n) { n.applyRoomMember(7, 7); }, "onApplyRoomMember"},
        {"agreeRoomMemberApply", [](Net::INet& n) { n.agreeRoomMemberApply(7, 7); }, "onApplyRoomMemberResult"},
        {"refuseRoomMemberApply", [](Net::INet& n) { n.refuseRoomMemberApply(7, 7); }, "onApplyRoomMemberResult"},
        {"getRoomBlackList", [](Net::INet& n) { n.getRoomBlackList(); }, "onGetRoomBlackList"},
        {"addRoomBlackListItem", [](Net::INet& n) { n.addRoomBlackListItem(7); }, "onAddRoomBlackListItem"},
        {"deleteRoomBlackListItem", [](Net::INet& n) { n.deleteRoomBlackListItem(7); }, "onDeleteRoomBlackListItem"},
        {"setRoomMsg", [](Net::INet& n) { n.setRoomMsg(std::string("x"), std::string("x")); }, "onSetRoomMsg"},
        {"getLobbyServerInfo", [](Net::INet& n) { n.getLobbyServerInfo(7); }, "onGetLobbyServerInfo"},
        {"getRoomInfo", [](Net::INet& n) { n.getRoomInfo(7); }, "onGetRoomInfo"},
        {"kickoutRoom", [](Net::INet& n) { n.kickoutRoom(7); }, "onKickoutRoom"},
        {"crownKickout", [](Net::INet& n) { n.crownKickout(7); }, "onKickoutRoom"},
        {"forbidRoomChat", [](Net::INet& n) { n.forbidRoomChat(7); }, "onForbidRoomChat"},
        {"sendFlower", [](Net::INet& n) { n.sendFlower(7, 7); }, "onUseGift"},
        {"sendFireworks", [](Net::INet& n) { n.sendFireworks(7, 7, 7); }, "onUseGift"},
        {"sendFreeFlower", [](Net::INet& n) { n.sendFreeFlower(7, 7, 7); }, "onUseGift"},
        {"applyGetVjMic", [](Net::INet& n) { n.applyGetVjMic(7, 0); }, "onGetVjMic"},
        {"statisticsRoomMember", [](Net::INet& n) { n.statisticsRoomMember(); }, "onStatisticsRoomMember"},
        {"buyGoods", [](Net::INet& n) { n.buyGoods({}); }, "_onBuyGoods"},
        {"presentGoods", [](Net::INet& n) { n.presentGoods(7, {}); }, "_onPresentGoods"},
        {"getBagInfo", [](Net::INet& n) { n.getBagInfo(7); }, "_addBagInfo"},
        {"deleteBagItem", [](Net::INet& n) { n.deleteBagItem(7); }, "_onDeleteBagItem"},
        {"useBagItem", [](Net::INet& n) { n.useBagItem(7); }, "_onUseBagItem"},
        {"createRoom", [](Net::INet& n) { n.createRoom(7, Net::_tNetCreateRoomParam()); }, "onFeedbackCreateRoom"},
        {"getRankingListGiftInfo", [](Net::INet& n) { n.getRankingListGiftInfo(); }, "_onReceiveRankingListGiftInfo"},
        {"changeNickname", [](Net::INet& n) { n.changeNickname(7, std::string("x")); }, "_onFeedbackChangeNickname"},
        {"showRoomIncome", [](Net::INet& n) { n.showRoomIncome(); }, "_onReceiveRoomShareLog"},
        {"getRoomIncome", [](Net::INet& n) { n.getRoomIncome(); }, "_onFeedbackGetRoomShare"},
        {"getNewUserTask", [](Net::INet& n) { n.getNewUserTask(); }, "onGetNewUserTask"},
        {"submitNewUserTask", [](Net::INet& n) { n.submitNewUserTask(7); }, "onMissionStepComplete"},
        {"inviteJoinRoom", [](Net::INet& n) { n.inviteJoinRoom(7); }, "onInviteJoinRoom"},
        {"getGiftRecv", [](Net::INet& n) { n.getGiftRecv(7); }, "onGetGiftRecv"},
        {"getGiftSend", [](Net::INet& n) { n.getGiftSend(7); }, "onGetGiftSend"},
        {"getSongInfoList", [](Net::INet& n) { n.getSongInfoList(); }, "getSongInfo"},
        {"kickPlayerByMac", [](Net::INet& n) { n.kickPlayerByMac(7); }, "onKickPlayerByMac"},
        {"kickPlayerByIp", [](Net::INet& n) { n.kickPlayerByIp(7); }, "onKickPlayerByIp"},
        {"setOnMicTime", [](Net::INet& n) { n.setOnMicTime(7, 7); }, "onSetOnMicTime"},
        {"getOffLineMsg", [](Net::INet& n) { n.getOffLineMsg(); }, "onGetOffLineMsg"},
        {"openPrivateVjMic", [](Net::INet& n) { n.openPrivateVjMic(7); }, "onGetPrivateVjMic"},
        {"closePrivateVjMic", [](Net::INet& n) { n.closePrivateVjMic(); }, "onGiveupPrivateVjMic"},
        {"kickPrivateVjMic", [](Net::INet& n) { n.kickPrivateVjMic(7); }, "onKickPrivateVjMic"},
        {"lookonPrivateVjMic", [](Net::INet& n) { n.lookonPrivateVjMic(7); }, "onLookonPrivateVjMic"},
        {"exitPrivateVjMic", [](Net::INet& n) { n.exitPrivateVjMic(7); }, "onExitPrivateVjMic"},
        {"inviteToPrivateVjMic", [](Net::INet& n) { n.inviteToPrivateVjMic({}); }, "onInviteToMyPrivateVjMic"},
        {"kickPlayerByIpByRoomMaster", [](Net::INet& n) { n.kickPlayerByIpByRoomMaster(7); }, "onKickPlayerByIpByRoomMaster"},
        {"changeUserHideInfo", [](Net::INet& n) { n.changeUserHideInfo(1); }, "onChangeUserHideInfo"},
        {"changeUserDefaultHideInfo", [](Net::INet& n) { n.changeUserDefaultHideInfo(1); }, "onChangeUserDefaultHideInfo"},
    };
    // clang-format on
    Net::INet& net = CLogicNet::GetInstance();
    ac::RegisterRoomObjects();
    for (const Case& c : cases) {
        listener_.calls.clear();
        c.call(net);
        EXPECT_TRUE(listener_.calls.empty()) << c.command;
        nwtest::Pump();
        nwtest::Pump();
        EXPECT_EQ(listener_.calls.size(), 1u) << c.command;
        if (!listener_.calls.empty()) {
            EXPECT_EQ(listener_.calls[0].name, c.answer) << c.command;
        }
    }
}

}  // namespace
