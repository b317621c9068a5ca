// Time-out reports of pending room requests.
#include "NetApp.h"

namespace wk {

// Picks one ResponseBase callback by the record's command and calls it directly, on the caller's
// thread. The record is only read, so removing it from the pending map stays with the caller.
void expirePending(const PendingRecord& r) {
    if (r.tunnel != kRoom)
        return;
    // Fetched once, so the null test and the call below use the same pointer. With no receiver the
    // report is dropped, not kept for later.
    ResponseBase* rb = response();
    if (!rb)
        return;
    // Follows -1 in every call below: command 1067 with r.a = 5 becomes OnSetRoomPassword(-1,
    // 9999, 5).
    constexpr int kTimeout = 9999;
    switch (r.command) {
        case 1001: rb->OnConfirmToken(-1, kTimeout); break;
        case 1002: rb->OnEnterRoom(-1, kTimeout, nullptr, r.a); break;
        case 1047: rb->OnSetRoomAffiche(-1, kTimeout, r.a); break;
        case 1049: rb->OnSendFlower(-1, kTimeout, r.c, r.d, r.e, 0, 0); break;
        case 1055: rb->OnApplyRoomMember(-1, kTimeout, r.a); break;
        case 1056: rb->OnAuditAddApply(-1, kTimeout, 0, r.a); break;
        case 1059: rb->OnUnchainMember(-1, kTimeout, 0, r.a); break;
        case 1061: rb->OnSetRoomPesideAssistant(-1, kTimeout, 0, r.a); break;
        case 1063: rb->OnSetRoomPeside(-1, kTimeout, 0, r.a); break;
        case 1065: rb->OnSetRoomSubHost(-1, kTimeout, 0, r.a); break;
        case 1067: rb->OnSetRoomPassword(-1, kTimeout, r.a); break;
        case 1069: rb->OnSetRoomSwitch(-1, kTimeout, 0, r.a); break;
        case 1071: rb->OnSetRoomPrivate(-1, kTimeout, 0, r.a); break;
        case 1073: rb->OnSetUserInOutSwitch(-1, kTimeout, 0, r.a); break;
        case 1075: rb->OnSetGetMicSwitch(-1, kTimeout, 0, r.a); break;
        case 1077: rb->OnModifyRoomName(-1, kTimeout, r.a); break;
        case 1079: rb->OnAllowRoomAllChat(-1, kTimeout, 0, r.a); break;
        case 1081: rb->OnSetRoomSalutatory(-1, kTimeout, r.a); break;
        case 1083: rb->OnSetRoomLogo(-1, kTimeout, r.a); break;
        // The three list callbacks get a null list here, so receivers must test it before reading
        // a count.
        case 1085: rb->OnGetRoomApplyList(-1, kTimeout, nullptr, r.a); break;
        case 1086: rb->OnGetRoomBlackList(-1, kTimeout, nullptr, r.a); break;
        case 1087: rb->OnGetRoomMemberList(-1, kTimeout, nullptr, r.a); break;
        case 1091: rb->OnExitRoomMember(-1, kTimeout); break;
        case 1126: rb->OnSetOnMicSwitch(-1, kTimeout, 0, r.a); break;
        // Commands without a case expire silently.
        default: break;
    }
}

}  // namespace wk
