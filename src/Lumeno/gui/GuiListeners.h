// Listeners of the login, lobby, chat, gift, invitation, dice and message-box
// forms. Each operation hands the user's action to the game machine as one
// event (GuiEvents.h); the few that do more are defined in GuiListeners.cpp.
#pragma once

#include "gui/GuiEvents.h"
#include "common/MsgHandler.h"

#include "guikit/Guikit.h"

#include <cstdint>

class CGuiFormRegistry;

using GameEv = CStateGameNew;

class CGuiLogin : public IGuiLogin::IListener {
public:
    int onClickedLogin(const char* account, const char* password, int* line, uint8_t* guest) override;
    int onClickedExit() override { return guibridge::fire(&GameEv::eventGuiLoginOnClickedExit); }
    int onClicked3() override { return guibridge::fire(&GameEv::eventGuiLoginOnClicked3); }
    int onClicked4() override { return guibridge::fire(&GameEv::eventGuiLoginOnClicked4); }
    int onClickedRegister() override { return guibridge::fire(&GameEv::eventGuiLoginOnClickedRegister); }
    int onOpenUrl() override { return guibridge::fire(&GameEv::eventGuiLoginOnOpenUrl); }
    int onSaveAccounts(const char* account, const char* password, int a, int b) override;
    int onLoadAccounts(char* account, int* accountSize, char* password, int* passwordSize, int* a,
                       int* b) override;
    int onPlaySound(const char* first, const char* second) override;
    int onCheckVersion() override { return guibridge::fire(&GameEv::eventGuiLoginOnCheckVersion); }
};

class CGuiLobbyList : public IGuiLobbyList::IListener {
public:
    int onEnterLobby(int lobbyId) override {
        return guibridge::fire(&GameEv::eventGuiLobbyListOnEnterLobby, lobbyId);
    }
    int onReturnLogin() override { return guibridge::fire(&GameEv::eventGuiLobbyListOnReturnLogin); }
};

// Also a receiver of the message centre: refreshes the form with the logged-in
// user's record.
class CGuiMyInfo : public IGuiMyInfo::IListener, public CMsgHandler {
public:
    explicit CGuiMyInfo(CGuiFormRegistry* registry) : registry_(registry) {}
    void onMessage(int id, CDataPack* data) override;

private:
    CGuiFormRegistry* registry_;
};

class CGuiChat : public IGuiChat::IListener {
public:
    int onSend(const GuiChatSendRecord* message) override {
        return guibridge::raise(&GameEv::eventGuiChatOnSend, reinterpret_cast<intptr_t>(message)) ? 1 : 0;
    }
    int onOpenFaces() override { return guibridge::fire(&GameEv::eventGuiChatOnOpenFaces); }
    int onOpenPhrase() override { return guibridge::fire(&GameEv::eventGuiChatOnClicked3); }
    int onClicked4(int a) override { return guibridge::fire(&GameEv::eventGuiChatOnClicked4, a); }
    int onClickedLink(const char* link) override {
        std::string s = guibridge::text(link);
        return guibridge::fire(&GameEv::eventGuiChatOnClickedLink, guibridge::TextRef{s});
    }
    int onSelectChannel(const char* channel) override {
        std::string s = guibridge::text(channel);
        return guibridge::fire(&GameEv::eventGuiChatOnClicked6, guibridge::TextRef{s});
    }
    int onPrivateMicWatch(int a) override { return guibridge::fire(&GameEv::eventGuiChatOnPrivateMicWatch, a); }
    int onPrivateMicRequest(int a, int b) override {
        return guibridge::fire(&GameEv::eventGuiChatOnPrivateMicRequest, a, b);
    }
    int onPrivateMicInvite(int a, int b) override {
        return guibridge::fire(&GameEv::eventGuiChatOnPrivateMicInvite, a, b);
    }
    int onShowHistory() override { return guibridge::fire(&GameEv::eventGuiChatOnClicked10); }
    int onClicked11(int, int) override { return 0; }
    int onClicked12() override { return 0; }
    int onCrownFace() override { return guibridge::fire(&GameEv::eventGuiChatOnCrownFace, 1); }
    int onCrownFaceSend(const char* t) override {
        std::string s = guibridge::text(t);
        return guibridge::raise(&GameEv::eventGuiChatOnCrownFaceSend, guibridge::TextRef{s}) ? 1 : 0;
    }
};

