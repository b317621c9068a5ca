// The room base's lifecycle: its entry, exit and the init the room kinds end
// with, and the per-frame room tick with loss sampling and the audio hook on
// the user's music player.
#include "lobby/StateRoomBaseNew.h"

#include "lobby/RoomFlags.h"
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"

#include "common/AppContext.h"
#include "common/HostExchange.h"
#include "common/XmlEscape.h"
#include "chat/Chat.h"
#include "chat/Giftfx.h"
#include "gui/GameSetting.h"
#include "store/GuiRows.h"
#include "gui/RoomManager.h"
#include "machine/GameServices.h"
#include "common/DownloadMgrBinding.h"
#include "store/GameInfo.h"

#include "audiotap/Audiotap.h"
#include "audiotap/SharedBlock.h"
#include "platform/Library.h"
#include "platform/Process.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// The program's second beat: one counter for the whole program.
uint32_t g_secondBeatMs = 0;
constexpr uint32_t kSecondMs = 1000;
constexpr int32_t kHookStepMs = 1000;
// The resource items a room asks the updater for: the rights file, the gift list.
constexpr int kRightsItem = 1;
constexpr int kGiftListItem = 10;

// The two libraries the hook waits for, from the setting (or its default).
std::vector<std::string> hookModules() {
    const char* setting = std::getenv(kAudiotapModulesSetting);
    const std::string text = setting && *setting ? setting : kAudiotapDefaultModules;
    std::vector<std::string> names = splitText(text, ";");
    names.resize(2);
    return names;
}

// A library file name is the name, or the name with a version after a dot.
bool isModule(const std::string& file, const std::string& name) {
    if (name.empty() || file.size() < name.size() || strncasecmp(file.c_str(), name.c_str(), name.size()) != 0)
        return false;
    return file.size() == name.size() || file[name.size()] == '.';
}

}  // namespace

CStateRoomBaseNew::~CStateRoomBaseNew() = default;

const rooms::RoomKind& CStateRoomBaseNew::kind() const {
    static constexpr rooms::RoomKind none{};
    return none;
}

void CStateRoomBaseNew::entry() {
    GAME_LOG(GAME_TAG, "CStateRoomBaseNew -entry()");
    m_pStageMachine.reset();
    GameBox* b = box();
    if (b && b->giftfx)
        b->giftfx->enterRoom();
    if (CAppContext* app = CAppContext::existing())
        app->rendererActive = true;
    m_pDownloadMgr = CDownloadMgrBinding::instance().create();
    m_mapSeaBets.clear();
}

void CStateRoomBaseNew::appendAvServers(const Net::_tNetRoomInfo& room, AvServerList& servers) {
    for (const Net::_tNetAvServerInfo& s : room.avServers)
        servers.push_back(Av::AvServerItem{s.address, s.port});
}

void CStateRoomBaseNew::init(const AvServerList& servers, int32_t serverIndex) {
    GAME_LOG(GAME_TAG, "CStateRoomBaseNew - init()");
    GameBox* b = box();
    if (!m_pStageMachine)
        m_pStageMachine.reset(startStageMachine(b));
    m_vecAvServer = servers;
    m_nCurAvServer = serverIndex;
    if (!b)
        return;
    CGameInfo* store = b->gameInfo.get();
    IGuiApplication* gui = b->gui;

    const int32_t myFlag = store && store->netGameInfo ? static_cast<int8_t>(store->netGameInfo->getMyFlag()) : -1;
    std::vector<CGameInfo::AddressItem> items;
    for (const Av::AvServerItem& s : m_vecAvServer)
        items.push_back(CGameInfo::AddressItem{0, s.address});
    std::vector<int32_t> addresses;
    CGameInfo::collectIpAddresses(items, addresses);
    if (!addresses.empty() && gui)
        if (IGuiStage* stage = gui->getStage())
            stage->setAvServerList(myFlag, addresses.data(), static_cast<int>(addresses.size()), m_nCurAvServer);
    std::vector<HostAvServerEntry> entries;
    for (const Av::AvServerItem& s : m_vecAvServer)
        entries.push_back(makeHostAvServerEntry(s.address, s.port));
    HostAvServerList list{0, entries.empty() ? nullptr : entries.data(), static_cast<int32_t>(entries.size()),
                          m_nCurAvServer};
    postHostMessage(b->hostHelp.get(), HOST_MSG_AV_SERVER_LIST, &list);

    m_bAvServerChanged = false;
    m_mapAvServerLoss.clear();
    m_vecUpLoss.clear();
    m_vecSingerLoss.clear();
    m_vecVjLoss.clear();

    IGuiFriendList* friendForm = gui ? gui->getFriendList() : nullptr;
    if (store) {
        if (b->friendSearch) {
            b->friendSearch->clear();
            for (const auto& entry : store->friends) {
                CFriendData row{};
                store->makeGuiFriendItem(entry.second, row);
                b->friendSearch->addOrUpdate(row.userId, row, friendForm);
            }
            if (friendForm)
                friendForm->setFriendCounts(b->friendSearch->countFlagged(),
                                            static_cast<int>(b->friendSearch->size()));
        }
        for (const auto& entry : store->blackList) {
            GuiBlackItem row{};
            store->makeGuiBlackItem(entry.second, row);
            if (friendForm)
                friendForm->addBlackRow(&row);
        }
    }

    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    if (gui)
        if (IGuiRoomControl* control = gui->getRoomControl())
            control->setUserValues(me.vipLevel, me.isHidden ? 1 : 0);

    b->avCheckElapsedMs = 0;
    b->avSwitchHoldMs = 0;
    // The dice game starts afresh: its open button waits for a start again.
    m_bDiceStarted = false;
    m_nHookCountdown = 0;
    m_nHookFlag = 0;
    m_nPlayerProcessId = -1;
    m_mapMusicPlayers.clear();
}

