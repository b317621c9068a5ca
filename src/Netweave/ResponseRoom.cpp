// The response intake of the room server's entry, presence, microphone, singing and chat messages.
#include "ResponseIntake.h"

#include "DataManage.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace ac {

using namespace intake;

// clang-format off
NW_CALL(OnRoomIdxNotice1101, (int room), Net, (room, 11))
NW_POST(OnRoomPlayerIdxNotice, (int owner), roomInfo, PostRecvRoomInfo(owner))
NW_POST(OnRoomGiveOnVjMic, (int user, int flag), onMic, PostRecvVjMicInvite(user, flag))
NW_POST(OnApplyGetVJmic, (int user), onMic, PostRecvVjMicInviteAnswer(user))
NW_PUSH(OnConfirmToken, (int ret, int code), kReplyConfirmToken, (ret == 0 ? 0 : code))
NW_POST(OnWaitMicAdded, (int ret, const wk::WaitMicInfo* entry), onMic, PostRecvWaitMicList(ret, entry, 0))
NW_POST(OnCancelWaitMicNotice, (int ret, int op, int removed), onMic, PostRecvMicChange(ret, op, removed, 0))
NW_POST(OnWaitMicPKAdded, (int ret, const wk::PkMicInfo* entry), onMic, PostRecvWaitMicList(ret, entry, 1))
NW_POST(OnCancelWaitMicPKNotice, (int ret, int op, int removed), onMic, PostRecvMicChange(ret, op, removed, 1))
NW_POST(OnUpWaitMicNotice, (int ret, const wk::MicMove* move), onMic, PostRecvMicState(ret, move, 1))
NW_POST(OnDownWaitMicNotice, (int ret, const wk::MicMove* move), onMic, PostRecvMicState(ret, move, 0))
NW_CALL(OnKickSomeOneNotice, (int a1, int idx), Net, (idx, a1))
NW_POST(OnVjMicOnNotice, (int ret, int user), onMic, PostRecvOnVjMic(ret, user))
NW_POST(OnVjMicOffNotice, (int ret, int user), onMic, PostRecvOffVjMic(ret, user))
NW_POST(OnGiveOffMicNotice, (int ret, int user), onMic, PostRecvMicResult(ret, user))
NW_IGNORE(OnRoomEvent1090, ())
NW_CALL(OnRoomEvent1113, (), Listener, ())
NW_CALL(OnRoomEvent1114, (), Listener, ())
NW_CALL(OnGmIdxNotice, (int gm, int isAdd), Net, (gm, isAdd))
NW_CALL(OnRecvPcData, (int user, const char* text, int len), Listener, (1, user, {text, len}))
NW_CALL(OnGetWaitMicList, (int count, const int* items), Listener, ({count, items}))
NW_CALL(OnUpdateSong, (), Listener, ())
NW_CALL(OnSendGameHandle, (int a1, const char* data, int len), Listener, (a1, {data, len}))
NW_CALL(OnUpLossNotice, (int idx, int loss), Listener, (idx, loss))
NW_CALL(OnSeabedGameRoomResult, (int game, int idx, const char* name, int len, int reward), Listener, (game, idx, {name, len}, reward))
NW_CALL(OnDiceNotice, (int idx, int count, const char* dice), Listener, (idx, {dice, count}))
NW_CALL(OnDiceTimes, (int idx, int times), Listener, (idx, times))
NW_CALL(OnRecvFlowerCountNotice, (int count), Listener, (count))
NW_CALL(OnGetKtvRoomInfo, (int a1, const char* data, int len, int a4), Listener, (a1, a4, {data, len}))
// clang-format on

void CResponse::OnRoomPublicChat(int ret, int code, int idx, const char* text, int len, int a6) {
    callWith<H(OnRoomPublicChat)>(View::Listener, {ret == 0 ? 0 : code, idx, {text, len}, a6});
}

void CResponse::OnRoomNoticeMessage(int ret, const char* text, int len) {
    callWith<H(OnRoomNoticeMessage)>(View::Listener, {ret, {text, len}});
}

void CResponse::OnGetRoomPanelInfo(int ret, int code, const wk::RoomPanelInfo* panel) {
    pushForm<kReplyRoomPanelInfo, H(OnGetRoomPanelInfo)>({ret == 0 ? 0 : code, IfAny(panel)});
}

