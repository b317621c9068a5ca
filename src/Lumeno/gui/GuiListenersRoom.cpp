/*
 * Carries out the form actions that need more than an event: moving and minimising the main
 * window, placing and showing the lyrics renderer, copying the room list's filter, and showing
 * player data in two forms. Window work goes through the one replaceable set of functions held by
 * windowCalls(). A drag takes a snapshot in begin(), and follow() computes from that snapshot, so
 * begin() has to come first. Messages run the other way: readPlayerMessage turns a data pack into
 * a user record, which then goes to the form.
 */
#include "gui/GuiListenersRoom.h"

#include "common/AppContext.h"
#include "gui/GuiMgr.h"
#include "store/GuiRows.h"
#include "store/ListRecords.h"
#include "common/RendererModule.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

using guibridge::fire;
using guibridge::text;
using guibridge::TextRef;

namespace {

IGuiApplication* appRoot() {
    CAppContext* app = CAppContext::existing();
    return app ? app->gui : nullptr;
}

bool fullScreen() {
    CAppContext* app = CAppContext::existing();
    return app && app->config.fullScreen;
}

}  // namespace

// The functions capture nothing and look up the GUI root at each call, so the set can be built
// before the root exists. Without an application or a root they return false and leave the output
// arguments alone.
WindowCalls rootWindowCalls() {
    WindowCalls c;
    c.cursorPos = [](GuiPoint& p) {
        IGuiApplication* gui = appRoot();
        return gui && gui->getCursorPos(&p);
    };
    c.windowRect = [](GuiWindow w, GuiRect& r) {
        IGuiApplication* gui = appRoot();
        return gui && gui->getWindowRect(w, &r);
    };
    c.moveWindow = [](GuiWindow w, int x, int y, int width, int height, bool repaint) {
        IGuiApplication* gui = appRoot();
        return gui && gui->moveWindow(w, x, y, width, height, repaint);
    };
    c.postSysCommand = [](GuiWindow w, int command, intptr_t param) {
        IGuiApplication* gui = appRoot();
        return gui && gui->postSysCommand(w, command, param);
    };
    return c;
}

// Built on first use and returned by reference, so replacing a member changes the call for each
// later user.
WindowCalls& windowCalls() {
    static WindowCalls calls = rootWindowCalls();
    return calls;
}

GuiWindow mainWindow() {
    CAppContext* app = CAppContext::existing();
    return app ? app->getGuiWindow() : nullptr;
}

void MainWindowDrag::begin() {
    if (fullScreen())
        return;
    WindowCalls& calls = windowCalls();
    // As the desktop's calls, their results are not tested: a failed call
    // leaves the fields as they were.
    if (calls.cursorPos)
        calls.cursorPos(dragStart);
    if (calls.windowRect)
        calls.windowRect(mainWindow(), dragRect);
    dragging = true;
}

// Offsets are taken from the start of the drag, not from the previous step, so rounding or lost
// steps do not add up. With the cursor first at (100, 50) and the window at left 10, top 20, right
// 810, bottom 620, a cursor at (130, 45) gives dx 30 and dy -5: the window goes to (40, 15) and
// stays 800 by 600.
void MainWindowDrag::follow() const {
    WindowCalls& calls = windowCalls();
    GuiPoint cursor = dragStart;
    if (calls.cursorPos)
        calls.cursorPos(cursor);
    const int dx = cursor.x - dragStart.x;
    const int dy = cursor.y - dragStart.y;
    GuiRect moved = dragRect;
    moved.left += dx;
    moved.right += dx;
    moved.top += dy;
    moved.bottom += dy;
    if (calls.moveWindow)
        calls.moveWindow(mainWindow(), moved.left, moved.top, dragRect.right - dragRect.left,
                         dragRect.bottom - dragRect.top, true);
}

int CGuiSongSelect::onBeginDrag() {
    drag.begin();
    return 0;
}

int CGuiSystemMenu::onMinimize() {
    // Ended first, so later drag calls that test the flag do not move the minimised window.
    drag.dragging = false;
    WindowCalls& calls = windowCalls();
    if (calls.postSysCommand)
        calls.postSysCommand(mainWindow(), GUI_SC_MINIMIZE, 0);
    return 0;
}

// The lyric window is placed only while a room is entered (the rooms set
// the flag on entry and clear it on exit).
int CGuiSystemMenu::onRenderRect(int x, int y, int width, int height) {
    CAppContext* app = CAppContext::existing();
    if (app && app->rendererActive)
        CRendererModule::instance()->setRect(x, y, width, height);
    return 0;
}

int CGuiSystemMenu::onRenderShow(bool show) {
    CRendererModule::instance()->enable(show);
    return 0;
}

int CGuiRoomList::onUpdateRoomPictures(int& value, const char* const* texts, int textCount,
                                       const GuiRoomGroupItem* items, int itemCount) {
    std::vector<std::string> words;
    if (texts)
        for (int i = 0; i < textCount; ++i)
            words.push_back(text(texts[i]));
    std::map<int32_t, _tRoomGroupItem> groups;
    if (items) {
        for (int i = 0; i < itemCount; ++i) {
            // Items with ids 5, 7, 5 give two groups, and group 5 holds the data of the first
            // item.
            const GuiRoomGroupItem& from = items[i];
            if (groups.count(from.id))
                continue;  // the first item of an id stays
            _tRoomGroupItem& copy = groups[from.id];
            copy.id = from.id;
            std::memcpy(copy.name, from.name, sizeof copy.name);
            copy.name[sizeof copy.name - 1] = 0;
            copy.flag = from.flag;
            // The ids are copied into an array of the group's own, so the group does not point
            // into the form's memory; a count of 3 copies 12 bytes.
            if (from.roomIds && from.count > 0) {
                copy.roomIds = new int32_t[from.count];
                std::memcpy(copy.roomIds, from.roomIds, sizeof(int32_t) * from.count);
                copy.count = from.count;
            }
        }
    }
    // Two of the addresses are of locals that end with this call, so a handler must not keep them.
    return fire(&GameEv::eventLobbyUpdateRoomPictures, guibridge::addressOf(value), guibridge::addressOf(words),
                guibridge::addressOf(groups));
}

int CGuiRoomList::onSelectKind(int kind) {
    selectedRoomKind() = kind;
    return 0;
}

void CGuiRoomControl::onMessage(int id, CDataPack* data) {
    IGuiApplication* gui = registry_ ? registry_->root() : nullptr;
    if (!gui)
        return;
    IGuiRoomControl* form = gui->getRoomControl();
    if (!form)
        return;
    const GuiUserInfo* info = nullptr;
    if (!readPlayerMessage(id, data, info, nullptr))
        return;
    form->updateUserInfo1(info);
    form->updateUserInfo2(info);
    form->updateUserInfo3(info);
}

void CGuiSpeaker::onMessage(int id, CDataPack* data) {
    const GuiUserInfo* info = nullptr;
    bool self = false;
    // Only the user's own record counts here: vipLevel 0 sets "no crown", level 1 or more clears
    // it.
    if (!readPlayerMessage(id, data, info, &self) || !self || !info)
        return;
    IGuiApplication* gui = registry_ ? registry_->root() : nullptr;
    if (!gui)
        return;
    if (IGuiSpeaker* form = gui->getSpeaker())
        form->setNoCrown(info->vipLevel < 1);
}
