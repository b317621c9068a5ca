// Server messages decoded into ResponseBase calls: notices and replies sent by
// the loopback servers over the session cipher, the pending-request rules, and
// malformed messages that fail their frame.
#include "MessagesFixture.h"

#include <cctype>

namespace wmtest {
namespace {

struct Msg {
    const char* name;
    uint16_t cmd;
    // What follows the command and seq in the frame; deliver() sends those two itself.
    Bytes body;
    // The recorder's lines in the order expected. An empty list means that the message is read
    // without making a call and without closing the tunnel.
    std::vector<std::string> calls;
};

// Writes n rows without their count. The caller puts the count in front, as its width differs
// between messages.
Bytes repeat(int n, const std::function<void(B&, int)>& f) {
    B b;
    for (int i = 0; i < n; ++i)
        f(b, i);
    return b.v;
}
// Takes the first part by value, so it can be extended and returned without touching the caller's
// bytes.
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes blockOf(const loop::LobbyUser& u) { return loop::userBlock(u).bytes(); }
// A str field holding a stream of its own: u16 length, i32 count 0.
Bytes emptyInnerList() {
    // The inner length counts itself: 2 + 4 = 6. The outer str adds its own u16, which counts just
    // the content, giving 0 6 0 6 0 0 0 0. The string is built from a range because its content
    // has zero bytes.
    Bytes inner = B().u16(6).u32(0).v;
    return B().str(std::string(inner.begin(), inner.end())).v;
}

class Decode : public Client {
protected:
    // Sends the message and then a chat line as a marker; returns the calls
    // made in between.
    std::vector<std::string> deliver(loop::Server& s, uint16_t cmd, const Bytes& body, uint16_t markerCmd,
                                     const Bytes& markerBody) {
        // The lobby and the room send this line by different commands, and the room's has no last
        // field, yet both come out as the same text. The sender 0xFFFFFFFF is shown as -1, which
        // keeps it apart from the chat lines under test.
        const std::string marker = "OnChatMessage 0 -1 'end' 0";
        size_t before = rec.size();
        // Both messages go out from one posted function on one connection, so they are handled in
        // this order. Whatever is recorded before the marker therefore belongs to the message, and
        // a message that makes no call can be checked without waiting for a timeout.
        s.post([&](loop::Conn& c) {
            c.send(cmd, 0, loop::Body().raw(body.data(), body.size()));
            c.send(markerCmd, 0, loop::Body().raw(markerBody.data(), markerBody.size()));
        });
        // Up to 300 waits of 10 ms, about three seconds in all.
        for (int i = 0; i < 300; ++i) {
            auto lines = rec.since(before);
            auto it = std::find(lines.begin(), lines.end(), marker);
            if (it != lines.end())
                return std::vector<std::string>(lines.begin(), it);
            usleep(10000);
        }
        // The failure is recorded here because the empty result alone would satisfy a message that
        // is expected to make no call.
        ADD_FAILURE() << "no marker after the message";
        return {};
    }
    // All messages share one tunnel. If one of them closed it, its marker and those of the
    // messages after it would be missing, so each row also checks that the connection survives.
    void expectCalls(loop::Server& s, const std::vector<Msg>& msgs, uint16_t markerCmd, const Bytes& markerBody) {
        for (const Msg& m : msgs) {
            SCOPED_TRACE(m.name);
            EXPECT_EQ(deliver(s, m.cmd, m.body, markerCmd, markerBody), m.calls);
        }
    }
};

// Several replies choose their call by value. Command 1008 carries two idx lists: equal counts
// give OnItemNotice for the second list, an empty second list gives OnRoomDeleted for the first,
// and a longer second list gives OnLobbyRoomIdxNotice for its entries. In the pack text "[3,5][7]"
// a group with one number gets 0 in front: [3,5] [0,7]. Addresses joined by a bar share the port
// that follows them.
TEST_F(Decode, LobbyNoticesAndReplies) {
    loop::LobbyUser longList;
    // Five more than the 75 entries the decoded user keeps. The fields after the user block are
    // still read correctly, so the surplus must be skipped and not left in the stream.
    longList.list.assign(80, 1);
    // clang-format off
    std::vector<Msg> msgs = {
        {"chat", 7, B().u32(5).str("hi").u32(9).v, {"OnChatMessage 0 5 'hi' 9"}},
        {"add friend ok", 11, B().u32(0).u32(42).v, {"OnAddFriend 0 2007 42"}},
        {"add friend refused", 11, B().u32(uint32_t(-98)).u32(5).v, {"OnAddFriend -1 2016 5"}},
        {"add friend ret 6", 11, B().u32(6).u32(5).v, {}},
        {"friend request refused", 77, B().u32(8).v, {"OnAddFriend -1 2008 8"}},
        {"rooms changed, equal counts", 1008, B().u16(2).u32(1).u32(2).u16(2).u32(3).u32(4).v,
         {"OnItemNotice 3", "OnItemNotice 4"}},
        {"rooms deleted", 1008, B().u16(1).u32(1).u16(0).v, {"OnRoomDeleted 1"}},
        {"rooms added", 1008, B().u16(1).u32(1).u16(2).u32(3).u32(4).v,
         {"OnLobbyRoomIdxNotice 3", "OnLobbyRoomIdxNotice 4"}},
        {"rooms unchanged", 1008, B().u16(0).u16(0).v, {}},
        {"broadcast without texts", 84, B().u8(0).u8(0).v, {"OnSystemBroadcast 0 null"}},
        {"broadcast and announcement", 84, B().u8(1).str("b").u8(1).str("a").u32(5).v,
         {"OnSystemBroadcast 1 'b'", "OnSystemAnnouncement 'a' 1 5"}},
        {"bought packs", 59, B().u32(0).u32(10).u32(20).str("[3,5][7]").str("2026-01-01").v,
         {"OnBuyPack 0 0 10 20 groups=2 [3,5] [0,7] 2026-01-01"}},
        {"buy refused", 59, B().u32(uint32_t(-3)).v, {"OnBuyPack -1 2038 0 0 groups=0 null"}},
        {"av servers split at bars", 94, B().u16(1).u16(2).str("1.1.1.1|2.2.2.2").u16(80).str("3.3.3.3").u16(81).v,
         {"OnGetAvServerList 1.1.1.1:80 2.2.2.2:80 3.3.3.3:81"}},
        {"room list ex", 68,
         cat(B().u32(2).v, repeat(2, [](B& b, int i) {
                 b.u32(uint32_t(i)).u8(8).str("1.2.3.4").u16(9).str("r").u8(0).u8(0).u8(0).u8(0).str("5.6.7.8");
             })),
         {"OnGetRoomListEx 0 2"}},
        {"unknown user", 5, B().u32(uint32_t(-2)).u32(33).v, {"OnGetUserInfo -1 2005 33 0 0"}},
        {"user with a long list keeps 75 entries", 5, cat(cat(B().u32(0).v, blockOf(longList)), B().u16(3).u16(4).v),
         {"OnGetUserInfo 0 2000 700001 75 4"}},
        {"login time limit", 37, B().u32(uint32_t(-3)).u32(120).v, {"OnLoginTimeLimit -3 2006 120"}},
        {"channel list refused", 37, B().u32(10).v, {"OnGetChannellist -1 2002"}},
        {"empty channel list", 37, B().u32(0).u16(0).v, {"OnGetChannellist 0 2000"}},
        {"friend list no longer pending", 16, emptyInnerList(), {}},
        {"packs with empty texts", 60,
         cat(B().u32(9).u32(2).v, repeat(2, [](B& b, int i) { b.u32(uint32_t(i + 1)).u16(2).u8(0).u32(3).str("").u8(0).u32(4); })),
         {"OnGetPack 0 0 2 9 1/4 2/4"}},
        {"command above 10026 ignored", 10030, B().u32(1).v, {}},
        {"command without a handler", 4, {}, {}},
    };
    // clang-format on
    authenticate();
    loop::Server& lobby = loginLobby(account.token);
    expectCalls(lobby, msgs, 7, B().u32(0xFFFFFFFF).str("end").u32(0).v);
}

// Lists longer than the client's fixed arrays are cut without failing the frame: 20 dice become
// 16, 40 waiting users 30, 8 income rows 5, and a name of 200 characters 127. Return codes differ
// by command: for public chat 1 is success, 0 is a refusal, and 5 makes no call.
TEST_F(Decode, RoomNoticesAndReplies) {
    std::string dice = "OnDiceStart 16";
    // The rows sent hold 1 to 20, so the sixteen that are kept read 1 to 16.
    for (int i = 1; i <= 16; ++i)
        dice += " " + std::to_string(i);
    std::string queue = "OnGetWaitMicList 30";
    // Entries 0 to 29 of the forty sent, after the reduced count.
    for (int i = 0; i < 30; ++i)
        queue += " " + std::to_string(i);
    // clang-format off
    std::vector<Msg> msgs = {
        {"dice announcing 20", 1169, cat(B().u32(20).v, repeat(20, [](B& b, int i) { b.u8(uint8_t(i + 1)); })), {dice}},
        {"wait mic list of 40", 1136, cat(B().u16(40).v, repeat(40, [](B& b, int i) { b.u32(uint32_t(i)); })), {queue}},
        {"income of 8 rows", 1111, cat(B().u16(8).v, repeat(8, [](B& b, int i) { b.u32(uint32_t(i * 10)).str("d"); })),
         {"OnShowRoomGetIncome 5 0 10 20 30 40"}},
        {"close private mic ok", 1139, B().u32(0).v, {}},
        {"close private mic error", 1139, B().u32(uint32_t(-1)).u32(4).u32(5).u32(6).v, {"OnClosePrivateMic 4 5 6"}},
        {"watch accepted", 1145, B().u32(0).u32(2).u32(3).u16(1).u32(9).v, {"OnRequestWatchPrivateMic 9 1 2 3"}},
        {"watch rejected", 1145, B().u32(3).u32(9).v, {"OnResponseWatchPrivateMicReject 9"}},
        {"public chat", 1037, B().u32(1).u32(9).str("yo").u32(2).v, {"OnRoomPublicChat 0 3000 9 'yo' 2"}},
        {"public chat refused", 1037, B().u32(0).v, {"OnRoomPublicChat -1 3044 0 null 0"}},
        {"public chat ret 5", 1037, B().u32(5).v, {}},
        {"wait mic name cut to its field", 1010, B().u32(9).u32(5001).u16(2).u8(1).str(std::string(200, 'x')).u8(3).v,
         {"OnWaitMicAdded 0 9 5001 2 1 " + std::string(127, 'x') + " 3"}},
        {"panel", 1092,
         B().u32(0).u8(1).u8(0).u8(0).u8(0).u8(0).str("Name").str("notice").u8(1).str("hello").str("logo").str("pw")
             .u8(0).u8(1).v,
         {"OnGetRoomPanelInfo 0 3000 Name pwd=pw chat=1 private=1"}},
        {"room information of the smallest entries", 1007,
         B().u16(0).u16(1).u32(4).u32(5).u16(0).u32(0).u32(0).u16(0).u8(1).str("").u8(0).u32(0)
             .u32(6).u32(7).u16(0).u8(1).u32(0).u32(0).u16(0).u8(0).u8(0).str("").u8(0).u16(0).str("").str("").u16(1)
             .str("").u16(2).v,
         {"OnGetRoomAllInfomation 0 3000 users mics 4/ vj 0 current 6/ state 1 managers text  telcom:1 netcom:2"}},
        {"player left", 1006, B().u32(12345).v, {"OnRoomPlayerLeave 0 12345"}},
        {"command without a handler", 1003, B().u32(1).v, {}},
    };
    // clang-format on
    authenticate();
    loop::Server& r = confirmRoom();
    // The room's chat line is command 1036 and has no third field; the recorder still shows 0 for
    // it.
    expectCalls(r, msgs, 1036, B().u32(0xFFFFFFFF).str("end").v);
}

// How much of a message is read depends on its result. A refused nick name or task step ends after
// the code, and command 88 may have no fields at all and then reports -1. Texts are cut to their
// fields: 25 characters of an address become 20, and 60 of command 108 become 49 and a terminating
// zero. For the pack bought for another, ret 3 maps to 2038 and ret 9 to 2035.
TEST_F(Decode, LobbyRoomsPacksAndTasks) {
    // clang-format off
    std::vector<Msg> msgs = {
        {"relation with its value", 33, B().u32(4).u8(2).u32(6).u32(7).v, {"OnRelationNotice33 0 4 2 6 7"}},
        {"nick name changed", 6, B().u32(0).str("Ann").v, {"OnChangeNickName 0 0 'Ann'"}},
        {"nick name refused, no name follows", 6, B().u32(3).v, {"OnChangeNickName -1 2034 null"}},
        {"server address cut at 20 bytes", 1011, B().str(std::string(25, '9')).u16(8000).v,
         {"OnServerAddressNotice " + std::string(20, '9') + " 8000"}},
        {"texts of 108 kept zero-terminated", 108, B().str("head").u32(2).str("a").str(std::string(60, 'b')).v,
         {"OnLobbyEvent108 head 2 a " + std::string(49, 'b')}},
        {"hide changed", 10018, B().u32(5).u8(1).u8(0).v, {"OnUserHideChanged 5 1 0"}},
        {"simple room list", 52,
         B().u16(1).u32(31).str("Hall").u8(0).u16(12).u16(3).u16(0).u32(0).u32(0).u32(0).u32(0).u16(9).v,
         {"OnGetRoomSimpleInfo 0 2000 31/Hall/12/9"}},
        {"room order in a group", 98, B().u16(2).u16(2).u32(5).u32(1).u32(6).u32(2).v,
         {"OnGetRoomSortInGroup 2 2 5:1 6:2"}},
        {"ktv users", 10025, B().u32(3).u32(40).u8(1).v, {"OnKtvGetUserNum 3 40 1"}},
        {"pack bought for another, ret 3", 63, B().u32(3).u32(10).u32(20).u32(8).v,
         {"OnBuyPackForOther -1 2038 8 10 20"}},
        {"pack bought for another, ret 9", 63, B().u32(9).u32(10).u32(20).u32(8).v,
         {"OnBuyPackForOther -1 2035 8 10 20"}},
        {"pack received", 64, B().u32(1).u16(2).u32(3).str("2026-12-01").str("for you").v,
         {"OnPackReceived 1 3 2 2026-12-01 for you"}},
        {"offline messages", 96, B().u16(1).u32(4).str("day").str("hi").v, {"OnGetOffLineMsg 1 4/day/hi"}},
        {"level experience", 72, B().u32(500).u32(6).v, {"OnLevelExp 500 6"}},
        {"task step refused", 79, B().u32(2).v, {"OnTaskStep 2 2045 0 0 0 0"}},
        {"task steps", 79, B().u32(0).u32(1).u32(2).u32(3).u32(4).v, {"OnTaskStep 0 0 1 2 3 4"}},
        {"task step ret 4", 79, B().u32(4).v, {}},
        {"task gift refused passes its ret", 80, B().u32(7).v, {"OnTaskGift 7 2046 0 0 null"}},
        {"user seel without fields", 88, {}, {"OnGetUserSeel 0 -1"}},
        {"result 2", 95, B().u8(2).v, {"OnLobbyResult95 2048"}},
        {"result 3", 95, B().u8(3).v, {}},
        {"event 54 of kind 2", 54, B().u32(1).str("t").u32(2).u32(3).u8(2).v, {"OnLobbyEvent54B 0 1 t 3"}},
    };
    // clang-format on
    authenticate();
    loop::Server& lobby = loginLobby(account.token);
    expectCalls(lobby, msgs, 7, B().u32(0xFFFFFFFF).str("end").u32(0).v);
}

// The wire order is not always the order of the arguments: commands 1015 and 1028 send 3 then 4
// and are reported as 4 then 3. Signedness differs by field as well: the u16 0xFFFF of command
// 1014 is passed as -1 and the last byte of 1022, 0xFE, as -2, while the place 200 of 1017 stays
// 200.
TEST_F(Decode, RoomUsersMicrophonesAndGames) {
    // clang-format off
    std::vector<Msg> msgs = {
        {"player entered", 1005, B().u32(12).u8(2).v, {"OnRoomPlayerEnter 0 12 2"}},
        {"wait mic cancelled", 1011, B().u32(3).u32(4).v, {"OnCancelWaitMicNotice 0 3 4"}},
        {"pk cancelled, the idx second on the wire", 1015, B().u32(3).u32(4).v, {"OnCancelWaitMicPKNotice 0 4 3"}},
        {"kicked, the second idx first", 1028, B().u32(3).u32(4).v, {"OnKickSomeOneNotice 4 3"}},
        {"pk queued, bk signed", 1014, B().u32(1).u32(2).u16(0xFFFF).u32(4).u32(5).u16(6).u8(7).v,
         {"OnWaitMicPKAdded 0 1 2 -1 4 5 6 7"}},
        {"moved up", 1017, B().u8(200).u32(9).u8(1).v, {"OnUpWaitMicNotice 0 200 9 1"}},
        {"on mic", 1022, B().u32(1).u32(2).u16(3).u32(4).u32(5).u16(6).u8(7).str("Song").u8(0xFE).v,
         {"OnOnMic 0 1 4 6 7 Song -2"}},
        {"room notice, its sender not passed", 1052, B().u32(5).str("hello").v, {"OnRoomNoticeMessage 0 'hello'"}},
        {"score", 1026, B().u8(1).u32(7).u32(300).str("a=1").v, {"OnRoomScoreResult 7 0 300 'a=1'"}},
        {"addresses split at bars", 1115, B().str("1.1.1.1|2.2.2.2").u16(80).str("3.3.3.3").u16(81).v,
         {"OnAvServerAddress 1.1.1.1 2.2.2.2:80 3.3.3.3:81"}},
        {"top music", 1157, B().u32(3).u32(99).str("Tune").v, {"OnTopMusicScore 3 99 'Tune'"}},
        {"dice notice", 1170, B().u32(8).u32(2).u8(5).u8(6).v, {"OnDiceNotice 8 2 5 6"}},
        {"ktv room", 1175, B().u32(4).u8(1).str("Box").v, {"OnGetKtvRoomInfo 4 'Box' 1"}},
        {"up loss", 1167, B().u32(6).u8(30).v, {"OnUpLossNotice 6 30"}},
        {"pc data", 1119, B().u32(2).str("xy").v, {"OnRecvPcData 2 'xy'"}},
    };
    // clang-format on
    authenticate();
    loop::Server& r = confirmRoom();
    expectCalls(r, msgs, 1036, B().u32(0xFFFFFFFF).str("end").v);
}

// The result decides which fields follow and who is told. In command 1104 it is the third value: 0
// is followed by gold and silver, 2 gives 3048 with zeros, and 1 makes no call. In 1148 it comes
// first: 2 is followed by one idx and means declined, -1 by three and means failed. Command 1070
// passes its first value on, while 1068 drops it and reports 0.
TEST_F(Decode, RoomManagementNoticesAndGifts) {
    // Writes three u32 values per call. The flower case joins two such groups and one more value
    // to get its seven.
    auto six = [](uint32_t a, uint32_t b, uint32_t c) { return B().u32(a).u32(b).u32(c).v; };
    // clang-format off
    std::vector<Msg> msgs = {
        {"audit notice", 1057, B().u32(7).u32(uint32_t(-1)).v, {"OnAuditAddApplyNotice 7 -1"}},
        {"assistant notice, its byte not passed", 1062, B().u32(5).u32(2).u8(9).v,
         {"OnSetRoomPesideAssistantNotice 0 5 2"}},
        {"member notice", 1094, B().u32(5).u32(3).u8(0).v, {"OnSetRoomMemberNotice 0 5 3"}},
        {"forbidden", 1030, B().u32(9).u8(1).v, {"OnForbidSomeOneNotice 0 9 1"}},
        {"black list -2", 1031, B().u32(uint32_t(-2)).u32(4).u8(1).v, {"OnAddDelBlack -1 3036 4 1"}},
        {"black list ok", 1031, B().u32(0).u32(4).u8(0).v, {"OnAddDelBlack 0 3000 4 0"}},
        {"black list ret 3", 1031, B().u32(3).u32(4).u8(0).v, {}},
        {"manager", 1034, B().u32(8).u8(1).u8(2).v, {"OnRoomManagerNotice 0 8 1 2"}},
        {"flowers", 1050, cat(six(1, 2, 3), cat(six(4, 5, 6), B().u32(7).v)), {"OnFlowerNotice 0 1 2 3 4 5 6 7"}},
        {"password notice passes no ret", 1068, B().u32(5).u32(6).u8(1).v, {"OnSetRoomPasswordNotice 0 6 1"}},
        {"switch notice passes its ret", 1070, B().u32(5).u32(6).u8(1).v, {"OnSetRoomSwitchNotice 5 6 1"}},
        {"room name", 1078, B().u32(0).u32(12).str("Hall").v, {"OnModifyRoomNameNotice 0 12 'Hall'"}},
        {"vip level", 1098, B().u32(3).u16(7).u8(1).v, {"OnVipLevel 3 7 1"}},
        {"gold and silver", 1099, B().u32(100).u32(200).v, {"OnGoldSilverChanged 100 200"}},
        {"fireworks sent", 1104, cat(six(2, 3, 0), B().u32(10).u32(20).v), {"OnSendFireworks 0 3000 2 3 10 20"}},
        {"fireworks refused, no values follow", 1104, six(2, 3, 2), {"OnSendFireworks -1 3048 2 3 0 0"}},
        {"fireworks ret 1", 1104, six(2, 3, 1), {}},
        {"lottery", 1107, six(1, 2, 3), {"OnLotteryNotice 1 2 3"}},
        {"invitation refused", 1120, B().u32(uint32_t(-2)).v, {"OnInviteJoinRoom 0 -1 3034"}},
        {"gifts sent", 1124, cat(B().u16(2).v, cat(six(1, 2, 3), six(4, 5, 6))), {"OnGetGiftSend 2 1/2/3 4/5/6"}},
        {"private mic opened", 1138, B().u32(4).u16(2).v, {"OnPrivateMicOpenNotice 4 2"}},
        {"invitation to watch sent", 1146, B().u32(0).v, {"OnInviteWatchPrivateMic"}},
        {"invitation to watch failed", 1146, cat(B().u32(1).v, six(7, 8, 9)), {"OnInviteWatchPrivateMicError 7 8 9"}},
        {"invitation declined", 1148, B().u32(2).u32(6).v, {"OnResponseInviteWatchPrivateMicReject 6"}},
        {"invitation answer failed", 1148, cat(B().u32(uint32_t(-1)).v, six(7, 8, 9)),
         {"OnResponseInviteWatchPrivateMicError 7 8 9"}},
        {"watching, the place in call order", 1149, B().u32(1).u32(2).u16(3).u32(4).v,
         {"OnPrivateMicWatchNotice 4 3 1 2"}},
        {"crown kick", 1152, cat(six(0, 1, 3), B().u32(9).v), {"OnCrownKickoutSomeOne 0 1 3 9"}},
    };
    // clang-format on
    authenticate();
    loop::Server& r = confirmRoom();
    expectCalls(r, msgs, 1036, B().u32(0xFFFFFFFF).str("end").v);
}

// The room's answers do not repeat the key that the caller gave. They return the request's seq,
// and the client finds the key in the pending request: key=6 below appears nowhere in the reply to
// command 1085.
TEST_F(Decode, RoomManagementRepliesCarryTheirKey) {
    authenticate();
    // The handler is copied into the scenario and called later, so the counter is shared; the
    // captured pointer refers to the same number in each copy.
    auto exits = std::make_shared<int>(0);
    confirmRoom([exits](loop::Scenario& s) {
        // The reply holds -1 and 9. The 5 in the expected call is the first argument of
        // SetRoomPeside and comes from the pending request.
        s.on(1063, [](loop::Conn& c, const loop::Message& m) {
            c.send(1063, m.seq, loop::Body().u32(uint32_t(-1)).u32(9));
        });
        s.on(1085, [](loop::Conn& c, const loop::Message& m) {
            // The first u32 is the number of rows, here one: 1, 2, 3 and "12:00". The two lists
            // below start with a u16 count instead.
            c.send(1085, m.seq, loop::Body().u32(1).u32(1).u32(2).u32(3).str("12:00"));
        });
        s.on(1086, [](loop::Conn& c, const loop::Message& m) {
            c.send(1086, m.seq, loop::Body().u16(2).u32(11).u32(12));
        });
        s.on(1087,
             [](loop::Conn& c, const loop::Message& m) { c.send(1087, m.seq, loop::Body().u16(1).u32(13)); });
        s.on(1091, [exits](loop::Conn& c, const loop::Message& m) {
            // The first request gets 4 and the second 1, so one handler serves both outcomes.
            c.send(1091, m.seq, loop::Body().u32((*exits)++ == 0 ? 4 : 1));
        });
    });
    ASSERT_EQ(rb().SetRoomPeside(5, 9), 0);
    EXPECT_TRUE(rec.waitFor("OnSetRoomPeside 0 3040 9 5")) << "a refused role reports 0 with its code";
    ASSERT_EQ(rb().GetRoomApplyList(6), 0);
    EXPECT_TRUE(rec.waitFor("OnGetRoomApplyList 0 3000 [1 2 3 12:00] key=6"));
    ASSERT_EQ(rb().GetBlackList(7), 0);
    EXPECT_TRUE(rec.waitFor("OnGetRoomBlackList 0 3000 11 12 key=7"));
    ASSERT_EQ(rb().GetRoomMemberList(8), 0);
    EXPECT_TRUE(rec.waitFor("OnGetRoomMemberList 0 3000 13 key=8"));
    ASSERT_EQ(rb().ExitRoomMember(), 0);
    EXPECT_TRUE(rec.waitFor("OnExitRoomMember 4 3000")) << "any ret but 1 is passed on";
    // The second attempt gets ret 1, the one value that becomes -1 with a code of its own.
    ASSERT_EQ(rb().ExitRoomMember(), 0);
    EXPECT_TRUE(rec.waitFor("OnExitRoomMember -1 3038"));
}

// Connects through ConnectRoom directly, with other arguments than the usual fixture path, to get
// the shorter form of command 1007. The same command must be decoded by the kind of connection,
// since nothing in the message tells the two forms apart.
TEST_F(Decode, QueryConnectionReadsRoomInformationWithoutManagers) {
    room.users = {5};
    room.current = loop::RoomMic{6, 7, 0, 1, "Now"};
    authenticate();
    loop::Scenario s;
    loop::addRoom(s, account.token, kRoomSession, room);
    s.on(1007, [this](loop::Conn& c, const loop::Message& m) {
        // The query form: no vj idx, no managers, no text.
        loop::Body b;
        // One user, idx 5, and then a microphone count of 0.
        b.u16(1).u32(5).u16(0);
        // The current microphone's entry. Its 2 after the first u16 is the state in the expected
        // line; the last byte, 3, does not appear there.
        b.u32(6).u32(7).u16(0).u8(2).u32(0).u32(0).u16(0).u8(0).u8(0).str("Now").u8(3);
        b.str(room.telcom).u16(room.telcomPort).str(room.netcom).u16(room.netcomPort);
        c.send(1007, m.seq, b);
    });
    loop::Server& r = server(loop::Role::Room, std::move(s));
    // The interface takes the port as a short, so a high port turns negative but keeps its 16
    // bits: 40000 is passed as -25536.
    ASSERT_EQ(rb().ConnectRoom("127.0.0.1", short(r.port()), 2, 5), 0);
    // Each step waits for the report of the one before: the connection, then the token, then the
    // request.
    ASSERT_TRUE(rec.waitFor("connect room"));
    ASSERT_EQ(rb().ConfirmToken(), 0);
    ASSERT_TRUE(rec.waitFor("OnConfirmToken 0 3000"));
    ASSERT_EQ(rb().GetRoomAllInfomation(1), 0);
    EXPECT_TRUE(
        rec.waitFor("OnGetRoomAllInfomation 0 3000 users 5 mics vj 0 current 6/Now state 2 managers text  "
                    "telcom 10.0.0.1 10.0.0.2:7000 netcom 10.1.0.1:7001"));
}

// Follows pending requests to their end: a reply supplies the result, the request supplies the
// key, and the first reply releases the request even when it makes no call.
TEST_F(Decode, PendingRepliesCarryTheKeyAndAreReleased) {
    authenticate();
    // A club-information table: one row of eight cells.
    B table;
    const char* cells[] = {"Club", "12", "Intro", "Notice", "About", "3", "Head", "2026"};
    B rows;
    for (const char* c : cells)
        rows.str(c);
    // The table's length counts its own six-byte head, made of the length, one row and eight
    // columns. The cells take 47 bytes with their lengths, so it reads 53.
    table.u16(uint16_t(6 + rows.v.size())).u16(1).u16(8);
    table.v.insert(table.v.end(), rows.v.begin(), rows.v.end());
    Bytes tableBytes = table.v;
    // The handler runs later, while the server answers, so it holds its own copy of the bytes.
    loginLobby(account.token, [tableBytes](loop::Scenario& s) {
        s.on(30, [tableBytes](loop::Conn& c, const loop::Message& m) {
            // A second length in front of the table, 53 again, as this outer one does not count
            // itself.
            c.send(30, m.seq,
                   loop::Body().u16(uint16_t(tableBytes.size())).raw(tableBytes.data(), tableBytes.size()));
        });
    });
    ASSERT_EQ(rb().GetClubInfo(7, 21), 0);
    EXPECT_TRUE(rec.waitFor("OnGetClubInfo 0 0 Club 12 Intro 3 2026 key=7"));

    confirmRoom([](loop::Scenario& s) {
        // The reply is a bare -2, so the 77 and 78 in the expected calls can only come from the
        // requests.
        s.on(1055,
             [](loop::Conn& c, const loop::Message& m) { c.send(1055, m.seq, loop::Body().u32(uint32_t(-2))); });
        // A flower reply of ret 4 reports nothing; the same reply again finds no
        // pending request: it came too late and is dropped, the tunnel stays.
        s.on(1049, [](loop::Conn& c, const loop::Message& m) {
            // Both replies use the same seq. The first one releases the request, although its last
            // value, 4, makes no call.
            c.send(1049, m.seq, loop::Body().u32(1).u32(2).u32(3).u32(4));
            c.send(1049, m.seq, loop::Body().u32(1).u32(2).u32(3).u32(4));
        });
    });
    ASSERT_EQ(rb().ApplyRoomMember(77), 0);
    ASSERT_TRUE(rec.waitFor("OnApplyRoomMember -1 3034 77"));
    ASSERT_EQ(rb().SendFlower(0, 1, 2, 3), 0);
    // Replies come in order on the tunnel, so the answer to a later request
    // shows that both flower replies were read without closing it.
    ASSERT_EQ(rb().ApplyRoomMember(78), 0);
    ASSERT_TRUE(rec.waitFor("OnApplyRoomMember -1 3034 78"));
    EXPECT_EQ(rec.waitPrefix("OnSendFlower", 50), "");
    EXPECT_EQ(rec.waitPrefix("room tunnel error", 50), "");
}

// A reply whose seq matches no request must not be mistaken for a malformed message, which would
// close the tunnel. Late answers are normal after a timeout.
TEST_F(Decode, RepliesWithoutAPendingRequestAreDropped) {
    authenticate();
    loop::Server& l = loginLobby(account.token);
    loop::Server& r = confirmRoom([](loop::Scenario& s) {
        s.on(1055,
             [](loop::Conn& c, const loop::Message& m) { c.send(1055, m.seq, loop::Body().u32(uint32_t(-2))); });
    });
    size_t before = rec.size();
    // No request in this test has such a seq, so the well-formed reply finds nothing to complete.
    l.post([](loop::Conn& c) { c.send(1, 424242, loop::Body().u32(0).str("k")); });
    r.post([](loop::Conn& c) {
        c.send(1002, 424242, loop::Body().u8(1).u8(2));
        // Late answers to the three room-management lists.
        c.send(1085, 424243, loop::Body().u32(0));
        c.send(1086, 424244, loop::Body().u16(1).u32(5));
        c.send(1087, 424245, loop::Body().u16(1).u32(6));
    });
    // Dropped replies make no call that could be waited for, so a real request gives the test an
    // event to wait on; its answer also shows that the room tunnel still works.
    ASSERT_EQ(rb().ApplyRoomMember(79), 0);
    ASSERT_TRUE(rec.waitFor("OnApplyRoomMember -1 3034 79"));
    for (const std::string& line : rec.since(before))
        EXPECT_EQ(line.find("tunnel error"), std::string::npos) << line;
}

// A timeout must give the caller the same keys as an answer would, with -1 and code 9999. What the
// server would have supplied is filled in: -1 for the two values of OnEnterRoom, 0 for the last
// two of OnSendFlower.
TEST_F(Decode, UnansweredRoomRequestsTimeOutWithTheirValues) {
    authenticate();
    loop::Server& r = confirmRoom([](loop::Scenario& s) {
        s.on(1002, [](loop::Conn&, const loop::Message&) {});  // the room stays silent
    });
    // Counted before the requests, because connecting and confirming have already left messages at
    // the server.
    size_t n = r.received().size();
    ASSERT_EQ(rb().EnterRoom(77, 1, "", 0), 0);
    ASSERT_EQ(rb().SendFlower(0, 1, 2, 3), 0);
    ASSERT_EQ(rb().ApplyRoomMember(55), 0);
    ASSERT_EQ(rb().SetRoomSwitch(66, 1), 0);
    // All four must have reached the server before the clock moves. A request sent after the jump
    // would count its 60 seconds from the new time and never expire in this test.
    ASSERT_TRUE(r.waitReceived(n + 4, wiretest::kEventWaitMs));
    clock.sec += 64;  // past the 60-second limit and the next 3-second sweep
    EXPECT_TRUE(rec.waitFor("OnEnterRoom -1 9999 -1 -1 77"));
    // The arguments 1, 2 and 3 come back in their order.
    EXPECT_TRUE(rec.waitFor("OnSendFlower -1 9999 1 2 3 0 0")) << "the gift values kept with the request";
    EXPECT_TRUE(rec.waitFor("OnApplyRoomMember -1 9999 55"));
    EXPECT_TRUE(rec.waitFor("OnSetRoomSwitch -1 9999 0 66"));
}

// Messages that do not fit their fields fail the frame: the tunnel closes with 9000002.
struct Bad {
    const char* name;
    // Chooses the tunnel the message is sent on and, with it, the one whose error is expected.
    bool room;
    uint16_t cmd;
    // Cut short or carrying a count that is too high; the frame around it is well formed, so the
    // failure has to come from reading the fields.
    Bytes body;
};
// GoogleTest finds this by the argument's namespace and uses it to print the parameter by name
// instead of as raw bytes. It has to stay in the same namespace as Bad.
void PrintTo(const Bad& b, std::ostream* os) { *os << b.name; }
// Each value runs as a test with a fresh fixture, which it needs because the message closes its
// tunnel.
class Malformed : public Client, public ::testing::WithParamInterface<Bad> {};

TEST_P(Malformed, FailsTheFrame) {
    const Bad& bad = GetParam();
    authenticate();
    loop::Server& l = loginLobby(account.token);
    // The lobby is logged in for both kinds; the room is joined only for messages that are sent
    // there.
    loop::Server* target = &l;
    if (bad.room)
        target = &confirmRoom();
    // Taken after the logins, so that their calls are not counted against the message.
    size_t before = rec.size();
    target->post(
        [&](loop::Conn& c) { c.send(bad.cmd, 424242, loop::Body().raw(bad.body.data(), bad.body.size())); });
    // The error must name the tunnel that received the message.
    EXPECT_TRUE(rec.waitFor(std::string(bad.room ? "room" : "lobby") + " tunnel error 9000002"));
    // A message is decoded completely before it is reported. With three rooms announced and one
    // sent, not even the first may reach the caller.
    for (const std::string& line : rec.since(before))
        EXPECT_TRUE(line.find("tunnel error") != std::string::npos) << "no call for a malformed message: " << line;
}

// Each body stops inside a field or a list. A field that is not passed on is still required:
// command 1062 fails without its byte, although its call does not show it. The fireworks message
// has ret 0, so gold and silver must follow; here silver is missing, whereas a refusal would be
// complete without either.
INSTANTIATE_TEST_SUITE_P(
    Messages, Malformed,
    ::testing::Values(Bad{"string past the end", false, 7, B().u32(5).u16(10).u8('a').v},
                      Bad{"2001 rooms", false, 68, B().u32(2001).v},
                      Bad{"user record cut short", false, 5, B().u32(0).u32(1).str("x").v},
                      Bad{"more rooms announced than sent", false, 1008, B().u16(3).u32(1).v},
                      Bad{"channel list cut short", false, 37, B().u32(0).u16(2).u32(1).v},
                      Bad{"dice cut short", true, 1169, B().u32(3).u8(1).u8(2).v},
                      Bad{"room information cut short", true, 1007, B().u16(1).v},
                      Bad{"wait mic list cut short", true, 1136, B().u16(2).u32(1).v},
                      Bad{"private mic place cut short", true, 1137, B().u32(0).u32(1).v},
                      Bad{"role notice without its byte", true, 1062, B().u32(1).u32(2).v},
                      Bad{"gift rows cut short", true, 1124, B().u16(2).u32(1).u32(2).u32(3).v},
                      Bad{"fireworks sent without silver", true, 1104, B().u32(1).u32(2).u32(0).u32(3).v}),
    [](const ::testing::TestParamInfo<Bad>& info) {
        // GoogleTest allows just letters, digits and underscores in these names and wants them
        // unique, so "2001 rooms" becomes 2001_rooms. Two names that differ only in punctuation
        // would collide.
        std::string n;
        for (const char* p = info.param.name; *p; ++p)
            n += std::isalnum(uint8_t(*p)) ? *p : '_';
        return n;
    });

}  // namespace
}  // namespace wmtest
