#include "machine/StateInit.h"

#include "common/AppContext.h"
#include "store/GameInfo.h"
#include "machine/GameServices.h"
#include "chat/Speaker.h"
#include "common/HostExchange.h"
#include "common/MsgCenter.h"
#include "common/DownloadMgrBinding.h"
#include "common/LinkOpener.h"
#include "net/NetMgr.h"
#include "store/PermissionManagerEx.h"
#include "gui/RoomManager.h"
#include "gui/RoomManagerEvents.h"
#include "lobby/StateLoginNew.h"
#include "machine/TransactionMgr.h"

#include "base/Utility.h"
#include "hostlink/HostLinkHelp.h"
#include "platform/Library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// The download manager's library, held while the initial state is entered:
// a handle of its own, beside the program's binding (which keeps the library
// for a running manager when this one is closed).
plat::Library* g_fetchkit = nullptr;

std::string narrowOf(const std::u16string& text) {
    std::string out;
    CUtility::wc2mbc(text.c_str(), out);
    return out;
}

template <class T, class F, class... A>
T* create(const F& hook, A... args) {
    return hook ? hook(args...) : nullptr;
}

bool readValue(int message, const void* data, int32_t& value) {
    if (!data) {
        GAME_LOG(ERROR_GAME_TAG, "host message without its value: ", message);
        return false;
    }
    std::memcpy(&value, data, sizeof value);
    return true;
}

}  // namespace

void onHostMessage(int message, void* data) {
    if (message < 2 || message > 10)
        return;
    GameMachine* machine = currentGameMachine();
    if (!machine)
        return;
    int32_t value = 0;
    switch (message) {
        case 2:
            if (readValue(message, data, value))
                (*machine)->eventGuiRoomListOnEnterRoom(value);
            break;
        case 3: (*machine)->eventGuiLobbyCtrlOnClicked4(); break;
        case 4: (*machine)->eventIpcOpenPrivateVideo(); break;
        case 5: (*machine)->eventIpcMessage5(); break;
        case 6:
            if (readValue(message, data, value))
                (*machine)->eventIpcGetKtvRoomInfo(value);
            break;
        case 7: (*machine)->eventGuiDicingViewOnStart(); break;
        case 8: (*machine)->eventGuiDicingViewOnOpen(); break;
        case 9:
            if (readValue(message, data, value))
                (*machine)->eventGuiOnClickedSetDiceNum(value);
            break;
        case 10:
            if (readValue(message, data, value))
                (*machine)->eventGuiOnAvServItemClicked(value);
            break;
        default: break;
    }
}

GameServiceFactory& gameServiceFactory() {
    static GameServiceFactory factory;
    return factory;
}

std::string registrationAddress(const std::string& regis, const std::string& name, const std::string& subName,
                                const std::string& subName1, const std::string& mac) {
    return regis + "introducer=" + queryValue(name) + "&subintro=" + queryValue(subName) +
           "&subintro1=" + queryValue(subName1) + "&&mac=" + queryValue(mac);
}

void CStateInit::exit() {
    if (g_fetchkit) {
        delete g_fetchkit;
        g_fetchkit = nullptr;
    }
    GAME_LOG(GAME_TAG, "CStateInit - exit()");
}

void CStateInit::entry() { GAME_LOG(GAME_TAG, "CStateInit - entry()"); }

