// What both room kinds do alike with kicks, chat bans and the room black
// list: the answers' prompts, the kicked user out of the queue view, and the
// black list's rows on the room-manager form.
#include "lobby/StateRoomBaseNew.h"

#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"

#include "gui/RoomManager.h"

void CStateRoomBaseNew::eventNetAddRoomBlackListItem(const Net::_tNetRoomBlackInfo& black) {
    if (const GameBox* b = box(); b && b->roomManager)
        b->roomManager->fillBlackRecord(rooms::blackEntryOf(black));
}

void CStateRoomBaseNew::eventNetBroadcastForbidRoomChat(int userId, const std::string& name) {
    rooms::showChatBan(box(), userId, name);
}

void CStateRoomBaseNew::eventNetDeleteRoomBlackListItem(int userId) {
    if (IGuiRoomManager* manager = boxgui::form(box(), &IGuiApplication::getRoomManager))
        manager->removeBlackItem(userId);
}

void CStateRoomBaseNew::eventNetOnAddRoomBlackListItem(int result, const std::string& text) {
    rooms::blackListAnswered(box(), result, text);
}

void CStateRoomBaseNew::eventNetOnDeleteRoomBlackListItem(int result, const std::string& text) {
    rooms::blackListAnswered(box(), result, text);
}

void CStateRoomBaseNew::eventNetOnForbidRoomChat(int result, const std::string& text, int, const std::string&) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}

void CStateRoomBaseNew::eventNetOnGetRoomBlackList(int result, const std::string& text) {
    if (result != 0)
        rooms::roomPrompt(box(), text);
}

void CStateRoomBaseNew::eventNetOnKickoutRoom(int result, const std::string& text, int userId,
                                              const std::string&) {
    if (rooms::clearKicked(box(), result, text, userId))
        rooms::roomPrompt(box(), "踢人成功");
}
