// The response intake of the room server's entry, presence, microphone, singing and chat messages.
#include "ResponseIntake.h"

#include "DataManage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ac {

using namespace intake;

// clang-format off
NW_CALL(OnRoomIdxNotice1101, (int room), Net, .i(room).i(11))
NW_POST(OnRoomPlayerIdxNotice, (int owner), roomInfo, PostRecvRoomInfo(owner))
NW_POST(OnRoomGiveOnVjMic, (int user, int flag), onMic, PostRecvVjMicInvite(user, flag))
NW_POST(OnApplyGetVJmic, (int user), onMic, PostRecvVjMicInviteAnswer(user))
NW_PUSH(OnConfirmToken, (int ret, int code), kReplyConfirmToken, .i(ret == 0 ? 0 : code))
NW_POST(OnWaitMicAdded, (int ret, const wk::WaitMicInfo* entry), onMic, PostRecvWaitMicList(ret, entry, 0))
NW_POST(OnCancelWaitMicNotice, (int ret, int op, int removed), onMic, PostRecvMicChange(ret, op, removed, 0))
NW_POST(OnWaitMicPKAdded, (int ret, const wk::PkMicInfo* entry), onMic, PostRecvWaitMicList(ret, entry, 1))
NW_POST(OnCancelWaitMicPKNotice, (int ret, int op, int removed), onMic, PostRecvMicChange(ret, op, removed, 1))
NW_POST(OnUpWaitMicNotice, (int ret, const wk::MicMove* move), onMic, PostRecvMicState(ret, move, 1))
NW_POST(OnDownWaitMicNotice, (int ret, const wk::MicMove* move), onMic, PostRecvMicState(ret, move, 0))
NW_CALL(OnKickSomeOneNotice, (int a1, int idx), Net, .i(idx).i(a1))
NW_POST(OnVjMicOnNotice, (int ret, int user), onMic, PostRecvOnVjMic(ret, user))
NW_POST(OnVjMicOffNotice, (int ret, int user), onMic, PostRecvOffVjMic(ret, user))
NW_POST(OnGiveOffMicNotice, (int ret, int user), onMic, PostRecvMicResult(ret, user))
NW_IGNORE(OnRoomEvent1090, ())
NW_CALL(OnRoomEvent1113, (), Listener, )
NW_CALL(OnRoomEvent1114, (), Listener, )
NW_CALL(OnGmIdxNotice, (int gm, int isAdd), Net, .i(gm).b(isAdd))
NW_CALL(OnRecvPcData, (int user, const char* text, int len), Listener, .b(1).i(user).text(text, len, 1024))
NW_CALL(OnGetWaitMicList, (int count, const int* items), Listener, .records(count, items))
NW_CALL(OnUpdateSong, (), Listener, )
NW_CALL(OnSendGameHandle, (int a1, const char* data, int len), Listener, .i(a1).bytes(len, data))
NW_CALL(OnUpLossNotice, (int idx, int loss), Listener, .i(idx).b(loss))
NW_CALL(OnSeabedGameRoomResult, (int game, int idx, const char* name, int len, int reward), Listener, .i(game).i(idx).bytes(len, name).i(reward))
NW_CALL(OnDiceNotice, (int idx, int count, const char* dice), Listener, .i(idx).bytes(count, dice))
NW_CALL(OnDiceTimes, (int idx, int times), Listener, .i(idx).i(times))
NW_CALL(OnRecvFlowerCountNotice, (int count), Listener, .i(count))
NW_CALL(OnGetKtvRoomInfo, (int a1, const char* data, int len, int a4), Listener, .i(a1).i(a4).bytes(len, data))
// clang-format on

void CResponse::OnRoomPublicChat(int ret, int code, int idx, const char* text, int len, int a6) {
    Block b;
    branch(b, ret, code, [&] { b.i(idx).text(text, len).i(a6); });
    call(View::Listener, H(OnRoomPublicChat), b);
}

void CResponse::OnRoomNoticeMessage(int ret, const char* text, int len) {
    Block b;
    branch(b, ret, ret, [&] { b.text(text, len); });
    call(View::Listener, H(OnRoomNoticeMessage), b);
}

void CResponse::OnGetRoomPanelInfo(int ret, int code, const wk::RoomPanelInfo* panel) {
    Block b;
    branch(b, ret, code, [&] {
        if (panel)
            b.record(panel);
    });
    push(kReplyRoomPanelInfo, b, H(OnGetRoomPanelInfo));
}

