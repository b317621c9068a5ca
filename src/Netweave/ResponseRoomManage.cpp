// The response intake of the room server's management replies and notices: members, roles, settings, the black
// list, flowers and private microphones.
#include "ResponseIntake.h"

#include "DataManage.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace ac {

using namespace intake;

namespace {
// A private-microphone failure goes to the program as 100000 above the
// server's code; the code is any 32-bit value off the wire, and the sum
// wraps as the form's 32-bit field does.
int privateMicCode(int error) { return static_cast<int>(static_cast<uint32_t>(error) + 100000u); }
}  // namespace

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
NW_CALL(OnModifyRoomNameNotice, (int, int room, const char* name, int len), Net, (room, 0, {name, len}))
NW_PLAIN_REPLY(OnSetRoomAffiche)
NW_CALL(OnSetRoomAfficheNotice, (int), Net, (0, 7))
NW_SETTING_REPLY(OnAllowRoomAllChat)
NW_SETTING_NOTICE(OnAllowRoomAllChatNotice, 6)
NW_PLAIN_REPLY(OnSetRoomSalutatory)
NW_CALL(OnSetRoomSalutatoryNotice, (int, int), Net, (0, 8))
NW_PLAIN_REPLY(OnSetRoomLogo)
NW_IGNORE(OnSetRoomLogoNotice, (int, int))
NW_POST(OnForbidSomeOneNotice, (int ret, const wk::IdxFlag* forbid), roomInfo, PostRecvRoomSetting(ret, forbid))
NW_IGNORE(OnRoomBlackListNotice, (int, const wk::IdxFlag*))
NW_IGNORE(OnRoomManagerNotice, (int, const wk::RoomManagerNotice*))
NW_CALL(OnFlowerNotice, (int, const wk::FlowerNotice* flower), Listener, (OrZero(flower)))
NW_PUSH(OnExitRoomMember, (int ret, int code), kReplyRoomMember, (ret == 0 ? 0 : code, 0, 1005))
NW_PUSH(OnSendFlower, (int ret, int code, int a3, int a4, int a5, int a6, int a7), kReplySendFlower, (ret == 0 ? 0 : code, a3, reply::GiftBalance{a4, a5, a6, a7}))
NW_ROLE_REPLY(OnSetRoomMember, 1004)
NW_ROLE_NOTICE(OnSetRoomMemberNotice, 6)
NW_CALL(OnRoomMemberNotice1095, (int, int idx), Net, (idx))
NW_CALL(OnFireworksNotice, (int player, int kind, int count), Listener, (wk::FlowerNotice{player, 0, kind, count, count, 0, 0}))
NW_CALL(OnRoomIdxNotice1108, (int a1, int a2), Listener, (a1, a2))
NW_CALL(OnRoomIdxNotice1109, (int a1, int a2), Listener, (a1, a2))
NW_PUSH(OnShowRoomIncome, (int income), kReplyShowRoomIncome, (income))
NW_PUSH(OnShowRoomGetIncome, (const wk::IncomeRow* rows, int count), kReplyShowRoomGetIncome, ({count, rows}))
NW_PUSH(OnGetRoomIncome, (int ret), kReplyRoomIncome, (ret))
NW_PUSH(OnGetGiftSend, (int count, const wk::GiftRow* rows), kReplyGiftSend, ({count, rows}))
NW_PUSH(OnGetGiftRecv, (int count, const wk::GiftRow* rows), kReplyGiftRecv, ({count, rows}))
NW_PUSH(OnKickUserByMac, (int ret, int idx), kReplyKickUserByMac, (idx, ret))
NW_PUSH(OnKickUserByIp, (int ret, int idx), kReplyKickUserByIp, (idx, ret))
NW_PUSH(OnSetOnMicTemainTime, (int ret, int idx), kReplySetOnMicTime, (idx, ret))
NW_CALL(OnRoomResult1131, (int idx, int ret), Listener, (idx, ret))
NW_CALL(OnWatchPrivateMicRequestNotice, (int idx), Listener, (idx))
NW_IGNORE(OnResponseWatchPrivateMicError, (int, int, int))
NW_CALL(OnInviteWatchPrivateMicNotice, (int idx), Listener, (idx))
NW_CALL(OnResponseInviteWatchPrivateMicReject, (int idx), Listener, (idx, 100106))
NW_CALL(OnOpenRoomPrivateMicFlag, (int ret, int flag), Net, (ret, flag))
NW_CALL(OnRoomPrivateMicFlagNotice, (int idx, int flag), Net, (0, 10, {}, 0, idx, flag))
NW_CALL(OnPrivateMicWatchNotice, (int user, int type, int a3, int a4), Net, (user, type, a3, a4))
NW_PUSH(OnForbidUserIp, (int ret, int idx), kReplyForbidUserIp, (idx, ret))
// clang-format on

