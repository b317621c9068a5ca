// The response intake of the room server's management replies and notices: members, roles, settings, the black
// list, flowers and private microphones.
#include "ResponseIntake.h"

#include "DataManage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ac {

using namespace intake;

// clang-format off
NW_POST(OnGetRoomApplyList, (int ret, int code, const wk::RoomMemberListHeader* list, int), club, PostRecvApplyList(ret, code, list))
NW_POST(OnApplyRoomMember, (int ret, int code, int value), club, PostRecvApplyResult(ret, code, value))
NW_POST(OnAuditAddApply, (int ret, int code, int idx, int key), club, PostRecvAuditResult(ret, code, idx, key))
NW_IGNORE(OnRoomApplyNotice, (int, int))
NW_POST(OnGetRoomMemberList, (int ret, int code, const wk::RoomMemberListHeader* list, int), club, PostRecvMemberList(ret, code, list))
NW_ROLE_REPLY(OnUnchainMember, 1005)
NW_ROLE_REPLY(OnSetRoomPesideAssistant, 1003)
NW_ROLE_REPLY(OnSetRoomPeside, 1002)
NW_ROLE_NOTICE(OnSetRoomPesideNotice, 4)
NW_ROLE_REPLY(OnSetRoomSubHost, 1001)
NW_ROLE_NOTICE(OnSetRoomSubHostNotice, 8)
NW_POST(OnGetRoomBlackList, (int ret, int code, const wk::RoomMemberListHeader* list, int), club, PostRecvBlackList(ret, code, list))
NW_PLAIN_REPLY(OnSetRoomPassword)
NW_SETTING_NOTICE(OnSetRoomPasswordNotice, 1)
NW_SETTING_REPLY(OnSetRoomSwitch)
NW_SETTING_NOTICE(OnSetRoomSwitchNotice, 9)
NW_SETTING_REPLY(OnSetRoomPrivate)
NW_SETTING_NOTICE(OnSetRoomPrivateNotice, 5)
NW_SETTING_REPLY(OnSetUserInOutSwitch)
NW_SETTING_NOTICE(OnSetUserInOutSwitchNotice, 4)
NW_SETTING_REPLY(OnSetGetMicSwitch)
NW_SETTING_REPLY(OnSetOnMicSwitch)
NW_SETTING_NOTICE(OnSetGetMicSwitchNotice, 3)
NW_SETTING_NOTICE(OnSetOnMicSwitchNotice, 2)
NW_PLAIN_REPLY(OnModifyRoomName)
NW_CALL(OnModifyRoomNameNotice, (int, int room, const char* name, int len), Net, .i(room).i(0).text(name, len))
NW_PLAIN_REPLY(OnSetRoomAffiche)
NW_CALL(OnSetRoomAfficheNotice, (int), Net, .i(0).i(7))
NW_SETTING_REPLY(OnAllowRoomAllChat)
NW_SETTING_NOTICE(OnAllowRoomAllChatNotice, 6)
NW_PLAIN_REPLY(OnSetRoomSalutatory)
NW_CALL(OnSetRoomSalutatoryNotice, (int, int), Net, .i(0).i(8))
NW_PLAIN_REPLY(OnSetRoomLogo)
NW_IGNORE(OnSetRoomLogoNotice, (int, int))
NW_POST(OnForbidSomeOneNotice, (int ret, const wk::IdxFlag* forbid), roomInfo, PostRecvRoomSetting(ret, forbid))
NW_IGNORE(OnRoomBlackListNotice, (int, const wk::IdxFlag*))
NW_IGNORE(OnRoomManagerNotice, (int, const wk::RoomManagerNotice*))
NW_CALL(OnFlowerNotice, (int, const wk::FlowerNotice* flower), Listener, .record(flower))
NW_PUSH(OnExitRoomMember, (int ret, int code), kReplyRoomMember, .i(ret == 0 ? 0 : code).i(0).i(1005))
NW_PUSH(OnSendFlower, (int ret, int code, int a3, int a4, int a5, int a6, int a7), kReplySendFlower, .i(ret == 0 ? 0 : code).i(a3).i(a4).i(a5).i(a6).i(a7))
NW_ROLE_REPLY(OnSetRoomMember, 1004)
NW_ROLE_NOTICE(OnSetRoomMemberNotice, 6)
NW_CALL(OnRoomMemberNotice1095, (int, int idx), Net, .i(idx))
NW_CALL(OnFireworksNotice, (int player, int kind, int count), Listener, .i(player).i(0).i(kind).i(count).i(count).i(0).i(0))
NW_CALL(OnRoomIdxNotice1108, (int a1, int a2), Listener, .i(a1).i(a2))
NW_CALL(OnRoomIdxNotice1109, (int a1, int a2), Listener, .i(a1).i(a2))
NW_PUSH(OnShowRoomIncome, (int income), kReplyShowRoomIncome, .i(income))
NW_PUSH(OnShowRoomGetIncome, (const wk::IncomeRow* rows, int count), kReplyShowRoomGetIncome, .records(count, rows))
NW_PUSH(OnGetRoomIncome, (int ret), kReplyRoomIncome, .i(ret))
NW_PUSH(OnGetGiftSend, (int count, const wk::GiftRow* rows), kReplyGiftSend, .records(count, rows))
NW_PUSH(OnGetGiftRecv, (int count, const wk::GiftRow* rows), kReplyGiftRecv, .records(count, rows))
NW_PUSH(OnKickUserByMac, (int ret, int idx), kReplyKickUserByMac, .i(idx).i(ret))
NW_PUSH(OnKickUserByIp, (int ret, int idx), kReplyKickUserByIp, .i(idx).i(ret))
NW_PUSH(OnSetOnMicTemainTime, (int ret, int idx), kReplySetOnMicTime, .i(idx).i(ret))
NW_CALL(OnRoomResult1131, (int idx, int ret), Listener, .i(idx).i(ret))
NW_CALL(OnWatchPrivateMicRequestNotice, (int idx), Listener, .i(idx))
NW_IGNORE(OnResponseWatchPrivateMicError, (int, int, int))
NW_CALL(OnInviteWatchPrivateMicNotice, (int idx), Listener, .i(idx))
NW_CALL(OnResponseInviteWatchPrivateMicReject, (int idx), Listener, .i(idx).i(100106))
NW_CALL(OnOpenRoomPrivateMicFlag, (int ret, int flag), Net, .i(ret).b(flag))
NW_CALL(OnRoomPrivateMicFlagNotice, (int idx, int flag), Net, .i(0).i(10).i(idx).b(flag))
NW_CALL(OnPrivateMicWatchNotice, (int user, int type, int a3, int a4), Net, .i(user).s(type).i(a3).i(a4))
NW_PUSH(OnForbidUserIp, (int ret, int idx), kReplyForbidUserIp, .i(idx).i(ret))
// clang-format on

