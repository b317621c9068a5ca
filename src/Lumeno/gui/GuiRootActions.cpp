#include "gui/GuiRootActions.h"

#include "common/AppContext.h"

#include <map>
#include <memory>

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

bool GuiRootActions::showNotice(const char* text) {
    IGuiNoticeForm* form = root_ ? root_->getNoticeForm() : nullptr;
    if (!form)
        return false;
    form->addLine(text ? text : "");
    return true;
}

IGuiActions* guiActions(IGuiApplication* gui) {
    static std::map<IGuiApplication*, std::unique_ptr<GuiRootActions>> actions;
    std::unique_ptr<GuiRootActions>& slot = actions[gui];
    if (!slot)
        slot = std::make_unique<GuiRootActions>(gui);
    return slot.get();
}
