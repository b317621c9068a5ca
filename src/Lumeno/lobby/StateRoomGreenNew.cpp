// The practice room's lifecycle: entry, the init that opens the room, exit,
// and the room tick (which the hundred-seat room shares).
#include "lobby/StateRoomGreenNew.h"

#include "lobby/RoomCommon.h"

#include "chat/Chat.h"
#include "gui/GameSetting.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"

#include <cstdlib>

CStateRoomGreenNew::~CStateRoomGreenNew() = default;

void CStateRoomGreenNew::entry() {
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew -entry()");
    m_pVjMachine.reset();
    CStateRoomBaseNew::entry();
    if (IGuiFrameBar* bar = rooms::form(box(), &IGuiApplication::getFrameBar)) {
        bar->setLobbyMode(false);
        bar->setRoomMode(true);
        bar->setRoomMode2(true);
    }
}

void CStateRoomGreenNew::init(const Net::_tNetRoomInfo& room, const Net::_tNetPlayerInfo& hostMicHolder) {
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew - init()");
    GameBox* b = box();
    eventMainPlayBgMusic(false);
    CGameInfo* store = b ? b->gameInfo : nullptr;
    if (store)
        store->inMicOrder = false;
    IGuiRoomControl* control = rooms::form(b, &IGuiApplication::getRoomControl);
    IGuiStage* stage = rooms::form(b, &IGuiApplication::getStage);
    IGuiPlayerVideo* playerVideo = rooms::form(b, &IGuiApplication::getPlayerVideo);
    IGuiRoomHeader* header = rooms::form(b, &IGuiApplication::getRoomHeader);
    IGuiGifts* gifts = rooms::form(b, &IGuiApplication::getGifts);
    IGuiChat* chatForm = rooms::form(b, &IGuiApplication::getChat);
    if (control)
        control->setInMicOrder(false);
    if (stage)
        stage->setInMicOrder(false);
    if (playerVideo)
        playerVideo->reset();
    if (b && b->gui && !rooms::appExiting())
        b->gui->showFrame("FrameGreenRoom");
    if (control)
        control->setHundredSeatMode(false);
    if (IGuiRoomExtra* extra = rooms::form(b, &IGuiApplication::getRoomExtra))
        extra->reset(0, 0);
    if (header)
        header->setRoom(room.userCount, room.counter4, room.roomIdx, room.roomName.c_str());
    CChat* chat = b ? b->chat : nullptr;
    if (chat)
        chat->openRoomChannel();

    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    const GuiUserInfo info = myUserInfo(me);
    if (gifts) {
        gifts->updateUserInfo(&info);
        gifts->setCoins(store ? store->gold : 0, 0);
    }
    if (b && b->gameSetting)
        b->gameSetting->loadSettings(me.playerIdx);
    if (IGuiSpeakerSet* speakerSet = rooms::form(b, &IGuiApplication::getSpeakerSet))
        if (b->speakerSet)
            speakerSet->setVoice(b->speakerSet->voiceOn());

    AvServerList servers;
    appendAvServers(room, servers);
    const int32_t serverIndex = enterAvRoom(room, std::atoi(setupVideoDevice().c_str()), servers);
    if (store)
        store->currentRoomId = room.roomIdx;

    if (!m_pVjMachine)
        m_pVjMachine.reset(startVjMachine(b, hostMicHolder));

    if (gifts)
        gifts->reset();
    requestRoomCatalogues();
    if (chat)
        chat->resetChatForm();
    if (chatForm)
        chatForm->setLobbyMode(false);
    showIndulgeNotice(me);
    showOwnerWhisperAndNotice(false);
    eventNetPlayerEnterRoom(me);

    if (playerVideo)
        playerVideo->showPracticeLayout();
    if (header)
        header->setMemberFlag(false);
    if (control)
        control->showPracticeLayout();
    if (IGuiMasterVideo* hostVideo = rooms::form(b, &IGuiApplication::getMasterVideo)) {
        hostVideo->showPracticeLayout();
        hostVideo->enableDownMic(false);
        hostVideo->enableButton3(false);
        hostVideo->enableButton4(false);
        hostVideo->enableButton5(false);
    }
    if (IGuiStampBox* stamps = rooms::form(b, &IGuiApplication::getStampBox))
        stamps->hide();
    if (IGuiSingerGift* singerGift = rooms::form(b, &IGuiApplication::getSingerGift)) {
        singerGift->clear();
        singerGift->hide();
        singerGift->resetLayout();
    }
    if (stage)
        stage->clearSong();
    if (IGuiApplication* root = rooms::appGui(b))
        root->hideWaitBox();
    if (stage)
        stage->resetButtons();
    if (b && b->update) {
        b->update->requestUpdate(1);
        b->update->requestUpdate(10);
    }
    if (stage)
        stage->setRoomMode(false);
    if (chatForm)
        chatForm->setPracticeRoomMode(true);
    if (b && b->net)
        b->net->getOffLineMsg();
    if (gifts)
        gifts->setOnlineMinutes(b->onlineMinutes);
    CStateRoomBaseNew::init(servers, serverIndex);
}

void CStateRoomGreenNew::exit() {
    m_pVjMachine.reset();
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew -exit()");
    CStateRoomBaseNew::exit();
    const GameBox* b = box();
    if (IGuiFrameBar* bar = rooms::form(b, &IGuiApplication::getFrameBar)) {
        bar->setRoomMode(false);
        bar->setRoomMode2(false);
    }
    if (IGuiGiveGifts* shop = rooms::form(b, &IGuiApplication::getGiveGifts)) {
        shop->clearGoods();
        shop->hide();
    }
}

void CStateRoomGreenNew::eventMainUpdate(uint32_t elapsedMs) { roomTick(elapsedMs); }
