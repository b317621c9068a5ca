// The gift, goods and bag commands, the private-microphone commands, the
// account, income, task and room-creation commands and the singing, report
// and room-game commands; each builds its transaction and submits it. The UI
// steps behind the flowers, goods, avatars, private microphones and gift
// lists live here too.
#pragma once

#include "INet.h"
#include "ThingsManage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ac {
namespace command {

// ---- gifts, goods and the bag ----
void SendFlower(int32_t a, int32_t b);
void SendFireworks(int32_t a, int32_t b, int32_t c);
void SendFreeFlower(int32_t a, int32_t b, int32_t c);
void BuyGoods(const std::vector<Net::_tNetGoodsItem>& goods);
void PresentGoods(int32_t receiverId, const std::vector<Net::_tNetPresentItem>& items);
void GetBagInfo();
void DeleteBagItem(int32_t itemId);
void UseBagItem(int32_t itemId);
void GetRankingListGiftInfo();
void GetGiftRecv();
void GetGiftSend();

// ---- private microphones ----
void OpenPrivateVjMic(int32_t type);
void ClosePrivateVjMic();
void KickPrivateVjMic(int32_t userId);
void LookonPrivateVjMic(int32_t userId);
void ReplyLookonPrivateVjMic(int32_t userId, int32_t answer);
void ExitPrivateVjMic(int32_t userId);
void InviteToPrivateVjMic(const std::vector<int32_t>& userIds);
void ReplyInviteToPrivateVjMic(int32_t userId, int32_t answer);

// ---- account, income, tasks, room creation ----
void CreateRoom(const Net::_tNetCreateRoomParam& room);
void ChangeNickname(int32_t value, const std::string& nickName);
void ShowRoomIncome();
void GetRoomIncome();
void GetNewUserTask();
void SubmitNewUserTask(int32_t step);
void GetSongInfoList();
void NextAvatarParts();
void CreateAvatar(const std::string& nickName, const std::string& model,
                  const std::vector<Net::_tNetAvatarPart>& parts);
void ChangeAvatar(int32_t value, const std::string& model, const std::vector<Net::_tNetAvatarPart>& parts);

// ---- singing reports and room games ----
void SendRoomScore(const Net::_tNetSingScore* score);
void SendPcData(const std::string& text);
void SendSongRemnantsTime(int32_t seconds);
void SingerScores(int32_t value, const std::vector<int16_t>& scores);
void UpdateSong(int32_t songId);
void SendGameHandle(int32_t value, const uint8_t* bytes, int32_t length);
void SetDiceNum(int32_t count);
void DiceStart();
void DiceOpen();
void Uploss(uint8_t rate);
void GetKtvRoomInfo(int32_t roomId);

// The longest room password the create-room block holds.
constexpr size_t kRoomPasswordMax = 6;

}  // namespace command

// The UI steps (UI view).
namespace uistep {
void SendFreeFlower(CBaseTransaction& v, CParamManage* p);
void SendFlower(CBaseTransaction& v, CParamManage* p);
void BuyGoods(CBaseTransaction& v, CParamManage* p);
void PresentGoods(CBaseTransaction& v, CParamManage* p);
void ChangeAvatar(CBaseTransaction& v, CParamManage* p);
void CreateAvatar(CBaseTransaction& v, CParamManage* p);
void OpenPrivateMic(CBaseTransaction& v, CParamManage* p);
void ClosePrivateMic(CBaseTransaction& v, CParamManage* p);
void ReportGiftSend(CBaseTransaction& v, CParamManage* p);
void ReportGiftRecv(CBaseTransaction& v, CParamManage* p);
}  // namespace uistep

}  // namespace ac