void CResponse::OnSetRoomPesideAssistantNotice(int, int acting, int concerned) {
    // The first argument goes unused. 5 is this notice's own number, beside the 4, 6 and 8 passed
    // for the other role notices in the table above.
    roleNotice<H(OnSetRoomPesideAssistantNotice_Net), H(OnSetRoomPesideAssistantNotice_Listener)>(acting,
                                                                                                  concerned, 5);
}

// The server's code counts only when ret is not 0, so a stray code beside a success is dropped:
// ret 0 with code 7 goes out as 0. idx and type are passed on either way.
void CResponse::OnAddDelBlack(int ret, int code, int idx, int type) {
    pushForm<kReplyAddDelBlack, H(OnAddDelBlack)>({ret == 0 ? 0 : code, idx, type});
}

// ret is not tested as a result here: it is stored behind opidx in the notice and handed over
// again as the second argument.
void CResponse::OnAuditAddApplyNotice(int opidx, int ret) {
    concernedNotice<H(OnAuditAddApplyNotice_Net), H(OnAuditAddApplyNotice_Listener)>({0, {}, opidx, ret, 1}, ret);
}

// Only one id arrives, so it fills both id places of the notice and the second argument too. The
// last value is 0 where the audit and unchain notices have 1.
void CResponse::OnRoomIdxNotice1117(int idx) {
    concernedNotice<H(OnRoomIdxNotice1117_Net), H(OnRoomIdxNotice1117_Listener)>({0, {}, idx, idx, 0}, idx);
}

// The two arguments change places: a2 comes first in the notice and is also the second argument,
// with a1 behind it. In OnAuditAddApplyNotice the id given twice is the second one of the notice,
// so the two calls cannot be copied from one another.
void CResponse::OnUnchainMemberNotice(int a1, int a2) {
    concernedNotice<H(OnUnchainMemberNotice_Net), H(OnUnchainMemberNotice_Listener)>({0, {}, a2, a1, 1}, a2);
}

// Both steps go into one Steps object and are submitted together, the Net step first. The listener
// step is given no values, so the amounts travel with the Net step alone.
void CResponse::OnGoldSilverChanged(int gold, int silver) {
    Steps s;
    stepWith<H(OnGoldSilverChanged_Net)>(s, View::Net, {gold, silver});
    stepWith<H(OnGoldSilverChanged_Listener)>(s, View::Listener, {});
    s.submit();
}

// This answers with the same reply kind as OnSendFlower. A success ignores code and carries the
// balance; a failure carries nullopt, so that a reader can tell a missing balance from one of
// zeros.
void CResponse::OnSendFireworks(int ret, int code, int a3, int a4, int a5, int a6) {
    if (ret == 0)
        pushForm<kReplySendFlower, H(OnSendFireworks)>({0, 0, reply::GiftBalance{a3, a4, a5, a6}});
    else
        pushForm<kReplySendFlower, H(OnSendFireworks)>({code, 0, std::nullopt});
}

// The data step comes before the listener step and gets only the player; kind and lottery go to
// the listener alone.
void CResponse::OnLotteryNotice(int player, int kind, int lottery) {
    Steps s;
    stepWith<H(OnLotteryNotice_Data)>(s, View::Data, {player});
    stepWith<H(OnLotteryNotice_Listener)>(s, View::Listener, {player, kind, lottery});
    s.submit();
}

// Unlike OnAddDelBlack, this does not clear code by the result: failed and code both go on as they
// came, and the reader has to weigh them together.
void CResponse::OnInviteJoinRoom(int user, int failed, int code) {
    pushForm<kReplyInviteJoinRoom, H(OnInviteJoinRoom)>({user, failed, code});
}

void CResponse::OnInviteJoinRoomNotice(int idx) {
    Steps s;
    stepWith<H(OnInviteJoinRoomNotice_Data)>(s, View::Data, {idx});
    stepWith<H(OnInviteJoinRoomNotice_Listener)>(s, View::Listener, {idx});
    s.submit();
}

