// The hundred-seat room's kicks, chat bans and room black list: the answers'
// prompts, the kicked user out of the queue view, and the black list's rows
// on the room-manager form.
#include "lobby/StateRoomHundredNew.h"

#include "lobby/RoomCommon.h"
#include "lobby/RoomPeople.h"

#include "gui/RoomManager.h"

#include <cstdio>

void CStateRoomHundredNew::eventNetOnKickoutRoom(int result, const std::string& text, int userId,
                                                 const std::string&) {
    if (rooms::clearKicked(box(), result, text, userId))
        rooms::roomPrompt(box(), "踢人成功");
}

void CStateRoomHundredNew::eventNetOnKickoutRoom2(int result, const std::string& text, int userId,
                                                  const std::string&, int used, int left) {
    if (!rooms::clearKicked(box(), result, text, userId))
        return;
    char line[1024];
    std::snprintf(line, sizeof line, "您成功的踢出了该用户,消耗了%d人次的,您今天还可以踢%d人次", used, left);
    rooms::roomPrompt(box(), line);
}

void CStateRoomHundredNew::eventNetOnForbidRoomChat(int result, const std::string& text, int, const std::string&) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}

void CStateRoomHundredNew::eventNetBroadcastForbidRoomChat(int userId, const std::string& name) {
    rooms::showChatBan(box(), userId, name);
}

void CStateRoomHundredNew::eventNetOnGetRoomBlackList(int result, const std::string& text) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}

void CStateRoomHundredNew::eventNetAddRoomBlackListItem(const Net::_tNetRoomBlackInfo& black) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->fillBlackRecord(rooms::blackEntryOf(black));
}

void CStateRoomHundredNew::eventNetDeleteRoomBlackListItem(int userId) {
    if (IGuiRoomManager* manager = rooms::form(box(), &IGuiApplication::getRoomManager))
        manager->removeBlackItem(userId);
}

void CStateRoomHundredNew::eventNetOnAddRoomBlackListItem(int result, const std::string& text) {
    rooms::blackListAnswered(box(), result, text);
}

void CStateRoomHundredNew::eventNetOnDeleteRoomBlackListItem(int result, const std::string& text) {
    rooms::blackListAnswered(box(), result, text);
}
