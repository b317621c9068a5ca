// Gifts, private microphones, room creation, income, statistics and runway
// banners without a server: refused requests must still be answered, and the
// handlers' rules are fed their parameter blocks directly.
#include "Fixture.h"
#include "Replies.h"
#include "RecordingListener.h"

#include "DataManage.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "NetThings_Rest.h"
#include "UI/LogicNet_Gift.h"
#include "Wirekit/Records.h"

#include <cstring>
#include <functional>

using namespace ac;

namespace {

class GiftTest : public nwtest::PluginTest {
protected:
    void SetUp() override {
        nwtest::PluginTest::SetUp();
        nwtest::QuietLog();
        previous = GetListener();
        SetListener(&listener);
        CMngData& d = CMngData::GetInstance();
        d.Clear();
        d.myUserId = kMe;
        rest::ForgetRunways();
    }
    void TearDown() override {
        CMngData::GetInstance().Clear();
        SetListener(previous);
        nwtest::PluginTest::TearDown();
    }
    // Runs `handler` as the one step of a transaction on `view`.
    void Run(StepHandler handler, View view, const std::vector<uint8_t>& block) {
        CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
        CParamManage p;
        std::vector<uint8_t> copy(block);
        if (!copy.empty())
            p.AttachFilled(copy.data(), static_cast<uint32_t>(copy.size()), static_cast<uint32_t>(copy.size()));
        CTransactionAdd::AddCallStep(t, handler, view, copy.empty() ? nullptr : &p);
        CTransactionStore::GetInstance().Submit(t);
        nwtest::Pump();
    }
    const nwtest::ListenerCall* Find(const std::string& name) const {
        for (const auto& c : listener.calls)
            if (c.name == name)
                return &c;
        return nullptr;
    }
    static constexpr int32_t kMe = 4100;
    nwtest::RecordingListener listener;
    Net::INetListener* previous = nullptr;
};

struct Bytes {
    std::vector<uint8_t> v;
    Bytes& i(int32_t x) { return raw(&x, 4); }
    Bytes& b(uint8_t x) { return raw(&x, 1); }
    Bytes& text(const std::string& s) {
        i(static_cast<int32_t>(s.size() + 1));
        return raw(s.c_str(), s.size() + 1);
    }
    Bytes& raw(const void* p, size_t n) {
        const uint8_t* c = static_cast<const uint8_t*>(p);
        v.insert(v.end(), c, c + n);
        return *this;
    }
};

// Without a room login the wire client refuses every private-microphone
// request; each command with an answer reports the failure instead of
// waiting for a reply that cannot come.
TEST_F(GiftTest, RefusedPrivateMicrophoneRequestsAreAnswered) {
    struct Case {
        const char* slot;
        std::function<void()> command;
        std::string last;  // the answer's last argument
    };
    // clang-format off
    const Case cases[] = {
        {"onGetPrivateVjMic", [] { command::OpenPrivateVjMic(1); }, "mic:4100"},
        {"onGiveupPrivateVjMic", [] { command::ClosePrivateVjMic(); }, "4100"},
        {"onLookonPrivateVjMic", [] { command::LookonPrivateVjMic(77); }, "mic:77"},
        {"onLookonPrivateVjMic", [] { command::ReplyInviteToPrivateVjMic(78, 2); }, "mic:78"},
        {"onInviteToMyPrivateVjMic", [] { command::InviteToPrivateVjMic({}); }, "4100"},
        {"onInviteToMyPrivateVjMic", [] { command::InviteToPrivateVjMic({5, 6}); }, "4100"},
        {"onKickPrivateVjMic", [] { command::KickPrivateVjMic(79); }, "79"},
    };
    // clang-format on
    for (const Case& c : cases) {
        listener.calls.clear();
        c.command();
        nwtest::Pump();
        ASSERT_EQ(listener.calls.size(), 1u) << c.slot;
        const nwtest::ListenerCall& call = listener.calls[0];
        EXPECT_EQ(call.name, c.slot);
        EXPECT_EQ(call.args.front(), "1") << c.slot;
        EXPECT_NE(call.args[1].find("10000"), std::string::npos) << c.slot << ": " << call.args[1];
        EXPECT_EQ(call.args.back(), c.last) << c.slot;
        EXPECT_EQ(
            CTransactionStore::GetInstance().WaitingCount(96) + CTransactionStore::GetInstance().WaitingCount(97),
            0u);
    }
    // Stopping to watch is local and answers even without a room.
    listener.calls.clear();
    command::ExitPrivateVjMic(55);
    nwtest::Pump();
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"onExitPrivateVjMic 0  55"}));
}

