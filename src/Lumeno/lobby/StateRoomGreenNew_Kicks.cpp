// The practice room's kicks, chat bans and room black list: the answers'
// prompts, the kicked user out of the queue view, and the black list's rows
// on the room-manager form.
#include "lobby/StateRoomGreenNew.h"

#include "lobby/RoomCommon.h"
#include "lobby/RoomPeople.h"

#include "gui/RoomManager.h"

void CStateRoomGreenNew::eventNetOnKickoutRoom(int result, const std::string& text, int userId,
                                               const std::string&) {
    if (rooms::clearKicked(box(), result, text, userId))
        rooms::roomPrompt(box(), "踢人成功");
}

void CStateRoomGreenNew::eventNetOnKickoutRoom2(int result, const std::string& text, int userId,
                                                const std::string&, int, int) {
    if (!rooms::clearKicked(box(), result, text, userId))
        return;
    rooms::roomPrompt(box(), "踢人成功");
}

void CStateRoomGreenNew::eventNetOnForbidRoomChat(int result, const std::string& text, int, const std::string&) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}

void CStateRoomGreenNew::eventNetBroadcastForbidRoomChat(int userId, const std::string& name) {
    rooms::showChatBan(box(), userId, name);
}

void CStateRoomGreenNew::eventNetOnGetRoomBlackList(int result, const std::string& text) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}

void CStateRoomGreenNew::eventNetAddRoomBlackListItem(const Net::_tNetRoomBlackInfo& black) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->fillBlackRecord(rooms::blackEntryOf(black));
}

void CStateRoomGreenNew::eventNetDeleteRoomBlackListItem(int userId) {
    if (IGuiRoomManager* manager = rooms::form(box(), &IGuiApplication::getRoomManager))
        manager->removeBlackItem(userId);
}

void CStateRoomGreenNew::eventNetOnAddRoomBlackListItem(int result, const std::string& text) {
    rooms::blackListAnswered(box(), result, text);
}

void CStateRoomGreenNew::eventNetOnDeleteRoomBlackListItem(int result, const std::string& text) {
    rooms::blackListAnswered(box(), result, text);
}
