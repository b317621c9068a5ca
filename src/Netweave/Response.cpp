// The room objects that the response intake posts to, shared by the intake's
// files (Response<Area>.cpp).
#include "ResponseIntake.h"

#include <mutex>

namespace ac {

namespace {

std::mutex g_intakeLock;
RoomIntakes g_intakes;

}  // namespace

RoomIntakes intake::intakes() {
    std::lock_guard<std::mutex> hold(g_intakeLock);
    return g_intakes;
}

void SetRoomIntakes(const RoomIntakes& i) {
    std::lock_guard<std::mutex> hold(g_intakeLock);
    g_intakes = i;
}

RoomIntakes GetRoomIntakes() { return intake::intakes(); }

}  // namespace ac
