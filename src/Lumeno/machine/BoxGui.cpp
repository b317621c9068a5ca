/*
 * Looks up the GUI root and the owner window afresh on each call, preferring the application
 * object.
 */
#include "machine/BoxGui.h"

#include "common/AppContext.h"

namespace boxgui {

IGuiApplication* appGui(const GameBox* b) {
    // An existing application's root is returned even when null; the box is not tried then.
    if (CAppContext* app = CAppContext::existing())
        return app->gui;
    return b ? b->gui : nullptr;
}

GuiWindow ownerWindow(IGuiApplication* gui) {
    if (CAppContext* app = CAppContext::existing())
        if (GuiWindow w = app->getGuiWindow())
            return w;
    return gui ? gui->getMainWindow() : nullptr;
}

void minimiseMainWindow(const GameBox* b) {
    IGuiApplication* gui = appGui(b);
    if (gui)
        gui->postSysCommand(ownerWindow(gui), GUI_SC_MINIMIZE, 0);
}

}  // namespace boxgui
