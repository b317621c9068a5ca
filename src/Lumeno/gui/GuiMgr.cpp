/*
 * Creates the listeners of the GUI's forms, connects them and deletes them at the end. One list of
 * form and listener pairs serves both registration and deletion, and a second, shorter list names
 * the listeners that also receive messages. The order is: construct, registerListeners, later
 * removeMessageHandlers, then destroy. The factories at the end let the rest of the program obtain
 * this registry, the friend list and the room manager through their base types.
 */
#include "gui/GuiMgr.h"

#include "gui/FriendList.h"
#include "gui/RoomManager.h"
#include "gui/RoomManagerEvents.h"
#include "common/MsgCenter.h"
#include "machine/GameServiceFactory.h"

// Only creates the objects; nothing is registered yet. Some listeners get this pointer while the
// registry is incomplete, so their constructors must do no more than keep it. A new form needs an
// entry here and one in registrations(), or its listener is neither registered nor deleted.
CGuiFormRegistry::CGuiFormRegistry(IGuiApplication* gui)
    : login(new CGuiLogin),
      lobbyList(new CGuiLobbyList),
      myInfo(new CGuiMyInfo(this)),
      chat(new CGuiChat),
      chatSet(new CGuiChatSet),
      roomList(new CGuiRoomList),
      recentEnterRoom(new GuiRecentEnterRoomInfo),
      familyRoomList(new CGuiFamilyRoomList),
      speaker(new CGuiSpeaker(this)),
      speakerSet(new CGuiSpeakerSet),
      speakerSend(new CGuiSpeakerSend),
      tip(new CGuiTip),
      msgBox(new CGuiMsgBox),
      msgBoxConfirm(new CGuiMsgBoxConfirm),
      videoVj(new CGuiVideoVj),
      stage(new CGuiStage),
      systemMenu(new CGuiSystemMenu),
      lobbyForm(new CGuiLobbyFormListener),
      lobbyCtrl(new CGuiLobbyCtrl),
      roomControl(new CGuiRoomControl(this)),
      faces(new CGuiFaces),
      fontColor(new CGuiFontColor),
      videoPlayer(new CGuiVideoPlayer),
      songSelect(new CGuiSongSelect),
      gifts(new CGuiGifts(this)),
      playerCard(new CGuiPlayerCard),
      phrase(new CGuiPhrase),
      giveGifts(new CGuiGiveGifts),
      addFriendMsg(new CGuiAddFriendMsg),
      deleteFriendMsg(new CGuiDeleteFriendMsg),
      roomPswConfirm(new CGuiRoomPswConfirm),
      msgBoxLogin(new CGuiMsgBoxLogin),
      msgBoxLogout(new CGuiMsgBoxLogout),
      msgBoxReInviteToVJMic(new CGuiMsgBoxReInviteToVJMic),
      msgBoxLoginElsewhere(new CGuiMsgBoxLoginElsewhere),
      msgBoxSpeakerPaid(new CGuiMsgBoxSpeakerPaid),
      greenRoomList(new CGuiGreenRoomList),
      createGreenRoom(new CGuiCreateGreenRoom),
      setup(new CGuiSetup),
      stamp(new CGuiStamp),
      rankingList(new CGuiRankingList),
      giftStat(new CGuiGiftStat),
      msgBoxGetBack(new CGuiMsgBoxGetBack),
      msgBoxDeleteFriend(new CGuiMsgBoxDeleteFriend),
      msgBoxReInviteToJoinRoom(new CGuiMsgBoxReInviteToJoinRoom),
      offLineMsg(new CGuiOffLineMsg),
      inviteJoinRoomMsg(new CGuiInviteJoinRoomMsg),
      messageBoxForm(new CGuiMessageBoxFormListener),
      videoPrivate(new CGuiVideoPrivate),
      privateInvite(new CGuiPrivateInvite),
      replaySong(new CGuiReplaySong),
      playerList(new CGuiPlayerList),
      roomInfo(new CGuiRoomInfo),
      formGameSeaBet(new CGuiFormGameSeaBet),
      dicingView(new CGuiDicingView),
      itemsCard(new CGuiItemsCard),
      root_(gui) {}

// Does not take the receivers out of the message center, so removeMessageHandlers() has to run
// first; otherwise the center would be left with pointers to deleted objects.
CGuiFormRegistry::~CGuiFormRegistry() {
    // Every listener's class derives from IGuiListener, whose destructor is
    // virtual; the items card is deleted too although it was never registered.
    for (const auto& r : registrations())
        delete r.second;
    delete itemsCard;
    root_ = nullptr;
}

