// The friend-list form's listener: each user action on the form becomes one
// event of the game machine.
#pragma once

#include "machine/GameServices.h"
#include "gui/GuiEvents.h"

#include "guikit/Guikit.h"

class CFriendListListener : public CFriendList, public IGuiFriendList::IListener {
public:
    explicit CFriendListListener(IGuiApplication* root) : gui(root) {}

    IGuiListener* guiListener() override { return this; }

    int onFriendMenu(int userId) override;
    int onFriendMenu2(int userId) override;
    int onSelectChatTarget(int userId) override;
    int onCopyNickname(int userId) override;
    int onAddBlack(int userId) override;
    int onShowOffline(int userId) override;
    int onAddFriend(int userId) override;
    int onDeleteBlack(int userId) override;
    // The text goes to the event by value (null: empty).
    int onSearch(const char* text) override;

    IGuiApplication* gui;  // kept, not read
};