// The gift commands' blocks {first, second, third}, seen in the failure
// answer onUseGift(1, text, second, third, first, ...).
TEST_F(GiftTest, GiftCommandsPackTheirArguments) {
    struct Case {
        std::function<void()> command;
        std::string answer;
    };
    // clang-format off
    const Case cases[] = {
        {[] { command::SendFlower(5, 6); }, "5 6 0"},
        {[] { command::SendFireworks(5, 6, 7); }, "5 6 7"},
        {[] { command::SendFreeFlower(8, 9, 10); }, "8 9 10"},
    };
    // clang-format on
    for (const Case& c : cases) {
        listener.calls.clear();
        c.command();
        nwtest::Pump();
        ASSERT_EQ(listener.calls.size(), 1u);
        const auto& a = listener.calls[0].args;
        EXPECT_EQ(listener.calls[0].name, "onUseGift");
        EXPECT_EQ(a[0], "1");
        EXPECT_EQ(a[2] + " " + a[3] + " " + a[4], c.answer);
        EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(85), 0u) << "no wait for a gift never sent";
    }
}

TEST_F(GiftTest, ARoomPasswordLongerThanItsFieldIsRefusedWithAMessage) {
    Net::_tNetCreateRoomParam room;
    room.name = "Room";
    room.password = "12345678";
    command::CreateRoom(room);
    nwtest::Pump();
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].name, "onFeedbackCreateRoom");
    EXPECT_EQ(listener.calls[0].args[1], "1");
    EXPECT_EQ(listener.calls[0].args[2], "房间密码不能超过6个字符");

    // Six characters fit; without a lobby the request is refused, and that
    // too reaches the main program, once.
    listener.calls.clear();
    room.password = "123456";
    command::CreateRoom(room);
    nwtest::Pump();
    ASSERT_EQ(listener.Count("onFeedbackCreateRoom"), 1u);
    EXPECT_NE(listener.calls[0].args[2].find("168"), std::string::npos) << listener.calls[0].args[2];
}

TEST_F(GiftTest, SubmittingAStepOutsideOneToFiveFailsAtOnce) {
    for (int step : {0, 6}) {
        listener.calls.clear();
        command::SubmitNewUserTask(step);
        nwtest::Pump();
        const nwtest::ListenerCall* c = Find("onMissionStepComplete");
        ASSERT_NE(c, nullptr) << step;
        EXPECT_EQ(c->args[1], "1");
        EXPECT_NE(c->args[2].find("-58"), std::string::npos) << c->args[2];
        EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(55), 0u);
    }
}

TEST_F(GiftTest, IncomeRowsAreClampedToTheStoresFive) {
    Bytes reply;
    reply.i(7);
    for (int32_t k = 0; k < 7; ++k) {
        wk::IncomeRow row{};
        row.income = 100 + k;
        std::snprintf(row.date, sizeof(row.date), "2026-01-0%d", k + 1);
        reply.raw(&row, sizeof(row));
    }
    Run(&OnKind<kReplyShowRoomGetIncome, rest::IncomeLogStore>, View::Net, reply.v);
    CMngData& d = CMngData::GetInstance();
    EXPECT_EQ(d.incomeRowCount, 5);
    EXPECT_EQ(d.incomeRows[4].amount, 104);
    EXPECT_STREQ(d.incomeRows[4].date, "2026-01-05");
    Run(&OnKind<kReplyShowRoomIncome, rest::IncomeStore>, View::Net, Bytes().i(650).v);
    Run(&rest::IncomeAnswer, View::Listener, {});
    EXPECT_EQ(listener.Lines().back(), "_onReceiveRoomShareLog 0  [5] 650");

    // A reply with fewer rows leaves none of the old ones behind.
    Run(&OnKind<kReplyShowRoomGetIncome, rest::IncomeLogStore>, View::Net, Bytes().i(0).v);
    EXPECT_EQ(d.incomeRowCount, 0);
    EXPECT_EQ(d.incomeRows[0].amount, 0);
}

