// The GUI root as the game machine's states reach it: the application's
// root (the box's when there is no application object), the window that
// owns the boxes, one form of the root, and the main window minimised.
// Each skips what is missing (no root, no form). Main thread only.
#pragma once

#include "machine/GameBox.h"

#include "guikit/Guikit.h"

namespace boxgui {

// The application's GUI root (the box's when there is no application object).
IGuiApplication* appGui(const GameBox* box);
// The owner of boxes: the application's window, else the root's main window.
GuiWindow ownerWindow(IGuiApplication* gui);
// A form of the box's GUI root: form(b, &IGuiApplication::getStage) is the
// stage form, or null without the root or the form (callers then skip it).
template <class Form>
Form* form(const GameBox* box, Form* (IGuiApplication::*getter)()) {
    return box && box->gui ? (box->gui->*getter)() : nullptr;
}
// Minimises the main window (the application's window, else the root's).
void minimiseMainWindow(const GameBox* box);

}  // namespace boxgui
