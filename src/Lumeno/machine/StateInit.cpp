#include "machine/GameServiceFactory.h"
#include "machine/StateInit.h"

#include "common/AppContext.h"
#include "common/DownloadMgrBinding.h"
#include "common/HostExchange.h"
#include "common/LinkOpener.h"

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

// What the creator makes, or nothing without a creator.
template <class F, class... A>
auto create(const F& hook, A... args) -> decltype(hook(args...)) {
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

void toLoginState(CStateGameNew& state) {
    if (const auto& toLogin = gameServiceFactory().toLogin)
        toLogin(state);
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
        b->hostHelp = std::make_unique<CHostLinkHelp>(kHostExchangeName);
        filled(&GameBox::hostHelp);
    } catch (const std::exception&) {
        GAME_LOG(GAME_TAG, "Lumeno host exchange thread new error");
    }

    b->permissions = std::make_unique<CPermissionManagerEx>();
    b->permissions->load();
    filled(&GameBox::permissions);
    b->transactionMgr = std::make_unique<CTransactionMgr>();
    filled(&GameBox::transactionMgr);
    b->msgCenter = std::make_unique<CMsgCenter>();
    filled(&GameBox::msgCenter);

    b->gui = app ? app->gui : nullptr;
    filled(&GameBox::gui);
    b->guiMgr = create(f.guiMgr, b->gui);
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

    b->gameInfo = std::make_unique<CGameInfo>(b->permissions.get(), configFolder);
    b->gameInfo->currentRoomId = 0;
    b->gameInfo->clearPlayers();
    b->gameInfo->netGameInfo = app ? app->netGameInfo : nullptr;
    filled(&GameBox::gameInfo);

    b->shop = create(f.shop, b->gui, b->net, b->chat.get(), b->gameInfo.get());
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

    b->chat = create(f.chat, b->gui, b->gameInfo.get(), b->net);
    std::string guiChat = config("gui_chat.xml");
    std::string userPartial =
        JoinPath(app ? narrowOf(app->media.DirUserConfig) : std::string(), "user_partial.xml");
    std::string chatAni = config("chat_ani.cfg");
    if (b->chat) {
        if (f.loadChat)
            f.loadChat(b->chat.get(), guiChat, configFolder, chatAni);
        filled(&GameBox::chat);
    }

    if (b->gui)
        b->gui->setConfigFolder(configFolder.c_str());

    b->friendList = create(f.friendList, b->gui);
    if (b->friendList) {
        if (b->gui)
            b->gui->registerListener(GUI_FORM_FRIEND_LIST, b->friendList->guiListener());
        filled(&GameBox::friendList);
    }

    b->archive = std::make_unique<C7zMgr>();
    filled(&GameBox::archive);

    b->speaker = create(f.speaker, b->gui, b->gameInfo.get(), b->net);
    if (b->speaker) {
        if (f.loadSpeaker)
            f.loadSpeaker(b->speaker.get(), configFolder, config("gui_speaker.xml"), chatAni);
        filled(&GameBox::speaker);
    }
    b->speakerSet = create(f.speakerSet, b->gui);
    if (b->speakerSet) {
        b->speakerSet->loadUserPartial(userPartial);
        filled(&GameBox::speakerSet);
    }
    if (b->speaker)
        b->speaker->bind(b->chat.get(), b->speakerSet.get());
    b->speakerSend = create(f.speakerSend, b->gui);
    if (b->speakerSend)
        filled(&GameBox::speakerSend);
    b->faces = create(f.faces);
    if (b->faces)
        filled(&GameBox::faces);
    b->chatSet = create(f.chatSet, b->gui);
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

    b->giftfx =
        create(f.giftfx, b->gui, b->gameInfo.get(), b->net, b->chat.get(), b->shop.get(), b->chatSet.get());
    if (b->giftfx)
        filled(&GameBox::giftfx);

    b->friendSearch = std::make_unique<CFriendSearch>();
    filled(&GameBox::friendSearch);
    b->roomPlayerSearch = std::make_unique<CRoomPlayerSearch>();
    filled(&GameBox::roomPlayerSearch);
    b->roomManageSearch = std::make_unique<CRoomManageSearch>();
    filled(&GameBox::roomManageSearch);
    b->roomSearch = std::make_unique<CRoomSearch>();
    filled(&GameBox::roomSearch);
    b->greenRoomSearch = std::make_unique<CGreenRoomSearch>();
    filled(&GameBox::greenRoomSearch);
    b->memberManageSearch = std::make_unique<CMemberManageSearch>();
    filled(&GameBox::memberManageSearch);
    b->memberCheckSearch = std::make_unique<CMemberCheckSearch>();
    filled(&GameBox::memberCheckSearch);

    b->roomManager = create(f.roomManager, b->gui, b->net, b->gameInfo.get(), b->permissions.get(), b->chat.get(),
                            b->guiMgr.get());
    if (b->roomManager) {
        if (b->gui)
            b->gui->registerListener(GUI_FORM_ROOM_MANAGER, b->roomManager.get());
        b->msgCenter->addHandler(b->roomManager.get());
        filled(&GameBox::roomManager);
    }

    b->versionListener = std::make_unique<CVersionListener>();
    filled(&GameBox::versionListener);
    b->versionUpdate = createVersionUpdate();
    if (b->versionUpdate) {
        b->versionUpdate->setListener(b->versionListener.get());
        filled(&GameBox::versionUpdate);
    }

    toLoginState(*this);
}