void CResponse::OnRoomScoreResult(int a1, int a2, int a3, const char* score, int len) {
    Block b;
    b.i(a1).i(a2).i(a3).i(0);
    if (score) {
        // 28 bytes are used; a shorter score is padded with zeros.
        char used[28] = {};
        std::memcpy(used, score, static_cast<size_t>(std::max(0, std::min(len, 28))));
        b.raw(used, sizeof(used));
    }
    call(View::Listener, H(OnRoomScoreResult), b);
}

void CResponse::OnEnterRoom(int ret, int code, const wk::EnterRoomResult* result, int a4) {
    Block b;
    b.i(a4);
    branch(b, ret, code, [&] {
        if (result)
            b.raw(result, 2);  // its first two bytes, as one short
    });
    push(kReplyEnterRoom, b, H(OnEnterRoom));
}

void CResponse::OnRoomPlayerEnter(int ret, const wk::RoomPlayerEnter* player) {
    const wk::RoomPlayerEnter p = player ? *player : wk::RoomPlayerEnter{};
    Block first, second;
    branch(first, ret, ret, [&] { first.i(p.idx).i(p.identity); });
    second.i(p.idx);
    Steps()
        .call(GetHandler(H(OnRoomPlayerEnter_First)), View::Net, first)
        .call(GetHandler(H(OnRoomPlayerEnter_Second)), View::Net, second)
        .submit();
}

void CResponse::OnRoomPlayerLeave(int ret, int idx) {
    if (ret != 0)
        return;
    Block b;
    b.i(idx);
    CTransactionAdd* t = Steps().call(GetHandler(H(OnRoomPlayerLeave)), View::Net, b).build();
    push(kReplyRoomPlayerLeave, b, H(OnRoomPlayerLeave_78));
    push(kReplyRoomPlayerLeft, b, H(OnRoomPlayerLeave_80));
    CTransactionStore::GetInstance().Submit(t);
}

void CResponse::OnGetRoomAllInfomation(int ret, int code, const wk::RoomAllInfo* info, int) {
    Block b;
    if (ret != 0) {
        b.i(code);
    } else if (!info) {
        // No record: empty lists, no current microphone, no addresses.
        b.i(0).i(0).i(0).i(0).i(0).textz(nullptr).b(0).s(0).b(0).s(0);
    } else {
        b.i(0);
        b.records(info->userCount, info->users);
        b.records(info->micCount, info->mics);
        b.i(info->vjIdx);
        if (info->current)
            b.record(info->current);
        b.records(info->managerCount, info->managers);
        b.textz(info->text);
        addresses(b, info->addresses);
    }
    CTransactionStore::GetInstance().PushNetTransaction(b.params(), kReplyRoomAllInfo, &ignoreReply, View::Net);
}

void CResponse::OnOnMic(int, const wk::OnMicInfo* mic) {
    Block b;
    b.record(static_cast<const wk::WaitMicInfo*>(mic));
    Steps()
        .call(GetHandler(H(OnOnMic_Net)), View::Net, b)
        .call(GetHandler(H(OnOnMic_Listener)), View::Listener, b)
        .submit();
}

void CResponse::OnAvServerAddress(const wk::AvServerAddress* address) {
    Block b;
    addresses(b, address ? *address : wk::AvServerAddress{});
    call(View::Listener, H(OnAvServerAddress), b);
}

void CResponse::OnRecvFlowerCount(int count) {
    Block b;
    b.i(count);
    Steps()
        .call(GetHandler(H(OnRecvFlowerCount_Listener)), View::Listener, b)
        .call(GetHandler(H(OnRecvFlowerCount_Net)), View::Net, b)
        .submit();
}

void CResponse::OnTopMusicScore(int a1, int a2, const char* name, int len) {
    Block b;
    b.i(a1).i(a2).bytes(len, name);
    Steps()
        .call(GetHandler(H(OnTopMusicScore_Listener)), View::Listener, b)
        .call(GetHandler(H(OnTopMusicScore_Net)), View::Net, b)
        .submit();
}

void CResponse::OnDiceStart(int count, const char* dice) {
    if (count >= 28)
        return;
    Block b;
    b.bytes(count, dice);
    call(View::Listener, H(OnDiceStart), b);
}

}  // namespace ac