void CResponse::OnRoomScoreResult(int a1, int a2, int a3, const char* score, int len) {
    std::optional<reply::ScoreBytes> used;
    if (score) {
        // 28 bytes are used; a shorter score is padded with zeros.
        reply::ScoreBytes bytes{};
        std::memcpy(&bytes, score, static_cast<size_t>(std::max(0, std::min<int>(len, sizeof(bytes)))));
        used = bytes;
    }
    callWith<H(OnRoomScoreResult)>(View::Listener, {a1, a2, a3, 0, used});
}

void CResponse::OnEnterRoom(int ret, int code, const wk::EnterRoomResult* result, int a4) {
    std::optional<reply::EnterRole> role;
    if (result)
        role = reply::EnterRole{result->ret, result->identity};  // its first two bytes
    pushForm<kReplyEnterRoom, H(OnEnterRoom)>({a4, ret == 0 ? 0 : code, role});
}

void CResponse::OnRoomPlayerEnter(int ret, const wk::RoomPlayerEnter* player) {
    const wk::RoomPlayerEnter p = OrZero(player);
    Steps s;
    stepWith<H(OnRoomPlayerEnter_First)>(s, View::Net, {ret, p.idx, p.identity});
    stepWith<H(OnRoomPlayerEnter_Second)>(s, View::Net, {p.idx});
    s.submit();
}

void CResponse::OnRoomPlayerLeave(int ret, int idx) {
    if (ret != 0)
        return;
    CTransactionAdd* t =
        Steps().call(GetHandler(H(OnRoomPlayerLeave)), View::Net, BlockOf<H(OnRoomPlayerLeave)>({idx})).build();
    pushForm<kReplyRoomPlayerLeave, H(OnRoomPlayerLeave_78)>({idx});
    pushForm<kReplyRoomPlayerLeft, H(OnRoomPlayerLeave_80)>({idx});
    CTransactionStore::GetInstance().Submit(t);
}

void CResponse::OnGetRoomAllInfomation(int ret, int code, const wk::RoomAllInfo* info, int) {
    // No record: empty lists, no current microphone, no addresses.
    const wk::RoomAllInfo i = info ? *info : wk::RoomAllInfo{};
    pushIgnored<kReplyRoomAllInfo>({ret == 0 ? 0 : code,
                                    {i.userCount, i.users},
                                    {i.micCount, i.mics},
                                    i.vjIdx,
                                    OrZero(i.current),
                                    {i.managerCount, i.managers},
                                    TextField::z(i.text),
                                    AddressTexts(i.addresses.telcom),
                                    i.addresses.telcomPort,
                                    AddressTexts(i.addresses.netcom),
                                    i.addresses.netcomPort});
}

void CResponse::OnOnMic(int, const wk::OnMicInfo* mic) {
    const wk::WaitMicInfo entry = mic ? static_cast<const wk::WaitMicInfo&>(*mic) : wk::WaitMicInfo{};
    Steps s;
    stepWith<H(OnOnMic_Net)>(s, View::Net, {entry});
    stepWith<H(OnOnMic_Listener)>(s, View::Listener, {entry});
    s.submit();
}

void CResponse::OnAvServerAddress(const wk::AvServerAddress* address) {
    const wk::AvServerAddress a = OrZero(address);
    callWith<H(OnAvServerAddress)>(View::Listener,
                                   {AddressTexts(a.telcom), a.telcomPort, AddressTexts(a.netcom), a.netcomPort});
}

void CResponse::OnRecvFlowerCount(int count) {
    Steps s;
    stepWith<H(OnRecvFlowerCount_Listener)>(s, View::Listener, {count});
    stepWith<H(OnRecvFlowerCount_Net)>(s, View::Net, {count});
    s.submit();
}

void CResponse::OnTopMusicScore(int a1, int a2, const char* name, int len) {
    Steps s;
    stepWith<H(OnTopMusicScore_Listener)>(s, View::Listener, {a1, a2, {name, len}});
    stepWith<H(OnTopMusicScore_Net)>(s, View::Net, {a1, a2, {name, len}});
    s.submit();
}

void CResponse::OnDiceStart(int count, const char* dice) {
    if (count >= 28)
        return;
    callWith<H(OnDiceStart)>(View::Listener, {{dice, count}});
}

}  // namespace ac
