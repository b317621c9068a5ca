// The practice room's lifecycle: entry, the init that opens the room, exit,
// and the room tick (which the hundred-seat room shares).
#include "lobby/StateRoomGreenNew.h"

#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "common/AppContext.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomMics.h"

#include "chat/Chat.h"
#include "gui/GameSetting.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"

#include <cstdlib>

CStateRoomGreenNew::~CStateRoomGreenNew() = default;

static_assert(rooms::roomKind(Net::kPracticeRoom)->stateId == CStateRoomGreenNew::kStateId,
              "the room kind's row names its state");

const rooms::RoomKind& CStateRoomGreenNew::kind() const { return *rooms::roomKind(Net::kPracticeRoom); }

void CStateRoomGreenNew::entry() {
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew -entry()");
    m_pVjMachine.reset();
    CStateRoomBaseNew::entry();
    showRoomFrameBar();
}

void CStateRoomGreenNew::init(const Net::_tNetRoomInfo& room, const Net::_tNetPlayerInfo& hostMicHolder) {
    GAME_LOG(GAME_TAG, "CStateRoomGreenNew - init()");
    GameBox* b = box();
    eventMainPlayBgMusic(false);
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage);
    IGuiPlayerVideo* playerVideo = boxgui::form(b, &IGuiApplication::getPlayerVideo);
    IGuiRoomHeader* header = boxgui::form(b, &IGuiApplication::getRoomHeader);
    IGuiGifts* gifts = boxgui::form(b, &IGuiApplication::getGifts);
    IGuiChat* chatForm = boxgui::form(b, &IGuiApplication::getChat);
    leaveMicOrder();
    if (playerVideo)
        playerVideo->reset();
    if (b && b->gui && !appExiting())
        b->gui->showFrame(kind().frame);
    if (control)
        control->setHundredSeatMode(false);
    if (IGuiRoomExtra* extra = boxgui::form(b, &IGuiApplication::getRoomExtra))
        extra->reset(0, 0);
    if (header)
        header->setRoom(room.userCount, room.counter4, room.roomIdx, room.roomName.c_str());
    IChat* chat = b ? b->chat.get() : nullptr;
    if (chat)
        chat->openRoomChannel();

    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    showMyGiftInfo(myUserInfo(me));
    loadMySettings(me);

    AvServerList servers;
    appendAvServers(room, servers);
    const int32_t serverIndex = enterAvRoom(room, setupVideoDeviceIndex(), servers);
    if (store)
        store->currentRoomId = room.roomIdx;

    if (!m_pVjMachine)
        m_pVjMachine.reset(startVjMachine(b, hostMicHolder));

    greetRoom(me, false);

    if (playerVideo)
        playerVideo->showPracticeLayout();
    if (header)
        header->setMemberFlag(false);
    if (control)
        control->showPracticeLayout();
    if (IGuiMasterVideo* hostVideo = boxgui::form(b, &IGuiApplication::getMasterVideo)) {
        hostVideo->showPracticeLayout();
        hostVideo->enableDownMic(false);
        hostVideo->enableButton3(false);
        hostVideo->enableButton4(false);
        hostVideo->enableButton5(false);
    }
    resetStageForms();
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
    closeRoomKindForms();
}

void CStateRoomGreenNew::eventMainUpdate(uint32_t elapsedMs) { roomTick(elapsedMs); }
