// Lobby handlers of the session road: tunnel events, the authentication
// reply, the lobby login reply, the lobby list and the lobby figures.
#include "Access.h"
#include "DataManage.h"
#include "GameApp.h"
#include "HandlerTable.h"
#include "MngStr.h"
#include "Net/MngRequest.h"
#include "NetRecords.h"
#include "NetThings_Rest.h"
#include "Steps.h"
#include "UI/LoginFlow.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ac {

namespace {

// The reply being handled: the woken step's reply, else the step's own block.

int32_t ReadInt(CParamManage* p) { return p ? p->ReadInt() : 0; }

template <size_t N>
void CopyField(char (&out)[N], const char* in, size_t inSize) {
    std::memset(out, 0, N);
    std::memcpy(out, in, strnlen(in, std::min(inSize, N - 1)));
}

// ---- tunnel events (kinds 1, 3, 5): {i32 event code, i32 detail} ----

void AuthTunnelEvent(CBaseTransaction& v, CParamManage*) {
    const int32_t code = ReadInt(Reply(v));
    Store().authUp = code == 0;
    if (code != 0 || v.GetState() == kStepWoken)
        return;
    // Connected without a command waiting (the periodic re-authentication).
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    if (!t)
        return;
    CTransactionAdd::AddCallStep(t, &CMngRequest::Auth, View::Request, nullptr);
    Store().Submit(t);
}

void LobbyTunnelEvent(CBaseTransaction& v, CParamManage*) { Store().lobbyUp = ReadInt(Reply(v)) == 0; }

void RoomTunnelEvent(CBaseTransaction& v, CParamManage*) { Store().roomUp = ReadInt(Reply(v)) == 0; }

// ---- authentication reply (kind 9): {i32 result} ----

void RecvAuth(CBaseTransaction& v, CParamManage*) {
    const int32_t ret = ReadInt(Reply(v));
    LOG_AT(LOG_INFO, "get token with ret=%d", ret);
    if (ret != 0) {
        v.SetResult(ret);
    } else {
        D().authCountdown = 5;
        if (v.GetState() != kStepWoken) {
            LOG_AT(LOG_INFO, "auto auth successful");
            v.PopStep();
            v.PushCall(&TokenReport, View::Listener, nullptr);
        }
    }
    GetRequestInstance().DisConnectAuth();
    Store().PushConnEvent(8, 101, 10, true);
}

// ---- lobby login reply (kind 16) ----

// The server's user block, field by field into the store's 868-byte layout.
void UserDataFromWire(const wk::UserRecord& in, UserData& out) {
    std::memset(&out, 0, sizeof(out));
    out.leading = in.ret;
    out.userIdx = in.idx;
    CopyField(out.userText, in.text2, sizeof(in.text2));
    CopyField(out.nickName, in.nick, sizeof(in.nick));
    CopyField(out.province, in.text4, sizeof(in.text4));
    CopyField(out.city, in.text5, sizeof(in.text5));
    CopyField(out.sexText, in.text6, sizeof(in.text6));
    CopyField(out.ageText, in.text7, sizeof(in.text7));
    out.vipLevel = in.value8;
    CopyField(out.userText2, in.text15, sizeof(in.text15));
    out.userByte1 = static_cast<int8_t>(in.byte9);
    CopyField(out.userText3, in.text10, sizeof(in.text10));
    std::memcpy(out.roleRoomText, in.text11, sizeof(out.roleRoomText));
    std::memcpy(out.roleCodeText, in.text12, sizeof(out.roleCodeText));
    std::memcpy(out.roleRoomName, in.text13, sizeof(out.roleRoomName));
    out.userByte = static_cast<int8_t>(in.byte14);
    out.dataShort1 = static_cast<int16_t>(in.singerlevel);
    out.dataInt1 = in.singer_expvalue;
    out.dataShort2 = static_cast<int16_t>(in.wealthlevel);
    out.dataInt2 = in.wealth_expvalue;
    CopyField(out.pathText1, in.text17, sizeof(in.text17));
    out.flowerCount = in.value18;
    out.songCount = in.value19;
    CopyField(out.topSongName, in.text20, sizeof(in.text20));
    out.dataInt5 = in.value21;
    out.topScore = in.recv_flower_count;
}

void RecvTokenAuth4Lobby(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    const int32_t ret = ReadInt(r);
    LOG_AT(LOG_INFO, "RecvTokenAuth4Lobby:%d", ret);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    if (!r)
        return;
    wk::UserRecord user{};
    r->Read(&user, sizeof(user), 1);
    std::vector<uint16_t> parts;
    int32_t count = r->ReadInt();
    if (count > 0) {
        count = std::min<int32_t>(count, 76);
        if (r->Capacity())
            count = std::min<int32_t>(count, static_cast<int32_t>(r->Left() / 2));
        for (int32_t i = 0; i < count; ++i)
            parts.push_back(r->ReadShort());
    }
    wk::LoginLobbyInfo extra{};
    r->Read(&extra, sizeof(extra), 1);
    std::vector<wk::FriendEntry> bases;
    int32_t n = r->ReadInt();
    if (n > 0 && r->Capacity())
        n = std::min<int32_t>(n, static_cast<int32_t>(r->Left() / sizeof(wk::FriendEntry)));
    for (int32_t i = 0; i < n; ++i) {
        wk::FriendEntry e{};
        r->Read(&e, sizeof(e), 1);
        bases.push_back(e);
    }
    const int32_t groupVersion = r->ReadInt();
    const int32_t rightsVersion = r->ReadInt();
    const uint8_t hidden = r->ReadByte();

    CMngData& d = D();
    d.myUserId = user.idx;
    UserRecord me;
    d.GetUserOrEmpty(me, d.myUserId);
    me.lobbyIdx = 0;
    me.roomIdx = 0;
    me.extraShort = static_cast<int16_t>(extra.value);
    me.hideOnEnter = hidden;
    me.hidden = hidden;
    me.relation = kRelMe;
    me.locationState = 2;
    me.extraFlag = extra.extra1;
    me.extraLast = extra.extra2;
    UserData data;
    UserDataFromWire(user, data);
    d.SetUserData(me, data, static_cast<int8_t>(user.listValue), static_cast<uint8_t>(parts.size()),
                  parts.empty() ? nullptr : parts.data());
    LOG_AT(LOG_INFO, "got my info(idx:%d,adult:%d)", d.myUserId, me.extraShort);

    for (const wk::FriendEntry& e : bases) {
        RoomRecord room;
        d.GetRoomOrEmpty(room, e.value1);
        room.idx = e.value1;
        CopyField(room.ip, e.text1, sizeof(e.text1));
        room.port = e.value2;
        room.state = e.value3;
        CopyField(room.ip2, e.text2, sizeof(e.text2));
        d.SetRoom(room);
        LOG_AT(LOG_TRACE, "CRoom::SetBaseData");
    }
    LobbyEntry lobby;
    if (d.GetLobby(lobby, d.lobbyId))
        d.SetLobbyGroupVersion(d.lobbyId, static_cast<uint16_t>(groupVersion));
    d.loginValue = rightsVersion;
}

// ---- lobby list (kind 12) ----

void RecvChannelList(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    const int32_t ret = ReadInt(r);
    if (ret == 2006) {
        D().loginTimeLimit = ReadInt(r);
        v.SetResult(2006);
        return;
    }
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    if (!r)
        return;
    int32_t n = r->ReadInt();
    if (n > 0 && r->Capacity())
        n = std::min<int32_t>(n, static_cast<int32_t>(r->Left() / sizeof(wk::ChannelEntry)));
    for (int32_t i = 0; i < n; ++i) {
        wk::ChannelEntry e{};
        r->Read(&e, sizeof(e), 1);
        LobbyEntry lobby;
        std::memset(&lobby, 0, sizeof(lobby));
        D().GetLobby(lobby, e.lobbyid);  // keeps what the online numbers stored
        lobby.lobbyIdx = e.lobbyid;
        CopyField(lobby.name, e.lobbyname, sizeof(e.lobbyname));
        CopyField(lobby.address, e.lobbyip_1, sizeof(e.lobbyip_1));
        lobby.port = e.lobbyport_1;
        D().SetLobby(lobby);
    }
}

// ---- lobby online numbers (kind 13) ----

void RecvLobbyOnlineNum(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    const int32_t ret = ReadInt(r);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    if (!r)
        return;
    int32_t n = r->ReadInt();
    if (n > 0 && r->Capacity())
        n = std::min<int32_t>(n, static_cast<int32_t>(r->Left() / 8));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = r->ReadInt();
        const int32_t users = r->ReadInt();
        LobbyEntry lobby;
        std::memset(&lobby, 0, sizeof(lobby));
        if (!D().GetLobby(lobby, id))
            lobby.lobbyIdx = id;
        lobby.userCount = users;
        D().SetLobby(lobby);
    }
}

