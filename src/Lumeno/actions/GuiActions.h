// The operations of the GUI root and its forms that the transactions use,
// behind one small interface; the application provides it over the GUI
// library's root and forms. A form that is missing makes its operation do
// nothing.
#pragma once

#include "store/GuiRows.h"

#include <cstdint>

class IGuiActions {
public:
    virtual ~IGuiActions() = default;

    // Ends the GUI's main loop.
    virtual void quit() = 0;
    // A message box over the main window: style 1 (OK and Cancel), 16 (error),
    // 36 or 64; the buttons come back as game events with the kind.
    virtual void showMessageBox(const char* text, const char* caption, int style, int kind) = 0;
    // A tip over the named panel.
    virtual void showTip(const char* text, const char* panel) = 0;
    // Room-manager form: the answer to a role change that failed (1), the
    // two member counts, and the refusal flags of the five member choices
    // (roles 1004, 1003, 1002, 1001, 1005 in the order asked).
    virtual void roomManagerSetResult(int value) = 0;
    virtual void roomManagerSetCounts(int first, int second) = 0;
    virtual void roomManagerSetRefusals(const bool refused[5]) = 0;
    // Chat input form: the private-chat target.
    virtual void chatInputSetTarget(int32_t userId, const char* name) = 0;
    // Player card form.
    virtual void showPlayerCard(const GuiUserInfo& info) = 0;
    // Player list form: selects the user.
    virtual void playerListSelect(int32_t userId) = 0;
    // Notice form: shows one line; false when the form is missing.
    virtual bool showNotice(const char* text) = 0;
};
