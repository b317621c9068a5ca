#include "common/MessageBoxes.h"

#include "common/AppContext.h"

int showGuiMessageBox(GuiWindow owner, const char* text, const char* caption, int style, int kind, int extra) {
    const CAppContext* app = CAppContext::existing();
    if (!app || !app->gui)
        return 0;
    return app->gui->showMessageBox(owner, text, caption, style, kind, extra);
}

int showGuiTipBox(GuiWindow owner, const char* text, const char* caption, int icon, int kind) {
    const CAppContext* app = CAppContext::existing();
    if (!app || !app->gui)
        return 0;
    return app->gui->showTipBox(owner, text, caption, icon, kind);
}
