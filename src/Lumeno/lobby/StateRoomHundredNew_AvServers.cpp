// The hundred-seat room's own step of the A/V path: a server added to the
// stage form's list (the rest of the path is the room base's).
#include "lobby/StateRoomHundredNew.h"

#include "machine/BoxGui.h"

void CStateRoomHundredNew::eventNetAddAvServer(const std::string& text1, int32_t number,
                                               const std::string& text2) {
    if (IGuiChat* chat = boxgui::form(box(), &IGuiApplication::getChat))
        chat->addAvServer(text1.c_str(), number, text2.c_str());
}
