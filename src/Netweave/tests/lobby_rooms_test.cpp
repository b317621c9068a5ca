// Rooms of the lobby list, newcomer tasks and songs: the store and the rows
// the main program sees after each reply.
#include "Fixture.h"
#include "Replies.h"
#include "RecordingListener.h"

#include "DataManage.h"
#include "GameApp.h"
#include "NetThings_Lobby.h"
#include "ParamManage.h"
#include "ThingsManage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace ac;

namespace {

// A parameter block written field by field.
class Fields {
public:
    Fields& i(int32_t v) { return raw(&v, 4); }
    Fields& s(int16_t v) { return raw(&v, 2); }
    Fields& b(uint8_t v) { return raw(&v, 1); }
    Fields& raw(const void* p, size_t n) {
        const uint8_t* c = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), c, c + n);
        return *this;
    }
    Fields& text(const std::string& t) {
        i(static_cast<int32_t>(t.size() + 1));
        return raw(t.c_str(), t.size() + 1);
    }
    const CParamManage* params() {
        p_.AttachFilled(bytes_.data(), static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(bytes_.size()));
        return &p_;
    }

private:
    std::vector<uint8_t> bytes_;
    CParamManage p_;
};

// One call step with the block, run now.
void Call(StepHandler h, View v, Fields* b = nullptr) {
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    CTransactionAdd::AddCallStep(t, h, v, b ? b->params() : nullptr);
    CTransactionStore::GetInstance().Submit(t);
    nwtest::Pump();
}

RoomRecord Room(int32_t id, int32_t type, uint16_t port, int32_t family = 0, int16_t users = 0) {
    RoomRecord r;
    std::memset(&r, 0, sizeof(r));
    r.idx = id;
    r.type = type;
    r.port = port;
    r.familyIdx = family;
    r.counters[0] = users;
    return r;
}

class LobbyRooms : public nwtest::PluginTest {
protected:
    void SetUp() override {
        nwtest::PluginTest::SetUp();
        nwtest::QuietLog();
        SetListener(&listener);
        CMngData& d = CMngData::GetInstance();
        for (int32_t id : {501, 502, 503, 504, 505, 506})
            d.EraseRoom(id);
    }
    void TearDown() override {
        SetListener(nullptr);
        nwtest::PluginTest::TearDown();
    }
    // Puts the rooms into the store.
    static void Store(std::initializer_list<RoomRecord> rooms) {
        for (const RoomRecord& r : rooms)
            CMngData::GetInstance().SetRoom(r);
    }
    nwtest::RecordingListener listener;
};

TEST_F(LobbyRooms, ModeTwoSimpleInformationRemovesTemporaryRoomsItNoLongerLists) {
    CMngData& d = CMngData::GetInstance();
    Store({Room(501, 2, 0), Room(502, 2, 0), Room(503, 0, 9000)});
    struct Ex {
        int32_t room;
        uint8_t a, b, c;
    };
    // Mode 99 lists nothing and removes nothing.
    Fields none;
    none.i(0).i(99).i(0);
    Call(&OnKind<kReplyRoomSimpleInfo, lobby::RecvRoomSimpleInfo>, View::Net, &none);
    RoomRecord r;
    EXPECT_TRUE(d.GetRoom(r, 501) && d.GetRoom(r, 502));
    // Mode 2 lists 501 only: 502 goes, and its row with kind 2.
    Fields two;
    const Ex listed{501, 7, 0, 0};
    two.i(0).i(2).i(1).raw(&listed, sizeof(listed));
    Call(&OnKind<kReplyRoomSimpleInfo, lobby::RecvRoomSimpleInfo>, View::Net, &two);
    EXPECT_TRUE(d.GetRoom(r, 501));
    EXPECT_EQ(r.counters[0], 7);
    EXPECT_FALSE(d.GetRoom(r, 502));
    EXPECT_TRUE(d.GetRoom(r, 503)) << "only temporary rooms are removed";
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"deleteRoomListItem 502 2"}));
}

// A room whose type names no kind of room is refused: its row is neither
// listed with the others nor updated alone.
TEST_F(LobbyRooms, ARoomOfNoKnownKindStaysOutOfTheRoomList) {
    Store({Room(504, 0, 9000), Room(505, 9, 9000), Room(506, 2, 9000)});
    Call(&lobby::RefreshRoomListItem, View::Listener);
    Fields alone;
    alone.i(505).i(9);
    Call(&lobby::RefreshRoomListItem, View::Listener, &alone);
    std::vector<std::string> rows;
    for (const std::string& l : listener.Lines())
        if (l.find("room:50") != std::string::npos)
            rows.push_back(l);
    EXPECT_EQ(rows, (std::vector<std::string>{"updateRoomListItem room:504", "updateRoomListItem room:506"}));
}

TEST_F(LobbyRooms, LogeOfAnUnknownRoomCreatesItAndUpdatesItsRow) {
    Fields b;
    b.i(504).text("a new loge");
    Call(&ReplyStep<HandlerId::OnUserLogeNotice, lobby::RecvRoomLoge>, View::Net, &b);
    RoomRecord r;
    ASSERT_TRUE(CMngData::GetInstance().GetRoom(r, 504));
    EXPECT_STREQ(r.logo, "a new loge");
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"updateRoomListItem room:504"}));
}