// Built anew at each call from the present members. Since the destructor deletes what is listed, a
// listener may appear only once: a second entry would delete it twice. The order here is also the
// order of registration.
std::vector<std::pair<int, IGuiListener*>> CGuiFormRegistry::registrations() const {
    return {
        {GUI_FORM_LOGIN, login},
        {GUI_FORM_LOBBY_LIST, lobbyList},
        {GUI_FORM_MY_INFO, myInfo},
        {GUI_FORM_CHAT, chat},
        {GUI_FORM_CHAT_SET, chatSet},
        {GUI_FORM_ROOM_LIST, roomList},
        {GUI_FORM_RECENT_ENTER_ROOM, recentEnterRoom},
        {GUI_FORM_FAMILY_ROOM_LIST, familyRoomList},
        {GUI_FORM_SPEAKER, speaker},
        {GUI_FORM_SPEAKER_SET, speakerSet},
        {GUI_FORM_SPEAKER_SEND, speakerSend},
        {GUI_FORM_TIP, tip},
        {GUI_FORM_MSG_BOX, msgBox},
        {GUI_FORM_MSG_BOX_CONFIRM, msgBoxConfirm},
        {GUI_FORM_MASTER_VIDEO, videoVj},
        {GUI_FORM_STAGE, stage},
        {GUI_FORM_SYSTEM_MENU, systemMenu},
        {GUI_FORM_LOBBY_FORM, lobbyForm},
        {GUI_FORM_LOBBY_CTRL, lobbyCtrl},
        {GUI_FORM_ROOM_CONTROL, roomControl},
        {GUI_FORM_FACES, faces},
        {GUI_FORM_FONT_COLOR, fontColor},
        {GUI_FORM_PLAYER_VIDEO, videoPlayer},
        {GUI_FORM_SONG_SELECT, songSelect},
        {GUI_FORM_GIFTS, gifts},
        {GUI_FORM_PLAYER_CARD, playerCard},
        {GUI_FORM_PHRASE, phrase},
        {GUI_FORM_GIVE_GIFTS, giveGifts},
        {GUI_FORM_ADD_FRIEND_MSG, addFriendMsg},
        {GUI_FORM_DELETE_FRIEND_MSG, deleteFriendMsg},
        {GUI_FORM_ROOM_PSW_CONFIRM, roomPswConfirm},
        {GUI_FORM_TIPS_LOGIN, msgBoxLogin},
        {GUI_FORM_TIPS_LOGOUT, msgBoxLogout},
        {GUI_FORM_TIPS_REINVITE_VJ_MIC, msgBoxReInviteToVJMic},
        {GUI_FORM_TIPS_LOGIN_ELSEWHERE, msgBoxLoginElsewhere},
        {GUI_FORM_TIPS_SPEAKER_PAID, msgBoxSpeakerPaid},
        {GUI_FORM_GREEN_ROOM_LIST, greenRoomList},
        {GUI_FORM_CREATE_GREEN_ROOM, createGreenRoom},
        {GUI_FORM_SETUP, setup},
        {GUI_FORM_STAMP_BOX, stamp},
        {GUI_FORM_RANKING_LIST, rankingList},
        {GUI_FORM_GIFT_STAT, giftStat},
        {GUI_FORM_TIPS_GET_BACK, msgBoxGetBack},
        {GUI_FORM_TIPS_DELETE_FRIEND, msgBoxDeleteFriend},
        {GUI_FORM_TIPS_REINVITE_JOIN_ROOM, msgBoxReInviteToJoinRoom},
        {GUI_FORM_OFF_LINE, offLineMsg},
        {GUI_FORM_INVITE_JOIN_ROOM_MSG, inviteJoinRoomMsg},
        {GUI_FORM_MESSAGE_BOX, messageBoxForm},
        {GUI_FORM_PRIVATE_VIDEO, videoPrivate},
        {GUI_FORM_PRIVATE_INVITE, privateInvite},
        {GUI_FORM_REPLAY_SONG, replaySong},
        {GUI_FORM_PLAYER_LIST, playerList},
        {GUI_FORM_ROOM_INFO, roomInfo},
        {GUI_FORM_GAME_SEA_BET, formGameSeaBet},
        {GUI_FORM_DICING_VIEW, dicingView},
    };
}

// Used for both adding and removing, so the two always match. The pointers are converted to
// CMsgHandler, and with several base classes that address can differ from the listener's own; the
// center must therefore be given this type both times.
std::vector<CMsgHandler*> CGuiFormRegistry::receivers() const { return {roomControl, myInfo, gifts, speaker}; }

// Uses the GUI passed in, not root_. If it is null the forms are skipped, but the message handlers
// are still added.
void CGuiFormRegistry::registerListeners(IGuiApplication* gui) {
    if (gui)
        for (const auto& r : registrations())
            gui->registerListener(r.first, r.second);
    if (CMsgCenter* center = CMsgCenter::instance())
        for (CMsgHandler* h : receivers())
            center->addHandler(h);
}

// The counterpart of the second half of registerListeners; the forms' listeners stay registered
// with the GUI. Without a message center there is nothing to do.
void CGuiFormRegistry::removeMessageHandlers() {
    if (CMsgCenter* center = CMsgCenter::instance())
        for (CMsgHandler* h : receivers())
            center->removeHandler(h);
}

// The result tells whether there is a listener, not whether the window moved: with no drag under
// way onDrag does nothing and this still returns true. The argument is ignored.
bool CGuiFormRegistry::songSelectOnDrag(uint32_t) {
    if (!songSelect)
        return false;
    songSelect->onDrag(0);
    return true;
}

// Fills three slots of the shared factory object, so it has to run before anyone asks that object
// for these services. Running it again merely sets the same functions once more.
void installGuiBridgeFactories() {
    GameServiceFactory& f = gameServiceFactory();
    // Yields a registry whose listeners exist but are not connected; the owner still has to call
    // registerListeners.
    f.guiMgr = [](IGuiApplication* gui) -> std::unique_ptr<CGuiMgr> {
        return std::make_unique<CGuiFormRegistry>(gui);
    };
    // Hands out the listening subclass under the base type, so users of the friend list need not
    // know about the GUI side.
    f.friendList = [](IGuiApplication* gui) -> std::unique_ptr<CFriendList> {
        return std::make_unique<CFriendListListener>(gui);
    };
    f.roomManager = [](IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo,
                       CPermissionManagerEx* permissions, IChat* chat,
                       CGuiMgr* guiMgr) -> std::unique_ptr<IRoomManager> {
        auto manager = std::make_unique<CRoomManager>(gui, net, gameInfo, permissions, chat, guiMgr);
        // Set before the manager is handed over, so the caller never holds one whose events are
        // not yet connected to the game machine.
        manager->setEvents(roomManagerEventsToMachine());
        return manager;
    };
}
