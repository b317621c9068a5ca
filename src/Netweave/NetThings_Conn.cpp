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
#include "Replies.h"
#include "Steps.h"
#include "UI/LoginFlow.h"
#include "Wirekit/RequestBase.h"
#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ac {

namespace {

// The result always ends in NUL: at most N-1 bytes are copied into a cleared array, and the input
// needs no NUL within inSize. A 50-byte text copied into char[20] keeps its first 19 bytes.
template <size_t N>
void CopyField(char (&out)[N], const char* in, size_t inSize) {
    std::memset(out, 0, N);
    std::memcpy(out, in, strnlen(in, std::min(inSize, N - 1)));
}

// ---- tunnel events (kinds 1, 3, 5) ----

void AuthTunnelEvent(CBaseTransaction& v, const reply::ConnEvent& r, CParamManage*) {
    // Event 0 means connected. Errors and the close notice come through this same handler with
    // another code, which marks the connection as down.
    const int32_t code = r.event;
    Store().authUp = code == 0;
    if (code != 0 || v.GetState() == kStepWoken)
        return;
    // Connected without a command waiting (the periodic re-authentication).
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    if (!t)
        return;
    // A transaction with a single step that sends the authentication request. If it could not be
    // created, this connection simply starts no authentication.
    CTransactionAdd::AddCallStep(t, &CMngRequest::Auth, View::Request, nullptr);
    Store().Submit(t);
}

void LobbyTunnelEvent(CBaseTransaction&, const reply::ConnEvent& r, CParamManage*) {
    // The connect and the error event share this handler, so the flag is set by the first and
    // cleared by the second; roomUp below works the same way.
    Store().lobbyUp = r.event == 0;
}

void RoomTunnelEvent(CBaseTransaction&, const reply::ConnEvent& r, CParamManage*) {
    Store().roomUp = r.event == 0;
}

// ---- authentication reply (kind 9) ----

void RecvAuth(CBaseTransaction& v, const reply::Result& r, CParamManage*) {
    const int32_t ret = r.result;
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
    // Runs after success and failure alike, so the next authentication has to connect again first.
    GetRequestInstance().DisConnectAuth();
    Store().PushConnEvent(8, 101, 10, true);
}

// ---- lobby login reply (kind 16) ----

// The server's user block, field by field into the store's 868-byte layout.
void UserDataFromWire(const wk::UserRecord& in, UserData& out) {
    // Cleared first so that store fields the server's block does not supply are 0.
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
    // These three are copied whole instead of through CopyField, so text that fills a field keeps
    // its last character but has no NUL. Readers must bound their reads, as toInt and text in
    // NetRecords.cpp do.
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

// Fills the store after a lobby login: first the user's own record, then the rooms' base data,
// then the lobby's group version and the login value. A failed login only sets the result and
// leaves the store as it was.
void RecvTokenAuth4Lobby(CBaseTransaction& v, const reply::LoginLobby& r, CParamManage*) {
    const int32_t ret = r.result;
    LOG_AT(LOG_INFO, "RecvTokenAuth4Lobby:%d", ret);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    const wk::UserRecord& user = r.user;
    std::vector<uint16_t> parts = r.parts.records();
    // 76 is also the most MakeAvatarInfo reads, and it keeps the count within the uint8_t passed
    // to SetUserData.
    if (parts.size() > 76)
        parts.resize(76);
    const wk::LoginLobbyInfo& extra = r.lobby;
    const ListField<wk::FriendEntry>& bases = r.rooms;
    const int32_t groupVersion = r.groupVersion;
    const int32_t rightsVersion = r.rightsVersion;
    const uint8_t hidden = static_cast<uint8_t>(r.hidden);

    CMngData& d = D();
    // Stored early because other handlers, such as RecvOnlineTime, compare against it to tell this
    // user from others.
    d.myUserId = user.idx;
    UserRecord me;
    // Starts from what the store already knows of the user. A record from an earlier login could
    // still name a lobby and a room, so both are cleared.
    d.GetUserOrEmpty(me, d.myUserId);
    me.lobbyIdx = 0;
    me.roomIdx = 0;
    me.extraShort = static_cast<int16_t>(extra.value);
    // One byte of the reply sets both the standing choice to hide on entering and the present
    // hidden state.
    me.hideOnEnter = hidden;
    me.hidden = hidden;
    me.relation = kRelMe;
    me.locationState = 2;
    me.extraFlag = extra.extra1;
    me.extraLast = extra.extra2;
    UserData data;
    UserDataFromWire(user, data);
    // me must be complete by this point, since this is the one call here that hands it to the
    // store. An empty part list is passed as a null pointer with count 0.
    d.SetUserData(me, data, static_cast<int8_t>(user.listValue), static_cast<uint8_t>(parts.size()),
                  parts.empty() ? nullptr : parts.data());
    LOG_AT(LOG_INFO, "got my info(idx:%d,adult:%d)", d.myUserId, me.extraShort);

    for (const wk::FriendEntry& e : bases) {
        RoomRecord room;
        // Only the index, two addresses, port and state are replaced; whatever else is stored for
        // a known room survives. The index has to be set because the record may have come back
        // empty.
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
    // GetLobby serves only to test that the lobby exists; the entry it fills is not used.
    if (d.GetLobby(lobby, d.lobbyId))
        d.SetLobbyGroupVersion(d.lobbyId, static_cast<uint16_t>(groupVersion));
    // MakeLobbyInfo passes this value on with each lobby record.
    d.loginValue = rightsVersion;
}

// ---- lobby list (kind 12) ----

void RecvChannelList(CBaseTransaction& v, const reply::ChannelList& r, CParamManage*) {
    // Handled apart from the other failures because the minutes left must be stored along with the
    // code.
    if (r.result == 2006) {
        D().loginTimeLimit = r.minutesLeft.value_or(0);
        v.SetResult(2006);
        return;
    }
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    for (const wk::ChannelEntry& e : r.lobbies) {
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

void RecvLobbyOnlineNum(CBaseTransaction& v, const reply::OnlineNumbers& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    for (const wk::OnlinePair& pair : r.lobbies) {
        LobbyEntry lobby;
        std::memset(&lobby, 0, sizeof(lobby));
        // Only a lobby the store did not have needs its index set; a known one keeps its name,
        // address and port and gets a new user count.
        if (!D().GetLobby(lobby, pair.first))
            lobby.lobbyIdx = pair.first;
        lobby.userCount = pair.second;
        D().SetLobby(lobby);
    }
}

// ---- online time (kind 51): {i32 user, i32 day time, i32 online time} ----

void RecvOnlineTime(CBaseTransaction&, const reply::OnlineTime& r, CParamManage*) {
    const int32_t user = r.user;
    const int32_t day = r.day;
    const int32_t online = r.online;
    // Figures for another user are dropped, because the store holds one pair, which
    // OnlineTimeReport shows as this user's own.
    if (user != D().myUserId)
        return;
    D().dayTime = day;
    D().onlineTime = online;
}

// ---- room token reply (kind 73) ----

void RecvConfirmToken(CBaseTransaction& v, const reply::Result& r, CParamManage*) {
    const int32_t ret = r.result;
    // Success writes nothing, so a result set earlier in the transaction stays.
    if (ret != 0)
        v.SetResult(ret);
}

// ---- user-information refresh notice ----

void RefreshUserInfoNotice(CBaseTransaction&, const reply::Number& r) {
    const int32_t value = r.value;
    if (Net::INetListener* l = GetListener())
        l->refreshUserInfo(value);
}

// ---- A/V servers and the addresses the lobby announces ----

// Kind 64: 22-byte entries {address, port}.
void RecvAvServerList(CBaseTransaction&, const reply::AvServers& r, CParamManage*) {
    CMngData& d = D();
    // The reply replaces the list, so servers left from an earlier one are not tested again.
    d.speedTestServers.clear();
    // Taken by value, so that the last byte of the address can be overwritten with a NUL in the
    // copy; readers can then treat it as a C string.
    for (wk::AvServerEntry e : r.servers) {
        e.address[sizeof(e.address) - 1] = 0;
        d.speedTestServers.push_back(e);
    }
}

void AvServerListChanged(CBaseTransaction&, CParamManage*) {
    // The order of the steps matters: the request goes out, the wait lets RecvAvServerList fill
    // speedTestServers, and only then does SpeedTestAvServers read and clear that list.
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::GetAvServerList, View::Request)
                             .wait(GetHandler(HandlerId::OnGetAvServerList), View::Net, kReplyAvServerList)
                             .call(&rest::SpeedTestAvServers, View::Listener)
                             .build();
    if (t)
        Store().Submit(t);
}

void AvConfigReport(CBaseTransaction&, const reply::AvConfig& r) {
    const std::string config = r.config.str();
    if (Net::INetListener* l = GetListener())
        l->updateAvConfig(config.c_str(), static_cast<int32_t>(config.size()));
}

// Kind 17: 24-byte entries {room id, third address}.
void RecvMobileIP(CBaseTransaction&, const reply::MobileIps& r, CParamManage*) {
    LOG_AT(LOG_INFO, "RecvMobileIP:%d", static_cast<int>(r.rooms.size()));
    for (const wk::Lobby107Entry& e : r.rooms) {
        RoomRecord room;
        D().GetRoomOrEmpty(room, e.value);
        // This is the address MakeRoomInfo gives out for net type 3. The other fields of the room
        // are written back as they were read.
        CopyField(room.mobileIp, e.text, sizeof(e.text));
        D().SetRoom(room);
        LOG_AT(LOG_TRACE, "CRoom::SetBaseData ip_3 only.");
    }
}

// Two record arrays of 50-byte texts: the lobby domain, the token domains.
void DomainReport(CBaseTransaction&, const reply::Domains& r) {
    // Each list's texts one behind the other, and a NUL behind the last.
    auto list = [](const auto& texts, std::vector<char>& out) {
        // The memcpy below takes the texts as one run of 50-byte items, so a change of the item's
        // size must stop the build.
        static_assert(sizeof(*texts.begin()) == 50, "50-byte texts");
        // Three texts give 151 bytes. The extra byte also means that an empty list yields a
        // pointer to an empty string, not a null pointer.
        out.assign(texts.size() * 50 + 1, 0);
        if (!texts.empty())
            std::memcpy(out.data(), texts.begin(), texts.size() * 50);
        return static_cast<int32_t>(texts.size());
    };
    std::vector<char> lobbyDomains, tokenDomains;
    const int32_t lobbyCount = list(r.lobbyDomains, lobbyDomains);
    const int32_t tokenCount = list(r.tokenDomains, tokenDomains);
    LOG_AT(LOG_INFO, "RecvDomain:Lobby Domain Count[%d],Token Domain Count[%d]", lobbyCount, tokenCount);
    if (Net::INetListener* l = GetListener())
        l->onRecvDomain(lobbyDomains.data(), tokenDomains.data(), 50, tokenCount);
}

void ServerAddressReport(CBaseTransaction&, const reply::LogServer& r) {
    const uint16_t port = static_cast<uint16_t>(r.port);
    const std::string address = r.address.str();
    if (Net::INetListener* l = GetListener())
        l->uploadLogRecord(address, port);
}

NW_ON_KIND(OnGetAvServerList, kReplyAvServerList, RecvAvServerList);
NW_ON_STEP(OnLobbyEvent1012, &AvServerListChanged);
NW_ON_REPLY(OnUpdateAvConfig, AvConfigReport);
NW_ON_KIND(OnLobbyEvent107, kReplyLobbyEvent107, RecvMobileIP);
NW_ON_REPLY(OnLobbyEvent108, DomainReport);
NW_ON_REPLY(OnServerAddressNotice, ServerAddressReport);
// The four authentication events share one reply kind and one handler; the code inside the reply,
// not the handler id, tells success from failure.
NW_ON_KIND(OnConnectAuth, kReplyAuthConnect, AuthTunnelEvent);
NW_ON_KIND(OnConnectAuthError, kReplyAuthConnect, AuthTunnelEvent);
NW_ON_KIND(OnAuthClose, kReplyAuthConnect, AuthTunnelEvent);
NW_ON_KIND(OnAuthTunnelError, kReplyAuthConnect, AuthTunnelEvent);
NW_ON_KIND(OnConnectLobby, kReplyLobbyConnect, LobbyTunnelEvent);
NW_ON_KIND(OnConnectLobbyError, kReplyLobbyConnect, LobbyTunnelEvent);
NW_ON_KIND(OnConnectRoom, kReplyRoomConnect, RoomTunnelEvent);
NW_ON_KIND(OnConnectRoomError, kReplyRoomConnect, RoomTunnelEvent);
NW_ON_KIND(OnAuth, kReplyAuth, RecvAuth);
NW_ON_KIND(OnLoginLobby, kReplyLoginLobby, RecvTokenAuth4Lobby);
NW_ON_KIND(OnGetChannellist, kReplyChannelList, RecvChannelList);
// The time limit comes as result 2006 of the lobby list reply, so both ids lead to the same
// handler.
NW_ON_KIND(OnLoginTimeLimit, kReplyChannelList, RecvChannelList);
NW_ON_KIND(OnGetLobbyOnlineNum, kReplyLobbyOnlineNum, RecvLobbyOnlineNum);
NW_ON_KIND(OnGetOnlineTime, kReplyOnlineTime, RecvOnlineTime);
NW_ON_KIND(OnConfirmToken, kReplyConfirmToken, RecvConfirmToken);
NW_ON_REPLY(OnLobbyEvent109, RefreshUserInfoNotice);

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
    // The transaction's result is tested before the lobby, since after a failed request a missing
    // lobby would be the wrong message to show.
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
    // Room for 256 bytes at two digits each and the closing NUL. The array starts zeroed, so an
    // empty token is reported as an empty string.
    char text[513] = {};
    for (uint32_t i = 0; i < len; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", static_cast<unsigned char>(token[i]));
    if (Net::INetListener* l = GetListener())
        l->onRecvToken(text);
}

void OnlineTimeReport(CBaseTransaction& v, CParamManage*) {
    // After a failure the stored times could be those of an earlier reply, so nothing is reported.
    // The listener takes the online time first and the day time second.
    if (v.GetResult() != 0)
        return;
    if (Net::INetListener* l = GetListener())
        l->updateOnlineTime(D().onlineTime, D().dayTime);
}

void BagNoticeReport(CBaseTransaction& v, CParamManage*) {
    // The notice carries no data, so a failed transaction is shown only by the call not being
    // made.
    if (v.GetResult() != 0)
        return;
    if (Net::INetListener* l = GetListener())
        l->onBagNotice();
}

std::string FieldText(const char* content, size_t size, size_t offset, size_t field) {
    // The offset is tested before the subtraction below, which is unsigned and would wrap to a
    // huge length if offset were larger than size.
    if (!content || size <= offset)
        return std::string();
    // The text ends at the field's width, at the end of the content or at a NUL, whichever comes
    // first: size 30, offset 20 and field 50 read at most 10 bytes.
    const size_t avail = std::min(size - offset, field);
    return std::string(content + offset, strnlen(content + offset, avail));
}

}  // namespace ac
