/*
 * Fills the lobby-list form from the server's announcements and logs the user into the lobby
 * picked there. Each announcement goes both to the form and to m_lobbies; the form may be missing,
 * the map is what a choice is looked up in. A choice locks the form and sends the login, and the
 * answer either moves on to the lobby state or unlocks the form again. Leaving goes back to the
 * login state.
 */
#include "lobby/StateLobbyListNew.h"

#include "common/AppContext.h"
#include "machine/GameServices.h"
#include "store/GuiRows.h"
#include "lobby/StateLobbyNew.h"
#include "lobby/StateLoginNew.h"
#include "store/PermissionManagerEx.h"

#include <cstring>

GuiLobbyItem makeLobbyRow(const Net::_tNetLobbyInfo& lobby) {
    GuiLobbyItem row;
    std::memset(&row, 0, sizeof row);
    row.lobbyId = lobby.lobbyIdx;
    copyGuiText(row.lobbyName, sizeof row.lobbyName, lobby.lobbyName.c_str());
    row.count = lobby.crowdLevel;
    return row;
}

IGuiLobbyList* CStateLobbyListNew::lobbyList() const {
    const GameBox* b = box();
    return b && b->gui ? b->gui->getLobbyList() : nullptr;
}

void CStateLobbyListNew::setListUsable(bool usable) const {
    if (IGuiLobbyList* list = lobbyList()) {
        list->setListEnabled(usable);
        list->setButtonsEnabled(usable);
    }
}

void CStateLobbyListNew::exit() { GAME_LOG(GAME_TAG, "CStateLobbyList - exit()"); }

void CStateLobbyListNew::entry() { GAME_LOG(GAME_TAG, "CStateLobbyList - entry()"); }

void CStateLobbyListNew::init() {
    GAME_LOG(GAME_TAG, "CStateLobbyList - init()");
    const GameBox* b = box();
    if (!b || !b->gui)
        return;
    // The frame is held back only when an application context exists and is exiting; without a
    // context it is shown.
    CAppContext* app = CAppContext::existing();
    if (!app || !app->exiting)
        b->gui->showFrame("FrameLobbySelect");
    if (IGuiLobbyList* list = lobbyList()) {
        // Empties the form's rows only; m_lobbies keeps its entries, so their ids can still be
        // looked up.
        list->clearLobbies();
        list->setListEnabled(true);
        list->setButtonsEnabled(true);
    }
    if (IGuiFrameBar* bar = b->gui->getFrameBar())
        bar->setFrameMode(1);
}

void CStateLobbyListNew::eventNetAddLobbyListItem(const Net::_tNetLobbyInfo& lobby) {
    if (IGuiLobbyList* list = lobbyList()) {
        GuiLobbyItem row = makeLobbyRow(lobby);
        list->addItem(&row);
    }
    // Stored even without a form, since the login needs the address and port from here. An id
    // announced twice overwrites its earlier record.
    m_lobbies[lobby.lobbyIdx] = lobby;
}

void CStateLobbyListNew::eventNetUpdateLobbyListItem(const Net::_tNetLobbyInfo& lobby) {
    if (IGuiLobbyList* list = lobbyList()) {
        GuiLobbyItem row = makeLobbyRow(lobby);
        list->updateItem(&row);
    }
    m_lobbies[lobby.lobbyIdx] = lobby;
}

void CStateLobbyListNew::eventNetDeleteLobbyListItem(int32_t lobbyId) {
    if (IGuiLobbyList* list = lobbyList())
        list->deleteItem(lobbyId);
    m_lobbies.erase(lobbyId);
}

void CStateLobbyListNew::eventGuiLobbyListOnEnterLobby(intptr_t value) {
    const int32_t lobbyId = static_cast<int32_t>(value);
    // Only a lobby the server announced is logged into; the list stays as it
    // is for any other id.
    const auto found = m_lobbies.find(lobbyId);
    if (found == m_lobbies.end()) {
        GAME_LOG(ERROR_GAME_TAG, "CStateLobbyListNew::eventGuiLobbyListOnEnterLobby - unknown lobby ", lobbyId);
        return;
    }
    // Locked until the answer comes, so that no second lobby is picked while a login is under way.
    // A refusal unlocks it in eventNetOnLoginLobby, and a new init does so as well.
    setListUsable(false);
    const Net::_tNetLobbyInfo& lobby = found->second;
    const GameBox* b = box();
    if (b && b->net)
        b->net->loginLobby(lobby.lobbyAddress.c_str(), lobby.lobbyPort, lobbyId);
}

void CStateLobbyListNew::eventNetOnLoginLobby(int result, const char* message, const Net::_tNetLobbyInfo& lobby,
                                              const Net::_tNetPlayerInfo& player) {
    const GameBox* b = box();
    if (result == 0) {
        // The shop and the permissions are brought up to date before the state changes, because
        // the lobby's init hands both to the game menu and the updater it makes.
        if (b && b->shop)
            b->shop->setLoginData(std::to_string(player.playerIdx));
        // The server's rights version, as the login state records it.
        if (b && b->permissions)
            b->permissions->setServerVersion(lobby.loginValue);
        setState<CStateLobbyNew>(lobby, player);
        return;
    }
    setListUsable(true);
    // A refusal without a text still adds a line, an empty one; std::string cannot be built from a
    // null pointer.
    if (b && b->gui)
        if (IGuiNoticeForm* notice = b->gui->getNoticeForm())
            notice->addLine(message ? message : "");
}

void CStateLobbyListNew::eventGuiLobbyListOnReturnLogin() { setState<CStateLoginNew>(); }

void CStateLobbyListNew::eventGuiSystemMenuOnLeave() { eventGuiLobbyListOnReturnLogin(); }
