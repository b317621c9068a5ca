// The network bridge as the plug-in meets it: a plug-in library loaded like
// the real one calls every listener slot, and each call must leave its log
// line (or none) and reach the current state as its event, with the
// arguments handed on in the form the event takes.
#include "common/FrameMedia.h"
#include "machine/GameDecls.h"
#include "net/NetMgr.h"
#include "machine/StateGameNew.h"
#include "platform/Library.h"
#include "startup_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

// The plug-in's token of the argument at an address (null when none).
const char* (*g_tokenOf)(const void*) = nullptr;

// A numbered parameter list for the parenthesised type lists of the event
// catalogue: (int, const char*) becomes "int a1, const char* a2" and the
// argument list ", a1, a2".
#define NB_CAT(a, b) NB_CAT_(a, b)
// The second step is needed because ## pastes its operands unexpanded. Going through NB_CAT first
// turns NB_COUNT(...) into a digit, so the result is NB_P2 and not a name with "NB_COUNT" in it.
#define NB_CAT_(a, b) a##b
// The arguments push the falling numbers to the right, and the tenth item is the count. For (int,
// const char*) the first nine places take the two types and 9 down to 3, so the tenth is 2. An
// empty list still counts as 1, since the preprocessor sees one empty argument; NB_P1 and NB_A1
// sort that out.
#define NB_COUNT(...) NB_COUNT_(__VA_ARGS__, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define NB_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, n, ...) n
// Its comma is the trick: where this name appears in an argument list, it takes up two places and
// moves the 1 into second position.
#define NB_PROBE_ ~, 1
#define NB_SECOND(a, b, ...) b
#define NB_SECOND_(...) NB_SECOND(__VA_ARGS__)
// Gives 1 for an empty argument and 0 for a type. Nothing pasted to NB_PROBE_ leaves the macro, so
// the list reads ~, 1, 0, ~ and the second item is 1; with int it becomes NB_PROBE_int, 0, ~ and
// the second is 0. It uses NB_CAT_ directly because NB_CAT would expand the probe before pasting.
// The argument must begin with a word, as a name can't be pasted to a symbol.
#define NB_EMPTY(x) NB_SECOND_(NB_CAT_(NB_PROBE_, x), 0, ~)
// Builds the name of the helper from the count and calls it with the same list. The types are
// separated by commas, so a type with a comma of its own, such as a map, would be taken for two
// parameters.
#define NB_PARAMS(...) NB_CAT(NB_P, NB_COUNT(__VA_ARGS__))(__VA_ARGS__)
// The list starts with a comma of its own, so it can follow the event name in a call. For an event
// without parameters nothing is added, and note("x") has no stray comma.
#define NB_ARGS(...) NB_CAT(NB_A, NB_COUNT(__VA_ARGS__))(__VA_ARGS__)
// A count of 1 means one parameter or none, so the empty test picks between NB_P1_0, which
// declares a1, and NB_P1_1, which declares nothing.
#define NB_P1(a) NB_CAT(NB_P1_, NB_EMPTY(a))(a)
// The name is simply written after the type. That suits values, pointers and references, but not a
// plain array or function pointer type, whose name belongs in the middle.
#define NB_P1_0(a) a a1
#define NB_P1_1(a)
#define NB_A1(a) NB_CAT(NB_A1_, NB_EMPTY(a))()
#define NB_A1_0() , a1
#define NB_A1_1()
#define NB_P2(a, b) a a1, b a2
#define NB_A2(a, b) , a1, a2
#define NB_P3(a, b, c) a a1, b a2, c a3
#define NB_A3(a, b, c) , a1, a2, a3
#define NB_P4(a, b, c, d) a a1, b a2, c a3, d a4
#define NB_A4(a, b, c, d) , a1, a2, a3, a4
#define NB_P5(a, b, c, d, e) a a1, b a2, c a3, d a4, e a5
#define NB_A5(a, b, c, d, e) , a1, a2, a3, a4, a5
#define NB_P6(a, b, c, d, e, f) a a1, b a2, c a3, d a4, e a5, f a6
#define NB_A6(a, b, c, d, e, f) , a1, a2, a3, a4, a5, a6
#define NB_P7(a, b, c, d, e, f, g) a a1, b a2, c a3, d a4, e a5, f a6, g a7
#define NB_A7(a, b, c, d, e, f, g) , a1, a2, a3, a4, a5, a6, a7
#define NB_P8(a, b, c, d, e, f, g, h) a a1, b a2, c a3, d a4, e a5, f a6, g a7, h a8
#define NB_A8(a, b, c, d, e, f, g, h) , a1, a2, a3, a4, a5, a6, a7, a8
// Nine is the limit. An event with ten parameters needs another pair here, and both the number
// list in NB_COUNT and the places in NB_COUNT_ must grow by one.
#define NB_P9(a, b, c, d, e, f, g, h, i) a a1, b a2, c a3, d a4, e a5, f a6, g a7, h a8, i a9
#define NB_A9(a, b, c, d, e, f, g, h, i) , a1, a2, a3, a4, a5, a6, a7, a8, a9

