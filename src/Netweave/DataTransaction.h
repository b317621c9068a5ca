// The user-list check's entry points for the flows that name users by id.
#pragma once

#include "DataManage.h"

#include <cstdint>

namespace ac {

// A registered per-user call-back: (transaction result, user id, record).
using UserCheckCallback = void (*)(int result, int32_t userId, const UserRecord* user);

// Kinds 0 to 5 are registered by the room objects and the microphone queue;
// null removes a kind.
void RegisterUserCheckCallback(int kind, UserCheckCallback callback);

// Starts a check of at most 500 of the ids whose per-user call-back is the
// one registered for `kind`; false (nothing runs) when the kind is not
// registered, ids is null or count is 0.
bool StartUserCheck(const int32_t* ids, int32_t count, int kind, bool refreshLocal);

}  // namespace ac
