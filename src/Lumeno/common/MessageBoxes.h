// The GUI root's message box and tip box, opened over the application's GUI
// root with the caller's values: what a part of the program shows when it
// has no form of its own to answer through.
#pragma once

#include "guikit/Guikit.h"

// Nothing (0) without a GUI root.
int showGuiMessageBox(GuiWindow owner, const char* text, const char* caption, int style, int kind, int extra);
int showGuiTipBox(GuiWindow owner, const char* text, const char* caption, int icon, int kind);