// The quotes keep texts apart from other tokens: '0' is a text and 0 a number, and '' is an empty
// text while null is no text at all.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// What a state sees of one argument, in the plug-in's token form.
std::string tokenOfAddress(const void* address) {
    // The plug-in knows the addresses of the arguments it sent, so a known address proves that the
    // very same object arrived. A copy made on the way has another address and becomes "?", which
    // the table below writes as "=?".
    const char* token = g_tokenOf ? g_tokenOf(address) : nullptr;
    return token ? token : "?";
}
// A whole number of pointer size can be an address or a plain value, so the order of the tests
// matters: first the plug-in is asked whether it sent that address, then small numbers are taken
// as numbers.
std::string token(intptr_t value) {
    const char* known = g_tokenOf ? g_tokenOf(reinterpret_cast<const void*>(value)) : nullptr;
    if (known)
        return known;
    // Small numbers are numbers; anything else here is the address of a text
    // the bridge holds itself (a copy it made of a text it received).
    if (value >= 0 && value < 4096)
        return std::to_string(value);
    // Reached only by values that are neither known nor small, so they must be the address of a
    // live std::string. Such a text has to be read while the event is still running, which note()
    // does.
    return quoted(*reinterpret_cast<const std::string*>(value));
}
std::string token(const char* text) { return text ? quoted(text) : "null"; }
std::string token(const std::string& text) { return quoted(text); }
std::string token(const std::string* text) { return text ? quoted(*text) : "null"; }
// The event gets the port through a pointer; the token shows the number behind it, so it can be
// compared with the number that was sent.
std::string token(const uint16_t* port) { return port ? std::to_string(*port) : "null"; }
// The entries are rebuilt by the bridge, so their addresses would mean nothing to the plug-in.
// They are compared by content, in the order id, first, text, second. An empty list gives an empty
// token.
std::string token(const std::vector<GiftStatEntry>* entries) {
    std::string out;
    for (const GiftStatEntry& e : *entries)
        out += "{" + std::to_string(e.id) + "," + std::to_string(e.first) + "," + quoted(e.text) + "," +
               std::to_string(e.second) + "}";
    return out;
}
std::string token(const AvServerEntry* first) {
    // The address is a fixed array that may be full to its last byte without a zero, so strnlen
    // stops at its size. The pointer leads to the first of several entries and carries no count,
    // so just this one is shown.
    return first ? "{" + quoted(std::string(first->address, strnlen(first->address, sizeof first->address))) +
                       ":" + std::to_string(first->port) + "}"
                 : "null";
}
// Takes whatever has no overload of its own, as an ordinary function wins over a template when
// both match equally well. Numbers are printed, pointers are looked up as they are, and an object
// taken by reference is looked up by its own address.
template <class T>
std::string token(const T& value) {
    // With if constexpr the branches that don't fit the type are not compiled. An ordinary if
    // would fail, since to_string has no version for a record.
    if constexpr (std::is_arithmetic_v<T>)
        return std::to_string(value);
    else if constexpr (std::is_pointer_v<T>)
        return tokenOfAddress(value);
    else
        return tokenOfAddress(&value);
}

// Holds finished texts and no pointers, so it can be compared after the call, when the bridge's
// temporary copies are gone.
struct Raised {
    std::string event;
    std::vector<std::string> args;
};
// Global because the machine obtains the recording states itself and a test has no place to hand
// them a list. Tests empty it before the call they want to look at.
std::vector<Raised> g_raised;

// Turns each argument into its token at once, with the overload for its static type. An event
// declared with a different parameter type may therefore give a different token for the same
// value.
template <class... A>
void note(const char* event, const A&... args) {
    g_raised.push_back({event, {token(args)...}});
}

// The event whose handler asks the machine to go to the second recording
// state.
std::string g_leaveOn;

