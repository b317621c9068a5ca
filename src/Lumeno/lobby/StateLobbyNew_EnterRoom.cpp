// Entering a room: the roads from the room lists, the family lists, the host
// channel and the lobby's own automatic entries into a room login; the room
// password; practice-room creation; the room-login answer, which sets the
// A/V facade up and moves the machine into the room's state. Also the
// practice-room filter, a family's panel and the recent rooms' names.
#include "lobby/RoomFlags.h"
#include "common/MessageBoxes.h"
#include "machine/BoxGui.h"
#include "lobby/RoomPeople.h"
#include "lobby/RoomMics.h"
#include "lobby/RoomEntry.h"
#include "lobby/StateLobbyNew.h"
#include "lobby/StateRoomGreenNew.h"
#include "lobby/StateRoomHundredNew.h"

#include "common/HostExchange.h"
#include "chat/Chat.h"
#include "store/GuiRows.h"
#include "lobby/StateLoginNew.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"

#include "av/IAv.h"

#include <array>
#include <cstring>

namespace {

constexpr char kLoginWaitText[] = "正在登录房间 请等待...";
constexpr char kCaption[] = "系统提示";

// The record of room `roomId` as the store has it; an empty record with that
// id when the store does not know the room (its copy then still holds the
// last room asked for).
Net::_tNetRoomInfo roomRecord(CGameInfo* store, int32_t roomId) {
    if (store) {
        const Net::_tNetRoomInfo& room = store->getRoomInfo(roomId);
        if (room.roomIdx == roomId)
            return room;
    }
    Net::_tNetRoomInfo empty;
    empty.roomIdx = roomId;
    return empty;
}

// Logs into a room. The gift batches the lobby queued go first: the room
// shows only those that come from here on (during its own login as well).
void startRoomLogin(const GameBox* b, const Net::_tNetRoomInfo& room, int32_t roomId) {
    if (b && b->giftfx)
        b->giftfx->beginRoomLogin();
    if (b && b->net)
        b->net->loginRoom(room.roomAddress, room.roomPort, roomId, room.password);
}

void postLoginResult(CHostLinkHelp* channel, int32_t status) {
    HostLoginResult record = makeHostLoginResult(status);
    postHostMessage(channel, HOST_MSG_LOGIN_RESULT, &record);
}

}  // namespace

RoomEntryDecision decideRoomEntry(int32_t role, const RoomEntryFlags& room, const RoomEntryRights& rights) {
    if (room.closed)
        return rights.closedRoom ? RoomEntryDecision::Login : RoomEntryDecision::RefuseClosed;
    if (role != rooms::kRoleNone) {
        if (rights.withoutPassword || !room.password)
            return RoomEntryDecision::Login;
        return RoomEntryDecision::AskPassword;
    }
    if (room.membersOnly)
        return rights.membersOnly ? RoomEntryDecision::Login : RoomEntryDecision::RefuseMembersOnly;
    if (!room.password || rights.withoutPassword)
        return RoomEntryDecision::Login;
    return RoomEntryDecision::AskPassword;
}

void CStateLobbyNew::eventGuiRoomListOnEnterRoom(int32_t roomId) {
    if (roomId <= 0)
        return;
    GameBox* b = box();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    Net::INet* net = b ? b->net : nullptr;
    const int32_t currentRoomId = store ? store->getMyRoomInfo().roomIdx : 0;
    if (currentRoomId > 0 && currentRoomId != roomId) {
        // In another room: that one is left first, and the lobby enters this
        // one on its own afterwards; while I sing, once my song has ended.
        bool& leaveAfterMic = g_bPracticeRoom ? g_bLeaveGreenRoomAfterMic : g_bLeaveRoomAfterMic;
        g_nAutoEnterRoomId = roomId;
        if (rooms::iAmSinger(b)) {
            rooms::sendZeroScore(net);
            leaveAfterMic = true;
            return;
        }
        leaveAfterMic = false;
        if (net)
            net->logoutRoom();
        if (IGuiApplication* root = boxgui::appGui(b))
            root->showMessageBox(boxgui::ownerWindow(root), kLoginWaitText, kCaption, kStyleNotice, kBoxNotice,
                                 kBoxLast);
        return;
    }

    g_nAutoEnterRoomId = 0;
    m_nEnterRoomId = roomId;
    const Net::_tNetRoomInfo room = roomRecord(store, roomId);
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    const int32_t role = store ? store->getPlayerRoomRole(roomId, me) : rooms::kRoleNone;
    const CPermissionManagerEx* permissions = b ? b->permissions.get() : nullptr;
    auto right = [&](int option) {
        return permissions && permissions->hasRight(role, option, me.vipLevel, me.isVip, -1, -1, -1);
    };
    RoomEntryRights rights;
    rights.withoutPassword = right(RoomEntryRights::kWithoutPasswordOption);
    rights.closedRoom = right(RoomEntryRights::kClosedRoomOption);
    rights.membersOnly = right(RoomEntryRights::kMembersOnlyOption);
    RoomEntryFlags flags;
    flags.closed = room.closeSwitch != 0;
    flags.membersOnly = room.userOnlySwitch != 0;
    flags.password = room.hasPassword != 0;

    IChat* chat = b ? b->chat.get() : nullptr;
    switch (decideRoomEntry(role, flags, rights)) {
        case RoomEntryDecision::Login: loginToRoom(roomId, room); break;
        case RoomEntryDecision::AskPassword: askRoomPassword(room); break;
        case RoomEntryDecision::RefuseClosed:
            if (chat)
                chat->showLobbyPromptInfo("%s", "该房间已经关闭,无法进入！");
            break;
        case RoomEntryDecision::RefuseMembersOnly:
            if (chat)
                chat->showLobbyPromptInfo("您不是房间%d的会员，限制进入", static_cast<int>(roomId));
            break;
    }
}

