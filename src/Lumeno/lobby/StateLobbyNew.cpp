/*
 * Runs the lobby's life cycle, its periodic tick and the refresh of the user's own panels. After a
 * lobby login the init with arguments resets the stored game data, asks for the bag and builds the
 * game menu, then runs the plain init, which a return from a room runs alone. The plain init makes
 * the long-lived services in the shared box where they are missing, and puts the forms into lobby
 * mode. Rooms are entered from here in two ways: by a delayed entry that the tick counts down, or
 * by an id on the command line.
 */
#include "lobby/StateLobbyNew.h"

#include "common/AppContext.h"
#include "store/GameInfo.h"
#include "chat/Chat.h"
#include "chat/GameMenu.h"
#include "machine/GameServices.h"
#include "stage/AvListener.h"
#include "gui/GameSetting.h"
#include "store/GuiRows.h"
#include "common/RendererModule.h"
#include "chat/Speaker.h"
#include "lobby/StateLoginNew.h"
#include "machine/GameServiceFactory.h"
#include "machine/BoxGui.h"

#include "platform/Process.h"

#include <cstdlib>
#include <map>
#include <memory>

int g_nAutoEnterRoomId = 0;

namespace {

// Leading decimal digits; 0 when there are none.
int32_t leadingNumber(const std::string& text) {
    // Wider than the result, and checked after each digit, so the multiplication cannot overflow:
    // "3000000000" stops at INT32_MAX. "12ab" gives 12, and " 12" gives 0 because a blank is no
    // digit.
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// `info` is initialised even when false is returned, so the caller never holds an unset record.
bool userInfoOf(const CGameInfo* store, const Net::_tNetPlayerInfo& player, GuiUserInfo& info) {
    initGuiUserInfo(info);
    if (!store)
        return false;
    store->getLevelUpgradeTip(player, info);
    return true;
}

}  // namespace

std::vector<std::string> splitText(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    // An empty separator matches at every position without moving `from` on, so the loop below
    // would never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    // The added separator closes the last piece, so the loop needs no special case for it: "a,b"
    // becomes "a,b," and gives "a" and "b". An empty text gives one empty piece.
    const std::string all = text + separator;
    size_t from = 0;
    for (size_t at = all.find(separator); at != std::string::npos; at = all.find(separator, from)) {
        pieces.push_back(all.substr(from, at - from));
        from = at + separator.size();
    }
    return pieces;
}

void CStateLobbyNew::entry() {
    GAME_LOG(GAME_TAG, "CStateLobby - entry()");
    // A return from a room skips entry, so the plain init resets the room id and the pending flag
    // again.
    m_nEnterRoomId = 0;
    m_bAutoEnterPending = false;
    m_nAutoEnterElapsedMs = 0;
    const GameBox* b = box();
    if (b && b->chat)
        b->chat->closeRoomChannel();
    if (CAppContext* app = CAppContext::existing())
        app->rendererActive = false;
    if (b && b->gui)
        if (IGuiFrameBar* bar = b->gui->getFrameBar()) {
            bar->setLobbyMode(true);
            bar->setRoomMode(false);
            bar->setRoomMode2(false);
        }
}

// Runs on a room's return to the lobby too: the lobby is the rooms' parent,
// so leaving a room leaves it as well and only its init runs after, not its
// entry. That is what empties the room list and closes the room's boxes, for
// the room groups the plug-in reports again.
void CStateLobbyNew::exit() {
    const GameBox* b = box();
    IGuiApplication* root = boxgui::appGui(b);
    if (root)
        root->hideWaitBox();
    if (b && b->gui)
        if (IGuiFloatingForm* floating = b->gui->getFloatingForm())
            floating->close();
    if (root)
        root->closeMessageBox();
    GAME_LOG(GAME_TAG, "CStateLobby - exit()");
    if (b && b->gui) {
        if (IGuiRoomList* rooms = b->gui->getRoomList())
            rooms->clearRooms();
        if (IGuiFrameBar* bar = b->gui->getFrameBar())
            bar->setLobbyMode(false);
    }
}

void CStateLobbyNew::init(const Net::_tNetLobbyInfo& lobby, const Net::_tNetPlayerInfo& player) {
    GAME_LOG(GAME_TAG, "CStateLobby - init()");
    GameBox* b = box();
    if (b) {
        if (b->gameInfo) {
            // Old data and the old bag go before the request for the bag below, so that the answer
            // fills an empty bag.
            b->gameInfo->resetForLobby();
            b->gameInfo->bag.clear();
        }
        if (b->net)
            b->net->getBagInfo(player.playerIdx);
        if (!lobby.broadcastText.empty() && b->speaker)
            b->speaker->showSystemSpeaker(lobby.broadcastText, b->speakerSet.get());
        if (const auto& make = gameServiceFactory().gameMenu) {
            // The old menu is destroyed before the new one is made, so the two never exist side by
            // side. The menu is handed the box's services as plain pointers, so it must not be
            // used after they are gone.
            b->gameMenu.reset();
            b->gameMenu =
                make(b->gui, b->gameInfo.get(), b->chat.get(), b->permissions.get(), b->shop.get(), b->net);
            if (b->gameMenu) {
                if (b->gui)
                    if (IGuiListener* listener = b->gameMenu->guiListener())
                        b->gui->registerListener(GUI_FORM_GAME_MENU, listener);
                b->gameMenu->initCaptions();
                b->gameMenu->setFriendList(b->friendSearch.get());
            }
        }
    }
    // Everything above belongs to a fresh login only; whatever a return from a room needs as well
    // goes into the plain init.
    init();
}

void CStateLobbyNew::init() {
    GAME_LOG(GAME_TAG, "CStateLobby - init()");
    GameBox* b = box();
    if (!b)
        return;
    IGuiApplication* gui = b->gui;
    CGameInfo* store = b->gameInfo.get();

    // The resource updater, made once; it lives as long as the process.
    if (!b->update)
        if (const auto& make = gameServiceFactory().update)
            b->update = make(b->permissions.get(), gui, b->shop.get());
    // The A/V listener, made once; its first initialisation loads the grade
    // script.
    if (!b->avListener)
        b->avListener = std::make_unique<Av::CAvListener>(gui, b->chat.get(), b->hostHelp.get(), store);
    b->avListener->facadeStarted();
    // The A/V facade, made once with the listener (the program installs its
    // maker; without one, or when it fails, the rooms go on without sound).
    if (!b->av)
        if (const auto& make = gameServiceFactory().av) {
            // The assignment is the test: the option is set only on a facade that was really made.
            // After a failure b->av stays null, so the next init tries again.
            if ((b->av = make(b->avListener.get())))
                b->av->setListenerOption(1);
            else
                GAME_LOG(ERROR_GAME_TAG, "CStateLobby - the A/V facade could not be made");
        }
    // The song library, made once; it stays in the box to the end.
    if (!b->guiSong)
        if (const auto& make = gameServiceFactory().guiSong)
            if ((b->guiSong = make(gui, b->net, store, b->chat.get())) && gui)
                gui->registerListener(GUI_FORM_SONG, b->guiSong.get());
    // Rebuilt on every init, after the facade, because it wraps b->av as it is now. The reset
    // comes first since make_unique alone would build the new object while the old one still
    // lives.
    b->gameSetting.reset();
    b->gameSetting = std::make_unique<CGameSetting>(Av::makeAvSetup(b->av), gui, store);
    if (gui)
        gui->registerListener(GUI_FORM_SET_SOUND, b->gameSetting.get());
    // The recorded songs, listed once; they stay in the box to the end.
    if (!b->songReplay)
        if (const auto& make = gameServiceFactory().songReplay)
            b->songReplay = make(mediaFolder(&CFrameMedia::DirUserRecord));

    if (gui && !appExiting())
        gui->showFrame("FrameLobby");

    eventMainPlayBgMusic(false);
    // Shows the minutes reached so far without counting a new one; the counting is done in
    // eventMainUpdate.
    onOnlineMinute(b->onlineMinutes, 0);

    if (b->roomPlayerSearch)
        b->roomPlayerSearch->clear();
    if (b->roomManageSearch)
        b->roomManageSearch->clear();

    if (gui) {
        if (IGuiRoomManager* manager = gui->getRoomManager())
            manager->reset();
        if (IGuiChat* chat = gui->getChat())
            chat->setLayout(2);
        if (IGuiFrameBar* bar = gui->getFrameBar())
            bar->setFrameMode(3);
        if (IGuiLobbyTabs* tabs = gui->getLobbyTabs())
            tabs->reset();
    }

    const Net::_tNetPlayerInfo* mine =
        store && store->netGameInfo ? store->netGameInfo->getMyPlayerInfo() : nullptr;
    // Stays default-constructed when there is no record of mine; the VIP test further down reads
    // it either way.
    Net::_tNetPlayerInfo me;
    if (mine) {
        me = *mine;
        store->updatePlayer(me);
        if (b->av)
            b->av->setMyIdx(me.playerIdx);
        GuiUserInfo info;
        if (userInfoOf(store, me, info) && gui)
            gui->setUserInfo(&info);
    }

    if (b->chat)
        b->chat->resetChatForm();
    if (gui)
        if (IGuiChat* chat = gui->getChat())
            chat->setLobbyMode(true);

    if (b->memberManageSearch)
        b->memberManageSearch->clear();
    if (b->memberCheckSearch)
        b->memberCheckSearch->clear();
    // Cleared here too, so that a return from a room does not keep the id of the room entered
    // before.
    m_nEnterRoomId = 0;

    if (gui) {
        const int gold = store ? store->gold : 0;
        if (IGuiMyInfo* myInfo = gui->getMyInfo())
            myInfo->setCoins(gold, 0);
        if (IGuiUserInfoBar* bar = gui->getUserInfoBar())
            bar->setCoins(gold, 0);
        // Both are needed: the VIP flag set and a level of at least 1. A level without the flag
        // does not count.
        const bool vip = me.isVip == 1 && me.vipLevel >= 1;
        if (IGuiRoomList* rooms = gui->getRoomList())
            rooms->setVipMode(vip);
        if (IGuiFamilyPanel* families = gui->getFamilyPanel())
            families->setVipMode(vip);
        if (IGuiLobbyTabs* tabs = gui->getLobbyTabs()) {
            CAppContext* app = CAppContext::existing();
            tabs->showGameCenter(app && app->config.openGameCenter);
        }
    }

    if (IRenderer* renderer = CRendererModule::instance()->renderer) {
        renderer->PostCommand(RENDERER_CMD_DELETE_TIMER, nullptr, 0, nullptr, 0);
        renderer->PostCommand(RENDERER_CMD_HIDE, nullptr, 0, nullptr, 0);
    }

    if (CAppContext* app = CAppContext::existing())
        if (app->gui) {
            app->gui->setModeSwitch(false);
            app->gui->setActiveSwitch(true);
        }

    m_bAutoEnterPending = false;
    // Only arms the countdown; eventMainUpdate enters the room once more than a second of ticks
    // has passed.
    if (g_nAutoEnterRoomId > 0) {
        m_nAutoEnterElapsedMs = 0;
        m_bAutoEnterPending = true;
    }

    CAppContext* app = CAppContext::existing();
    // The application's stored command line wins; the process's own is used when that is empty or
    // there is no application context.
    std::string line = app && !app->commandLine.empty() ? app->commandLine : plat::processCommandLine();
    std::vector<std::string> fields = splitText(line, ",");
    // The room id is the third comma-separated field: "a,b,1234" enters room 1234. With fewer
    // fields nothing is entered, and a third field that does not start with a digit is passed on
    // as 0.
    if (fields.size() >= 3)
        eventGuiRoomListOnEnterRoom(leadingNumber(fields[2]));
}

void CStateLobbyNew::eventMainUpdate(uint32_t elapsedMs) {
    CStateGameNew::eventMainUpdate(elapsedMs);
    GameBox* b = box();
    if (!b)
        return;
    b->onlineTickMs += elapsedMs;
    // The milliseconds add up over the ticks until they exceed 60000; minutes and seconds then
    // move on together, and the count starts again from zero.
    if (b->onlineTickMs > 60000) {
        b->onlineTickMs = 0;
        b->onlineMinutes += 1;
        b->onlineSeconds += 60;
        onOnlineMinute(b->onlineMinutes, 0);
    }
    // A zero tick marks the call in which a minute was just completed, so this falls on minutes 5,
    // 10, 15 and so on. Without that test it would run on every tick throughout such a minute.
    if (b->onlineTickMs == 0 && b->onlineMinutes % 5 == 0 && b->gameInfo) {
        b->gameInfo->addTickIncrement();
        showFreeGift();
    }
    if (justLoggedIn) {
        // Cleared before the call, so the notice is raised once for each time the flag is set.
        justLoggedIn = false;
        eventIndulgeNotice();
    }
    if (m_bAutoEnterPending) {
        m_nAutoEnterElapsedMs += static_cast<int32_t>(elapsedMs);
        // With ticks of 16 ms, 62 of them make 992 and the 63rd makes 1008, which enters the room.
        // The flag is cleared first, so the entry is tried once for each countdown.
        if (m_nAutoEnterElapsedMs > 1000) {
            m_bAutoEnterPending = false;
            m_nAutoEnterElapsedMs = 0;
            eventGuiRoomListOnEnterRoom(g_nAutoEnterRoomId);
        }
    }
}

void CStateLobbyNew::eventMainUpdateMyInfo(const Net::_tNetPlayerInfo& player) {
    const GameBox* b = box();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    const Net::_tNetPlayerInfo* mine =
        store && store->netGameInfo ? store->netGameInfo->getMyPlayerInfo() : nullptr;
    // Past this test `b` and `store` are known to be non-null, since `mine` was reached through
    // them; the code below relies on that and does not check them again.
    if (!mine || mine->playerIdx != player.playerIdx)
        return;
    GuiUserInfo info;
    userInfoOf(store, player, info);
    if (!b->gui)
        return;
    if (IGuiMyInfo* myInfo = b->gui->getMyInfo())
        myInfo->setUserInfo(&info, store->lobbyCounter);
    if (IGuiUserInfoBar* bar = b->gui->getUserInfoBar())
        bar->setUserInfo(&info, store->lobbyCounter);
    // The gift form follows only while my room record has a room id, that is, inside a room.
    if (store->getMyRoomInfo().roomIdx != 0)
        if (IGuiGifts* gifts = b->gui->getGifts())
            gifts->updateUserInfo(&info);
    if (IGuiRoomControl* control = b->gui->getRoomControl())
        control->setUserValues(info.vipLevel, info.isHidden);
}

void CStateLobbyNew::eventMainUseBagItem(const std::vector<int32_t>& itemIds) {
    const GameBox* b = box();
    if (!b || !b->net)
        return;
    // Each id is a request of its own; an empty list sends nothing.
    for (int32_t id : itemIds)
        b->net->useBagItem(id);
}