// The current state while the plug-in calls: notes every event of the
// catalogue that has no body of its own, and the network events that have
// one. Two of them (the lobby-list and the green-room states' ids, states
// never used here) for the transitions.
template <int Id>
class CStateRecordingAt : public StateMachine::Link<CStateRecordingAt<Id>, CStateGameNew> {
public:
    // Two values of Id make two separate state types from one body. Both carry the same name, so a
    // test that must tell them apart compares stateId().
    static constexpr int kStateId = Id;
    static constexpr char kStateName[] = "CStateRecording";
    // Entry, exit and init do nothing, so a transition adds nothing to the recorded events.
    void entry() override {}
    void exit() override {}
    void init() override {}

// Writes one override for each line of the catalogue. The params come with their parentheses,
// which is why NB_PARAMS and NB_ARGS stand before them without any. An event asked to leave
// requests the second state after it has been noted. The value returned is a zero or empty one,
// and result() is valid for void too.
#define GAME_EVENT(slot, result, name, params) \
    result name(NB_PARAMS params) override { \
        note(#name NB_ARGS params); \
        if (g_leaveOn == #name) \
            this->template setState<CStateRecordingAt<8>>(); \
        return result(); \
    }
// Events that have a body of their own are skipped here. The network ones among them are
// overridden by hand below so that they are recorded too; a new one of that kind needs its own
// override, and those overrides do not look at g_leaveOn.
#define GAME_EVENT_OWN(slot, result, name, params)
#include "machine/GameEvents.def"
#undef GAME_EVENT
#undef GAME_EVENT_OWN

    // The second argument may be a number or the address of a text, so it goes to the intptr_t
    // overload of token(), which tells the two apart.
    void eventNetOnReceiveSystemNotice(const char* a1, intptr_t a2) override {
        note("eventNetOnReceiveSystemNotice", a1, a2);
    }
    void eventNetOnReceiveSystemNotice2(const char* a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) override {
        note("eventNetOnReceiveSystemNotice2", a1, a2, a3, a4, a5);
    }
    void eventNetUploadLogRecord(const char* a1, const uint16_t* a2) override {
        note("eventNetUploadLogRecord", a1, a2);
    }
    void eventNetOnUploadToken(const char* a1) override { note("eventNetOnUploadToken", a1); }
    void eventNetGiftStatList1(const std::vector<GiftStatEntry>* a1) override {
        note("eventNetGiftStatList1", a1);
    }
    void eventNetGiftStatList2(const std::vector<GiftStatEntry>* a1) override {
        note("eventNetGiftStatList2", a1);
    }
    void eventNetTestSpeedAvServer(int a1, const AvServerEntry* a2) override {
        note("eventNetTestSpeedAvServer", a1, a2);
    }
    void eventNetOnRecvDomain(const char* a1, const char* a2, int a3, int a4) override {
        note("eventNetOnRecvDomain", a1, a2, a3, a4);
    }
    void eventNetRefreshUserInfo(int32_t a1) override { note("eventNetRefreshUserInfo", a1); }
    void eventNetUpdateSong() override { note("eventNetUpdateSong"); }
    void eventNetLobby173(int32_t a1) override { note("eventNetLobby173", a1); }
    // The uint8_t counts as arithmetic and is printed as a number, not as a character.
    void eventNetRecvKtvRoomInfo(int32_t a1, int32_t a2, uint8_t a3) override {
        note("eventNetRecvKtvRoomInfo", a1, a2, a3);
    }
    void eventNetRecvKtvRoomInfo2(int32_t a1, const char* a2, int32_t a3, uint8_t a4) override {
        note("eventNetRecvKtvRoomInfo2", a1, a2, a3, a4);
    }
};
using CStateRecording = CStateRecordingAt<9>;
using CStateAfter = CStateRecordingAt<8>;

enum LogKind { kSilent, kLogged };

// Every listener slot in slot order: whether it leaves the log line, the
// event it raises ("" for none) and which of its arguments the event gets
// ("" all of them in order; numbers pick positions, "=0" adds a literal 0).
struct Expected {
    // Used twice: it must equal the name the plug-in gives the slot and the text in the log line.
    // Two names, onKickoutRoom and setMissionReward, stand in two rows each, so a row is found by
    // its position and not by its name.
    const char* slot;
    LogKind log;
    const char* event;
    // Any word after "=" is taken as it stands, not just 0. "=null" is a missing text, "=''" an
    // empty one, and "=?" an object the plug-in did not send, such as a copy made by the bridge.
    const char* args;
};
// The row number is the slot number, so a new slot has to be entered at its own place and not at
// the end. Where positions are listed, the ones left out are dropped: "1 2 3 4 6 7" says that the
// fifth argument does not reach the event.
const Expected kExpected[] = {
    {"onLogin", kLogged, "eventNetOnLogin", ""},
    {"onGetLobbyList", kLogged, "eventNetOnGetLobbyList", ""},
    {"addLobbyListItem", kLogged, "eventNetAddLobbyListItem", ""},
    {"updateLobbyListItem", kLogged, "eventNetUpdateLobbyListItem", ""},
    {"deleteLobbyListItem", kLogged, "eventNetDeleteLobbyListItem", ""},
    {"onLoginLobby", kLogged, "eventNetOnLoginLobby", ""},
    {"updateOnlineTime", kLogged, "eventNetUpdateOnlineTime", ""},
    {"onLogoutLobby", kLogged, "eventNetOnLogoutLobby", ""},
    // The event takes a text where the plug-in has a number: it gets none.
    {"systemAnnouncement", kLogged, "eventNetSystemAnnouncement", "1 =null"},
    {"onLoginRoom", kLogged, "eventNetOnLoginRoom", ""},
    {"onLogoutRoom", kLogged, "eventNetOnLogoutRoom", ""},
    {"_onSpeek2User", kLogged, "eventNetOnSpeek2User", ""},
    {"onChat2User", kLogged, "eventNetOnChat2User", ""},
    {"onChat2Club", kLogged, "eventNetOnChat2Club", ""},
    {"onChat2Room", kLogged, "eventNetOnChat2Room", ""},
    {"onChat2All", kLogged, "eventNetOnChat2All", ""},
    {"onChat2Lobby", kLogged, "eventNetOnChat2Lobby", ""},
    {"speak2All", kLogged, "eventNetSpeak2All", ""},
    {"speak2Lobby", kLogged, "eventNetSpeak2Lobby", ""},
    {"systemSpeak", kLogged, "eventNetSystemSpeak", ""},
    {"systemSpeak2", kLogged, "eventNetSystemSpeak2", ""},
    {"addRoomListItem", kSilent, "eventNetAddRoomListItem", ""},
    {"updateRoomListItem", kSilent, "eventNetUpdateRoomListItem", ""},
    {"deleteRoomListItem", kLogged, "eventNetDeleteRoomListItem", ""},
    {"addFriendListItem", kLogged, "eventNetAddFriendListItem", ""},
    {"updateFriendListItem", kLogged, "eventNetUpdateFriendListItem", "1 2 =0"},
    {"deleteFriendListItem", kLogged, "eventNetDeleteFriendListItem", ""},
    {"addBlackListItem", kLogged, "eventNetAddBlackListItem", ""},
    {"updateBlackListItem", kLogged, "eventNetUpdateBlackListItem", ""},
    {"deleteBlackListItem", kLogged, "eventNetDeleteBlackListItem", ""},
    {"onResponseAddFriend", kLogged, "eventNetOnResponseAddFriend", ""},
    {"forwardAddFriend", kLogged, "eventNetForwardAddFriend", ""},
    {"onReplyAddFriend", kLogged, "eventNetOnReplyAddFriend", ""},
    {"onAddBlack", kLogged, "eventNetOnAddBlack", ""},
    {"onDeleteFriend", kLogged, "eventNetOnDeleteFriend", ""},
    {"onDeleteBlack", kLogged, "eventNetOnDeleteBlack", ""},
    {"updateMicOrderList", kSilent, "eventNetUpdateMicOrderList", ""},
    {"addRoomUserListItem", kSilent, "eventNetAddRoomUserListItem", ""},
    {"updateRoomUserListItem", kSilent, "eventNetUpdateRoomUserListItem", ""},
    {"deleteRoomUserListItem", kSilent, "eventNetDeleteRoomUserListItem", ""},
    {"clearRoomUserListItem", kLogged, "eventNetClearRoomUserListItem", ""},
    {"addRoomManageListItem", kSilent, "eventNetAddRoomManageListItem", ""},
    {"updateRoomManageListItem", kSilent, "eventNetUpdateRoomManageListItem", ""},
    {"deleteRoomManageListItem", kSilent, "eventNetDeleteRoomManageListItem", ""},
    {"clearRoomManageListItem", kLogged, "eventNetClearRoomManageListItem", ""},
    {"onGetMicOrder", kLogged, "eventNetOnGetMicOrder", ""},
    {"onGiveupMicOrder", kLogged, "eventNetOnGiveupMicOrder", ""},
    {"onChangeMicOrder", kLogged, "eventNetOnChangeMicOrder", ""},
    {"onInviteMicOrder", kLogged, "", ""},
    {"onKickMicOrder", kLogged, "eventNetOnKickMicOrder", ""},
    {"onGetMic", kLogged, "eventNetOnGetMic", ""},
    {"giveupMic", kLogged, "eventNetGiveupMic", ""},
    {"onGetVjMic", kLogged, "eventNetOnGetVjMic", ""},
    {"onGiveupVjMic", kLogged, "eventNetOnGiveupVjMic", ""},
    {"onKickVjMic", kLogged, "eventNetOnKickVjMic", ""},
    {"onSetRoomInfo", kLogged, "eventNetOnSetRoomInfo", ""},
    {"onGetRoomMemberList", kLogged, "eventNetOnGetRoomMemberList", ""},
    {"onStatisticsRoomMember", kLogged, "eventNetOnStatisticsRoomMember", ""},
    {"addRoomMemberListItem", kLogged, "eventNetAddRoomMemberListItem", ""},
    {"updateRoomMemberListItem", kLogged, "eventNetUpdateRoomMemberListItem", ""},
    {"deleteRoomMemberListItem", kLogged, "eventNetDeleteRoomMemberListItem", ""},
    {"onGetRoomMemberApplyList", kLogged, "eventNetOnGetRoomMemberApplyList", ""},
    {"addRoomMemberApplyListItem", kLogged, "eventNetAddRoomMemberApplyListItem", ""},
    {"updateRoomMemberApplyListItem", kLogged, "eventNetUpdateRoomMemberApplyListItem", ""},
    {"deleteRoomMemberApplyListItem", kLogged, "eventNetDeleteRoomMemberApplyListItem", ""},
    {"onGetRoomBlackList", kLogged, "eventNetOnGetRoomBlackList", ""},
    {"addRoomBlackListItem", kLogged, "eventNetAddRoomBlackListItem", ""},
    {"updateRoomBlackListItem", kLogged, "eventNetUpdateRoomBlackListItem", ""},
    {"deleteRoomBlackListItem", kLogged, "eventNetDeleteRoomBlackListItem", ""},
    {"onSetRoomPlayerPermissions", kLogged, "eventNetOnSetRoomPlayerPermissions", ""},
    {"onSetRoomPlayerPermissions1", kLogged, "eventNetOnSetRoomPlayerPermissions1", ""},
    {"onApplyRoomMember", kLogged, "eventNetOnApplyRoomMember", ""},
    {"onApplyRoomMemberResult", kLogged, "eventNetOnApplyRoomMemberResult", "1 2 3 4 6 7"},
    {"onAddRoomBlackListItem", kLogged, "eventNetOnAddRoomBlackListItem", "1 2"},
    {"onDeleteRoomBlackListItem", kLogged, "eventNetOnDeleteRoomBlackListItem", "1 2"},
    {"onSetRoomMsg", kLogged, "eventNetOnSetRoomMsg", ""},
    {"onRoomTmpMsg", kLogged, "eventNetOnRoomTmpMsg", ""},
    {"onUploadRoomPic", kLogged, "eventNetOnUploadRoomPic", ""},
    {"onGetPlayerInfo", kSilent, "eventNetOnGetPlayerInfo", ""},
    {"updatePlayerInfo", kSilent, "eventNetUpdatePlayerInfo", ""},
    {"onGetLobbyServerInfo", kLogged, "", ""},
    {"onGetRoomInfo", kLogged, "eventNetOnGetRoomInfo", ""},
    {"onUseItem", kLogged, "", ""},
    {"playerEnterRoom", kLogged, "eventNetPlayerEnterRoom", ""},
    {"playerLeaveRoom", kLogged, "eventNetPlayerLeaveRoom", ""},
    {"kickoutLobby", kLogged, "eventNetKickoutLobby", ""},
    {"onKickoutRoom", kLogged, "eventNetOnKickoutRoom", ""},
    {"onKickoutRoom", kLogged, "eventNetOnKickoutRoom2", ""},
    {"onForbidRoomChat", kLogged, "eventNetOnForbidRoomChat", ""},
    {"broadcastForbidRoomChat", kLogged, "eventNetBroadcastForbidRoomChat", ""},
    {"onUseGift", kLogged, "eventNetOnUseGift", ""},
    {"broadcastGiftRunway", kSilent, "eventNetOnShowFacebook", ""},
    {"broadcastSendFlower", kSilent, "eventNetBroadcastSendFlower", ""},
    {"broadcastRemoveStamp", kLogged, "eventNetBroadcastRemoveStamp", ""},
    {"getStampPlayerList", kLogged, "eventNetGetStampPlayerList", ""},
    {"broadcastRaffleWinners", kLogged, "eventNetBroadcastRaffleWinners", ""},
    {"changeCoin", kLogged, "eventNetChangeCoin", ""},
    {"onRespondInviteToVJMic", kLogged, "eventNetOnRespondInviteToVJMic", ""},
    {"onFeedbackInviteToVJMic", kLogged, "eventNetOnFeedbackInviteToVJMic", ""},
    {"onLoginElsewhere", kLogged, "eventNetOnLoginElsewhere", ""},
    {"_onBuyGoods2", kLogged, "eventNetOnBuyGoods2", ""},
    {"_onBuyGoods", kLogged, "eventNetOnBuyGoods", ""},
    {"_onPresentGoods2", kLogged, "eventNetOnPresentGoods2", ""},
    {"_onPresentGoods", kLogged, "eventNetOnPresentGoods", ""},
    {"_addBagInfo", kLogged, "eventNetAddBagInfo", ""},
    {"_updateBagInfo", kLogged, "eventNetUpdateBagInfo", "1 2 =?"},
    {"_expiredBagItem", kLogged, "eventNetExpiredBagItem", ""},
    {"_deleteBagInfo", kLogged, "eventNetDeleteBagInfo", "1 2 =?"},
    {"_onDeleteBagItem", kLogged, "eventNetOnDeleteBagItem", ""},
    {"onBagNotice", kSilent, "eventNetOnBagItem110", ""},
    {"_onUseBagItem", kLogged, "eventNetOnUseBagItem", ""},
    // The result first, then the room record and the text.
    {"onFeedbackCreateRoom", kLogged, "eventNetOnFeedbackCreateRoom", "=42 1 3"},
    {"_onReceiveRankingListGiftInfo", kLogged, "eventNetOnReceiveRankingListGiftInfo", ""},
    {"_onFeedbackChangeNickname", kLogged, "eventNetOnFeedbackChangeNickname", ""},
    {"_onReceiveRoomShareLog", kLogged, "eventNetOnReceiveRoomShareLog", ""},
    {"_onFeedbackGetRoomShare", kLogged, "eventNetOnFeedbackGetRoomShare", ""},
    {"_onFeedbackGetRoomPassword", kLogged, "eventNetOnFeedbackGetRoomPassword", ""},
    {"_onUpdateAVIpAndPort", kLogged, "eventNetOnUpdateAVIpAndPort", ""},
    {"_onReceiveSystemNotice", kLogged, "eventNetOnReceiveSystemNotice", ""},
    {"_onReceiveSystemNotice2", kLogged, "eventNetOnReceiveSystemNotice2", ""},
    {"onMissionStepComplete", kSilent, "", ""},
    {"onGetNewUserTask", kSilent, "", ""},
    {"_changePower", kLogged, "eventNetChangePower", ""},
    {"_changeGift", kLogged, "eventNetChangeGift", ""},
    {"_changeGoods", kLogged, "eventNetChangeGoods", ""},
    {"netStatisticsMsg", kSilent, "eventNetNetStatisticsMsg", ""},
    {"onInviteJoinRoom", kSilent, "eventNetOnInviteJoinRoom", ""},
    {"forwardInviteJoinRoom", kSilent, "eventNetForwardInviteJoinRoom", ""},
    {"onRecvToken", kSilent, "eventNetOnUploadToken", ""},
    {"uploadLogRecord", kSilent, "eventNetUploadLogRecord", ""},
    {"onGetGiftRecv", kSilent, "eventNetGiftStatList1", ""},
    {"onGetGiftSend", kSilent, "eventNetGiftStatList2", ""},
    {"addRoomGroup", kLogged, "eventNetAddRoomGroup", ""},
    {"updataRoomGroup", kLogged, "eventNetUpdataRoomGroup", "1 ='' 3 =?"},
    {"deleteRoomGroup", kLogged, "eventNetDeleteRoomGroup", ""},
    {"addAvServer", kLogged, "eventNetAddAvServer", ""},
    // The plug-in announces 41 servers and delivers one: the count follows the list.
    {"testSpeedAvServer", kLogged, "eventNetTestSpeedAvServer", "=1 2"},
    {"getSongInfo", kLogged, "eventNetGetSongInfo", ""},
    {"onKickPlayerByMac", kLogged, "eventNetOnKickPlayerByMac", ""},
    {"onKickPlayerByIp", kLogged, "eventNetOnKickPlayerByIp", ""},
    {"onSetOnMicTime", kLogged, "eventNetOnSetOnMicTime", ""},
    {"addOnMicTime", kLogged, "eventNetAddOnMicTime", ""},
    {"onGetOffLineMsg", kLogged, "eventNetOnGetOffLineMsg", ""},
    {"reservedSlot144", kSilent, "", ""},
    {"setMissionReward", kLogged, "eventNetSetMissionReward", ""},
    {"setMissionReward", kLogged, "eventNetSetMissionReward2", ""},
    {"netStateInfoMsg", kLogged, "eventNetNetStateInfoMsg", ""},
    {"_onIndulgeTimeUp", kLogged, "eventNetOnIndulgeTimeUp", ""},
    {"addPrivateVjMic", kLogged, "eventNetAddPrivateVjMic", ""},
    {"updatePrivateVjMic", kLogged, "eventNetUpdatePrivateVjMic", ""},
    {"deletePrivateVjMic", kLogged, "eventNetDeletePrivateVjMic", ""},
    {"onGetPrivateVjMic", kLogged, "eventNetOnGetPrivateVjMic", ""},
    {"onGiveupPrivateVjMic", kLogged, "eventNetOnGiveupPrivateVjMic", ""},
    {"onKickPrivateVjMic", kLogged, "eventNetOnKickPrivateVjMic", ""},
    {"onLookonPrivateVjMic", kLogged, "eventNetOnLookonPrivateVjMic", ""},
    {"onLookonMyPrivateVjMic", kLogged, "eventNetOnLookonMyPrivateVjMic", ""},
    {"onExitPrivateVjMic", kLogged, "eventNetOnExitPrivateVjMic", ""},
    {"onInviteToMyPrivateVjMic", kLogged, "eventNetOnInviteToMyPrivateVjMic", ""},
    {"onInviteToPrivateVjMic", kLogged, "eventNetOnInviteToPrivateVjMic", ""},
    {"onKickPlayerByIpByRoomMaster", kLogged, "eventNetOnKickPlayerByIpByRoomMaster", ""},
    {"addFamilyListItem", kSilent, "eventNetAddFamilyListItem", ""},
    {"updateFamilyListItem", kSilent, "eventNetUpdateFamilyListItem", ""},
    {"deleteFamilyListItem", kSilent, "eventNetDeleteFamilyListItem", ""},
    {"updateFamilyPlayerNumber", kSilent, "eventNetUpdateFamilyPlayerNumber", ""},
    {"updateAvConfig", kSilent, "eventNetListener165", ""},
    {"onRecvDomain", kSilent, "eventNetOnRecvDomain", ""},
    {"refreshUserInfo", kSilent, "eventNetRefreshUserInfo", ""},
    {"updateSong", kSilent, "eventNetUpdateSong", ""},
    {"onTopMusicScore", kSilent, "eventNetRoomGame169", ""},
    {"onRecvGameInfo", kSilent, "eventRecvGameInfo", ""},
    {"onRecvFlowerCount", kSilent, "eventNetRoomGame171", ""},
    {"onUserHideChanged", kSilent, "eventNetRoomEnterLeave", ""},
    {"onMonthChargeGold", kSilent, "eventNetLobby173", ""},
    {"broadcastLobbyGameReward", kSilent, "eventNetBroadcastLobbyGameReward", ""},
    {"broadcastLossRate", kSilent, "eventNetBroadcastLossRate", ""},
    {"broadcastRoomGameReward", kSilent, "eventNetBroadcastRoomGameReward", ""},
    {"onDiceStart", kSilent, "eventNetDiceState", ""},
    {"onDiceNotice", kSilent, "eventNetDiceResult", ""},
    {"onDiceTimes", kSilent, "eventNetDiceView", ""},
    {"onChangeUserHideInfo", kSilent, "eventNetOnChangeUserHideInfo", ""},
    {"onChangeUserDefaultHideInfo", kSilent, "eventNetOnChangeUserDefaultHideInfo", ""},
    {"onRecvKtvRoomInfo", kSilent, "eventNetRecvKtvRoomInfo", ""},
    {"onGetKtvRoomInfo", kSilent, "eventNetRecvKtvRoomInfo2", ""},
};

// The test plug-in is expected in the folder of the test program, so the working directory makes
// no difference.
std::string binFolder() { return GetExeFolder(); }

// Left without a body on purpose: anything but a member function of CStateGameNew fails to compile
// instead of giving a wrong type.
template <class>
struct LastParam;
// Reads the parameter types out of the member function pointer and takes the last one. The
// function needs at least one parameter, as the index is the count minus one.
template <class R, class... P>
struct LastParam<R (CStateGameNew::*)(P...)> {
    using type = std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>;
};
using SongList = LastParam<decltype(&CStateGameNew::eventNetGetSongInfo)>::type;

// Works out the expected arguments from those the plug-in sent. With a, b and c sent, "=42 1 3"
// gives 42, a, c. Positions count from 1, and at() throws for one past the end, so a wrong number
// in the table fails the test instead of reading beyond the list.
std::vector<std::string> pick(const std::vector<std::string>& sent, const std::string& which) {
    if (which.empty())
        return sent;
    std::vector<std::string> out;
    // Words are split at blanks, so a literal after "=" can't contain one.
    std::istringstream in(which);
    std::string word;
    while (in >> word)
        out.push_back(word[0] == '=' ? word.substr(1) : sent.at(std::stoul(word) - 1));
    return out;
}

// The arguments are compared as one line, so a mismatch prints both lists in full, for example "''
// | 7000", and a wrong number of arguments shows as well.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : " | ") + p;
    return out;
}

class NetBridge : public ::testing::Test {
protected:
    void SetUp() override {
        // The test opens the library for its own helper functions, and the manager below loads the
        // same file as its plug-in. The system maps one file once per process, so
        // callListenerSlot() sees the listener that the manager gave to the plug-in.
        ASSERT_TRUE(plugin.open(binFolder() + plat::Library::fileName("test_listenerplugin")));
        // From here on addresses can be turned into tokens. Without this function every looked-up
        // argument would read "?".
        g_tokenOf = plugin.function<const char* (*)(const void*)>("argumentToken");
        mgr.loadPlugin(binFolder() + plat::Library::fileName("test_listenerplugin"), "/media/Config");
        // An ASSERT in SetUp() keeps the test body from running, so no slot is called on a plug-in
        // that did not load.
        ASSERT_NE(mgr.m_pNet, nullptr);
        g_raised.clear();
    }
    void TearDown() override {
        // A test that never called startRecording() still has a null pointer here, and deleting
        // null does nothing.
        delete game;
        // The pointer leads into the library, which may be unloaded with the plugin member, so it
        // must not be left for the next test.
        g_tokenOf = nullptr;
    }

