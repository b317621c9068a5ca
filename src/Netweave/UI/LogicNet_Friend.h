// The friend, black-list and user-information commands and the room-group
// report command: each builds its transaction and submits it.
#pragma once

#include <cstdint>

namespace ac {
namespace command {

void AddFriend(int32_t userId);
void ReplyAddFriend(int32_t userId, int32_t answer);
void AddBlack(int32_t userId);
void DeleteFriend(int32_t userId);
void DeleteBlack(int32_t userId);
void GetPlayerInfo(int32_t userId);
void ChangeUserHideInfo(uint8_t hidden);
void ChangeUserDefaultHideInfo(uint8_t hidden);
void GetOffLineMsg();
void GetRoomListInGroup();

// The time-out of every command here, the hidden-state commands and the
// offline messages included (they would otherwise never answer a lost reply).
constexpr uint32_t kCommandTimeOutSeconds = 30;

}  // namespace command
}  // namespace ac
