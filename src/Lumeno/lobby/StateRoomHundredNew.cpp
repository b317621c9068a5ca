// The hundred-seat room's lifecycle: entry, the init that opens the room,
// exit; its tick is the practice room's.
#include "lobby/StateRoomHundredNew.h"

#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "common/AppContext.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomMics.h"

#include "common/HostExchange.h"
#include "chat/Chat.h"
#include "chat/Giftfx.h"
#include "gui/GameSetting.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"

CStateRoomHundredNew::~CStateRoomHundredNew() = default;

static_assert(rooms::roomKind(Net::kHundredSeatRoom)->stateId == CStateRoomHundredNew::kStateId,
              "the room kind's row names its state");

const rooms::RoomKind& CStateRoomHundredNew::kind() const { return *rooms::roomKind(Net::kHundredSeatRoom); }

void CStateRoomHundredNew::entry() {
    GAME_LOG(GAME_TAG, "CStateRoomHundred -entry()");
    m_pVjMachine.reset();
    m_pPrivateVjMachine.reset();
    CStateRoomBaseNew::entry();
    showRoomFrameBar();
}

void CStateRoomHundredNew::init(const Net::_tNetRoomInfo& room, const Net::_tNetPlayerInfo& hostMicHolder) {
    GAME_LOG(GAME_TAG, "CStateRoomHundred - init()");
    GameBox* b = box();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage);
    IGuiMasterVideo* hostVideo = boxgui::form(b, &IGuiApplication::getMasterVideo);
    IGuiRoomHeader* header = boxgui::form(b, &IGuiApplication::getRoomHeader);
    IGuiGifts* gifts = boxgui::form(b, &IGuiApplication::getGifts);
    IGuiChat* chatForm = boxgui::form(b, &IGuiApplication::getChat);
    if (IGuiRecentEnterRoom* recent = boxgui::form(b, &IGuiApplication::getRecentEnterRoom))
        recent->addRoom(room.roomIdx, room.roomName.c_str());
    eventMainPlayBgMusic(false);
    leaveMicOrder();
    if (b && b->gui && !appExiting())
        b->gui->showFrame(kind().frame);
    if (hostVideo)
        hostVideo->reset();
    if (control)
        control->setHundredSeatMode(true);
    if (IGuiRoomExtra* extra = boxgui::form(b, &IGuiApplication::getRoomExtra))
        extra->reset(0, 0);
    if (header)
        header->setRoom(room.counter2 + room.counter3, room.counter4, room.roomIdx, room.roomName.c_str());
    IChat* chat = b ? b->chat.get() : nullptr;
    if (chat)
        chat->openRoomChannel();

    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    const GuiUserInfo info = myUserInfo(me);
    showMyGiftInfo(info);
    if (control)
        control->setMyInfo(&info);
    loadMySettings(me);

    AvServerList servers;
    appendAvServers(room, servers);
    const int32_t serverIndex = enterAvRoom(room, setupVideoDeviceIndex(), servers);
    if (store)
        store->currentRoomId = room.roomIdx;

    if (!m_pVjMachine)
        m_pVjMachine.reset(startVjMachine(b, hostMicHolder));
    if (!m_pPrivateVjMachine)
        m_pPrivateVjMachine.reset(startPrivateVjMachine(b));

    greetRoom(me, true);

    if (header)
        header->setMemberFlag(me.roleRoomIdx == room.roomIdx);
    if (control)
        control->showHundredSeatLayout();
    if (hostVideo) {
        hostVideo->showHundredSeatLayout();
        hostVideo->setCaption(hostMicHolder.nickName.c_str(), hostMicHolder.playerIdx);
        const bool on = hostMicHolder.playerIdx != 0;
        hostVideo->enableDownMic(on);
        hostVideo->enableButton3(on);
        hostVideo->enableButton4(on);
        hostVideo->enableButton5(on);
    }
    resetStageForms();
    const bool stageMode = room.onMicSwitch == 0;
    if (stage)
        stage->setRoomMode(stageMode);
    if (stageMode && b)
        postHostMessage(b->hostHelp.get(), HOST_MSG_ROOM_ENTERED, nullptr);
    if (chatForm)
        chatForm->setPracticeRoomMode(false);
    if (b && b->net)
        b->net->getOffLineMsg();
    m_bPrivateMicFree = room.privateMicSwitch != 0;
    if (gifts)
        gifts->setOnlineMinutes(b->onlineMinutes);
    CStateRoomBaseNew::init(servers, serverIndex);
    eventGuiGiftStatOnRequestRecv();
    eventGuiGiftStatOnRequestSend();
}

void CStateRoomHundredNew::exit() {
    m_pVjMachine.reset();
    m_pPrivateVjMachine.reset();
    const GameBox* b = box();
    if (b)
        postHostMessage(b->hostHelp.get(), HOST_MSG_ROOM_LEFT, nullptr);
    GAME_LOG(GAME_TAG, "CStateRoomHundred -exit()");
    CStateRoomBaseNew::exit();
    closeRoomKindForms();
}

void CStateRoomHundredNew::eventMainUpdate(uint32_t elapsedMs) {
    roomTick(elapsedMs);
    // Only this room kind counts its gift batches up line by line.
    if (const GameBox* b = box(); b && b->giftfx)
        b->giftfx->processPendingGifts(elapsedMs);
}