void CStateRoomBaseNew::exit() {
    GAME_LOG(GAME_TAG, "CStateRoomBaseNew -exit()");
    if (m_pStageMachine) {
        StateMachine::forward(m_pStageMachine, [](CStateStage& s) { s.eventMainQuit(); });
        m_pStageMachine.reset();
    }
    GameBox* b = box();
    if (b && b->av)
        b->av->leaveRoom();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    leaveMicOrder();
    if (b && b->roomManager)
        b->roomManager->closeManagePanel();
    if (b && b->gameSetting)
        b->gameSetting->onLeaveRoom();
    if (store)
        store->currentRoomId = 0;
    if (b && b->giftfx)
        b->giftfx->leaveRoom();
    if (b && b->gui)
        if (IGuiFloatingForm* floating = b->gui->getFloatingForm())
            floating->close();
    if (CAppContext* app = CAppContext::existing())
        app->rendererActive = false;
    if (m_pDownloadMgr) {
        CDownloadMgrBinding::instance().destroy(m_pDownloadMgr);
        m_pDownloadMgr = nullptr;
    }
    // Nothing waits any more for my song to end before leaving.
    g_bLeaveRoomAfterMic = false;
    g_bLeaveGreenRoomAfterMic = false;
}

void CStateRoomBaseNew::eventMainUpdate(uint32_t elapsedMs) {
    CStateLobbyNew::eventMainUpdate(elapsedMs);
    bool secondBeat = false;
    g_secondBeatMs += elapsedMs;
    if (g_secondBeatMs >= kSecondMs) {
        g_secondBeatMs = 0;
        secondBeat = true;
    }
    GameBox* b = box();
    if (!b)
        return;
    b->avSwitchHoldMs = b->avSwitchHoldMs > elapsedMs ? b->avSwitchHoldMs - elapsedMs : 0;

    CGameInfo* store = b->gameInfo.get();
    if (store && store->avAutoSwitch) {
        b->avCheckElapsedMs += elapsedMs;
        const uint32_t interval = static_cast<uint32_t>(store->avCheckInterval);
        if (b->avCheckElapsedMs > interval) {
            b->avCheckElapsedMs -= interval;
            const int32_t me = rooms::myPlayer(b).playerIdx;
            const Net::_tNetPlayerInfo* vj = store->netGameInfo ? store->netGameInfo->getMicPlayerInfo() : nullptr;
            int8_t upLoss = 0, downLoss = 0;
            int16_t speed = 0;
            bool sampled = false;
            if (me != 0 && me == store->singerMicOrder.playerIdx) {
                if (b->av)
                    b->av->GetNetRate(&upLoss, &downLoss, &speed);
                if (b->net)
                    b->net->uploss(static_cast<uint8_t>(upLoss));
                GAME_LOG(GAME_TAG, "CStateRoomBaseNew::eventMainUpdate up_loss=", static_cast<int>(upLoss));
                sampled = true;
            } else if (me != 0 && vj && me == vj->playerIdx) {
                if (b->av)
                    b->av->GetVjNetRate(&upLoss, &downLoss, &speed);
                if (b->net)
                    b->net->uploss(static_cast<uint8_t>(upLoss));
                GAME_LOG(GAME_TAG, "CStateRoomBaseNew::eventMainUpdate vj up_loss=", static_cast<int>(upLoss));
                sampled = true;
            }
            if (sampled)
                switchAvServer(m_vecUpLoss, upLoss);
        }
    }
    if (secondBeat && m_nHookCountdown > 0)
        tryPlayerHook();
}

