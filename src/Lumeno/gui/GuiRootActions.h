// The transactions' GUI calls (IGuiActions) over the GUI library's root and
// its forms. Boxes open over the application's main window; operations of
// forms the library does not offer do nothing.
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
    void roomManagerSetResult(int) override {}
    void roomManagerSetCounts(int, int) override {}
    void roomManagerSetRefusals(const bool[5]) override {}
    void chatInputSetTarget(int32_t, const char*) override {}
    void showPlayerCard(const GuiUserInfo&) override {}
    void playerListSelect(int32_t) override {}
    bool showNotice(const char* text) override;

private:
    GuiWindow owner() const;
    IGuiApplication* root_;
};

// The GUI calls the transactions keep for as long as they run: one object
// per GUI root, for the whole process.
IGuiActions* guiActions(IGuiApplication* gui);