class CGuiChatSet : public IGuiChatSet::IListener {
public:
    int onSave(int a, int b, int c, int d, int e, const char* t) override {
        std::string s = guibridge::text(t);
        return guibridge::fire(&GameEv::eventGuiChatSetOnSave, a, b, c, d, e, guibridge::TextRef{s});
    }
};

class CGuiFamilyRoomList : public IGuiFamilyRoomList::IListener {
public:
    int onClicked1() override { return 0; }
    int onClicked2() override { return 0; }
    int onEnterRoom(int roomId) override { return guibridge::fire(&GameEv::eventGuiRoomListOnEnterRoom, roomId); }
    // The event gets the argument's address.
    int onSelect(int a) override {
        return guibridge::fire(&GameEv::eventGuiFamilyRoomListOnClicked4, guibridge::addressOf(a));
    }
};

// Form 16: the box's kind selects the event.
class CGuiMsgBox : public IGuiMsgBox::IListener {
public:
    int onClickBtnOK(int kind) override;
    int onClickBtnCancel(int kind) override;
};

class CGuiMsgBoxConfirm : public IGuiMsgBoxConfirm::IListener {
public:
    int onClickBtnOK() override { return guibridge::fire(&GameEv::eventGuiMsgBoxConfirmOnClickBtnOK); }
    int onClickBtnCancel() override { return guibridge::fire(&GameEv::eventGuiMsgBoxConfirmOnClickBtnCancel); }
};

// Message 1 of the message centre: the user-information record's address,
// then whether that player is the logged-in user (`self` null: not read).
// False for other messages and for a pack that does not hold them.
bool readPlayerMessage(int id, CDataPack* data, const GuiUserInfo*& info, bool* self);

// The application's DisableStage setting at the moment of the call.
bool stageDisabledSetting();

class CGuiLobbyFormListener : public IGuiLobbyForm::IListener {
public:
    int onClicked1(int a, int b, int c) override {
        return guibridge::fire(&GameEv::eventGuiLobbyFormOnClicked1, a, b, c);
    }
    bool isStageDisabled() override { return stageDisabledSetting(); }
};

class CGuiLobbyCtrl : public IGuiLobbyCtrl::IListener {
public:
    int onClicked1() override { return guibridge::fire(&GameEv::eventGuiLobbyCtrlOnClicked1); }
    int onClicked2() override { return guibridge::fire(&GameEv::eventGuiLobbyCtrlOnClicked2); }
    int onOpenWeb() override { return guibridge::fire(&GameEv::eventGuiLobbyCtrlOnOpenWeb); }
    int onClicked4() override { return guibridge::fire(&GameEv::eventGuiLobbyCtrlOnClicked4); }
};

class CGuiFaces : public IGuiFaces::IListener {
public:
    int onSelect(const char* a, const char* b, const char* c) override {
        std::string sa = guibridge::text(a), sb = guibridge::text(b), sc = guibridge::text(c);
        return guibridge::fire(&GameEv::eventGuiFacesOnSelect, guibridge::TextRef{sa}, guibridge::TextRef{sb},
                               guibridge::TextRef{sc});
    }
};

class CGuiFontColor : public IGuiFontColor::IListener {
public:
    int onSelect(const char* color) override {
        std::string s = guibridge::text(color);
        return guibridge::fire(&GameEv::eventGuiFontColorOnSelect, guibridge::TextRef{s});
    }
};

// Also a receiver of the message centre, like CGuiMyInfo.
class CGuiGifts : public IGuiGifts::IListener, public CMsgHandler {
public:
    explicit CGuiGifts(CGuiFormRegistry* registry) : registry_(registry) {}
    int onSendGift(int a, int b, int c, int d, int e, int f) override {
        return guibridge::fire(&GameEv::eventGuiGiftsOnSendGift, a, b, c, d, e, f);
    }
    int onClose() override { return guibridge::fire(&GameEv::eventGuiGiftsOnClicked2); }
    void onMessage(int id, CDataPack* data) override;

private:
    CGuiFormRegistry* registry_;
};