TEST_F(GiftTest, StatisticsTextsGiveTheUplinkLevel) {
    struct Case {
        std::string text;
        std::string level;
        int32_t stored;
    };
    // clang-format off
    const Case cases[] = {
        {"U25 N40 C7 c3 R2048 r9 L50 ", "1", 25},
        {"U15 ", "2", 15},
        {"U5 ", "3", 5},
        {"", "3", 0},
        {"U30", "3", 0},  // no space after the number: 0
        {"X9 U21 ", "1", 21},
    };
    // clang-format on
    for (const Case& c : cases) {
        listener.calls.clear();
        Run(GetHandler(HandlerId::OnRecvPcData), View::Listener, Bytes().b(1).i(33).text(c.text).v);
        ASSERT_EQ(listener.calls.size(), 1u) << c.text;
        const auto& a = listener.calls[0].args;
        EXPECT_EQ(a[0] + " " + a[1] + " " + a[2], "33 " + c.level + " 0") << c.text;
        EXPECT_EQ(CMngData::GetInstance().lastLossRate, c.stored) << c.text;
    }
    EXPECT_EQ(rest::LossLevel(10), 3);
    EXPECT_EQ(rest::LossLevel(11), 2);
    EXPECT_EQ(rest::LossLevel(20), 2);
    listener.calls.clear();
    Run(GetHandler(HandlerId::OnRecvPcData), View::Listener, Bytes().b(1).i(33).text("U25 N40 ").v);
    EXPECT_EQ(listener.calls[0].args[3].rfind("上行丢包率:25% 网络速度:40毫秒数\r\n", 0), 0u)
        << listener.calls[0].args[3];
}

TEST_F(GiftTest, RunwayBannersAreKeptAndShownAgainOnEntry) {
    auto record = [](int32_t sender, int32_t gift) {
        wk::GiftRunway r{};
        r.from_idx = sender;
        r.to_id = 9;
        r.number = 99;
        r.pid = gift;
        r.type = 1;
        r.time = 86400 * 31 + 3600 * 5 + 60 * 7;  // 1 February, 05:07
        r.roomid = 12;
        std::strcpy(r.roomname, "Hall");
        return r;
    };
    const wk::GiftRunway second = record(21, 2), first = record(11, 1), none = record(0, 3);
    Run(GetHandler(HandlerId::OnGiftRunway), View::Listener,
        Bytes().i(1).raw(&second, sizeof(second)).i(1).raw(&first, sizeof(first)).v);
    EXPECT_EQ(listener.Lines(),
              (std::vector<std::string>{"broadcastGiftRunway 1 11 9 1 99 [02.01 05:07] 0 12 Hall",
                                        "broadcastGiftRunway 1 21 9 2 99 [02.01 05:07] 1 12 Hall"}));
    // A record without a sender is not kept; the entry block (both flags 0)
    // shows the kept ones again, runway 1 first.
    listener.calls.clear();
    Run(GetHandler(HandlerId::OnGiftRunway), View::Listener, Bytes().i(1).raw(&none, sizeof(none)).i(0).v);
    Run(GetHandler(HandlerId::OnGiftRunway), View::Listener, Bytes().i(0).i(0).v);
    ASSERT_EQ(listener.calls.size(), 4u);
    EXPECT_EQ(listener.calls[2].args[1], "11");
    EXPECT_EQ(listener.calls[3].args[1], "21");
}

