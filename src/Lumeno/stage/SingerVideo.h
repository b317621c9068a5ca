// The singer's video on the stage by my room's kind (store/RoomKinds.h):
// which of the A/V facade's calls open and close it. Main thread only.
#pragma once

#include "store/RoomKinds.h"

#include <cstdint>

class CGameInfo;
namespace Av {
class IAv;
}  // namespace Av

namespace singervideo {

// My room's kind (null without the store or outside a room kind).
const rooms::RoomKind* myRoomKind(CGameInfo* info);
// The singer's own video opened and closed in the kind's singer window.
void open(Av::IAv& av, const rooms::RoomKind& kind, int32_t singer);
void close(Av::IAv& av, const rooms::RoomKind& kind, int32_t singer);

}  // namespace singervideo
