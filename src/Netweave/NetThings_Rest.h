// Handlers of the room's gifts, flowers, income and presents, the private
// microphones, the room games, the A/V servers, the network statistics and
// the machine report. Other flows push the steps below by these names; a
// step that takes a reply's form runs as OnKind<kind, step> (Replies.h).
#pragma once

#include "ReplyNames.h"
#include "ThingsManage.h"

#include <cstdint>

namespace ac {
namespace rest {

// ---- gifts, flowers, income and presents ----
void FlowerNotice(CBaseTransaction& v, const reply::FlowerNotice& r);  // listener: 28-byte notice
void SendGiftReply(CBaseTransaction& v, const reply::SendFlower& r,
                   CParamManage* own);                      // kind 85, own block {int id, ...}
void SendGiftAnswer(CBaseTransaction& v, CParamManage* p);  // listener: {first, second, third}
// Listener: {int flag, [runway record]} twice; both flags 0 re-report the
// kept banners (the room-entry completion queues that).
void GiftRunway(CBaseTransaction& v, CParamManage* p);
void GiftRunways(CBaseTransaction& v, const reply::GiftRunway& r);
void GiftRecvStore(CBaseTransaction& v, const reply::GiftRows& r, CParamManage* own);     // kind 89
void GiftSendStore(CBaseTransaction& v, const reply::GiftRows& r, CParamManage* own);     // kind 88
void GiftRecvReport(CBaseTransaction& v, CParamManage* p);                                // listener
void GiftSendReport(CBaseTransaction& v, CParamManage* p);                                // listener
void IncomeStore(CBaseTransaction& v, const reply::Number& r, CParamManage* own);         // kind 83
void IncomeLogStore(CBaseTransaction& v, const reply::IncomeRows& r, CParamManage* own);  // kind 52
// Network view: the goods a user presented me.
void PresentReceived(CBaseTransaction& v, const reply::GoodsReceived& r);
void IncomeAnswer(CBaseTransaction& v, CParamManage* p);                            // listener
void CollectAnswer(CBaseTransaction& v, CParamManage* p);                           // listener
void CollectReply(CBaseTransaction& v, const reply::Result& r, CParamManage* own);  // kind 53: {int result}

// ---- private microphones ----
void WatchReply(CBaseTransaction& v, const reply::OwnerEntry& r,
                CParamManage* own);  // kind 96, own block {int owner}
void InviteAnswerReply(CBaseTransaction& v, const reply::OwnerEntry& r,
                       CParamManage* own);  // kind 98, own block {int owner}
void OwnOpenReply(CBaseTransaction& v, const reply::OpenEntry& r, CParamManage* own);  // kind 93
void OwnCloseReply(CBaseTransaction& v, const reply::ResultId& r, CParamManage* own);  // kind 94
void InviteReply(CBaseTransaction& v, const reply::FailCode& r, CParamManage* own);    // kind 97
void LookonAnswer(CBaseTransaction& v, CParamManage* p);                               // listener: {int owner}
void InviteAnswer(CBaseTransaction& v, CParamManage* p);                               // listener
void ExitAnswer(CBaseTransaction& v, CParamManage* p);                                 // listener: {int owner}
void OpenAnswer(CBaseTransaction& v, CParamManage* p);                                 // listener
void CloseAnswer(CBaseTransaction& v, CParamManage* p);                                // listener

// ---- A/V servers, statistics, machine report ----
// Listener, after a room login: hands both line lists to the main program
// ("电信n", "网通n") and empties them.
void RoomLoginAvServers(CBaseTransaction& v, CParamManage* p);
// Listener, after the lobby's A/V server list: hands the speed-test list to
// the main program and empties it.
void SpeedTestAvServers(CBaseTransaction& v, CParamManage* p);
void MachineReport(CBaseTransaction& v, CParamManage* p);  // listener

// Quality level of a loss rate: 3 up to 10, 2 up to 20, else 1.
int LossLevel(int rate);

// The kept runway banners are process-wide; tests forget them.
void ForgetRunways();

}  // namespace rest
}  // namespace ac