void CStateLobbyNew::askRoomPassword(const Net::_tNetRoomInfo& room) {
    const GameBox* b = box();
    if (b && b->gui)
        if (IGuiRoomPswConfirm* form = b->gui->getRoomPswConfirm())
            form->show(room.roomAddress.c_str(), room.roomPort, room.roomIdx, room.roomName.c_str());
}

void CStateLobbyNew::loginToRoom(int32_t roomId, const Net::_tNetRoomInfo& room) {
    GameBox* b = box();
    if (IGuiApplication* root = boxgui::appGui(b))
        root->showWaitBox(boxgui::ownerWindow(root), kLoginWaitText, kCaption);
    if (b && b->gameInfo)
        b->gameInfo->lossStarted = false;
    startRoomLogin(b, room, roomId);
}

void CStateLobbyNew::eventGuiRoomPswConfirmOnOK(const std::string& host, const uint16_t& port, int roomId,
                                                const std::string& password) {
    Net::_tNetRoomInfo room;
    room.roomAddress = host;
    room.roomPort = port;
    room.password = password;
    loginToRoom(roomId, room);
}

// ---- practice-room creation -----------------------------------------------------

void CStateLobbyNew::eventGuiGreenRoomListOnClicked3() {
    const GameBox* b = box();
    IGuiCreateGreenRoom* form = b && b->gui ? b->gui->getCreateGreenRoom() : nullptr;
    if (!form)
        return;
    const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
    form->setOwnerName(me.nickName.c_str());
    GuiRoomPlayerItem line{};
    if (b->gameInfo)
        b->gameInfo->makeGuiPlayerLine(me, line);
    form->setOwnerLine(&line);
    form->show();
    form->setVipMode(me.vipLevel >= 1);
}

void CStateLobbyNew::eventGuiCreateGreenRoomOnCreate(std::string name, std::string password, int flags,
                                                     int number) {
    const GameBox* b = box();
    Net::_tNetCreateRoomParam room;
    room.name = name.empty() ? rooms::myPlayer(b).nickName : name;
    room.password = password;
    room.value1 = (flags & 1) ? 1 : 0;
    room.value2 = (flags & 2) ? 1 : 0;
    room.value3 = static_cast<uint8_t>(number);
    if (b && b->net)
        b->net->createRoom(0, room);
    if (b && b->gui)
        if (IGuiNoticeForm* notice = b->gui->getNoticeForm())
            notice->showStatus("正在创建练歌房...", 0, -1);
}

void CStateLobbyNew::eventNetOnFeedbackCreateRoom(const int& result, const Net::_tNetRoomInfo& room,
                                                  const std::string& text) {
    const GameBox* b = box();
    if (result == 0) {
        startRoomLogin(b, room, room.roomIdx);
        return;
    }
    if (b && b->chat)
        b->chat->showLobbyPromptInfo("%s", text.c_str());
    if (b && b->gui)
        if (IGuiNoticeForm* notice = b->gui->getNoticeForm())
            notice->close();
}

// ---- the room-login answer --------------------------------------------------------