TEST_F(GiftTest, AGiftListHeldCompleteIsReportedWithoutARequest) {
    CMngData& d = CMngData::GetInstance();
    UserRecord u;
    std::memset(&u, 0, sizeof(u));
    u.data.userIdx = 52;
    std::strcpy(u.data.nickName, "Giver");
    u.dataState = 2;
    d.SetUser(u);
    const CMngData::GiftRowIn rows[] = {{52, 3, 4}, {52, 5, 1}};
    d.LoadGiftRecvTable(2, rows);
    command::GetGiftRecv();
    nwtest::Pump();
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"onGetGiftRecv [2]"}));
    EXPECT_EQ(CTransactionStore::GetInstance().WaitingCount(89), 0u);

    // A flower to me is added to the loaded table; one from me to the
    // not yet fetched sent list is not.
    Run(&OnKind<kReplyGiftRecv, rest::GiftRecvStore>, View::Net, Bytes().i(0).v);
    d.AddGiftRecvCount(52, 3, 2);
    EXPECT_EQ((d.giftRecv[{52, 3}]), 6);
    EXPECT_EQ(d.giftSendLoaded, 0);
}

TEST_F(GiftTest, PrivateMicrophoneNotices) {
    CMngData& d = CMngData::GetInstance();
    // Another user's microphone opened with type 2, then closed.
    Run(GetHandler(HandlerId::OnPrivateMicOpenNotice_Net), View::Net, Bytes().i(61).i(2).v);
    Run(GetHandler(HandlerId::OnPrivateMicOpenNotice_Listener), View::Listener, Bytes().i(61).i(0).v);
    Run(GetHandler(HandlerId::OnPrivateMicCloseNotice), View::Listener, Bytes().i(61).v);
    PrivateMicEntry e;
    EXPECT_FALSE(d.GetPrivateMic(61, e));
    // Mine closed by the room: a kick, not a removal.
    Run(GetHandler(HandlerId::OnClosedPrivateMicNotice), View::Listener, Bytes().i(kMe).v);
    // A refused invitation from a user the store does not hold.
    Run(GetHandler(HandlerId::OnResponseInviteWatchPrivateMicReject), View::Listener, Bytes().i(62).i(100106).v);
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"addPrivateVjMic mic:61 0", "deletePrivateVjMic 61",
                                                          "onKickPrivateVjMic 0  4100",
                                                          "netStateInfoMsg 2 (62)拒绝了您的观看私麦邀请!"}));
}

// While my own close is on its way, a room manager's close of my microphone
// is a kick all the same; the holder's notice about me answers my close, once.
TEST_F(GiftTest, OnlyTheHoldersNoticeAnswersMyOwnClose) {
    CMngData& d = CMngData::GetInstance();
    d.myPrivateMicClosing = true;
    Run(GetHandler(HandlerId::OnClosedPrivateMicNotice), View::Listener, Bytes().i(kMe).v);
    EXPECT_TRUE(d.myPrivateMicClosing);
    Run(GetHandler(HandlerId::OnPrivateMicCloseNotice), View::Listener, Bytes().i(kMe).v);
    EXPECT_FALSE(d.myPrivateMicClosing);
    Run(GetHandler(HandlerId::OnPrivateMicCloseNotice), View::Listener, Bytes().i(kMe).v);
    EXPECT_EQ(listener.Lines(),
              (std::vector<std::string>{"onKickPrivateVjMic 0  4100", "onKickPrivateVjMic 0  4100"}));
}

TEST_F(GiftTest, RoomEventsWaitForTheRoomLoginOrAreDropped) {
    CTransactionStore& store = CTransactionStore::GetInstance();
    // Without a room login: a flower notice is parked, dice are dropped, a
    // game-state text is passed on.
    Run(GetHandler(HandlerId::OnFlowerNotice), View::Listener, Bytes().i(1).i(2).i(3).i(4).i(5).i(6).i(0).v);
    EXPECT_EQ(store.ParkedCount(), 1u);
    Run(GetHandler(HandlerId::OnDiceNotice), View::Listener, Bytes().i(7).i(2).b(3).b(4).v);
    Run(GetHandler(HandlerId::OnUpLossNotice), View::Listener, Bytes().i(7).b(30).v);
    Run(GetHandler(HandlerId::OnSendGameHandle), View::Listener, Bytes().i(8).i(3).raw("ab", 3).v);
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"onRecvGameInfo 8 ab 3"}));
}

