// The search actions of the room-control form and the room-manager form:
// their views refilled from the box's search lists (created empty when there
// is none yet). Clearing a search leaves the views as they are.
#include "machine/BoxGui.h"
#include "lobby/StateLobbyNew.h"

#include "store/ObjectSearch.h"

#include <memory>

namespace {

// Fills the view from the list, or creates the list when there is none.
template <class List, class View>
void refill(std::unique_ptr<List>& list, View* view) {
    if (!list)
        list = std::make_unique<List>();
    else
        list->fillView(view);
}

}  // namespace

void CStateLobbyNew::eventGuiRoomControlOnClicked11() {
    GameBox* b = box();
    if (!b)
        return;
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    refill(b->roomPlayerSearch, control);
    const int users = static_cast<int>(b->roomPlayerSearch->size());
    if (control)
        control->setUserCount(users);
    if (IGuiRoomHeader* header = boxgui::form(b, &IGuiApplication::getRoomHeader))
        header->setUserCount(users);
    refill(b->roomManageSearch, control);
}

void CStateLobbyNew::eventGuiRoomControlOnClicked12() {}

void CStateLobbyNew::eventGuiRoomManagerOnCommand24() {
    GameBox* b = box();
    if (!b)
        return;
    IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager);
    refill(b->memberManageSearch, manager);
    refill(b->memberCheckSearch, manager);
}

void CStateLobbyNew::eventGuiRoomManagerOnClearSearch() { eventGuiRoomControlOnClicked12(); }