class CGuiPlayerCard : public IGuiToolTip::IListener {
public:
    int onRequestInfo(int userId) override {
        return guibridge::fire(&GameEv::eventGuiPlayerCardOnRequestInfo, userId);
    }
    int onClicked2() override { return 0; }
    int onClicked3() override { return 0; }
};

class CGuiPhrase : public IGuiPhrase::IListener {
public:
    int onSelect(const char* t, int b) override {
        std::string s = guibridge::text(t);
        return guibridge::fire(&GameEv::eventGuiPhraseOnSelect, guibridge::TextRef{s}, b);
    }
};

// A message receiver whose message operation keeps the default.
class CGuiGiveGifts : public IGuiGiveGifts::IListener, public CMsgHandler {
public:
    int onSendGift(int a, int b, int c) override {
        return guibridge::fire(&GameEv::eventGuiGiftsOnSendGift, a, b, 0, 0, 0, c);
    }
    int onOpenWeb() override { return guibridge::fire(&GameEv::eventGuiGiveGiftsOnOpenWeb); }
};

class CGuiAddFriendMsg : public IGuiAddFriendMsg::IListener {
public:
    int onReply(int a, int b) override { return guibridge::fire(&GameEv::eventGuiAddFriendMsgOnReply, a, b); }
};

class CGuiDeleteFriendMsg : public IGuiDeleteFriendMsg::IListener {
public:
    int onOK(int a) override { return guibridge::fire(&GameEv::eventGuiDeleteFriendMsgOnOK, a); }
};

// The tip boxes: 0 for a button they know, 1 for any other.
class CGuiMsgBoxLogin : public IGuiMsgTips::IListener {
public:
    int onClickBtn(int) override { return 0; }
    int onClose() override { return 0; }
};

class CGuiMsgBoxLogout : public IGuiMsgTips::IListener {
public:
    int onClickBtn(int button) override;
    int onClose() override { return guibridge::fire(&GameEv::eventGuiMsgBoxLogoutOnClickBtnOK); }
};

class CGuiMsgBoxReInviteToVJMic : public IGuiMsgTips::IListener {
public:
    int onClickBtn(int button) override;
    int onClose() override { return guibridge::fire(&GameEv::eventGuiMsgBoxReInviteToVJMicOnClickBtn, value, 0); }

    int32_t value = 0;
};

class CGuiMsgBoxLoginElsewhere : public IGuiMsgTips::IListener {
public:
    int onClickBtn(int button) override;
    int onClose() override { return guibridge::fire(&GameEv::eventGuiMsgBoxLoginElsewhereOnClickBtn); }
};

class CGuiMsgBoxSpeakerPaid : public IGuiMsgTips::IListener {
public:
    int onClickBtn(int button) override;
    int onClose() override { return guibridge::fire(&GameEv::eventGuiMsgBoxSpeakerPaidOnClickBtn); }
};

class CGuiMsgBoxGetBack : public IGuiMsgTips::IListener {
public:
    int onClickBtn(int button) override;
    int onClose() override { return guibridge::fire(&GameEv::eventGuiMsgBoxGetBackOnClickBtnOK); }
};

class CGuiMsgBoxDeleteFriend : public IGuiMsgTips::IListener {
public:
    int onClickBtn(int) override { return 0; }
    int onClose() override { return 0; }
};

class CGuiMsgBoxReInviteToJoinRoom : public IGuiMsgTips::IListener {
public:
    int onClickBtn(int button) override;
    int onClose() override { return guibridge::fire(&GameEv::eventGuiInviteJoinRoomOnReply, value, false); }

    int32_t value = 0;
};