    // A game machine whose current state records the events.
    void startRecording() {
        game = createGameMachine();
        // request() only marks the state as the next one, and rattleOn() makes it current. Without
        // the second call the events would go to no recording state.
        game->request(CStateRecording::obtainInstance(*game), &StateMachine::defaultInitializer());
        game->rattleOn();
        ASSERT_STREQ(game->current()->name(), "CStateRecording");
    }

    // Takes an index from 0, the same as the rows of kExpected; the failure message below counts
    // slots from 1. The function is looked up by name on each call.
    void callSlot(int index) { plugin.function<void (*)(int)>("callListenerSlot")(index); }
    // Asks the plug-in for the tokens of what it passed, so it has to be called after callSlot().
    // The tokens are copied into strings, so a later call to the plug-in can't change them.
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        int n = plugin.function<int (*)()>("sentCount")();
        for (int i = 0; i < n; ++i)
            out.push_back(plugin.function<const char* (*)(int)>("sentToken")(i));
        return out;
    }

    // Members are destroyed in reverse order, so the manager, which uses the plug-in, goes before
    // this handle to the library. Keep the handle declared first.
    plat::Library plugin;
    Net::CNetMgr mgr;
    GameMachine* game = nullptr;
};

TEST_F(NetBridge, EverySlotLeavesItsLogLineAndRaisesItsEventWithItsArguments) {
    startRecording();
    int count = plugin.function<int (*)()>("listenerSlotCount")();
    // Has to stop the test: with more slots than rows the loop would read past the end of the
    // table.
    ASSERT_EQ(count, int(sizeof kExpected / sizeof kExpected[0]));
    for (int i = 0; i < count; ++i) {
        const Expected& want = kExpected[i];
        std::string name = plugin.function<const char* (*)(int)>("listenerSlotName")(i);
        // Stops at the first name that differs. One slot too many or too few shifts all rows after
        // it, and going on would report every one of them.
        ASSERT_EQ(name, want.slot) << "slot " << i + 1;
        // A new recorder for each slot, so its lines belong to this one call. It is created before
        // the call and lives until the end of the pass.
        startup_test::RecordingLog log;
        g_raised.clear();
        callSlot(i);
        SCOPED_TRACE(name);

        std::vector<std::string> wantLog;
        // A silent slot is checked as strictly as a logged one: its list stays empty, so an extra
        // log line fails the test.
        if (want.log == kLogged)
            wantLog.push_back(std::string("net         : ") + want.slot);
        EXPECT_EQ(log.lines, wantLog);

        if (!*want.event) {
            // The message is built only when the check fails, that is when the list is not empty,
            // so front() always has an element to read.
            EXPECT_TRUE(g_raised.empty()) << g_raised.front().event;
            continue;
        }
        // Exactly one event for one call; the ASSERT also protects the accesses to the first
        // element below.
        ASSERT_EQ(g_raised.size(), 1u);
        EXPECT_EQ(g_raised[0].event, want.event);
        // Built after the call, since the plug-in notes its arguments while it makes the call. The
        // table then says which of them the event should have received.
        std::vector<std::string> wantArgs = pick(sent(), want.args);
        // The song list reaches its event once the event's last parameter can
        // hold an address; until then it arrives as 0.
        if (name == "getSongInfo" && sizeof(SongList) < sizeof(intptr_t))
            wantArgs.back() = "0";
        EXPECT_EQ(joined(g_raised[0].args), joined(wantArgs));
    }
}