void CStateInit::init() {
    GAME_LOG(GAME_TAG, "CStateInit - init()");
    GameBox* b = box();
    if (!b)
        return;
    const GameServiceFactory& f = gameServiceFactory();
    auto filled = [&f](auto member) {
        if (f.observer)
            f.observer(gameBoxFieldName(member), true);
    };
    CAppContext* app = CAppContext::existing();

    auto* fetchkit = new plat::Library;
    if (fetchkit->open(CDownloadMgrBinding::libraryName())) {
        delete g_fetchkit;
        g_fetchkit = fetchkit;
    } else {
        delete fetchkit;
    }

    CHostLinkHelp::InitSMHelp(&onHostMessage);
    try {
        b->hostHelp = new CHostLinkHelp(kHostExchangeName);
        filled(&GameBox::hostHelp);
    } catch (const std::exception&) {
        GAME_LOG(GAME_TAG, "Lumeno host exchange thread new error");
    }

    b->permissions = new CPermissionManagerEx();
    b->permissions->load();
    filled(&GameBox::permissions);
    b->transactionMgr = new CTransactionMgr();
    filled(&GameBox::transactionMgr);
    b->msgCenter = new CMsgCenter();
    filled(&GameBox::msgCenter);

    b->gui = app ? app->gui : nullptr;
    filled(&GameBox::gui);
    b->guiMgr = create<CGuiMgr>(f.guiMgr, b->gui);
    if (b->guiMgr) {
        b->guiMgr->registerListeners(b->gui);
        filled(&GameBox::guiMgr);
    }

    if (app) {
        b->net = app->net;
        b->netMgr = app->netMgr;
    }
    filled(&GameBox::net);
    filled(&GameBox::netMgr);

    std::string configFolder = app ? narrowOf(app->media.DirConfig) : std::string();
    auto config = [&configFolder](const char* file) { return JoinPath(configFolder, file); };

    b->gameInfo = new CGameInfo(b->permissions, configFolder);
    b->gameInfo->currentRoomId = 0;
    b->gameInfo->clearPlayers();
    b->gameInfo->netGameInfo = b->netMgr ? b->netMgr->m_pGameInfo : nullptr;
    filled(&GameBox::gameInfo);

    b->shop = create<CShop>(f.shop, b->gui, b->net, b->chat, b->gameInfo);
    if (b->shop) {
        std::string programFolder = app ? narrowOf(app->media.ProgramFolder) : std::string();
        std::replace(programFolder.begin(), programFolder.end(), '\\', '/');
        while (!programFolder.empty() && programFolder.back() == '/')
            programFolder.pop_back();
        b->shop->setWebConfig(programFolder + "/qml/images/chat");
        b->shop->loadGifts(config("shop_gift.xml"));
        b->shop->loadProps(config("shop_gift_prop.xml"));
        b->shop->loadLuxuries(config("shop_gift_luxury.xml"));
        b->shop->loadStamps(config("stamp_items.xml"));
        filled(&GameBox::shop);
    }

    b->chat = create<CChat>(f.chat, b->gui, b->gameInfo, b->net);
    std::string guiChat = config("gui_chat.xml");
    std::string userPartial =
        JoinPath(app ? narrowOf(app->media.DirUserConfig) : std::string(), "user_partial.xml");
    std::string chatAni = config("chat_ani.cfg");
    if (b->chat) {
        if (f.loadChat)
            f.loadChat(b->chat, guiChat, configFolder, chatAni);
        filled(&GameBox::chat);
    }

    if (b->gui)
        b->gui->setConfigFolder(configFolder.c_str());

    b->friendList = create<CFriendList>(f.friendList, b->gui);
    if (b->friendList) {
        if (b->gui)
            b->gui->registerListener(GUI_FORM_FRIEND_LIST, b->friendList->guiListener());
        filled(&GameBox::friendList);
    }

    b->archive = new C7zMgr();
    filled(&GameBox::archive);

    b->speaker = create<CSpeaker>(f.speaker, b->gui, b->gameInfo, b->net);
    if (b->speaker) {
        if (f.loadSpeaker)
            f.loadSpeaker(b->speaker, configFolder, config("gui_speaker.xml"), chatAni);
        filled(&GameBox::speaker);
    }
    b->speakerSet = create<CSpeakerSet>(f.speakerSet, b->gui);
    if (b->speakerSet) {
        b->speakerSet->loadUserPartial(userPartial);
        filled(&GameBox::speakerSet);
    }
    if (b->speaker)
        b->speaker->bind(b->chat, b->speakerSet);
    b->speakerSend = create<CSpeakerSend>(f.speakerSend, b->gui);
    if (b->speakerSend)
        filled(&GameBox::speakerSend);
    b->faces = new CFaces();
    filled(&GameBox::faces);
    b->chatSet = create<CChatSet>(f.chatSet, b->gui);
    if (b->chatSet) {
        b->chatSet->loadUserPartial(userPartial);
        filled(&GameBox::chatSet);
    }

    if (b->gui && app) {
        std::string registration =
            registrationAddress(app->config.Regis, app->introducerName, app->introducerSubName,
                                app->introducerSubName1, app->introducerMacAddr);
        b->gui->setRegisterInfo(configFolder.c_str(), userPartial.c_str(), app->config.Song.c_str(),
                                app->config.RankingList.c_str(), registration.c_str(), app->config.regist.c_str());
    }

    b->giftfx = create<CGiftfx>(f.giftfx, b->gui, b->gameInfo, b->net, b->chat, b->shop, b->chatSet);
    if (b->giftfx)
        filled(&GameBox::giftfx);

    b->friendSearch = new CFriendSearch();
    filled(&GameBox::friendSearch);
    b->roomPlayerSearch = new CRoomPlayerSearch();
    filled(&GameBox::roomPlayerSearch);
    b->roomManageSearch = new CRoomManageSearch();
    filled(&GameBox::roomManageSearch);
    b->roomSearch = new CRoomSearch();
    filled(&GameBox::roomSearch);
    b->greenRoomSearch = new CGreenRoomSearch();
    filled(&GameBox::greenRoomSearch);
    b->memberManageSearch = new CMemberManageSearch();
    filled(&GameBox::memberManageSearch);
    b->memberCheckSearch = new CMemberCheckSearch();
    filled(&GameBox::memberCheckSearch);

    b->roomManager = new CRoomManager(b->gui, b->net, b->gameInfo, b->permissions, b->chat, b->guiMgr);
    b->roomManager->setEvents(roomManagerEventsToMachine());
    if (b->gui)
        b->gui->registerListener(GUI_FORM_ROOM_MANAGER, b->roomManager);
    b->msgCenter->addHandler(b->roomManager);
    filled(&GameBox::roomManager);

    b->versionListener = new CVersionListener();
    filled(&GameBox::versionListener);
    b->versionUpdate = createVersionUpdate();
    if (b->versionUpdate) {
        b->versionUpdate->setListener(b->versionListener);
        filled(&GameBox::versionUpdate);
    }

    setState<CStateLoginNew>();
}