// ---- online time (kind 51): {i32 user, i32 day time, i32 online time} ----

void RecvOnlineTime(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    const int32_t user = ReadInt(r);
    const int32_t day = ReadInt(r);
    const int32_t online = ReadInt(r);
    if (user != D().myUserId)
        return;
    D().dayTime = day;
    D().onlineTime = online;
}

// ---- room token reply (kind 73) ----

void RecvConfirmToken(CBaseTransaction& v, CParamManage*) {
    const int32_t ret = ReadInt(Reply(v));
    if (ret != 0)
        v.SetResult(ret);
}

// ---- user-information refresh notice ----

void RefreshUserInfoNotice(CBaseTransaction&, CParamManage* p) {
    const int32_t value = ReadInt(p);
    if (Net::INetListener* l = GetListener())
        l->refreshUserInfo(value);
}

// ---- A/V servers and the addresses the lobby announces ----

// Kind 64: 22-byte entries {address, port}.
void RecvAvServerList(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    CMngData& d = D();
    d.speedTestServers.clear();
    if (!r)
        return;
    int32_t n = r->ReadInt();
    if (n > 0 && r->Capacity())
        n = std::min<int32_t>(n, static_cast<int32_t>(r->Left() / sizeof(wk::AvServerEntry)));
    for (int32_t i = 0; i < n; ++i) {
        wk::AvServerEntry e{};
        r->Read(&e, sizeof(e), 1);
        e.address[sizeof(e.address) - 1] = 0;
        d.speedTestServers.push_back(e);
    }
}

