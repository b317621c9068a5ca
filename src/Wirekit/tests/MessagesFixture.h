// A client against loopback servers for the request and message tests: real
// sockets on 127.0.0.1, the servers of tools/loopserver, and a recording
// ResponseBase.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LoopServer.h"
#include "Messages.h"
#include "Records.h"
#include "RequestBase.h"
#include "RequestTypes.h"
#include "Wire.h"
#include "WireClient.h"

namespace wmtest {

using Bytes = std::vector<uint8_t>;

inline const uint8_t kLobbyFixed[16] = {'F', 'i', 'x', 'e', 'd', 'L', 'o', 'b', 'b', 'y', 'K', 'e', 'y', 0, 0, 0};
inline const uint8_t kRoomFixed[16] = {'F', 'i', 'x', 'e', 'd', 'R', 'o', 'o',
                                       'm', 'K', 'e', 'y', 'T', 'x', 't', 0};
inline const char kLobbySession[] = "lobby-session-16";
inline const char kRoomSession[] = "room-session-key";

// Field bytes worked out by hand: big-endian integers, str = u16 count + bytes.
struct B {
    Bytes v;
    B& u8(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    B& u16(uint16_t x) {
        v.push_back(uint8_t(x >> 8));
        v.push_back(uint8_t(x));
        return *this;
    }
    B& u32(uint32_t x) {
        u16(uint16_t(x >> 16));
        return u16(uint16_t(x));
    }
    B& str(const std::string& s) {
        u16(uint16_t(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
};

inline std::string hex(const Bytes& b) {
    std::string s;
    char t[4];
    for (uint8_t x : b)
        std::snprintf(t, sizeof t, "%02x", x), s += t;
    return s;
}

// Records every call it gets as one line of text.
struct Recorder : ResponseBase {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> events;

    void add(const std::string& e) {
        {
            std::lock_guard<std::mutex> g(m);
            events.push_back(e);
        }
        cv.notify_all();
    }
    template <class... A>
    void rec(const char* name, A... a) {
        std::string s = name;
        ((s += " " + std::to_string(a)), ...);
        add(s);
    }
    bool waitFor(const std::string& e, int ms = wiretest::kEventWaitMs) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::milliseconds(ms),
                           [&] { return std::find(events.begin(), events.end(), e) != events.end(); });
    }
    // Waits until a line starting with `prefix` exists and returns it.
    std::string waitPrefix(const std::string& prefix, int ms = wiretest::kEventWaitMs) {
        std::unique_lock<std::mutex> g(m);
        std::string found;
        cv.wait_for(g, std::chrono::milliseconds(ms), [&] {
            for (auto& e : events)
                if (e.compare(0, prefix.size(), prefix) == 0)
                    return found = e, true;
            return false;
        });
        return found;
    }
    size_t size() {
        std::lock_guard<std::mutex> g(m);
        return events.size();
    }
    std::vector<std::string> since(size_t from) {
        std::lock_guard<std::mutex> g(m);
        return std::vector<std::string>(events.begin() + long(std::min(from, events.size())), events.end());
    }
    static std::string text(const char* t, int len) {
        return t ? "'" + std::string(t, size_t(std::max(len, 0))) + "'" : "null";
    }

    // Tunnel events.
    void OnConnectAuth() override { add("connect auth"); }
    void OnConnectLobby() override { add("connect lobby"); }
    void OnConnectRoom() override { add("connect room"); }
    void OnConnectChannellist() override { add("connect channel"); }
    void OnLobbyTunnelError(int e) override { rec("lobby tunnel error", e); }
    void OnRoomTunnelError(int e) override { rec("room tunnel error", e); }
    void OnAuthTunnelError(int e) override { rec("auth tunnel error", e); }
    void OnChannellistTunnelError(int e) override { rec("channel tunnel error", e); }

    // Authentication and channel list.
    void OnAuth(int ret, int code, const char* token, int len) override {
        add("OnAuth " + std::to_string(ret) + " " + std::to_string(code) + " " + text(token, len));
    }
    void OnGetNewestToken(int ret, int code) override { rec("OnGetNewestToken", ret, code); }
    void OnGetChannellist(int ret, int code, const wk::ChannelList* l, int) override {
        std::string s = "OnGetChannellist " + std::to_string(ret) + " " + std::to_string(code);
        if (l)
            for (int i = 0; i < l->count; ++i) {
                const auto& e = l->entries[i];
                s += " [" + std::to_string(e.sectionid) + " " + std::string(e.sectionname) + " " +
                     std::to_string(e.lobbyid) + " " + e.lobbyname + " " + e.lobbyip_1 + ":" +
                     std::to_string(e.lobbyport_1) + " " + e.lobbyip_2 + "]";
            }
        add(s);
    }
    void OnLoginTimeLimit(int ret, int code, int left, int, int) override {
        rec("OnLoginTimeLimit", ret, code, left);
    }
    void OnGetLobbyOnlineNum(int ret, int code, const wk::OnlineList* l) override {
        std::string s = "OnGetLobbyOnlineNum " + std::to_string(ret) + " " + std::to_string(code);
        for (int i = 0; l && i < l->count; ++i)
            s += " " + std::to_string(l->pairs[i].first) + ":" + std::to_string(l->pairs[i].second);
        add(s);
    }
    void OnLoginLobby(int ret, int code, const wk::UserRecord* u, const wk::LoginLobbyInfo* info, int status,
                      int key) override {
        std::string s = "OnLoginLobby " + std::to_string(ret) + " " + std::to_string(code);
        if (u) {
            s += " idx=" + std::to_string(u->idx) + " nick=" + std::string(u->nick, strnlen(u->nick, 64)) +
                 " list=" + std::to_string(u->listCount) + " singer=" + std::to_string(u->singerlevel) + "/" +
                 std::to_string(u->singer_expvalue) + " wealth=" + std::to_string(u->wealthlevel) + "/" +
                 std::to_string(u->wealth_expvalue) + " flowers=" + std::to_string(u->recv_flower_count) +
                 " friends=" + std::to_string(u->friendCount);
            if (u->friendCount > 0)
                s += " f0=" + std::to_string(u->friends[0].value1);
        }
        if (info)
            s += " value=" + std::to_string(info->value) + " extra=" + std::to_string(info->extra1) + "," +
                 std::to_string(info->extra2);
        s += " status=" + std::to_string(status) + " key=" + std::to_string(key);
        add(s);
    }

    // Lobby.
    void OnGetUserInfo(int ret, int code, const wk::UserRecord* u) override {
        rec("OnGetUserInfo", ret, code, u ? u->idx : -99, u ? int(u->listCount) : -1,
            u ? int(u->wealthlevel) : -1);
    }
    void OnChatMessage(int ret, int idx, const char* t, int len, int value) override {
        add("OnChatMessage " + std::to_string(ret) + " " + std::to_string(idx) + " " + text(t, len) + " " +
            std::to_string(value));
    }
    void OnAddFriend(int ret, int code, int value) override { rec("OnAddFriend", ret, code, value); }
    void OnAddBlack(int ret, int code, int key) override { rec("OnAddBlack", ret, code, key); }
    void OnGetFriendList(int ret, int code, const wk::IdList* l) override {
        std::string s = "OnGetFriendList " + std::to_string(ret) + " " + std::to_string(code);
        for (int i = 0; l && i < l->count; ++i)
            s += " " + std::to_string(l->entries[i].idx);
        add(s);
    }
    void OnGetRoomListEx(int ret, const wk::RoomListEx* l) override {
        rec("OnGetRoomListEx", ret, l ? l->count : -1);
    }
    void OnItemNotice(int id) override { rec("OnItemNotice", id); }
    void OnLobbyRoomIdxNotice(int id) override { rec("OnLobbyRoomIdxNotice", id); }
    void OnRoomDeleted(int id) override { rec("OnRoomDeleted", id); }
    void OnSystemBroadcast(int b, const char* t, int len) override {
        add("OnSystemBroadcast " + std::to_string(b) + " " + text(t, len));
    }
    void OnSystemAnnouncement(const char* t, int len, bool once, int interval) override {
        add("OnSystemAnnouncement " + text(t, len) + " " + std::to_string(once) + " " + std::to_string(interval));
    }
    void OnBuyPack(int ret, int code, int gold, int silver, const short* seconds, const int* firsts, int groups,
                   const char* day) override {
        std::string s = "OnBuyPack " + std::to_string(ret) + " " + std::to_string(code) + " " +
                        std::to_string(gold) + " " + std::to_string(silver) + " groups=" + std::to_string(groups);
        for (int i = 0; i < groups; ++i)
            s += " [" + std::to_string(firsts[i]) + "," + std::to_string(seconds[i]) + "]";
        s += day ? std::string(" ") + day : " null";
        add(s);
    }
    void OnGetClubInfo(int ret, int code, const wk::ClubInfo* c, int key) override {
        add("OnGetClubInfo " + std::to_string(ret) + " " + std::to_string(code) + " " + c->column0 + " " +
            std::to_string(c->column1) + " " + c->column2 + " " + std::to_string(c->column5) + " " + c->column7 +
            " key=" + std::to_string(key));
    }
    void OnGetPack(int ret, int code, const wk::PackList* l, int send, int all) override {
        std::string s = "OnGetPack " + std::to_string(ret) + " " + std::to_string(code) + " " +
                        std::to_string(send) + " " + std::to_string(all);
        for (int i = 0; i < send; ++i)
            s += " " + std::to_string(l[i].globalid) + "/" + std::to_string(l[i].count);
        add(s);
    }
    void OnGetAvServerList(const wk::AvServerEntry* l, int n) override {
        std::string s = "OnGetAvServerList";
        for (int i = 0; i < n; ++i)
            s += " " + std::string(l[i].address) + ":" + std::to_string(l[i].port);
        add(s);
    }

    void OnRelationNotice33(int r, const wk::RelationNotice* n) override {
        rec("OnRelationNotice33", r, n->idx, int(n->relation), n->lobbyid, n->value);
    }
    void OnChangeNickName(int ret, int code, const char* t, int len) override {
        add("OnChangeNickName " + std::to_string(ret) + " " + std::to_string(code) + " " + text(t, len));
    }
    void OnServerAddressNotice(const char* ip, int port) override {
        add("OnServerAddressNotice " + std::string(ip) + " " + std::to_string(port));
    }
    void OnLobbyEvent108(const wk::Lobby108First* first, const wk::Lobby108Entry* l, int n) override {
        std::string s = "OnLobbyEvent108 " + std::string(first->text) + " " + std::to_string(n);
        for (int i = 0; i < n; ++i)
            s += std::string(" ") + l[i].text;
        add(s);
    }
    void OnUserHideChanged(int idx, int hide, int enter) override { rec("OnUserHideChanged", idx, hide, enter); }
    void OnGetRoomSimpleInfo(int ret, int code, const wk::RoomSimpleList* l) override {
        std::string s = "OnGetRoomSimpleInfo " + std::to_string(ret) + " " + std::to_string(code);
        for (int i = 0; i < l->count; ++i)
            s += " " + std::to_string(l->entries[i].roomid) + "/" + l->entries[i].roomname + "/" +
                 std::to_string(l->entries[i].clientnum) + "/" + std::to_string(l->entries[i].value4);
        add(s);
    }
    void OnGetRoomSortInGroup(int group, int n, const wk::RoomSortList* l) override {
        std::string s = "OnGetRoomSortInGroup " + std::to_string(group) + " " + std::to_string(n);
        for (int i = 0; i < n; ++i)
            s += " " + std::to_string(l[i].idx) + ":" + std::to_string(l[i].sort);
        add(s);
    }
    void OnKtvGetUserNum(int room, int users, int vj) override { rec("OnKtvGetUserNum", room, users, vj); }
    void OnBuyPackForOther(int ret, int code, int idx, int gold, int silver) override {
        rec("OnBuyPackForOther", ret, code, idx, gold, silver);
    }
    void OnPackReceived(int player, int global, int goods, const char* day, const char* msg) override {
        add("OnPackReceived " + std::to_string(player) + " " + std::to_string(global) + " " +
            std::to_string(goods) + " " + day + " " + msg);
    }
    void OnGetOffLineMsg(int n, const wk::OfflineMessage* l) override {
        std::string s = "OnGetOffLineMsg " + std::to_string(n);
        for (int i = 0; i < n; ++i)
            s += " " + std::to_string(l[i].player_id) + "/" + l[i].buy_day + "/" + l[i].buy_msg;
        add(s);
    }
    void OnLevelExp(int exp, int level) override { rec("OnLevelExp", exp, level); }
    void OnTaskStep(int ret, int code, int a, int b, int c, int d) override {
        rec("OnTaskStep", ret, code, a, b, c, d);
    }
    void OnTaskGift(int ret, int code, int item, int object, const char* time) override {
        add("OnTaskGift " + std::to_string(ret) + " " + std::to_string(code) + " " + std::to_string(item) + " " +
            std::to_string(object) + " " + (time ? time : "null"));
    }
    void OnGetUserSeel(int user, int gift) override { rec("OnGetUserSeel", user, gift); }
    void OnLobbyResult95(int code) override { rec("OnLobbyResult95", code); }
    void OnLobbyEvent54B(int r, int number, const char* t, int value) override {
        add("OnLobbyEvent54B " + std::to_string(r) + " " + std::to_string(number) + " " + t + " " +
            std::to_string(value));
    }

    // Room.
    void OnConfirmToken(int ret, int code) override { rec("OnConfirmToken", ret, code); }
    void OnEnterRoom(int ret, int code, const wk::EnterRoomResult* r, int key) override {
        rec("OnEnterRoom", ret, code, r ? int(r->ret) : -1, r ? int(r->identity) : -1, key);
    }
    void OnGetRoomAllInfomation(int ret, int code, const wk::RoomAllInfo* r, int) override {
        std::string s = "OnGetRoomAllInfomation " + std::to_string(ret) + " " + std::to_string(code) + " users";
        for (int i = 0; i < r->userCount; ++i)
            s += " " + std::to_string(r->users[i]);
        s += " mics";
        for (int i = 0; i < r->micCount; ++i)
            s += " " + std::to_string(r->mics[i].idx) + "/" + r->mics[i].name;
        s += " vj " + std::to_string(r->vjIdx) + " current " + std::to_string(r->current->idx) + "/" +
             r->current->name + " state " + std::to_string(r->current->state) + " managers";
        for (int i = 0; i < r->managerCount; ++i)
            s += " " + std::to_string(r->managers[i].idx) + ":" + std::to_string(r->managers[i].identity);
        s += std::string(" text ") + r->text + " telcom";
        for (int i = 0; i < r->addresses.telcom.count; ++i)
            s += std::string(" ") + r->addresses.telcom.entries[i];
        s += ":" + std::to_string(r->addresses.telcomPort) + " netcom";
        for (int i = 0; i < r->addresses.netcom.count; ++i)
            s += std::string(" ") + r->addresses.netcom.entries[i];
        s += ":" + std::to_string(r->addresses.netcomPort);
        add(s);
    }
    void OnGetWaitMicList(int count, const int* list) override {
        std::string s = "OnGetWaitMicList " + std::to_string(count);
        for (int i = 0; i < count; ++i)
            s += " " + std::to_string(list[i]);
        add(s);
    }
    void OnRoomPlayerLeave(int ret, int idx) override { rec("OnRoomPlayerLeave", ret, idx); }
    void OnDiceStart(int n, const char* d) override {
        std::string s = "OnDiceStart " + std::to_string(n);
        for (int i = 0; i < n; ++i)
            s += " " + std::to_string(int(d[i]));
        add(s);
    }
    void OnSetRoomSwitch(int ret, int status, int flag, int key) override {
        rec("OnSetRoomSwitch", ret, status, flag, key);
    }
    void OnApplyRoomMember(int ret, int code, int key) override { rec("OnApplyRoomMember", ret, code, key); }
    void OnSendFlower(int ret, int code, int r, int item, int count, int gold, int silver) override {
        rec("OnSendFlower", ret, code, r, item, count, gold, silver);
    }
    void OnShowRoomGetIncome(const wk::IncomeRow* rows, int n) override {
        std::string s = "OnShowRoomGetIncome " + std::to_string(n);
        for (int i = 0; i < n; ++i)
            s += " " + std::to_string(rows[i].income);
        add(s);
    }
    void OnClosePrivateMic(int e, int idx, int bidx) override { rec("OnClosePrivateMic", e, idx, bidx); }
    void OnRequestWatchPrivateMic(int idx, int type, int pos, int room) override {
        rec("OnRequestWatchPrivateMic", idx, type, pos, room);
    }
    void OnResponseWatchPrivateMicReject(int idx) override { rec("OnResponseWatchPrivateMicReject", idx); }
    void OnGetRoomPanelInfo(int ret, int code, const wk::RoomPanelInfo* p) override {
        add("OnGetRoomPanelInfo " + std::to_string(ret) + " " + std::to_string(code) + " " + std::string(p->name) +
            " pwd=" + p->pwd + " chat=" + std::to_string(p->chatflag) +
            " private=" + std::to_string(p->privatemicflag));
    }
    void OnRoomPublicChat(int ret, int code, int idx, const char* t, int len, int value) override {
        add("OnRoomPublicChat " + std::to_string(ret) + " " + std::to_string(code) + " " + std::to_string(idx) +
            " " + text(t, len) + " " + std::to_string(value));
    }
    // Room users, microphones, chat and games.
    void OnRoomPlayerEnter(int ret, const wk::RoomPlayerEnter* p) override {
        rec("OnRoomPlayerEnter", ret, p->idx, int(p->identity));
    }
    void OnCancelWaitMicNotice(int ret, int op, int bop) override { rec("OnCancelWaitMicNotice", ret, op, bop); }
    void OnCancelWaitMicPKNotice(int ret, int idx, int bop) override {
        rec("OnCancelWaitMicPKNotice", ret, idx, bop);
    }
    void OnKickSomeOneNotice(int idx, int second) override { rec("OnKickSomeOneNotice", idx, second); }
    void OnWaitMicPKAdded(int ret, const wk::PkMicInfo* e) override {
        rec("OnWaitMicPKAdded", ret, e->idx, e->musicid, e->bk, e->pkidx, e->pkmusicid, e->pkbk, int(e->level));
    }
    void OnUpWaitMicNotice(int ret, const wk::MicMove* mv) override {
        rec("OnUpWaitMicNotice", ret, mv->tag, mv->idx, int(mv->flag));
    }
    void OnOnMic(int ret, const wk::OnMicInfo* e) override {
        add("OnOnMic " + std::to_string(ret) + " " + std::to_string(e->idx) + " " + std::to_string(e->pkidx) +
            " " + std::to_string(e->pkbk) + " " + std::to_string(e->level) + " " + e->name + " " +
            std::to_string(e->type));
    }
    void OnRoomNoticeMessage(int r, const char* t, int len) override {
        add("OnRoomNoticeMessage " + std::to_string(r) + " " + text(t, len));
    }
    void OnRoomScoreResult(int idx, int r, int exp, const char* t, int len) override {
        add("OnRoomScoreResult " + std::to_string(idx) + " " + std::to_string(r) + " " + std::to_string(exp) +
            " " + text(t, len));
    }
    void OnAvServerAddress(const wk::AvServerAddress* a) override {
        std::string s = "OnAvServerAddress";
        for (int i = 0; i < a->telcom.count; ++i)
            s += std::string(" ") + a->telcom.entries[i];
        s += ":" + std::to_string(a->telcomPort);
        for (int i = 0; i < a->netcom.count; ++i)
            s += std::string(" ") + a->netcom.entries[i];
        add(s + ":" + std::to_string(a->netcomPort));
    }
    void OnTopMusicScore(int songs, int score, const char* t, int len) override {
        add("OnTopMusicScore " + std::to_string(songs) + " " + std::to_string(score) + " " + text(t, len));
    }
    void OnDiceNotice(int idx, int n, const char* d) override {
        std::string s = "OnDiceNotice " + std::to_string(idx) + " " + std::to_string(n);
        for (int i = 0; i < n; ++i)
            s += " " + std::to_string(int(d[i]));
        add(s);
    }
    void OnGetKtvRoomInfo(int value, const char* t, int len, int flag) override {
        add("OnGetKtvRoomInfo " + std::to_string(value) + " " + text(t, len) + " " + std::to_string(flag));
    }
    void OnUpLossNotice(int idx, int loss) override { rec("OnUpLossNotice", idx, loss); }
    void OnRecvPcData(int value, const char* t, int len) override {
        add("OnRecvPcData " + std::to_string(value) + " " + text(t, len));
    }

    // Room management, settings, gifts and private microphones.
    void OnAuditAddApplyNotice(int idx, int ret) override { rec("OnAuditAddApplyNotice", idx, ret); }
    void OnSetRoomPesideAssistantNotice(int r, int idx, int v) override {
        rec("OnSetRoomPesideAssistantNotice", r, idx, v);
    }
    void OnSetRoomMemberNotice(int r, int idx, int v) override { rec("OnSetRoomMemberNotice", r, idx, v); }
    void OnForbidSomeOneNotice(int r, const wk::IdxFlag* f) override {
        rec("OnForbidSomeOneNotice", r, f->idx, int(f->flag));
    }
    void OnAddDelBlack(int ret, int code, int idx, int type) override {
        rec("OnAddDelBlack", ret, code, idx, type);
    }
    void OnRoomManagerNotice(int r, const wk::RoomManagerNotice* n) override {
        rec("OnRoomManagerNotice", r, n->idx, int(n->flag), int(n->identity));
    }
    void OnFlowerNotice(int r, const wk::FlowerNotice* n) override {
        rec("OnFlowerNotice", r, n->s_idx, n->r_idx, n->cate_idx, n->number, n->leavings, n->value, n->once_num);
    }
    void OnSetRoomPasswordNotice(int r, int idx, int flag) override {
        rec("OnSetRoomPasswordNotice", r, idx, flag);
    }
    void OnSetRoomSwitchNotice(int st, int idx, int flag) override { rec("OnSetRoomSwitchNotice", st, idx, flag); }
    void OnModifyRoomNameNotice(int st, int room, const char* name, int len) override {
        add("OnModifyRoomNameNotice " + std::to_string(st) + " " + std::to_string(room) + " " + text(name, len));
    }
    void OnVipLevel(int idx, int level, int vip) override { rec("OnVipLevel", idx, level, vip); }
    void OnGoldSilverChanged(int gold, int silver) override { rec("OnGoldSilverChanged", gold, silver); }
    void OnSendFireworks(int ret, int code, int cate, int number, int gold, int silver) override {
        rec("OnSendFireworks", ret, code, cate, number, gold, silver);
    }
    void OnLotteryNotice(int idx, int cate, int lotte) override { rec("OnLotteryNotice", idx, cate, lotte); }
    void OnInviteJoinRoom(int seq, int ret, int code) override { rec("OnInviteJoinRoom", seq, ret, code); }
    void OnGetGiftSend(int n, const wk::GiftRow* rows) override {
        std::string s = "OnGetGiftSend " + std::to_string(n);
        for (int i = 0; i < n; ++i)
            s += " " + std::to_string(rows[i].idx) + "/" + std::to_string(rows[i].giftid) + "/" +
                 std::to_string(rows[i].giftcount);
        add(s);
    }
    void OnPrivateMicOpenNotice(int idx, int type) override { rec("OnPrivateMicOpenNotice", idx, type); }
    void OnInviteWatchPrivateMic() override { add("OnInviteWatchPrivateMic"); }
    void OnInviteWatchPrivateMicError(int e, int idx, int bidx) override {
        rec("OnInviteWatchPrivateMicError", e, idx, bidx);
    }
    void OnResponseInviteWatchPrivateMicReject(int idx) override {
        rec("OnResponseInviteWatchPrivateMicReject", idx);
    }
    void OnResponseInviteWatchPrivateMicError(int e, int idx, int bidx) override {
        rec("OnResponseInviteWatchPrivateMicError", e, idx, bidx);
    }
    void OnPrivateMicWatchNotice(int idx, int type, int pos, int room) override {
        rec("OnPrivateMicWatchNotice", idx, type, pos, room);
    }
    void OnCrownKickoutSomeOne(int ret, int use, int total, int idx) override {
        rec("OnCrownKickoutSomeOne", ret, use, total, idx);
    }
    void OnSetRoomPeside(int ret, int code, int idx, int key) override {
        rec("OnSetRoomPeside", ret, code, idx, key);
    }
    void OnGetRoomApplyList(int ret, int code, const wk::RoomMemberListHeader* h, int key) override {
        std::string s = "OnGetRoomApplyList " + std::to_string(ret) + " " + std::to_string(code);
        for (int i = 0; i < h->count; ++i)
            s += " [" + std::to_string(h->applies[i].value1) + " " + std::to_string(h->applies[i].value2) + " " +
                 std::to_string(h->applies[i].value3) + " " + h->applies[i].time + "]";
        add(s + " key=" + std::to_string(key));
    }
    void OnGetRoomBlackList(int ret, int code, const wk::RoomMemberListHeader* h, int key) override {
        std::string s = "OnGetRoomBlackList " + std::to_string(ret) + " " + std::to_string(code);
        for (int i = 0; i < h->count; ++i)
            s += " " + std::to_string(h->ids[i]);
        add(s + " key=" + std::to_string(key));
    }
    void OnGetRoomMemberList(int ret, int code, const wk::RoomMemberListHeader* h, int key) override {
        std::string s = "OnGetRoomMemberList " + std::to_string(ret) + " " + std::to_string(code);
        for (int i = 0; i < h->count; ++i)
            s += " " + std::to_string(h->members[i].idx);
        add(s + " key=" + std::to_string(key));
    }
    void OnExitRoomMember(int ret, int code) override { rec("OnExitRoomMember", ret, code); }
    void OnWaitMicAdded(int ret, const wk::WaitMicInfo* e) override {
        add("OnWaitMicAdded " + std::to_string(ret) + " " + std::to_string(e->idx) + " " +
            std::to_string(e->musicid) + " " + std::to_string(e->bk) + " " + std::to_string(e->level) + " " +
            e->name + " " + std::to_string(e->type));
    }
};

class Client : public wiretest::WireClient<Recorder> {
protected:
    Client() : WireClient(kLobbyFixed, kRoomFixed) {}

    // Authenticates with the account and keeps the token.
    loop::Server& authenticate() {
        loop::Scenario s;
        loop::addAuth(s, account);
        loop::Server& a = server(loop::Role::Auth, std::move(s));
        EXPECT_EQ(rb().ConnectAuth("127.0.0.1", short(a.port()), 5), 0);
        EXPECT_TRUE(rec.waitFor("connect auth"));
        EXPECT_EQ(rb().IdPassAuth(account.id.c_str(), account.password.c_str()), 0);
        EXPECT_TRUE(rec.waitFor("OnAuth 0 1000 '" + account.token + "'"));
        return a;
    }
    // Connects the lobby tunnel and logs in with the stored token.
    loop::Server& loginLobby(const std::string& expectedToken,
                             const std::function<void(loop::Scenario&)>& extra = {}) {
        loop::Scenario s;
        loop::addLobby(s, expectedToken, kLobbySession, user, channels);
        if (extra)
            extra(s);
        loop::Server& l = server(loop::Role::Lobby, std::move(s));
        EXPECT_EQ(rb().ConnectLobby("127.0.0.1", short(l.port()), 5), 0);
        EXPECT_TRUE(rec.waitFor("connect lobby"));
        EXPECT_EQ(rb().LoginLobby("00-11-22-33-44-55"), 0);
        EXPECT_FALSE(rec.waitPrefix("OnLoginLobby").empty());
        return l;
    }
    // Connects a full room tunnel and confirms the token.
    loop::Server& confirmRoom(const std::function<void(loop::Scenario&)>& extra = {}) {
        loop::Scenario s;
        loop::addRoom(s, account.token, kRoomSession, room);
        if (extra)
            extra(s);
        loop::Server& r = server(loop::Role::Room, std::move(s));
        EXPECT_EQ(rb().ConnectRoom("127.0.0.1", short(r.port()), 99, 5), 0);
        EXPECT_TRUE(rec.waitFor("connect room"));
        EXPECT_EQ(rb().ConfirmToken(), 0);
        EXPECT_TRUE(rec.waitFor("OnConfirmToken 0 3000"));
        return r;
    }

    loop::Account account;
    loop::LobbyUser user;
    std::vector<loop::Channel> channels{loop::Channel{}};
    loop::Room room;
};

}  // namespace wmtest
