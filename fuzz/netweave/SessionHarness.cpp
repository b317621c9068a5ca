#include "SessionHarness.h"

#include "DataManage.h"
#include "DebugOut.h"
#include "GameApp.h"
#include "GameMsg.h"
#include "RoomObjects.h"
#include "ThingsManage.h"
#include "UI/LogicNet.h"

#include "Cipher.h"
#include "Frame.h"
#include "NetApp.h"
#include "ResponseBase.h"
#include "Wire.h"
#include "base/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fuzzsession {

namespace {

const uint8_t kLobbyFixed[16] = {'L', 'o', 'b', 'b', 'y', 'K', 'e', 'y', 'T', 'e', 'x', 't', '1', 0, 0, 0};
const uint8_t kRoomFixed[16] = {'R', 'o', 'o', 'm', 'K', 'e', 'y', 'T', 'e', 'x', 't', '1', '2', '3', '4', 0};
const char kLobbySession[] = "lobbysession0001";
const char kRoomSession[] = "roomsession00001";
const char kToken[] = "token-0001";
// Others the store knows after reset: a host, a waiting singer, a friend.
const int32_t kOthers[] = {700002, 700003, 700004};

// The most game messages one input may run, and the most bytes of one
// message's fields (what a frame can carry).
constexpr int kMostMessages = 4000;
constexpr size_t kMostFields = 60000;

// A fixed-key frame's pad bytes: the same for every run.
uint32_t padBytes() { return 0x5A5A5A5Au; }

void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, uint16_t(x >> 16));
    put16(v, uint16_t(x));
}

// Which wire tunnel a record's two bits name.
int tunnelOf(uint8_t bits) {
    static const int kTunnels[] = {wk::kAuth, wk::kLobby, wk::kRoom, wk::kChannel};
    return kTunnels[bits & 3];
}

// The frame a server sends for one message on `tunnel`, as the client's key
// state asks for it.
std::vector<uint8_t> frameFor(int tunnel, bool compressed, uint16_t command, uint32_t seq, const uint8_t* fields,
                              size_t n) {
    std::vector<uint8_t> body;
    put16(body, command);
    put32(body, seq);
    body.insert(body.end(), fields, fields + n);
    std::vector<uint8_t> frame;
    if (tunnel == wk::kAuth) {
        put16(frame, uint16_t(body.size() + 4));
        put16(frame, 0);
        frame.insert(frame.end(), body.begin(), body.end());
        return frame;
    }
    wk::Tunnel& t = wk::NetApp::instance().tunnel(tunnel);
    frame.resize(body.size() + 64);
    size_t length = 0;
    if (compressed && tunnel != wk::kChannel) {
        frame.resize(65535);
        length = wk::wrapCompressed(body.data(), body.size(), frame.data(), frame.size());
    } else if (t.tokenLogged && tunnel != wk::kChannel) {
        length = wk::wrapEnciphered(body.data(), body.size(), t.key, frame.data(), frame.size());
    } else {
        length = wk::fixedKeyEncipher(body.data(), body.size(), frame.data() + 3, frame.size() - 3,
                                      wk::fixedKey(tunnel), padBytes);
        if (length) {
            length += 3;
            frame[0] = uint8_t(length >> 8);
            frame[1] = uint8_t(length);
            frame[2] = 0x46;  // not examined by the client
        }
    }
    frame.resize(length <= 65535 ? length : 0);
    return frame;
}

// The wire client's side of a tunnel that went: its key and flag go, as
// when its socket closes.
void tunnelGone(int tunnel) {
    if (tunnel == wk::kLobby || tunnel == wk::kRoom)
        wk::clearSessionKey(tunnel);
}

ResponseBase& response() { return ac::CGameApp::GetInstance().Response(); }
Net::INet& net() { return ac::CLogicNet::GetInstance(); }
int32_t userOf(uint16_t v) { return 700000 + v % 8; }

Net::_tNetSongInfo song(uint16_t v) {
    Net::_tNetSongInfo s;
    s.isPk = v & 1;
    s.songName = "Song";
    return s;
}

