// The hundred-seat room's own answer to a kick that counts the kicks: the
// kicked user out of the queue view and a prompt with the kicks used and
// left today (the other kicks, bans and the black list are the room base's).
#include "lobby/StateRoomHundredNew.h"

#include "lobby/RoomPeople.h"

#include "gui/RoomManager.h"

#include <cstdio>

void CStateRoomHundredNew::eventNetOnKickoutRoom2(int result, const std::string& text, int userId,
                                                  const std::string&, int used, int left) {
    if (!rooms::clearKicked(box(), result, text, userId))
        return;
    char line[1024];
    std::snprintf(line, sizeof line, "您成功的踢出了该用户,消耗了%d人次的,您今天还可以踢%d人次", used, left);
    rooms::roomPrompt(box(), line);
}
