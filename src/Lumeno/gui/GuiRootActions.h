// The transactions' GUI calls (IGuiActions) over the GUI library's root and
// its forms. Boxes open over the application's main window; an operation
// whose form the root does not hand out does nothing.
#pragma once

#include "actions/GuiActions.h"

#include "guikit/Guikit.h"

class GuiRootActions : public IGuiActions {
public:
    explicit GuiRootActions(IGuiApplication* root) : root_(root) {}

    void quit() override;
    void showMessageBox(const char* text, const char* caption, int style, int kind) override;
    // A tip box captioned with the panel's name, kind 1000.
    void showTip(const char* text, const char* panel) override;
    void roomManagerSetResult(int value) override;
    void roomManagerSetCounts(int first, int second) override;
    void roomManagerSetRefusals(const bool refused[5]) override;
    void chatInputSetTarget(int32_t userId, const char* name) override;
    void showPlayerCard(const GuiUserInfo& info) override;
    void playerListSelect(int32_t userId) override;
    bool showNotice(const char* text) override;

private:
    GuiWindow owner() const;
    IGuiApplication* root_;
};

// The GUI calls the transactions keep for as long as they run: one object
// per GUI root, for the whole process.
IGuiActions* guiActions(IGuiApplication* gui);