// Bare forms are told apart by position only. The leading 0 marks success, with four values from
// the third place on; OnOpenPrivateMicError uses the same kind with -1 and a code, so a reader
// must test the first value before it reads further.
void CResponse::OnOpenPrivateMic(int a1, int a2, int a3, int a4) {
    pushBareForm<kReplyOpenPrivateMic>({0, 0, a1, a2, a3, a4});
}

// An error of 106 becomes 100106, the same value the two reject handlers use as a constant.
void CResponse::OnOpenPrivateMicError(int error, int, int) {
    pushBareForm<kReplyOpenPrivateMic>({-1, privateMicCode(error)});
}

// The type reaches the Net step only; the listener step gets a fixed 0 in its place.
void CResponse::OnPrivateMicOpenNotice(int idx, int type) {
    Steps s;
    stepWith<H(OnPrivateMicOpenNotice_Net)>(s, View::Net, {idx, type});
    stepWith<H(OnPrivateMicOpenNotice_Listener)>(s, View::Listener, {idx, 0});
    s.submit();
}

// This handler pushes a failure whatever error holds. The success form of the same kind comes from
// OnPrivateMicCloseNotice.
void CResponse::OnClosePrivateMic(int error, int, int) {
    pushBareForm<kReplyClosePrivateMic>({-1, privateMicCode(error)});
}

// The form is pushed before the listener call. Its second value is an id here but an error code in
// OnClosePrivateMic, and the leading 0 or -1 says which.
void CResponse::OnPrivateMicCloseNotice(int idx) {
    pushBareForm<kReplyClosePrivateMic>({0, idx});
    callWith<H(OnPrivateMicCloseNotice)>(View::Listener, {idx});
}

// bidx leads this form, so the status stands second, not first as in the open and close forms.
void CResponse::OnClosedPrivateMic(int error, int, int bidx) {
    pushBareForm<kReplyClosedPrivateMic>({bidx, -1, privateMicCode(error)});
}

// The layout matches the failure form above: bidx, status, then an id in the place of the code.
// The listener is given bidx, not idx.
void CResponse::OnClosedPrivateMicNotice(int idx, int bidx) {
    pushBareForm<kReplyClosedPrivateMic>({bidx, 0, idx});
    callWith<H(OnClosedPrivateMicNotice)>(View::Listener, {bidx});
}

// a1 is put in front and followed by two zeros. The error and reject forms of this kind also start
// with an id, which leaves the status in second place in all three.
void CResponse::OnRequestWatchPrivateMic(int a1, int a2, int a3, int a4) {
    pushBareForm<kReplyWatchPrivateMic>({a1, 0, 0, a2, a3, a4});
}

// The id arrives second but must go first to keep the layout of the success form.
void CResponse::OnRequestWatchPrivateMicError(int error, int idx, int) {
    pushBareForm<kReplyWatchPrivateMic>({idx, -1, privateMicCode(error)});
}

// A rejection brings no code of its own, so it is sent as a failure with 100106, which is what
// privateMicCode gives for 106.
void CResponse::OnResponseWatchPrivateMicReject(int idx) {
    pushBareForm<kReplyWatchPrivateMic>({idx, -1, 100106});
}

void CResponse::OnInviteWatchPrivateMic() { pushBareForm<kReplyInviteWatchPrivateMic>({0}); }

// No id is sent for this kind: success is the single value 0, failure is -1 and the code.
void CResponse::OnInviteWatchPrivateMicError(int error, int, int) {
    pushBareForm<kReplyInviteWatchPrivateMic>({-1, privateMicCode(error)});
}

// The layout is that of OnRequestWatchPrivateMic, but the kind differs, so the two cannot answer
// each other's wait.
void CResponse::OnResponseInviteWatchPrivateMic(int a1, int a2, int a3, int a4) {
    pushBareForm<kReplyResponseInviteWatchPrivateMic>({a1, 0, 0, a2, a3, a4});
}

void CResponse::OnResponseInviteWatchPrivateMicError(int error, int idx, int) {
    pushBareForm<kReplyResponseInviteWatchPrivateMic>({idx, -1, privateMicCode(error)});
}

// All four values go on unchanged, so use, total and idx are sent even when ret reports a failure.
void CResponse::OnCrownKickoutSomeOne(int ret, int use, int total, int idx) {
    pushBareForm<kReplyCrownKickout>({ret, use, total, idx});
}

}  // namespace ac