// What a record with bit 7 set does: tunnel events as the network thread
// reports them, and the commands of the main program.
const std::function<void(uint16_t)> kActions[] = {
    [](uint16_t) { response().OnConnectAuth(); },
    [](uint16_t) { response().OnConnectLobby(); },
    [](uint16_t) { response().OnConnectRoom(); },
    [](uint16_t) { response().OnConnectChannellist(); },
    [](uint16_t) { response().OnConnectLobbyTimeout(); },
    [](uint16_t) { response().OnConnectRoomTimeout(); },
    [](uint16_t v) { response().OnConnectLobbyError(v); },
    [](uint16_t v) { response().OnConnectRoomError(v); },
    [](uint16_t) { tunnelGone(wk::kAuth), response().OnAuthClose(); },
    [](uint16_t) { tunnelGone(wk::kLobby), response().OnLobbyClose(); },
    [](uint16_t) { tunnelGone(wk::kRoom), response().OnRoomClose(); },
    [](uint16_t) { tunnelGone(wk::kChannel), response().OnChannellistClose(); },
    [](uint16_t v) { tunnelGone(wk::kLobby), response().OnLobbyTunnelError(v); },
    [](uint16_t v) { tunnelGone(wk::kRoom), response().OnRoomTunnelError(v); },
    [](uint16_t) { net().getLobbyList(); },
    [](uint16_t v) { net().loginLobby("127.0.0.1", 9100, v % 4 + 10); },
    [](uint16_t) { net().logoutLobby(); },
    [](uint16_t v) { net().loginRoom("127.0.0.1", 9200, kRoom + v % 3, v & 8 ? "pw" : ""); },
    [](uint16_t) { net().logoutRoom(); },
    [](uint16_t v) { net().chat2User(userOf(v), "hello"); },
    [](uint16_t) { net().chat2Club("club"); },
    [](uint16_t) { net().chat2Room("room"); },
    [](uint16_t) { net().speak2All("all"); },
    [](uint16_t v) { net().speak2Lobby(v, "lobby"); },
    [](uint16_t v) { net().addFriend(userOf(v), 0); },
    [](uint16_t v) { net().replyAddFriend(userOf(v), v & 1); },
    [](uint16_t v) { net().addBlack(userOf(v)); },
    [](uint16_t v) { net().deleteFriend(userOf(v)); },
    [](uint16_t v) { net().deleteBlack(userOf(v)); },
    [](uint16_t v) { net().getMicOrder(song(v)); },
    [](uint16_t) { net().giveupMicOrder(); },
    [](uint16_t v) { net().changeMicOrder(userOf(v), v >> 8); },
    [](uint16_t v) { net().kickMicOrder(userOf(v)); },
    [](uint16_t v) {
        Net::_tNetSingScore score;
        score.values[0] = v;
        net().sendRoomScore(&score);
    },
    [](uint16_t) { net().getVjMic(); },
    [](uint16_t) { net().giveupVjMic(); },
    [](uint16_t) { net().kickVjMic(); },
    [](uint16_t v) { net().inviteToVjMic(userOf(v)); },
    [](uint16_t v) {
        Net::_tNetRoomSwitches s;
        s.getMicSwitch = v & 4 ? 1 : 0;
        s.onMicSwitch = v & 8 ? 1 : 0;
        s.inOutSwitch = 1;
        s.closeSwitch = v & 16 ? 1 : 0;
        s.chatSwitch = 1;
        net().setRoomInfo(kRoom, v & 1 ? "Room B" : "Room A", v & 2, "pw", s);
    },
    [](uint16_t) { net().getRoomMemberList(); },
    [](uint16_t v) { net().setRoomPlayerPermissions(kRoom, userOf(v), 1000 + v % 9); },
    [](uint16_t) { net().getRoomMemberApplyList(); },
    [](uint16_t v) { net().applyRoomMember(v, 0); },
    [](uint16_t v) { net().agreeRoomMemberApply(userOf(v), kRoom); },
    [](uint16_t v) { net().refuseRoomMemberApply(userOf(v), kRoom); },
    [](uint16_t) { net().getRoomBlackList(); },
    [](uint16_t v) { net().addRoomBlackListItem(userOf(v)); },
    [](uint16_t v) { net().deleteRoomBlackListItem(userOf(v)); },
    [](uint16_t) { net().setRoomMsg("notice", "welcome"); },
    [](uint16_t) { net().sendRoomTmpMsg("notice"); },
    [](uint16_t v) { net().getPlayerInfo(userOf(v)); },
    [](uint16_t v) { net().getLobbyServerInfo(v % 4 + 10); },
    [](uint16_t v) { net().getRoomInfo(kRoom + v % 3); },
    [](uint16_t v) { net().kickoutRoom(userOf(v)); },
    [](uint16_t v) { net().crownKickout(userOf(v)); },
    [](uint16_t v) { net().forbidRoomChat(userOf(v)); },
    [](uint16_t v) { net().sendFlower(userOf(v), v >> 8); },
    [](uint16_t v) { net().sendFireworks(v >> 8, 1, 2); },
    [](uint16_t v) { net().sendFreeFlower(userOf(v), 1, 2); },
    [](uint16_t v) { net().applyGetVjMic(userOf(v), v >> 8); },
    [](uint16_t) { net().clearData(); },
    [](uint16_t) { net().getRoomListInGroup(); },
    [](uint16_t) { net().statisticsRoomMember(); },
    [](uint16_t v) {
        std::vector<Net::_tNetGoodsItem> goods(size_t(v % 4));
        for (size_t i = 0; i < goods.size(); ++i)
            goods[i].goodsIdx = int32_t(100 + i), goods[i].number = 1;
        net().buyGoods(goods);
    },
    [](uint16_t v) {
        std::vector<Net::_tNetPresentItem> items(size_t(v % 4));
        net().presentGoods(userOf(v), items);
    },
    [](uint16_t) { net().getBagInfo(0); },
    [](uint16_t v) { net().deleteBagItem(v); },
    [](uint16_t v) { net().useBagItem(v); },
    [](uint16_t) {
        net().createRoom(0, Net::_tNetCreateRoomParam{"New", "", 1, 0, 0});
    },
    [](uint16_t) { net().getRankingListGiftInfo(); },
    [](uint16_t) { net().changeNickname(0, "Nick"); },
    [](uint16_t) { net().showRoomIncome(); },
    [](uint16_t) { net().getRoomIncome(); },
    [](uint16_t) { net().getRoomPanelInfo(); },
    [](uint16_t) { net().getNewUserTask(); },
    [](uint16_t v) { net().submitNewUserTask(v % 8); },
    [](uint16_t v) { net().inviteJoinRoom(userOf(v)); },
    [](uint16_t v) {
        net().replyInviteJoinRoom(0, v & 1 ? Net::InviteAnswer::kRefuse : Net::InviteAnswer::kAccept);
    },
    [](uint16_t) { net().getGiftRecv(0); },
    [](uint16_t) { net().getGiftSend(0); },
    [](uint16_t) { net().getSongInfoList(); },
    [](uint16_t v) { net().kickPlayerByMac(userOf(v)); },
    [](uint16_t v) { net().kickPlayerByIp(userOf(v)); },
    [](uint16_t v) { net().setOnMicTime(v, userOf(v)); },
    [](uint16_t) { net().getOffLineMsg(); },
    [](uint16_t) { net().sendPcData("pc"); },
    [](uint16_t v) { net().sendSongRemnantsTime(v); },
    [](uint16_t v) { net().openPrivateVjMic(v % 3); },
    [](uint16_t) { net().closePrivateVjMic(); },
    [](uint16_t v) { net().kickPrivateVjMic(userOf(v)); },
    [](uint16_t v) { net().lookonPrivateVjMic(userOf(v)); },
    [](uint16_t v) { net().replyLookonPrivateVjMic(userOf(v), v >> 8); },
    [](uint16_t v) { net().exitPrivateVjMic(userOf(v)); },
    [](uint16_t v) {
        net().inviteToPrivateVjMic({userOf(v), userOf(v + 1)});
    },
    [](uint16_t v) { net().replyInviteToPrivateVjMic(userOf(v), v >> 8); },
    [](uint16_t v) {
        net().singerScores(v, {1, 2, 3});
    },
    [](uint16_t v) { net().updateSong(v); },
    [](uint16_t v) { net().changeUserHideInfo(v & 1); },
    [](uint16_t v) { net().changeUserDefaultHideInfo(v & 1); },
    [](uint16_t v) {
        const uint8_t bytes[4] = {1, 2, 3, 4};
        net().sendGameHandle(v, bytes, sizeof bytes);
    },
    [](uint16_t v) { net().setDiceNum(v % 20); },
    [](uint16_t) { net().diceStart(); },
    [](uint16_t) { net().diceOpen(); },
    [](uint16_t v) { net().uploss(uint8_t(v)); },
    [](uint16_t v) { net().getKtvRoomInfo(kRoom + v % 3); },
};
constexpr size_t kActionCount = sizeof kActions / sizeof kActions[0];