void CResponse::OnSetRoomPesideAssistantNotice(int, int acting, int concerned) {
    roleNotice(acting, concerned, 5, H(OnSetRoomPesideAssistantNotice_Net),
               H(OnSetRoomPesideAssistantNotice_Listener));
}

void CResponse::OnAddDelBlack(int ret, int code, int idx, int type) {
    Block b;
    branch(b, ret, code, [&] { b.i(idx).i(type); });
    push(kReplyAddDelBlack, b, H(OnAddDelBlack));
}

void CResponse::OnAuditAddApplyNotice(int opidx, int ret) {
    Block n, l;
    n.i(0).i(opidx).i(ret).b(1);
    l.i(ret);
    Steps()
        .call(GetHandler(H(OnAuditAddApplyNotice_Net)), View::Net, n)
        .call(GetHandler(H(OnAuditAddApplyNotice_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnRoomIdxNotice1117(int idx) {
    Block n, l;
    n.i(0).i(idx).i(idx).b(0);
    l.i(idx);
    Steps()
        .call(GetHandler(H(OnRoomIdxNotice1117_Net)), View::Net, n)
        .call(GetHandler(H(OnRoomIdxNotice1117_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnUnchainMemberNotice(int a1, int a2) {
    Block n, l;
    n.i(0).i(a2).i(a1).b(1);
    l.i(a2);
    Steps()
        .call(GetHandler(H(OnUnchainMemberNotice_Net)), View::Net, n)
        .call(GetHandler(H(OnUnchainMemberNotice_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnGoldSilverChanged(int gold, int silver) {
    Block b;
    b.i(gold).i(silver);
    Steps()
        .call(GetHandler(H(OnGoldSilverChanged_Net)), View::Net, b)
        .call(GetHandler(H(OnGoldSilverChanged_Listener)), View::Listener)
        .submit();
}

void CResponse::OnSendFireworks(int ret, int code, int a3, int a4, int a5, int a6) {
    Block b;
    if (ret == 0)
        b.i(0).i(0).i(a3).i(a4).i(a5).i(a6);
    else
        b.i(code).i(0);
    push(kReplySendFlower, b, H(OnSendFireworks));
}

void CResponse::OnLotteryNotice(int player, int kind, int lottery) {
    Block d, l;
    d.i(player);
    l.i(player).i(kind).i(lottery);
    Steps()
        .call(GetHandler(H(OnLotteryNotice_Data)), View::Data, d)
        .call(GetHandler(H(OnLotteryNotice_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnInviteJoinRoom(int user, int failed, int code) {
    Block b;
    b.i(user).i(failed);
    if (failed != 0)
        b.i(code);
    push(kReplyInviteJoinRoom, b, H(OnInviteJoinRoom));
}

void CResponse::OnInviteJoinRoomNotice(int idx) {
    Block b;
    b.i(idx);
    Steps()
        .call(GetHandler(H(OnInviteJoinRoomNotice_Data)), View::Data, b)
        .call(GetHandler(H(OnInviteJoinRoomNotice_Listener)), View::Listener, b)
        .submit();
}

void CResponse::OnOpenPrivateMic(int a1, int a2, int a3, int a4) {
    Block b;
    b.i(0).i(a1).s(a2).i(a3).i(a4);
    pushBare(kReplyOpenPrivateMic, b);
}

void CResponse::OnOpenPrivateMicError(int error, int, int) {
    Block b;
    b.i(-1).i(error + 100000);
    pushBare(kReplyOpenPrivateMic, b);
}

void CResponse::OnPrivateMicOpenNotice(int idx, int type) {
    Block n, l;
    n.i(idx).i(type);
    l.i(idx).i(0);
    Steps()
        .call(GetHandler(H(OnPrivateMicOpenNotice_Net)), View::Net, n)
        .call(GetHandler(H(OnPrivateMicOpenNotice_Listener)), View::Listener, l)
        .submit();
}

void CResponse::OnClosePrivateMic(int error, int, int) {
    Block b;
    b.i(-1).i(error + 100000);
    pushBare(kReplyClosePrivateMic, b);
}

void CResponse::OnPrivateMicCloseNotice(int idx) {
    Block p, l;
    p.i(0).i(idx);
    pushBare(kReplyClosePrivateMic, p);
    l.i(idx);
    call(View::Listener, H(OnPrivateMicCloseNotice), l);
}

void CResponse::OnClosedPrivateMic(int error, int, int bidx) {
    Block b;
    b.i(bidx).i(-1).i(error + 100000);
    pushBare(kReplyClosedPrivateMic, b);
}

void CResponse::OnClosedPrivateMicNotice(int idx, int bidx) {
    Block p, l;
    p.i(bidx).i(0).i(idx);
    pushBare(kReplyClosedPrivateMic, p);
    l.i(bidx);
    call(View::Listener, H(OnClosedPrivateMicNotice), l);
}

void CResponse::OnRequestWatchPrivateMic(int a1, int a2, int a3, int a4) {
    Block b;
    b.i(a1).i(0).s(a2).i(a3).i(a4);
    pushBare(kReplyWatchPrivateMic, b);
}

void CResponse::OnRequestWatchPrivateMicError(int error, int idx, int) {
    Block b;
    b.i(idx).i(-1).i(error + 100000);
    pushBare(kReplyWatchPrivateMic, b);
}

void CResponse::OnResponseWatchPrivateMicReject(int idx) {
    Block b;
    b.i(idx).i(-1).i(100106);
    pushBare(kReplyWatchPrivateMic, b);
}

void CResponse::OnInviteWatchPrivateMic() {
    Block b;
    b.i(0);
    pushBare(kReplyInviteWatchPrivateMic, b);
}

void CResponse::OnInviteWatchPrivateMicError(int error, int, int) {
    Block b;
    b.i(-1).i(error + 100000);
    pushBare(kReplyInviteWatchPrivateMic, b);
}

void CResponse::OnResponseInviteWatchPrivateMic(int a1, int a2, int a3, int a4) {
    Block b;
    b.i(a1).i(0).s(a2).i(a3).i(a4);
    pushBare(kReplyResponseInviteWatchPrivateMic, b);
}

void CResponse::OnResponseInviteWatchPrivateMicError(int error, int idx, int) {
    Block b;
    b.i(idx).i(-1).i(error + 100000);
    pushBare(kReplyResponseInviteWatchPrivateMic, b);
}

void CResponse::OnCrownKickoutSomeOne(int ret, int use, int total, int idx) {
    Block b;
    b.i(ret).i(use).i(total).i(idx);
    pushBare(kReplyCrownKickout, b);
}

}  // namespace ac