void AvServerListChanged(CBaseTransaction&, CParamManage*) {
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::GetAvServerList, View::Request)
                             .wait(GetHandler(HandlerId::OnGetAvServerList), View::Net, kReplyAvServerList)
                             .call(&rest::SpeedTestAvServers, View::Listener)
                             .build();
    if (t)
        Store().Submit(t);
}

void AvConfigReport(CBaseTransaction&, CParamManage* p) {
    uint32_t size = 0;
    const char* config = p ? p->ReadString(&size) : nullptr;
    const int32_t n = config ? static_cast<int32_t>(strnlen(config, size)) : 0;
    if (Net::INetListener* l = GetListener())
        l->updateAvConfig(config ? config : "", n);
}

// Kind 17: 24-byte entries {room id, third address}.
void RecvMobileIP(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    int32_t n = r ? r->ReadInt() : 0;
    if (n > 0 && r->Capacity())
        n = std::min<int32_t>(n, static_cast<int32_t>(r->Left() / sizeof(wk::Lobby107Entry)));
    LOG_AT(LOG_INFO, "RecvMobileIP:%d", std::max(0, n));
    for (int32_t i = 0; i < n; ++i) {
        wk::Lobby107Entry e{};
        r->Read(&e, sizeof(e), 1);
        RoomRecord room;
        D().GetRoomOrEmpty(room, e.value);
        CopyField(room.mobileIp, e.text, sizeof(e.text));
        D().SetRoom(room);
        LOG_AT(LOG_TRACE, "CRoom::SetBaseData ip_3 only.");
    }
}

// Two record arrays of 50-byte texts: the lobby domain, the token domains.
void DomainReport(CBaseTransaction&, CParamManage* p) {
    auto list = [p](std::vector<char>& out) {
        int32_t n = p ? p->ReadInt() : 0;
        if (n > 0 && p->Capacity())
            n = std::min<int32_t>(n, static_cast<int32_t>(p->Left() / 50));
        n = std::max(0, n);
        out.assign(static_cast<size_t>(n) * 50 + 1, 0);
        if (n)
            p->Read(out.data(), 50, static_cast<uint32_t>(n));
        return n;
    };
    std::vector<char> lobbyDomains, tokenDomains;
    const int32_t lobbyCount = list(lobbyDomains);
    const int32_t tokenCount = list(tokenDomains);
    LOG_AT(LOG_INFO, "RecvDomain:Lobby Domain Count[%d],Token Domain Count[%d]", lobbyCount, tokenCount);
    if (Net::INetListener* l = GetListener())
        l->onRecvDomain(lobbyDomains.data(), tokenDomains.data(), 50, tokenCount);
}