// Lets what is queued run, one game message at a time.
void runQueued() {
    ac::CGameMsg& q = ac::CGameMsg::Instance();
    for (int i = 0; i < kMostMessages && q.PendingCount(); ++i)
        q.Update(0);
}

void storeUser(int32_t id, const char* name, int32_t relation) {
    ac::UserRecord u;
    std::memset(&u, 0, sizeof u);
    u.dataState = 2;
    u.locationState = 2;
    u.data.userIdx = id;
    std::strncpy(u.data.nickName, name, sizeof u.data.nickName - 1);
    std::snprintf(u.data.roleRoomText, sizeof u.data.roleRoomText, "%d", kRoom);
    u.lobbyIdx = kLobby;
    u.roomIdx = kRoom;
    u.relation = relation;
    ac::CMngData::GetInstance().SetUser(u);
}

}  // namespace

void setUp(Net::INetListener* listener) {
    // Quiet, unless a reproduction asks for the plug-in's lines.
    const bool verbose = std::getenv("FUZZSESSION_LOG") != nullptr;
    logSetOutputs(logInstance(), verbose ? LOG_TO_CONSOLE : 0);
    ac::SetDebugOutputQuiet(!verbose);
    wk::setFixedKeys(kLobbyFixed, kRoomFixed);
    GetRequestInstance().SetResponseHandle(&response());
    ac::SetListener(listener);
}