TEST_F(LobbyRooms, FamilyPlayerNumbersLeaveOutRoomsWithoutFamily) {
    Store({Room(504, 0, 9000, 0, 40), Room(505, 0, 9000, 7, 3), Room(506, 0, 9000, 7, 4)});
    Call(&lobby::FamilyPlayerNumbers, View::Listener);
    std::vector<std::string> mine;
    for (const std::string& l : listener.Lines())
        if (l.rfind("updateFamilyPlayerNumber 0 ", 0) == 0 || l == "updateFamilyPlayerNumber 7 7")
            mine.push_back(l);
    EXPECT_EQ(mine, (std::vector<std::string>{"updateFamilyPlayerNumber 7 7"}));
}

TEST_F(LobbyRooms, RefreshWithoutParametersAsksForUnaddressedTemporaryRoomsOnly) {
    Store({Room(504, 0, 9000), Room(505, 2, 0), Room(506, 1, 0)});
    Call(&lobby::RefreshRoomListItem, View::Listener);
    int updates = 0;
    for (const auto& c : listener.calls)
        updates += c.name == "updateRoomListItem" && c.args[0] == "room:504";
    EXPECT_EQ(updates, 1);
    for (const auto& c : listener.calls)
        EXPECT_NE(c.args[0], "room:506");
}

TEST_F(LobbyRooms, FullInformationMovesTheOwnersRoomTexts) {
    CMngData& d = CMngData::GetInstance();
    auto user = [&](int32_t id, const char* roomText, const char* role) {
        UserRecord u;
        std::memset(&u, 0, sizeof(u));
        u.dataState = 2;
        u.data.userIdx = id;
        std::snprintf(u.data.roleRoomText, sizeof(u.data.roleRoomText), "%s", roomText);
        std::snprintf(u.data.roleCodeText, sizeof(u.data.roleCodeText), "%s", role);
        d.SetUser(u);
    };
    user(810001, "505", "1");
    user(810002, "", "");
    RoomRecord old = Room(505, 0, 9000, 3, 12);
    old.masterid = 810001;
    d.SetRoom(old);
    wk::RoomInfo info{};
    info.idx = 505;
    info.masterid = 810002;
    std::memcpy(info.name, "Stage", 5);
    std::memcpy(info.ip, "10.0.0.9", 8);
    info.port = 9100;
    Fields b;
    b.i(0).raw(&info, sizeof(info));
    Call(&OnKind<kReplyRoomInfo, lobby::RecvRoomInfo>, View::Net, &b);
    UserRecord a, o;
    ASSERT_TRUE(d.GetUser(a, 810001) && d.GetUser(o, 810002));
    EXPECT_STREQ(a.data.roleRoomText, "");
    EXPECT_STREQ(a.data.roleCodeText, "");
    EXPECT_STREQ(o.data.roleRoomText, "505");
    EXPECT_STREQ(o.data.roleCodeText, "1");
    EXPECT_STREQ(o.data.roleRoomName, "Stage");
    EXPECT_EQ(listener.Count("updatePlayerInfo"), 2u);
    RoomRecord r;
    ASSERT_TRUE(d.GetRoom(r, 505));
    EXPECT_STREQ(r.name, "Stage");
    EXPECT_STREQ(r.ip, "10.0.0.9");
    EXPECT_EQ(r.port, 9100);
    EXPECT_EQ(r.masterid, 810002);
    EXPECT_EQ(r.counters[0], 12) << "the simple counters stay";
    EXPECT_EQ(r.familyIdx, 3);
}

TEST_F(LobbyRooms, NewcomerTaskSteps) {
    CMngData& d = CMngData::GetInstance();
    const struct { int32_t stored, reported; } table[] = {{-1, -1}, {4, 5}};
    for (const auto& row : table) {
        listener.calls.clear();
        d.newUserTaskStep = row.stored;
        Call(&lobby::NewUserTaskAnswer, View::Listener);
        EXPECT_EQ(listener.Lines(),
                  (std::vector<std::string>{"onGetNewUserTask " + std::to_string(row.reported)}));
    }
    // A successful step raises 2 to 3 and reports 3 with my coins; a reply
    // without coins leaves them.
    d.myUserId = 700001;
    UserRecord me;
    std::memset(&me, 0, sizeof(me));
    me.data.userIdx = 700001;
    me.extraBlock[0] = 10;
    me.extraBlock[1] = 20;
    d.SetUser(me);
    d.newUserTaskStep = 2;
    Fields reply;
    reply.i(0).i(0).i(0).i(0).i(0);
    Call(&OnKind<kReplyTaskStep, lobby::RecvTaskStep>, View::Net, &reply);
    listener.calls.clear();
    Call(&lobby::TaskStepAnswer, View::Listener);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].args[0], "3");
    EXPECT_EQ(listener.calls[0].args[3], "10");
    EXPECT_EQ(listener.calls[0].args[4], "20");
    EXPECT_EQ(d.newUserTaskStep, 3);
}