void ServerAddressReport(CBaseTransaction&, CParamManage* p) {
    const uint16_t port = p ? p->ReadShort() : 0;
    uint32_t size = 0;
    const char* text = p ? p->ReadString(&size) : nullptr;
    const std::string address = text ? std::string(text, strnlen(text, size)) : std::string();
    if (Net::INetListener* l = GetListener())
        l->uploadLogRecord(address, port);
}

HandlerRegistrar g_h17(HandlerId::OnGetAvServerList, &RecvAvServerList);
HandlerRegistrar g_h18(HandlerId::OnLobbyEvent1012, &AvServerListChanged);
HandlerRegistrar g_h19(HandlerId::OnUpdateAvConfig, &AvConfigReport);
HandlerRegistrar g_h20(HandlerId::OnLobbyEvent107, &RecvMobileIP);
HandlerRegistrar g_h21(HandlerId::OnLobbyEvent108, &DomainReport);
HandlerRegistrar g_h22(HandlerId::OnServerAddressNotice, &ServerAddressReport);
HandlerRegistrar g_h1(HandlerId::OnConnectAuth, &AuthTunnelEvent);
HandlerRegistrar g_h2(HandlerId::OnConnectAuthError, &AuthTunnelEvent);
HandlerRegistrar g_h3(HandlerId::OnAuthClose, &AuthTunnelEvent);
HandlerRegistrar g_h4(HandlerId::OnAuthTunnelError, &AuthTunnelEvent);
HandlerRegistrar g_h5(HandlerId::OnConnectLobby, &LobbyTunnelEvent);
HandlerRegistrar g_h6(HandlerId::OnConnectLobbyError, &LobbyTunnelEvent);
HandlerRegistrar g_h7(HandlerId::OnConnectRoom, &RoomTunnelEvent);
HandlerRegistrar g_h8(HandlerId::OnConnectRoomError, &RoomTunnelEvent);
HandlerRegistrar g_h9(HandlerId::OnAuth, &RecvAuth);
HandlerRegistrar g_h10(HandlerId::OnLoginLobby, &RecvTokenAuth4Lobby);
HandlerRegistrar g_h11(HandlerId::OnGetChannellist, &RecvChannelList);
HandlerRegistrar g_h12(HandlerId::OnLoginTimeLimit, &RecvChannelList);
HandlerRegistrar g_h13(HandlerId::OnGetLobbyOnlineNum, &RecvLobbyOnlineNum);
HandlerRegistrar g_h14(HandlerId::OnGetOnlineTime, &RecvOnlineTime);
HandlerRegistrar g_h15(HandlerId::OnConfirmToken, &RecvConfirmToken);
HandlerRegistrar g_h16(HandlerId::OnLobbyEvent109, &RefreshUserInfoNotice);

}  // namespace

// ---- listener steps ----

void LobbyServerInfoReport(CBaseTransaction& v, CParamManage* p) {
    const int32_t id = p ? p->ReadInt() : 0;
    Net::INetListener* l = GetListener();
    if (!l)
        return;
    Net::_tNetLobbyInfo info;
    const int result = v.GetResult();
    LobbyEntry entry;
    if (result != 0)
        l->onGetLobbyServerInfo(1, CMngStr::GetInstance().GetMsg(nullptr, result), info);
    else if (!D().GetLobby(entry, id))
        l->onGetLobbyServerInfo(1, "大厅不存在！", info);
    else {
        MakeLobbyInfo(entry, info);
        l->onGetLobbyServerInfo(0, "", info);
    }
}

void TokenReport(CBaseTransaction&, CParamManage*) {
    char token[256];
    const uint32_t len = std::min<uint32_t>(D().GetToken(token), 256);
    char text[513] = {};
    for (uint32_t i = 0; i < len; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", static_cast<unsigned char>(token[i]));
    if (Net::INetListener* l = GetListener())
        l->onRecvToken(text);
}

void OnlineTimeReport(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    if (Net::INetListener* l = GetListener())
        l->updateOnlineTime(D().onlineTime, D().dayTime);
}

void BagNoticeReport(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    if (Net::INetListener* l = GetListener())
        l->onBagNotice();
}

std::string FieldText(const char* content, size_t size, size_t offset, size_t field) {
    if (!content || size <= offset)
        return std::string();
    const size_t avail = std::min(size - offset, field);
    return std::string(content + offset, strnlen(content + offset, avail));
}

}  // namespace ac