void reset() {
    // The plug-in: nothing queued, waiting or parked; the room objects empty.
    runQueued();
    ac::CGameMsg::Instance().Discard();
    ac::CTransactionStore& store = ac::CTransactionStore::GetInstance();
    store.ClearAll();
    store.ClearParked();
    store.ClearQueued();
    ac::ClearRoomObjects();
    // The wire client: no request, pending record or partial frame left; both
    // tunnels token-logged with their session keys.
    wk::discardQueued();
    wk::discardPending();
    for (int t : {wk::kAuth, wk::kLobby, wk::kRoom, wk::kChannel})
        wk::feedTunnel(t, nullptr, 0);
    wk::storeToken(kToken, sizeof kToken - 1);
    wk::setSessionKey(wk::kLobby, kLobbySession, 16);
    wk::setSessionKey(wk::kRoom, kRoomSession, 16);
    wk::setRoomConnectKind(wk::kRoomFull);
    // The store of a session in lobby 11, room 501.
    ac::CMngData& d = ac::CMngData::GetInstance();
    d.Clear();
    d.myUserId = kMe;
    d.lobbyId = kLobby;
    d.roomId = kRoom;
    storeUser(kMe, "Singer", 3);
    storeUser(kOthers[0], "Host", 0);
    storeUser(kOthers[1], "Waiting", 0);
    storeUser(kOthers[2], "Friend", 1);
    ac::RoomRecord room;
    std::memset(&room, 0, sizeof room);
    room.idx = kRoom;
    room.hallid = kLobby;
    std::strcpy(room.name, "Room A");
    room.masterid = kOthers[0];
    room.maxusernum = 100;
    room.chatflag = 1;
    d.SetRoom(room);
    store.authUp = store.lobbyUp = store.roomUp = true;
}

void play(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        const uint8_t op = data[at++];
        if (op & 0x80) {
            if (size - at < 2)
                break;
            const uint16_t value = uint16_t(data[at] << 8 | data[at + 1]);
            at += 2;
            kActions[(op & 0x7F) % kActionCount](value);
            runQueued();
            continue;
        }
        if (size - at < 6)
            break;
        const uint16_t command = uint16_t(data[at] << 8 | data[at + 1]);
        const uint16_t seq = uint16_t(data[at + 2] << 8 | data[at + 3]);
        size_t length = size_t(data[at + 4] << 8 | data[at + 5]);
        at += 6;
        if (length > size - at)
            length = size - at;
        if (length > kMostFields)
            length = kMostFields;
        const int tunnel = tunnelOf(op);
        if (op & 0x08) {
            auto rec = std::make_unique<wk::PendingRecord>();
            rec->kind = static_cast<wk::PendingKind>(seq % 6);
            rec->tunnel = tunnel;
            rec->command = command;
            rec->seq = seq;
            rec->a = seq;
            rec->b = seq + 1;
            rec->c = seq + 2;
            rec->d = seq + 3;
            wk::keepPending(std::move(rec));
        }
        if (tunnel == wk::kRoom)
            wk::setRoomConnectKind(op & 0x10 ? wk::kRoomQuery : wk::kRoomFull);
        const std::vector<uint8_t> frame = frameFor(tunnel, op & 0x04, command, seq, data + at, length);
        at += length;
        const int error = frame.empty() ? 0 : wk::feedTunnel(tunnel, frame.data(), frame.size());
        if (error != 0) {
            // A failed frame closes its tunnel, as the wire client reports.
            tunnelGone(tunnel);
            if (tunnel == wk::kLobby)
                response().OnLobbyTunnelError(error);
            else if (tunnel == wk::kRoom)
                response().OnRoomTunnelError(error);
            else if (tunnel == wk::kAuth)
                response().OnAuthTunnelError(error);
            else
                response().OnChannellistTunnelError(error);
        }
        runQueued();
        for (int s = (op >> 5) & 3; s > 0; --s)
            net().update(1000);
    }
    runQueued();
    wk::discardQueued();
}

}  // namespace fuzzsession
