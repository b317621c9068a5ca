/*
 * Looks up GUI forms through getter functions held in one process-wide table, in which no getter
 * is installed at first.
 */
#include "GuiForms.h"

namespace GuiForms {

FormGetters& formGetters() {
    static FormGetters getters;
    return getters;
}

namespace {
template <class Form>
Form* fetch(const std::function<Form*(IGuiApplication*)>& getter, IGuiApplication* gui) {
    // Both are tested before the call because calling an empty std::function throws
    // std::bad_function_call.
    return gui && getter ? getter(gui) : nullptr;
}
}  // namespace

IGuiRoomManager* getRoomManager(IGuiApplication* gui) { return fetch(formGetters().roomManager, gui); }
IGuiSetup* getSetup(IGuiApplication* gui) { return fetch(formGetters().setup, gui); }
IGuiSetSound* getSetSound(IGuiApplication* gui) { return fetch(formGetters().setSound, gui); }
IGuiRoomList* getRoomList(IGuiApplication* gui) { return fetch(formGetters().roomList, gui); }

}  // namespace GuiForms