void CStateRoomBaseNew::roomTick(uint32_t elapsedMs) {
    CStateRoomBaseNew::eventMainUpdate(elapsedMs);
    StateMachine::forward(m_pStageMachine, [elapsedMs](CStateStage& s) { s.eventMainUpdate(elapsedMs); });
}

// ---- steps of the room kinds' inits ----------------------------------------------

GuiUserInfo CStateRoomBaseNew::myUserInfo(const Net::_tNetPlayerInfo& me) const {
    GuiUserInfo info;
    initGuiUserInfo(info);
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->getLevelUpgradeTip(me, info);
    return info;
}

std::string CStateRoomBaseNew::setupVideoDevice() const {
    // The setup form's camera page starts with the device's text.
    char page[kGuiVideoSettingsSize] = {};
    if (IGuiSetup* setup = boxgui::form(box(), &IGuiApplication::getSetup))
        setup->getVideoSettings(reinterpret_cast<GuiVideoSettings*>(page));
    page[sizeof page - 1] = '\0';
    return page;
}

int32_t CStateRoomBaseNew::setupVideoDeviceIndex() {
    GameBox* b = box();
    if (b && !b->cameraList && b->av) {
        Av::AvCameraList* devices = nullptr;
        b->av->enumVideoDevice(&devices);
        b->cameraList = devices;
    }
    const auto* devices = b ? static_cast<const Av::AvCameraList*>(b->cameraList) : nullptr;
    if (!devices || !devices->names || devices->count < 1)
        return 0;
    const std::string device = setupVideoDevice();
    for (int32_t i = 0; i < devices->count; ++i)
        if (devices->names[i] && strcasecmp(devices->names[i], device.c_str()) == 0)
            return i;
    return 0;
}

int32_t CStateRoomBaseNew::enterAvRoom(const Net::_tNetRoomInfo& room, int32_t videoValue,
                                       const AvServerList& servers) {
    const GameBox* b = box();
    if (servers.empty() || !b || !b->av)
        return 0;
    Av::AvRoomEntry entry;
    entry.roomId = room.roomIdx;
    entry.userId = rooms::myPlayer(b).playerIdx;
    entry.roomParameter = videoValue;
    Av::AvEnterResult result;
    b->av->enterRoomWithAvIpAndPort(result, servers, entry);
    // An index outside the list names no server: the first one is taken.
    if (result.bestIndex < 0 || static_cast<size_t>(result.bestIndex) >= servers.size())
        return 0;
    return result.bestIndex;
}

void CStateRoomBaseNew::showIndulgeNotice(const Net::_tNetPlayerInfo& me) {
    const GameBox* b = box();
    if (me.age != 0 || !b || !b->chat)
        return;
    CAppContext* app = CAppContext::existing();
    char text[512];
    std::snprintf(text, sizeof text, "您还没有进行防沉迷认证，请登录%s 进行认证，否则将被纳入防沉迷系统！",
                  app ? app->config.PreventIndulge.c_str() : "");
    b->chat->showPromptInfoWithLink(2, "%s", text);
}

void CStateRoomBaseNew::showOwnerWhisperAndNotice(bool onNoticeForm) {
    const GameBox* b = box();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    if (!store)
        return;
    const Net::_tNetRoomInfo room = store->getMyRoomInfo();
    Net::_tNetPlayerInfo owner;
    if (store->netGameInfo)
        if (const Net::_tNetPlayerInfo* p = store->netGameInfo->getPlayerInfo(room.masterIdx))
            owner = *p;
    IChat* chat = b->chat.get();
    if (chat && !room.greeting.empty())
        chat->showRoomColouredInfo("室主 %s 悄悄地对您说：%s", owner.nickName.c_str(), room.greeting.c_str());
    if (room.content.empty())
        return;
    if (chat)
        chat->showRoomNotice("%s", room.content.c_str());
    if (!onNoticeForm || !chat)
        return;
    rooms::showNoticeMarkup(b, room.content);
}

// The rooms' only gift and prop searches: nothing in the program raises a
// search of its own later (no form asks), so the rooms carry no separate
// search event; the resource updater's catalogue reload asks the same.
void CStateRoomBaseNew::requestRoomCatalogues() {
    const GameBox* b = box();
    if (!b || !b->shop)
        return;
    b->shop->refreshRoomGifts();
    b->shop->eventGuiShopOnGiftSearch();
    b->shop->searchProps();
    b->shop->eventGuiShopOnLuxurySearch();
}