TEST_F(NetBridge, TransitionsAskedForByTheEventRunAfterItUnlessOneWasPending) {
    startRecording();
    // Makes the recording state ask for a transition from inside the handler. No test code calls
    // rattleOn() afterwards, so a changed state proves that the bridge ran the transition itself.
    g_leaveOn = "eventNetOnLogin";
    callSlot(0);  // onLogin
    // Emptied at once, because the name is global and would make the same event ask for a
    // transition in a later test as well.
    g_leaveOn.clear();
    ASSERT_EQ(g_raised.size(), 1u);
    EXPECT_EQ(game->current()->stateId(), CStateAfter::kStateId);

    // With a transition pending the event still reaches the current state,
    // and the transition is left for its owner to run.
    game->request(CStateRecording::obtainInstance(*game), &StateMachine::defaultInitializer());
    // Drops the first event, so that the count after the second call speaks of that call alone.
    g_raised.clear();
    callSlot(1);  // onGetLobbyList
    ASSERT_EQ(g_raised.size(), 1u);
    // The event was delivered, but the state is still the one from before and the request still
    // waits. If the bridge ran a transition it did not cause, the state could change in the middle
    // of its owner's work.
    EXPECT_EQ(game->current()->stateId(), CStateAfter::kStateId);
    EXPECT_NE(game->pending(), nullptr);
}

