// The room commands of Net::INet: entering and leaving a room, the
// microphone queue, settings, members, roles, kicks and bans. Each returns at
// once; its outcome reaches the listener during a later update.
#pragma once

#include "INet.h"

#include <cstdint>
#include <string>

namespace ac {
namespace roomcmd {

void LoginRoom(int32_t roomId, const std::string& password);
void LogoutRoom();

void GetMicOrder(const Net::_tNetSongInfo& song);
void GiveupMicOrder();
void ChangeMicOrder(int32_t userId, int32_t kind);
void KickMicOrder(int32_t userId);
void GetVjMic();
void GiveupVjMic();
void KickVjMic();
void InviteToVjMic(int32_t userId);
void ApplyGetVjMic(int32_t userId, int32_t answer);

void SetRoomInfo(int32_t roomId, const std::string& name, uint8_t hasPassword, const std::string& password,
                 const Net::_tNetRoomSwitches& switches);
void SetRoomMsg(const std::string& notice, const std::string& greeting);
void RoomInfoNotify(int32_t a, int32_t b, int32_t c);
void ForbidRoomChat(int32_t userId);
void StatisticsRoomMember();
void GetRoomPanelInfo();

void GetRoomMemberList();
void GetRoomMemberApplyList();
void ApplyRoomMember(int32_t a, int32_t b);
void AuditRoomMemberApply(int32_t applicantId, int32_t value, bool agree);
void GetRoomBlackList();
void AddRoomBlackListItem(int32_t userId);
void DeleteRoomBlackListItem(int32_t userId);

void SetRoomPlayerPermissions(int32_t first, int32_t userId, int32_t role);
void KickoutRoom(int32_t userId);
void KickPlayerByMac(int32_t userId);
void KickPlayerByIp(int32_t userId);
void KickPlayerByIpByRoomMaster(int32_t userId);
void InviteJoinRoom(int32_t userId);
void ReplyInviteJoinRoom(Net::InviteAnswer answer);
void SetOnMicTime(int32_t seconds, int32_t userId);
void SendRoomTmpMsg(const std::string& text);
void CrownKickout(int32_t userId);
void GetLobbyServerInfo(int32_t lobbyId);
void GetRoomInfo(int32_t roomId);

}  // namespace roomcmd
}  // namespace ac