void CStateRoomBaseNew::greetRoom(const Net::_tNetPlayerInfo& me, bool noticeOnForm) {
    const GameBox* b = box();
    if (IGuiGifts* gifts = boxgui::form(b, &IGuiApplication::getGifts))
        gifts->reset();
    requestRoomCatalogues();
    if (b && b->chat)
        b->chat->resetChatForm();
    if (IGuiChat* chatForm = boxgui::form(b, &IGuiApplication::getChat))
        chatForm->setLobbyMode(false);
    showIndulgeNotice(me);
    showOwnerWhisperAndNotice(noticeOnForm);
    eventNetPlayerEnterRoom(me);
}

void CStateRoomBaseNew::leaveMicOrder() {
    const GameBox* b = box();
    if (b && b->gameInfo)
        b->gameInfo->inMicOrder = false;
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl))
        control->setInMicOrder(false);
    if (IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage))
        stage->setInMicOrder(false);
}

void CStateRoomBaseNew::showMyGiftInfo(const GuiUserInfo& info) {
    const GameBox* b = box();
    if (IGuiGifts* gifts = boxgui::form(b, &IGuiApplication::getGifts)) {
        gifts->updateUserInfo(&info);
        gifts->setCoins(b->gameInfo ? b->gameInfo->gold : 0, 0);
    }
}

void CStateRoomBaseNew::loadMySettings(const Net::_tNetPlayerInfo& me) {
    const GameBox* b = box();
    if (b && b->gameSetting)
        b->gameSetting->loadSettings(me.playerIdx);
    if (IGuiSpeakerSet* speakerSet = boxgui::form(b, &IGuiApplication::getSpeakerSet))
        if (b->speakerSet)
            speakerSet->setVoice(b->speakerSet->voiceOn());
}

void CStateRoomBaseNew::resetStageForms() {
    const GameBox* b = box();
    if (IGuiStampBox* stamps = boxgui::form(b, &IGuiApplication::getStampBox))
        stamps->hide();
    if (IGuiSingerGift* singerGift = boxgui::form(b, &IGuiApplication::getSingerGift)) {
        singerGift->clear();
        singerGift->hide();
        singerGift->resetLayout();
    }
    IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage);
    if (stage)
        stage->clearSong();
    if (IGuiApplication* root = boxgui::appGui(b))
        root->hideWaitBox();
    if (stage)
        stage->resetButtons();
    if (b && b->update) {
        b->update->requestUpdate(kRightsItem);
        b->update->requestUpdate(kGiftListItem);
    }
}

void CStateRoomBaseNew::showRoomFrameBar() {
    if (IGuiFrameBar* bar = boxgui::form(box(), &IGuiApplication::getFrameBar)) {
        bar->setLobbyMode(false);
        bar->setRoomMode(true);
        bar->setRoomMode2(true);
    }
}

void CStateRoomBaseNew::closeRoomKindForms() {
    const GameBox* b = box();
    if (IGuiFrameBar* bar = boxgui::form(b, &IGuiApplication::getFrameBar)) {
        bar->setRoomMode(false);
        bar->setRoomMode2(false);
    }
    if (IGuiGiveGifts* shop = boxgui::form(b, &IGuiApplication::getGiveGifts)) {
        shop->clearGoods();
        shop->hide();
    }
}

void CStateRoomBaseNew::tryPlayerHook() {
    m_nHookCountdown -= kHookStepMs;
    std::vector<std::string> modules;
    if (!plat::processModuleNames(m_nPlayerProcessId, modules))
        std::printf("CreateToolhelp32Snapshot() error.[%d]\n", errno);
    const std::vector<std::string> wanted = hookModules();
    bool seen[2] = {false, false};
    for (const std::string& file : modules) {
        for (int i = 0; i < 2; ++i)
            seen[i] = seen[i] || isModule(file, wanted[static_cast<size_t>(i)]);
        if (seen[0] && seen[1]) {
            m_nHookCountdown = 0;
            break;
        }
    }
    const bool attach = (seen[0] && seen[1]) || (m_nHookCountdown <= 0 && (seen[0] || seen[1]));
    if (!attach)
        return;
    plat::Library hook;
    if (!hook.open("Audiotap"))
        return;
    auto fn = hook.function<AudiotapFn>(kAudiotapFunctionName);
    if (!fn)
        return;
    const int result = fn(m_nPlayerProcessId, audiotap::kMappingName, audiotap::kMappingBytes, m_nHookFlag);
    const GameBox* b = box();
    if (result != 0 && b && b->av)
        b->av->use3rdPlayer(audiotap::kMappingName, audiotap::kMappingBytes, 1);
}
