// The registry of the GUI's form listeners: creates one listener object per
// form the program handles through a plain forwarding object, registers each
// with the GUI root under its form id, makes four of them receivers of the
// message centre and deletes them all at the end.
#pragma once

#include "machine/GameServices.h"
#include "gui/GuiListeners.h"
#include "gui/GuiListenersRoom.h"

#include <utility>
#include <vector>

class CGuiFormRegistry : public CGuiMgr {
public:
    // Creates the listeners; registers nothing.
    explicit CGuiFormRegistry(IGuiApplication* root);
    ~CGuiFormRegistry() override;
    CGuiFormRegistry(const CGuiFormRegistry&) = delete;
    CGuiFormRegistry& operator=(const CGuiFormRegistry&) = delete;

    // Registers the 55 listeners with `root`, then makes the room-control,
    // my-info, gifts and loudspeaker listeners receivers of the message
    // centre, in this order.
    void registerListeners(IGuiApplication* root) override;
    // The same four stop receiving messages.
    void removeMessageHandlers() override;
    bool systemMenuDragging() override { return systemMenu && systemMenu->dragging(); }
    void dragMainWindow() override {
        if (systemMenu)
            systemMenu->dragMainWindow();
    }
    // The song-select window's drag step.
    bool songSelectOnDrag(uint32_t accumulatedMs) override;

    IGuiApplication* root() const { return root_; }
    // Form id and listener of every registered object, in registration order.
    std::vector<std::pair<int, IGuiListener*>> registrations() const;

    CGuiLogin* login;
    CGuiLobbyList* lobbyList;
    CGuiMyInfo* myInfo;
    CGuiChat* chat;
    CGuiChatSet* chatSet;
    CGuiRoomList* roomList;
    GuiRecentEnterRoomInfo* recentEnterRoom;
    CGuiFamilyRoomList* familyRoomList;
    CGuiSpeaker* speaker;
    CGuiSpeakerSet* speakerSet;
    CGuiSpeakerSend* speakerSend;
    CGuiTip* tip;
    CGuiMsgBox* msgBox;
    CGuiMsgBoxConfirm* msgBoxConfirm;
    CGuiVideoVj* videoVj;
    CGuiStage* stage;
    CGuiSystemMenu* systemMenu;
    CGuiLobbyFormListener* lobbyForm;
    CGuiLobbyCtrl* lobbyCtrl;
    CGuiRoomControl* roomControl;
    CGuiFaces* faces;
    CGuiFontColor* fontColor;
    CGuiVideoPlayer* videoPlayer;
    CGuiSongSelect* songSelect;
    CGuiGifts* gifts;
    CGuiPlayerCard* playerCard;
    CGuiPhrase* phrase;
    CGuiGiveGifts* giveGifts;
    CGuiAddFriendMsg* addFriendMsg;
    CGuiDeleteFriendMsg* deleteFriendMsg;
    CGuiRoomPswConfirm* roomPswConfirm;
    CGuiMsgBoxLogin* msgBoxLogin;
    CGuiMsgBoxLogout* msgBoxLogout;
    CGuiMsgBoxReInviteToVJMic* msgBoxReInviteToVJMic;
    CGuiMsgBoxLoginElsewhere* msgBoxLoginElsewhere;
    CGuiMsgBoxSpeakerPaid* msgBoxSpeakerPaid;
    CGuiGreenRoomList* greenRoomList;
    CGuiCreateGreenRoom* createGreenRoom;
    CGuiSetup* setup;
    CGuiStamp* stamp;
    CGuiRankingList* rankingList;
    CGuiGiftStat* giftStat;
    CGuiMsgBoxGetBack* msgBoxGetBack;
    CGuiMsgBoxDeleteFriend* msgBoxDeleteFriend;
    CGuiMsgBoxReInviteToJoinRoom* msgBoxReInviteToJoinRoom;
    CGuiOffLineMsg* offLineMsg;
    CGuiInviteJoinRoomMsg* inviteJoinRoomMsg;
    CGuiMessageBoxFormListener* messageBoxForm;
    CGuiVideoPrivate* videoPrivate;
    CGuiPrivateInvite* privateInvite;
    CGuiReplaySong* replaySong;
    CGuiPlayerList* playerList;
    CGuiRoomInfo* roomInfo;
    CGuiFormGameSeaBet* formGameSeaBet;
    CGuiDicingView* dicingView;
    CGuiItemsCard* itemsCard;

private:
    // The four message receivers, in the order they are added and removed.
    std::vector<CMsgHandler*> receivers() const;

    IGuiApplication* root_;
};

// Installs the creators of the registry, of the friend list and of the
// room-manager form's listener into the initial state's service factory.
void installGuiBridgeFactories();
