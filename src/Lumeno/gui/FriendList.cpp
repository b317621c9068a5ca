/*
 * Forwards each action on the friend-list form to a CStateGameNew event through guibridge::fire
 * and returns its result.
 */
#include "gui/FriendList.h"

using guibridge::fire;
using Ev = CStateGameNew;

int CFriendListListener::onFriendMenu(int userId) { return fire(&Ev::eventGuiFriendListOnFriendMenu, userId); }
int CFriendListListener::onFriendMenu2(int userId) { return fire(&Ev::eventGuiFriendListOnFriendMenu2, userId); }
// OnClicked3 to OnClicked6 follow the order of these four methods. All take the same int, so a
// swapped pair would still compile.
int CFriendListListener::onSelectChatTarget(int userId) { return fire(&Ev::eventGuiFriendListOnClicked3, userId); }
int CFriendListListener::onCopyNickname(int userId) { return fire(&Ev::eventGuiFriendListOnClicked4, userId); }
int CFriendListListener::onAddBlack(int userId) { return fire(&Ev::eventGuiFriendListOnClicked5, userId); }
int CFriendListListener::onShowOffline(int userId) { return fire(&Ev::eventGuiFriendListOnClicked6, userId); }
int CFriendListListener::onAddFriend(int userId) { return fire(&Ev::eventGuiFriendListOnAddFriend, userId); }
int CFriendListListener::onDeleteBlack(int userId) { return fire(&Ev::eventGuiFriendListOnDeleteBlack, userId); }
// The pointer is turned into a text by guibridge::text before fire sees it.
int CFriendListListener::onSearch(const char* text) {
    return fire(&Ev::eventGuiFriendListOnClicked9, guibridge::text(text));
}
