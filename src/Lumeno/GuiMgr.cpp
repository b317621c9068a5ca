/*
 * Creates the listeners of the GUI forms, ties them to their form numbers and owns them until the
 * registry is destroyed. One table, registrations(), drives both the registration with the GUI and
 * the deletion, so the two cannot drift apart. A smaller set, receivers(), also takes messages
 * from the message center and has to be taken out of it before the registry goes. The factories at
 * the end let other code create the registry and the friend list without naming their classes.
 */
#include "GuiMgr.h"

#include "FriendList.h"
#include "MsgCenter.h"
#include "StateInit.h"

// The four listeners given this receive it while the registry is still being built, so their
// constructors may keep the pointer but must not rely on members that are initialised later.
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

// Does not take the receivers out of the message center: removeMessageHandlers() has to run first,
// or the center would keep pointers to deleted objects.
CGuiFormRegistry::~CGuiFormRegistry() {
    // Every listener's class derives from IGuiListener, whose destructor is
    // virtual; the items card is deleted too although it was never registered.
    for (const auto& r : registrations())
        delete r.second;
    delete itemsCard;
    root_ = nullptr;
}

// Pairs each form number with its listener; the numbers have gaps, for example 2 is followed by 4.
// A listener added here is registered and deleted with no further change, and must appear only
// once, since the destructor deletes each entry.
std::vector<std::pair<int, IGuiListener*>> CGuiFormRegistry::registrations() const {
    return {
        {1, login},
        {2, lobbyList},
        {4, myInfo},
        {5, chat},
        {7, chatSet},
        {8, roomList},
        {9, recentEnterRoom},
        {10, familyRoomList},
        {11, speaker},
        {12, speakerSet},
        {13, speakerSend},
        {15, tip},
        {16, msgBox},
        {17, msgBoxConfirm},
        {18, videoVj},
        {19, stage},
        {20, systemMenu},
        {21, lobbyForm},
        {22, lobbyCtrl},
        {23, roomControl},
        {26, faces},
        {27, fontColor},
        {28, videoPlayer},
        {29, songSelect},
        {32, gifts},
        {33, playerCard},
        {34, phrase},
        {37, giveGifts},
        {38, addFriendMsg},
        {39, deleteFriendMsg},
        {41, roomPswConfirm},
        {44, msgBoxLogin},
        {45, msgBoxLogout},
        {46, msgBoxReInviteToVJMic},
        {47, msgBoxLoginElsewhere},
        {48, msgBoxSpeakerPaid},
        {49, greenRoomList},
        {50, createGreenRoom},
        {51, setup},
        {52, stamp},
        {53, rankingList},
        {54, giftStat},
        {55, msgBoxGetBack},
        {59, msgBoxDeleteFriend},
        {62, msgBoxReInviteToJoinRoom},
        {63, offLineMsg},
        {65, inviteJoinRoomMsg},
        {66, messageBoxForm},
        {67, videoPrivate},
        {68, privateInvite},
        {69, replaySong},
        {70, playerList},
        {72, roomInfo},
        {73, formGameSeaBet},
        {75, dicingView},
    };
}

// These are the same four listeners that were given the registry in the constructor. They are
// owned through registrations(), so nothing may be deleted through this list.
std::vector<CMsgHandler*> CGuiFormRegistry::receivers() const { return {roomControl, myInfo, gifts, speaker}; }

// The two halves are independent: with a null gui no form listener is registered, but the
// receivers still join the message center if there is one.
void CGuiFormRegistry::registerListeners(IGuiApplication* gui) {
    if (gui)
        for (const auto& r : registrations())
            gui->registerListener(r.first, r.second);
    if (CMsgCenter* center = CMsgCenter::instance())
        for (CMsgHandler* h : receivers())
            center->addHandler(h);
}

// Walks the same list as registerListeners(), so each handler added there is removed here. The
// listeners themselves stay alive and registered with the GUI.
void CGuiFormRegistry::removeMessageHandlers() {
    if (CMsgCenter* center = CMsgCenter::instance())
        for (CMsgHandler* h : receivers())
            center->removeHandler(h);
}

// The elapsed time is ignored and the listener is handed 0; the result only tells whether there
// was a listener to call.
bool CGuiFormRegistry::songSelectOnDrag(uint32_t) {
    if (!songSelect)
        return false;
    songSelect->onDrag(0);
    return true;
}

// Only stores the two functions; no registry or friend list is built until a factory is called,
// and each call makes a new object.
void installGuiBridgeFactories() {
    GameServiceFactory& f = gameServiceFactory();
    f.guiMgr = [](IGuiApplication* gui) -> CGuiMgr* { return new CGuiFormRegistry(gui); };
    f.friendList = [](IGuiApplication* gui) -> CFriendList* { return new CFriendListListener(gui); };
}
