// The practice room's own answer to a kick that counts the kicks: the kicked
// user out of the queue view and a plain success prompt (the other kicks,
// bans and the black list are the room base's).
#include "lobby/StateRoomGreenNew.h"

#include "lobby/RoomPeople.h"

#include "gui/RoomManager.h"

void CStateRoomGreenNew::eventNetOnKickoutRoom2(int result, const std::string& text, int userId,
                                                const std::string&, int, int) {
    if (!rooms::clearKicked(box(), result, text, userId))
        return;
    rooms::roomPrompt(box(), "踢人成功");
}
