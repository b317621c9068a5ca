/*
 * Carries out GUI requests by asking the root for the form concerned on each call and forwarding
 * to it, so no form pointer is kept between calls. A null root or a form the root does not hand
 * out turns the call into a no-op, and null texts become empty strings before they reach the GUI
 * library. guiActions hands out one such object per root.
 */
#include "gui/GuiRootActions.h"

#include "common/AppContext.h"

#include <map>
#include <memory>

// Prefers the application's own window and falls back to the root's main window while the
// application object or its window does not exist yet.
GuiWindow GuiRootActions::owner() const {
    if (CAppContext* app = CAppContext::existing())
        if (GuiWindow w = app->getGuiWindow())
            return w;
    return root_ ? root_->getMainWindow() : nullptr;
}

void GuiRootActions::quit() {
    if (root_)
        root_->quit();
}

void GuiRootActions::showMessageBox(const char* text, const char* caption, int style, int kind) {
    if (root_)
        root_->showMessageBox(owner(), text ? text : "", caption ? caption : "", style, kind, 10);
}

void GuiRootActions::showTip(const char* text, const char* panel) {
    if (root_)
        root_->showTipBox(owner(), text ? text : "", panel ? panel : "", 0, 1000);
}

// Returns false when there is no form to take the line, so the caller can tell that nothing was
// shown.
bool GuiRootActions::showNotice(const char* text) {
    IGuiNoticeForm* form = root_ ? root_->getNoticeForm() : nullptr;
    if (!form)
        return false;
    form->addLine(text ? text : "");
    return true;
}

void GuiRootActions::roomManagerSetResult(int value) {
    if (IGuiRoomManager* form = root_ ? root_->getRoomManager() : nullptr)
        form->setRoleChangeResult(value);
}

void GuiRootActions::roomManagerSetCounts(int first, int second) {
    if (IGuiRoomManager* form = root_ ? root_->getRoomManager() : nullptr)
        form->setMemberStatistics(first, second);
}

// The array arrives as a bare pointer, so its length is passed on as 5; the caller must supply
// five readable values.
void GuiRootActions::roomManagerSetRefusals(const bool refused[5]) {
    if (IGuiRoomManager* form = root_ ? root_->getRoomManager() : nullptr)
        form->setMemberChoices(refused, 5);
}

void GuiRootActions::chatInputSetTarget(int32_t userId, const char* name) {
    if (IGuiChatInput* form = root_ ? root_->getChatInput() : nullptr)
        form->setUser(userId, name ? name : "");
}

void GuiRootActions::showPlayerCard(const GuiUserInfo& info) {
    if (IGuiToolTip* card = root_ ? root_->getPlayerCard() : nullptr)
        card->show(&info);
}

void GuiRootActions::playerListSelect(int32_t userId) {
    if (IGuiPlayerList* list = root_ ? root_->getPlayerList() : nullptr)
        list->selectUser(userId);
}

// Entries are never erased, so the returned pointer stays valid until static destruction and must
// not be deleted by the caller. A null root gets an object of its own.
IGuiActions* guiActions(IGuiApplication* gui) {
    static std::map<IGuiApplication*, std::unique_ptr<GuiRootActions>> actions;
    std::unique_ptr<GuiRootActions>& slot = actions[gui];
    if (!slot)
        slot = std::make_unique<GuiRootActions>(gui);
    return slot.get();
}