TEST_F(LobbyRooms, NoticesAboutMeAndOthers) {
    CMngData& d = CMngData::GetInstance();
    d.myUserId = 700001;
    UserRecord me;
    std::memset(&me, 0, sizeof(me));
    me.data.userIdx = 700001;
    me.data.userByte = 9;
    d.SetUser(me);
    // A level-up notice about myself changes nothing and refreshes nothing.
    Fields up;
    up.i(700001).b(10);
    Call(&ReplyStep<HandlerId::OnLevelUp, lobby::LevelUp>, View::Net, &up);
    UserRecord held;
    ASSERT_TRUE(d.GetUser(held, 700001));
    EXPECT_EQ(held.data.userByte, 9);
    EXPECT_TRUE(listener.calls.empty());
    // A seal notice for user 0 is mine.
    d.mySealId = -1;
    Fields seal;
    seal.i(0).i(42);
    Call(&ReplyStep<HandlerId::OnGetUserSeel, lobby::SealNotice>, View::Net, &seal);
    EXPECT_EQ(d.mySealId, 42);
    // A gift ranking of three entries: the count twice, the text, three items.
    Fields rank;
    rank.text("room 7").i(3);
    for (int i = 0; i < 3; ++i) {
        wk::GiftTopEntry e{};
        e.gift_type = 1;
        e.idx = 100 + i;
        std::memcpy(e.name, "giver", 5);
        e.value = 10 * i;
        rank.raw(&e, sizeof(e));
    }
    Call(&ReplyStep<HandlerId::OnGetGiftTopList, lobby::GiftRanking>, View::Listener, &rank);
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"_onReceiveRankingListGiftInfo 3 3 room 7 [3]"}));
}

// Records the buy summary's items.
class BuyListener : public nwtest::RecordingListener {
public:
    std::vector<Net::_tNetBuyGoodsInfo> items;
    void _onBuyGoods2(const std::vector<Net::_tNetBuyGoodsInfo>& list) override {
        items = list;
        nwtest::RecordingListener::_onBuyGoods2(list);
    }
};

TEST_F(LobbyRooms, BuySummaryAddsThePiecesOfEachGoods) {
    BuyListener buy;
    SetListener(&buy);
    CMngData& d = CMngData::GetInstance();
    const int16_t ids[3] = {101, 101, 102};
    const int32_t values[3] = {7001, 7002, 7003};
    d.SetBoughtGoods(ids, values, "2026-12-31", 3);
    struct Entry {
        int32_t goods, pieces;
        uint8_t rest[28];
    };
    Fields p;
    p.i(3);
    for (const Entry& e : {Entry{101, 2, {}}, Entry{101, 1, {}}, Entry{102, 2, {}}})
        p.raw(&e, sizeof(e));
    Call(&lobby::BuyAnswer, View::Listener, &p);
    ASSERT_EQ(buy.items.size(), 2u);
    EXPECT_EQ(buy.items[0].globalIdx, 7001);
    EXPECT_EQ(buy.items[0].goodsIdx, 101);
    EXPECT_EQ(buy.items[0].dateText, "2026-12-31");
    EXPECT_EQ(buy.items[0].quantity, 3);
    EXPECT_EQ(buy.items[1].globalIdx, 7003);
    EXPECT_EQ(buy.items[1].goodsIdx, 102);
    EXPECT_EQ(buy.items[1].quantity, 2);
    EXPECT_EQ(buy.Count("_onBuyGoods"), 1u);
    SetListener(&listener);
}

TEST_F(LobbyRooms, SongListInTwoRepliesReportsOnce) {
    CMngData& d = CMngData::GetInstance();
    d.songs.clear();
    CTransactionStore::GetInstance().lobbyUp = true;
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    CTransactionAdd::AddWaitStep(t, &OnKind<kReplySongInfoList, lobby::RecvSongList>, View::Net, 63, nullptr, 0);
    CTransactionStore::GetInstance().Submit(t);
    nwtest::Pump();
    for (int reply = 0; reply < 2; ++reply) {
        Fields b;
        b.s(120).i(60);
        for (int i = 0; i < 60; ++i) {
            wk::SongInfoList s{};
            s.m_musicid = reply * 60 + i;
            b.raw(&s, sizeof(s));
        }
        CTransactionStore::GetInstance().PushNetTransaction(b.params(), 63, nullptr);
        nwtest::Pump();
        EXPECT_EQ(listener.Count("getSongInfo"), reply == 0 ? 0u : 1u);
    }
    EXPECT_EQ(listener.Lines().back(), "getSongInfo 0  120 [120]");
    d.songs.clear();
}

}  // namespace

// The gift of a finished newcomer task reaches the main program as a present
// from the system (sender 10000, bought for three days).
TEST_F(LobbyRooms, NewcomerTaskGiftArrivesAsAPresent) {
    Fields reply;
    reply.i(0).i(3005).i(77).text("welcome");
    Call(&OnKind<kReplyTaskGift, lobby::RecvTaskGift>, View::Net, &reply);
    EXPECT_EQ(listener.Lines(), (std::vector<std::string>{"_onPresentGoods2 10000 [1]"}));
}