class CGuiGreenRoomList : public IGuiGreenRoomList::IListener {
public:
    int onEnterRoom(int roomId) override { return guibridge::fire(&GameEv::eventGuiRoomListOnEnterRoom, roomId); }
    int onSelect(int a, const char* t) override {
        const std::string s = guibridge::text(t);
        return guibridge::fire(&GameEv::eventGuiGreenRoomListOnClicked2, a, s);
    }
    int onEnter() override { return guibridge::fire(&GameEv::eventGuiGreenRoomListOnClicked3); }
    int onClicked4() override { return guibridge::fire(&GameEv::eventGuiGreenRoomListOnClicked4); }
    int onClicked5() override { return guibridge::fire(&GameEv::eventGuiGreenRoomListOnClicked5); }
    int onSearch(int a, int b) override { return guibridge::fire(&GameEv::eventGuiGreenRoomListOnClicked6, a, b); }
};

class CGuiCreateGreenRoom : public IGuiCreateGreenRoom::IListener {
public:
    int onCreate(const GuiCreateRoomRecord* record) override;
    int onClicked2() override { return 0; }
};

class CGuiGiftStat : public IGuiGiftStat::IListener {
public:
    int onRequestSend() override { return guibridge::fire(&GameEv::eventGuiGiftStatOnRequestSend); }
    int onRequestRecv() override { return guibridge::fire(&GameEv::eventGuiGiftStatOnRequestRecv); }
};

class CGuiOffLineMsg : public IGuiOffLine::IListener {
public:
    int onRead() override { return guibridge::fire(&GameEv::eventGuiOffLineMsgOnClicked1); }
    int onClose() override { return guibridge::fire(&GameEv::eventGuiOffLineMsgOnClicked2); }
};

// The second argument comes first; any non-zero answer accepts.
class CGuiInviteJoinRoomMsg : public IGuiInviteJoinRoomMsg::IListener {
public:
    int onReply(int answer, int b) override {
        return guibridge::fire(&GameEv::eventGuiInviteJoinRoomOnReply, b, answer != 0);
    }
};

class CGuiMessageBoxFormListener : public IGuiMessageBoxForm::IListener {
public:
    int onClickBtnOK(int kind) override { return guibridge::fire(&GameEv::eventGuiMessageBoxOnClickBtnOK, kind); }
    int onClickBtn2(int) override { return 0; }
    int onClickBtnCancel(int kind) override {
        return guibridge::fire(&GameEv::eventGuiMessageBoxOnClickBtnCancel, kind);
    }
};

class CGuiPrivateInvite : public IGuiPrivateInvite::IListener {
public:
    int onFilter(int filter) override { return guibridge::fire(&GameEv::eventGuiPrivateInviteOnAccept, filter); }
    int onInvite(const int32_t* userIds, int count) override;
};

class CGuiPlayerList : public IGuiPlayerList::IListener {
public:
    int onSelect() override { return guibridge::fire(&GameEv::eventGuiPlayerListOnClicked1); }
    int onAction2(int a) override { return guibridge::fire(&GameEv::eventGuiPlayerListOnClicked2, a); }
};

class CGuiFormGameSeaBet : public IGuiFormGameSeaBet::IListener {
public:
    int onSendGameHandle(int gameId, const char16_t* json, int length) override {
        return guibridge::fire(&GameEv::eventGuiSendGameHandle, gameId, json, length);
    }
    int onClose(int32_t* result) override {
        return guibridge::fire(&GameEv::eventGuiFormGameSeaBetOnClicked2, result);
    }
};

class CGuiDicingView : public IDicingView::IListener {
public:
    int onStart() override { return guibridge::fire(&GameEv::eventGuiDicingViewOnStart); }
    int onOpen() override { return guibridge::fire(&GameEv::eventGuiDicingViewOnOpen); }
    int onClickedSetDiceNum(int number) override {
        return guibridge::fire(&GameEv::eventGuiOnClickedSetDiceNum, number);
    }
};

// Created with the others but never registered.
class CGuiItemsCard : public IGuiToolTipItems::IListener {
public:
    int onClicked1(int) override { return 0; }
};

// Form 9: the recently entered rooms.
class GuiRecentEnterRoomInfo : public IGuiRecentEnterRoom::IListener {
public:
    int onEnterRoom(int roomId) override {
        return guibridge::fire(&GameEv::eventGuiRecentEnterRoomInfoOnClicked1, roomId);
    }
};