TEST_F(GiftTest, AvServerListsForTheMainProgram) {
    CMngData& d = CMngData::GetInstance();
    auto address = [](std::initializer_list<const char*> one, uint16_t p1, std::initializer_list<const char*> two,
                      uint16_t p2) {
        Bytes b;
        b.b(static_cast<uint8_t>(one.size()));
        for (const char* a : one)
            b.text(a);
        b.raw(&p1, 2).b(static_cast<uint8_t>(two.size()));
        for (const char* a : two)
            b.text(a);
        b.raw(&p2, 2);
        return b.v;
    };
    wk::AvServerEntry held{};
    std::strcpy(held.address, "9.9.9.9");
    d.avServers1 = {held};
    // A port of 0 in either group changes nothing and reports nothing.
    Run(GetHandler(HandlerId::OnAvServerAddress), View::Listener, address({"1.1.1.1"}, 0, {"2.2.2.2"}, 8));
    EXPECT_EQ(d.avServers1.size(), 1u);
    EXPECT_TRUE(listener.calls.empty());
    // Line 1 hands the first list over; an address is cut to 19 characters.
    d.chosenNetType = 1;
    Run(GetHandler(HandlerId::OnAvServerAddress), View::Listener,
        address({"1.1.1.1", "123456789012345678901234"}, 7, {"2.2.2.2"}, 8));
    ASSERT_EQ(d.avServers1.size(), 2u);
    EXPECT_STREQ(d.avServers1[1].address, "1234567890123456789");
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"_onUpdateAVIpAndPort [2]"}));

    // The speed test hands the lobby's list over once.
    listener.calls.clear();
    d.AddSpeedTestServer("3.3.3.3", 9);
    d.AddSpeedTestServer("4.4.4.4", 10);
    Run(&rest::SpeedTestAvServers, View::Listener, {});
    Run(&rest::SpeedTestAvServers, View::Listener, {});
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"testSpeedAvServer 2 [2]", "testSpeedAvServer 0 [0]"}));
}

TEST_F(GiftTest, TheMachineReportTakesThePendingTextOnce) {
    CMngData& d = CMngData::GetInstance();
    d.roomId = 12;
    std::strcpy(d.machineText, "pending report");
    d.machineChanged = 1;
    struct Report : nwtest::RecordingListener {
        std::vector<Net::_tNetMachineReport> reports;
        void setMissionReward(const Net::_tNetMachineReport& r) override { reports.push_back(r); }
        using nwtest::RecordingListener::setMissionReward;
    } reports;
    SetListener(&reports);
    Run(GetHandler(HandlerId::MachineUsageReport), View::Listener, {});
    Run(GetHandler(HandlerId::MachineUsageReport), View::Listener, {});
    ASSERT_EQ(reports.reports.size(), 2u);
    EXPECT_EQ(reports.reports[0].text, "pending report");
    EXPECT_EQ(reports.reports[0].playerIdx, kMe);
    EXPECT_EQ(reports.reports[0].roomIdx, 12);
    EXPECT_EQ(reports.reports[1].text.rfind("cpu使用:", 0), 0u) << reports.reports[1].text;
    SetListener(&listener);
}

// The pending nickname of an avatar creation fits its 17-byte field (16
// bytes and the NUL) whole; a longer one keeps 15 bytes, without splitting
// a double-byte character.
TEST_F(GiftTest, TheNewNicknameKeepsWholeCharactersWithinItsField) {
    const std::string wide = "\xB8\xE8";  // one double-byte character
    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += wide;
    struct Case {
        std::string nick, kept;
    };
    const Case cases[] = {
        {std::string(16, 'n'), std::string(16, 'n')}, {std::string(17, 'n'), std::string(15, 'n')},
        {eight + "b", eight.substr(0, 14)},           {eight, eight},
        {"a" + eight, "a" + eight.substr(0, 14)},     {"short", "short"},
    };
    for (const Case& c : cases) {
        command::CreateAvatar(c.nick, "yadang", {});
        nwtest::Pump();
        EXPECT_EQ(std::string(CMngData::GetInstance().pendingNickname), c.kept) << c.nick.size();
    }
}

}  // namespace