TEST_F(NetBridge, OwnReportIsLoggedAndRaised) {
    startRecording();
    startup_test::RecordingLog log;
    // Called on the manager itself, as no slot of the plug-in stands behind this report. It must
    // still leave a log line and raise its event in the way the slots do.
    mgr.prepareGetMic();
    EXPECT_EQ(log.lines, std::vector<std::string>{"net         : prepareGetMic"});
    ASSERT_EQ(g_raised.size(), 1u);
    EXPECT_EQ(g_raised[0].event, "eventNetPrepareGetMic");
}

// Every log upload request reaches the states, an empty host or port 0 too
// (the top state starts nothing for those); the port is kept in 16 bits.
TEST_F(NetBridge, LogUploadRequestsReachTheStatesAsTheyCame) {
    startRecording();
    // The port goes in as 32 bits and comes out as 16: 65536 keeps nothing in its low 16 bits and
    // arrives as 0, while 7000 is unchanged. The expected text holds the quoted host and the port
    // in the form joined() gives.
    struct Case {
        std::string host;
        int32_t port;
        const char* raised;
    };
    for (const Case& c : {Case{"", 7000, "'' | 7000"}, Case{"logs.example", 0, "'logs.example' | 0"},
                          Case{"logs.example", 65536, "'logs.example' | 0"},
                          Case{"logs.example", 7000, "'logs.example' | 7000"}}) {
        SCOPED_TRACE(c.host + ":" + std::to_string(c.port));
        startup_test::RecordingLog log;
        g_raised.clear();
        mgr.uploadLogRecord(c.host, c.port);
        ASSERT_EQ(g_raised.size(), 1u);
        EXPECT_EQ(g_raised[0].event, "eventNetUploadLogRecord");
        EXPECT_EQ(joined(g_raised[0].args), c.raised);
        // The request is raised without a log line, in keeping with the kSilent row of
        // uploadLogRecord.
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST_F(NetBridge, SpeedTestCountIsHeldToTheServersDelivered) {
    startRecording();
    // Two servers are delivered, but only the first is filled in, because the token of the list
    // shows nothing beyond its first entry.
    std::vector<Net::_tNetSpeedTestServer> servers(2);
    std::strcpy(servers[0].address, "10.1.1.1");
    servers[0].port = 7000;
    struct Case {
        int32_t count;
        const char* passed;
    };
    // The count is limited on both sides: 5 is cut to the 2 delivered and -3 is raised to 0, while
    // 1 stays 1 although more servers are there. A receiver may thus use the count as the length
    // of the list.
    for (const Case& c : {Case{5, "2"}, Case{2, "2"}, Case{1, "1"}, Case{-3, "0"}}) {
        g_raised.clear();
        mgr.testSpeedAvServer(c.count, servers);
        ASSERT_EQ(g_raised.size(), 1u) << c.count;
        // The list is handed on in all four cases, even with a count of 0, so the count and not
        // the pointer says whether there is anything to read.
        EXPECT_EQ(joined(g_raised[0].args), std::string(c.passed) + " | {'10.1.1.1':7000}") << c.count;
    }
}

// Leaves out startRecording(), so no machine exists when the slot is called. The log line must
// still be written, and the call must return without trying to reach a state.
TEST_F(NetBridge, WithoutGameMachineReportsOnlyLog) {
    startup_test::RecordingLog log;
    callSlot(0);  // onLogin
    EXPECT_EQ(log.lines, std::vector<std::string>{"net         : onLogin"});
    EXPECT_TRUE(g_raised.empty());
}

}  // namespace