void CStateLobbyNew::eventNetOnLoginRoom(int result, int reason, const std::string& text,
                                         const Net::_tNetRoomInfo& room,
                                         const Net::_tNetPlayerInfo& hostMicHolder) {
    GameBox* b = box();
    IGuiApplication* root = boxgui::appGui(b);
    if (root)
        root->hideWaitBox();
    if (b && b->gui)
        if (IGuiNoticeForm* notice = b->gui->getNoticeForm())
            notice->close();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    CHostLinkHelp* channel = b ? b->hostHelp.get() : nullptr;
    IChat* chat = b ? b->chat.get() : nullptr;

    if (result != 0) {
        if (reason == 1) {
            // My login is no longer valid: back to the login screen.
            if (b && b->net) {
                b->net->getRoomListInGroup();
                b->net->clearData();
            }
            GAME_LOG(GAME_TAG, "CStateLobbyNew::eventNetOnLoginRoom() 3");
            setState<CStateLoginNew>();
            return;
        }
        if (m_nEnterRoomId > 0) {
            const Net::_tNetRoomInfo asked = roomRecord(store, m_nEnterRoomId);
            if (!asked.hasPassword && reason == 0)
                askRoomPassword(asked);
        }
        postLoginResult(channel, -2);
        if (!room.closeSwitch) {
            if (chat)
                chat->showLobbyPromptInfo("%s", text.c_str());
            if (root)
                root->showMessageBox(boxgui::ownerWindow(root), text.c_str(), kCaption, kStyleError, kBoxNotice,
                                     kBoxLast);
        } else if (root) {
            root->showWaitBox(boxgui::ownerWindow(root), kLoginWaitText, kCaption);
        }
        return;
    }

    m_bAutoEnterPending = false;
    const int parsed = store ? store->ChangeAvCfgFromNetChar(room.avConfig) : 0;
    switch (parsed) {
        case 1: GAME_LOG(GAME_TAG, "CStateLobbyNew::eventNetOnLoginRoom - av config reset."); break;
        case 0: GAME_LOG(GAME_TAG, "CStateLobbyNew::eventNetOnLoginRoom - same av config."); break;
        case -1:
            GAME_LOG(ERROR_GAME_TAG, "CStateLobbyNew::eventNetOnLoginRoom - parse av config error.");
            if (chat)
                chat->showPromptInfo(2, 0, 2, "%s", "音视频配置信息解析错误，请联系游戏管理员！");
            break;
        case -2:
            GAME_LOG(ERROR_GAME_TAG, "CStateLobbyNew::eventNetOnLoginRoom - av config error.");
            if (chat)
                chat->showPromptInfo(2, 0, 2, "%s", "音视频配置信息内容错误，请联系游戏管理员！");
            break;
        default: break;
    }
    if (store) {
        if (b->av) {
            const auto player = rooms::avBlock(store->avc_player);
            const auto vj = rooms::avBlock(store->avc_vj);
            const auto priv = rooms::avBlock(store->avc_private);
            b->av->initByCodecType(store->avc_player.at);
            b->av->setVideoSize(store->avMute, player.data(), vj.data(), priv.data());
            b->av->setAvOption(store->avFec ? 1 : 0);
        }
        rooms::postVideoSizes(channel, *store);
        CRoomData row{};
        if (b->roomSearch && b->roomSearch->getRecord(store->getMyRoomInfo().roomIdx, row) == 0 && b->gui)
            if (IGuiChat* chatForm = b->gui->getChat())
                chatForm->setRoomRow(&row);
    }
    if (room.roomType == Net::kHundredSeatRoom) {
        GAME_LOG(GAME_TAG, "CStateLobbyNew::eventNetOnLoginRoom() 1");
        setState<CStateRoomHundredNew>(room, hostMicHolder);
        g_bPracticeRoom = false;
    } else if (room.roomType == Net::kPracticeRoom) {
        GAME_LOG(GAME_TAG, "CStateLobbyNew::eventNetOnLoginRoom() 2");
        setState<CStateRoomGreenNew>(room, hostMicHolder);
        g_bPracticeRoom = true;
    }
    postLoginResult(channel, 2);
}

// ---- the practice-room filter, a family, the recent rooms ---------------------------

void CStateLobbyNew::eventGuiGreenRoomListOnClicked2(const int& kind, const std::string& text) {
    const GameBox* b = box();
    IGuiGreenRoomList* form = b && b->gui ? b->gui->getGreenRoomList() : nullptr;
    if (form)
        form->clearRooms();
    if (b && b->greenRoomSearch) {
        _tGreenRoomSearchCondition condition;
        condition.roomClass = kind;
        condition.text = text;
        b->greenRoomSearch->setCondition(condition, form);
    }
}

void CStateLobbyNew::eventGuiGreenRoomListOnClicked6(intptr_t familyId, intptr_t flag) {
    const GameBox* b = box();
    if (!b || !b->gameInfo)
        return;
    const Net::_tNetFamilyInfo family = b->gameInfo->getFamilyInfo(static_cast<int>(familyId));
    if (family.familyIdx == 0)
        return;
    GuiFamilyItem row;
    makeFamilyRow(family, row);
    if (b->gui) {
        if (IGuiFamilyPanel* panel = b->gui->getFamilyPanel())
            panel->showFamily(&row, static_cast<int>(flag));
        if (IGuiLobbyTabs* tabs = b->gui->getLobbyTabs())
            tabs->selectPage(3);
        if (flag == 1)
            if (IGuiRoomList* rooms = b->gui->getRoomList())
                rooms->showFamilyRooms(static_cast<int>(familyId));
    }
    delete[] row.roomIds;
}

void CStateLobbyNew::eventGuiRecentEnterRoomInfoOnClicked1(intptr_t roomId) {
    const GameBox* b = box();
    const int32_t id = static_cast<int32_t>(roomId);
    const Net::_tNetRoomInfo room = roomRecord(b ? b->gameInfo.get() : nullptr, id);
    if (room.roomName.empty() || !b || !b->gui)
        return;
    if (IGuiRecentEnterRoom* recent = b->gui->getRecentEnterRoom())
        recent->setRoomName(id, room.roomName.c_str());
}
