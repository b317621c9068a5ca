#include "lobby/RoomMics.h"
#include "machine/BoxGui.h"

#include "common/AppContext.h"
#include "common/GameLog.h"
#include "common/HostExchange.h"
#include "chat/Chat.h"
#include "store/GuiRows.h"
#include "gui/RoomManager.h"
#include "common/MessageBoxes.h"
#include "gui/GuiRootActions.h"
#include "lobby/RoomPeople.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"
#include "actions/TransSelectPlayer.h"
#include "actions/TransShowMenu.h"
#include "machine/TransactionMgr.h"

#include "av/IAv.h"

#include <cstdio>
#include <cstring>

namespace rooms {

namespace {

constexpr const char* kGuestRefusal = "游客不能上麦，请注册后重新进入游戏！";
constexpr const char* kNoManagement = "本房间没有管理员、室主、副室主无法排麦！";

Net::INetGameInfo* netData(const GameBox* b) { return b && b->gameInfo ? b->gameInfo->netGameInfo : nullptr; }

void handOver(CTransactionHandle* transaction) {
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->add(transaction);
    else
        delete transaction;
}

// A prompt that names the user (shown once his information has arrived).
void userPrompt(const GameBox* b, int32_t userId, const char* format, const std::string& name) {
    if (b && b->chat)
        b->chat->showPromptInfo(0, userId, kRoomChannel, format, name.c_str(), userId);
}

std::string nicknameOf(const GameBox* b, int32_t userId) {
    if (Net::INetGameInfo* data = netData(b))
        if (const Net::_tNetPlayerInfo* p = data->getPlayerInfo(userId))
            return p->nickName;
    return std::string();
}

}  // namespace

int32_t hostMicHolderId(const GameBox* b) {
    if (Net::INetGameInfo* data = netData(b))
        if (const Net::_tNetPlayerInfo* holder = data->getMicPlayerInfo())
            return holder->playerIdx;
    return 0;
}

bool iHoldRight(const GameBox* b, int option) {
    if (!b || !b->permissions)
        return false;
    const Net::_tNetPlayerInfo me = myPlayer(b);
    return b->permissions->hasRight(myRoomRole(b), option, me.vipLevel, me.isVip, -1, -1, -1);
}

bool inMicOrder(const GameBox* b) { return b && b->gameInfo && b->gameInfo->inMicOrder; }

void showInMicOrder(const GameBox* b, bool on) {
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl))
        control->setInMicOrder(on);
    if (IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage))
        stage->setInMicOrder(on);
}

void setInMicOrder(const GameBox* b, bool on) {
    if (b && b->gameInfo)
        b->gameInfo->inMicOrder = on;
    showInMicOrder(b, on);
}

bool guestRefused(const GameBox* b) {
    if (!b || !b->gameInfo || myRoomRole(b) != kRoleGuest)
        return false;
    roomPrompt(b, kGuestRefusal);
    return true;
}

bool noRoomManagement(const GameBox* b) {
    if (b && b->gameInfo && b->gameInfo->hasRoomUserWithRight45())
        return false;
    roomPrompt(b, kNoManagement);
    return true;
}

bool hundredSeatQueueChecks(const GameBox* b, bool guestBox) {
    const Net::_tNetRoomInfo room = b && b->gameInfo ? b->gameInfo->getMyRoomInfo() : Net::_tNetRoomInfo();
    const int32_t me = myPlayer(b).playerIdx;
    if (b && b->gameInfo && myRoomRole(b) == kRoleGuest) {
        if (guestBox)
            if (IGuiApplication* root = boxgui::appGui(b))
                root->showMessageBox(nullptr, kGuestRefusal, "系统提示", kStyleInformation, kBoxNotice, kBoxLast);
        roomPrompt(b, kGuestRefusal);
        return false;
    }
    const int32_t holder = hostMicHolderId(b);
    if (me == holder) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "百人房中，正在管理员麦上，无法排表演麦！my_info.idx is %d, currentVJMicInfo.idx is %d ", me,
                      holder);
        GAME_LOG(GAME_TAG, line);
        roomPrompt(b, "本人正在管理员麦上，无法排表演麦！！");
        return false;
    }
    if (b && b->gameInfo && b->gameInfo->hasPrivateVjMic(me)) {
        roomPrompt(b, "本人正在私麦上，无法排表演麦！");
        return false;
    }
    if (b && b->permissions && b->permissions->versionsDiffer()) {
        char line[256];
        std::snprintf(line, sizeof line, "你的权限文件发生问题，请尽快重启游戏！(%d:%d)",
                      b->permissions->fileVersion, b->permissions->serverVersion);
        roomPrompt(b, line);
    }
    if (noRoomManagement(b))
        return false;
    if (!room.getMicSwitch && !iHoldRight(b, kRightQueueWhenClosed)) {
        roomPrompt(b, "本房间设置了禁止排麦！");
        return false;
    }
    return true;
}

bool practiceQueueCheck(const GameBox* b) {
    const int32_t me = myPlayer(b).playerIdx;
    const int32_t holder = hostMicHolderId(b);
    if (me != holder)
        return true;
    char line[128];
    std::snprintf(line, sizeof line,
                  "练歌房中，正在管理员麦上，无法排表演麦！my_info.idx is %d, currentVJMicInfo.idx is %d ", me,
                  holder);
    GAME_LOG(GAME_TAG, line);
    roomPrompt(b, "本人正在管理员麦上，无法排表演麦！");
    return false;
}

bool addQueueRow(const GameBox* b, const Net::_tNetRoomPanelMicOrderInfo& entry) {
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    if (control && b->gameInfo) {
        GuiMicOrderItem row{};
        b->gameInfo->makeGuiMicOrderItem(entry, row);
        control->addMicOrderRow(entry.playerIdx, &row);
        showUserStamp(b, entry.playerIdx);
    }
    return entry.playerIdx == myPlayer(b).playerIdx;
}

void showPracticeQueue(const GameBox* b, const std::vector<Net::_tNetRoomPanelMicOrderInfo>& queue) {
    const int32_t me = myPlayer(b).playerIdx;
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl)) {
        const int count = control->getMicOrderRows(nullptr, 0);
        std::vector<GuiMicOrderItem> rows(count > 0 ? static_cast<size_t>(count) : 0);
        const int read = rows.empty() ? 0 : control->getMicOrderRows(rows.data(), count);
        for (int i = 0; i < read && i < count; ++i) {
            control->removeMicOrderRow(rows[i].userId, false);
            if (rows[i].userId == me)
                setInMicOrder(b, false);
        }
    }
    for (const Net::_tNetRoomPanelMicOrderInfo& entry : queue)
        if (entry.playerIdx != 0 && addQueueRow(b, entry))
            setInMicOrder(b, true);
}

void showHundredSeatQueue(const GameBox* b, const std::vector<Net::_tNetRoomPanelMicOrderInfo>& queue) {
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl))
        control->clearMicOrderRows();
    if (queue.empty()) {
        if (b)
            postHostMessage(b->hostHelp.get(), HOST_MSG_MIC_ORDER, nullptr);
        return;
    }
    bool mine = false;
    for (const Net::_tNetRoomPanelMicOrderInfo& entry : queue)
        if (entry.playerIdx != 0 && addQueueRow(b, entry))
            mine = true;
    setInMicOrder(b, mine);
}

void dropQueueEntry(const GameBox* b, int32_t userId) {
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl))
        control->removeMicOrderRow(userId, false);
    if (userId == myPlayer(b).playerIdx)
        setInMicOrder(b, false);
}

void joinAnswered(const GameBox* b, int result, const std::string& text) {
    if (result != 0) {
        if (IGuiStage* stage = boxgui::form(b, &IGuiApplication::getStage))
            stage->setInMicOrder(false);
        roomPrompt(b, text);
        return;
    }
    if (b && b->gameInfo)
        b->gameInfo->inMicOrder = true;
    roomPrompt(b, "您加入点唱队伍成功");
}

void leaveAnswered(const GameBox* b, int result, const std::string& text) {
    if (result != 0) {
        roomPrompt(b, text);
        return;
    }
    setInMicOrder(b, false);
    roomPrompt(b, "您已离开点唱队伍");
}

void changeAnswered(const GameBox* b, int result, const std::string& text) {
    roomPrompt(b, result != 0 ? text : std::string("修改麦序成功！"));
}

void askLeaveQueue(const GameBox* b) {
    if (IGuiApplication* root = boxgui::appGui(b))
        root->showMessageBox(root->getMainWindow(), "是否确定离开麦序?", "离开麦序", kStyleQuestion,
                             kBoxLeaveMicOrder, kBoxLast);
}

void updateQueueUser(const GameBox* b, const Net::_tNetRoomPanelMicOrderInfo& entry) {
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    if (!control)
        return;
    GuiUserInfo info;
    initGuiUserInfo(info);
    info.userId = entry.playerIdx;
    std::snprintf(info.name, sizeof info.name, "%s", entry.playerName.c_str());
    control->updateMicOrderUser(&info);
}

void selectPlayer(const GameBox* b, int32_t userId) {
    const bool notMe = userId != myPlayer(b).playerIdx;
    handOver(new CTransSelectPlayer(b ? b->net : nullptr, guiActions(boxgui::appGui(b)),
                                    b ? b->chat.get() : nullptr, userId, notMe, true));
}

void showPlayerMenu(const GameBox* b, int kind, int32_t userId) {
    handOver(new CTransShowMenu(b ? b->net : nullptr, b ? b->gameMenu.get() : nullptr, kind, userId));
}

void openManagement(const GameBox* b, bool hundredSeat) {
    const int32_t role = myRoomRole(b);
    const bool accepted = b && b->gameInfo &&
                          (hundredSeat ? (role >= kRoleOwner && role <= kRoleMember) || role == kRoleGameManager ||
                                             role == kRoleFamilyHead
                                       : role <= kRoleMember || role == kRoleGameManager);
    if (!accepted) {
        roomPrompt(b, "您的权限不够，无法完成此操作！");
        return;
    }
    if (IGuiRoomManager* manager = boxgui::form(b, &IGuiApplication::getRoomManager))
        manager->show();
    if (b->roomManager)
        b->roomManager->openManagePanel();
}

void searchPlayers(const GameBox* b, const std::string& text) {
    IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl);
    if (control && b->roomPlayerSearch)
        b->roomPlayerSearch->setCondition(text, control);
}

void openSetup(const GameBox* b, int page) {
    IGuiSetup* setup = boxgui::form(b, &IGuiApplication::getSetup);
    if (!setup)
        return;
    const Net::_tNetPlayerInfo me = myPlayer(b);
    const bool hosting = me.playerIdx != 0 && hostMicHolderId(b) == me.playerIdx;
    setup->setOffMic(!iAmSinger(b) && !hosting);
    setup->setOutOfAvRoom(!(b->av && b->av->isInRoom()));
    setup->open(page, me.roomRole == kRoleGuest);
}

bool keepGrantedSinger(const GameBox* b, const Net::_tNetSingerMicInfo* singer, bool& pendingExit) {
    if (!singer || singer->player.playerIdx == 0)
        return false;
    if (b && b->gameInfo) {
        b->gameInfo->singerMicOrder = singer->micOrder;
        b->gameInfo->hasSinger = true;
    }
    pendingExit = false;
    return true;
}

void showSingerOnHostVideo(const GameBox* b, const Net::_tNetSingerMicInfo& singer) {
    IGuiMasterVideo* video = boxgui::form(b, &IGuiApplication::getMasterVideo);
    if (!video)
        return;
    video->setCaption(singer.player.nickName.c_str(), singer.player.playerIdx);
    video->enableDownMic(singer.player.playerIdx == myPlayer(b).playerIdx);
    video->enableButton3(true);
    video->enableButton4(true);
    video->enableButton5(true);
}

void clearHostVideoSinger(const GameBox* b) {
    IGuiMasterVideo* video = boxgui::form(b, &IGuiApplication::getMasterVideo);
    if (!video)
        return;
    video->setCaption("", 0);
    video->enableButton3(false);
    video->enableButton4(false);
    video->enableButton5(false);
}

void announceSongStart(const GameBox* b, const Net::_tNetRoomPanelMicOrderInfo& entry) {
    char line[512];
    std::snprintf(line, sizeof line, "用户%s(%d) 演唱开始！", entry.playerName.c_str(), entry.playerIdx);
    roomPrompt(b, line);
}

void announceSongEnd(const GameBox* b, int32_t userId) {
    char line[512];
    std::snprintf(line, sizeof line, "用户%s(%d) 演唱结束！", nicknameOf(b, userId).c_str(), userId);
    roomPrompt(b, line);
}

void micGivenUp(const GameBox* b, int32_t userId) {
    if (IGuiRoomControl* control = boxgui::form(b, &IGuiApplication::getRoomControl))
        control->removeMicOrderRow(userId, false);
    // Nobody performs now (the entry stays until the next grant).
    if (b && b->gameInfo && userId != 0 && userId == b->gameInfo->singerMicOrder.playerIdx)
        b->gameInfo->hasSinger = false;
    if (userId == 0 || userId != myPlayer(b).playerIdx)
        return;
    setInMicOrder(b, false);
    if (b && b->gameInfo)
        b->gameInfo->singerMicOrder = Net::_tNetRoomPanelMicOrderInfo();
}

void afterMicGivenUp(const GameBox* b, int32_t userId, bool& pendingExit) {
    announceSongEnd(b, userId);
    if (userId != 0 && userId == myPlayer(b).playerIdx && b && b->av)
        b->av->singerStopSong();
    if (pendingExit) {
        pendingExit = false;
        if (b && b->net)
            b->net->logoutRoom();
    }
}

std::string indulgeNoticeText(int minutesOnline, const std::string& address) {
    const int hours = minutesOnline / 60;
    const int rest = minutesOnline - 60 * hours;
    char line[1024];
    if (hours <= 0)
        return std::string();
    if (hours <= 2) {
        const int leftHours = rest == 0 ? 3 - hours : 2 - hours;
        const int leftMinutes = rest == 0 ? 0 : 60 - rest;
        std::snprintf(line, sizeof line, "您的正常游戏时间剩余%d小时%d分，届时您的经验将被减半，", leftHours,
                      leftMinutes);
        std::string text = line;
        std::snprintf(line, sizeof line, "请登录%s 进行防沉迷认证！", address.c_str());
        return text + line;
    }
    if (hours <= 5)
        std::snprintf(
            line, sizeof line,
            "您已经进入疲劳游戏时间，您的游戏经验将降低50%%，请登录%s 进行防沉迷认证，获得正常的游戏经验！",
            address.c_str());
    else
        std::snprintf(line, sizeof line,
                      "您已经进入疲劳游戏时间，您已经无法获得经验，请登录%s 进行防沉迷认证，获得正常的游戏经验！",
                      address.c_str());
    return line;
}

void showIndulgeNotice(const GameBox* b, int32_t userId) {
    const Net::_tNetPlayerInfo me = myPlayer(b);
    if (!b || userId == 0 || userId != me.playerIdx || (me.age != 0 && me.age != 2))
        return;
    CAppContext* app = CAppContext::existing();
    const std::string text = indulgeNoticeText(b->onlineMinutes, app ? app->config.PreventIndulge : std::string());
    if (!text.empty() && b->chat)
        b->chat->showPromptInfoWithLink(kRoomChannel, "%s", text.c_str());
}

void keepSingerState(const GameBox* b, const Net::_tNetSingerMicInfo* singer) {
    if (singer && b && b->gameInfo) {
        b->gameInfo->singerMicOrder = singer->micOrder;
        b->gameInfo->hasSinger = singer->micOrder.playerIdx != 0;
    }
}

void announceHostMicTaken(const GameBox* b, int failed, int32_t userId, const std::string& name) {
    if (!failed)
        userPrompt(b, userId, "用户%s(%d) 现在开始主持", name);
}

void announceHostMicGivenUp(const GameBox* b, int failed, int32_t userId) {
    if (!failed)
        userPrompt(b, userId, "用户%s(%d) 现在停止主持", nicknameOf(b, userId));
}

void announceHostMicKick(const GameBox* b, int failed, int32_t userId) {
    if (!failed)
        userPrompt(b, userId, "用户%s(%d) 被管理员请下主持麦", nicknameOf(b, userId));
}

void showHostMicInvitation(const GameBox* b, int failed, const std::string& text, int32_t inviterId,
                           const std::string& inviterName) {
    if (failed) {
        roomPrompt(b, text);
        return;
    }
    char line[1024];
    std::snprintf(line, sizeof line, "用户 %s(%d) 邀请您上主持麦，“确定”接受邀请，“取消”拒绝邀请",
                  inviterName.c_str(), inviterId);
    if (IGuiApplication* root = boxgui::appGui(b))
        root->showMessageBox(boxgui::ownerWindow(root), line, "邀请上主持麦", kStyleQuestionOkCancel,
                             kBoxHostMicInvitation, kBoxLast);
}

void answerHostMicInvitation(const GameBox* b, intptr_t value, intptr_t answer) {
    if (hostMicHolderId(b) != 0) {
        roomPrompt(b, "管理员麦上已经有人，无法上麦");
        return;
    }
    if (!b || !b->net)
        return;
    if (inMicOrder(b) && answer == 0)
        b->net->giveupMicOrder();
    b->net->applyGetVjMic(static_cast<int32_t>(value), static_cast<int32_t>(answer));
}

void hostMicInvitationAnswered(const GameBox* b, int refused, int32_t userId, const std::string& name,
                               int second) {
    if (refused)
        userPrompt(b, userId, "用户%s(%d)拒绝了您的邀请", name);
    else if (second == 0)
        userPrompt(b, userId, "用户%s(%d)接受了您的邀请", name);
}

void sendZeroScore(Net::INet* net) {
    if (!net)
        return;
    const Net::_tNetSingScore zero;
    net->sendRoomScore(&zero);
}

std::array<int32_t, 13> avBlock(const AvConfig& config) {
    static_assert(sizeof(AvConfig) == Av::kAvBlockWords * sizeof(int32_t), "one word per setting");
    static_assert(Av::kAvBlockWords == 13, "the block's size");
    std::array<int32_t, 13> block;
    std::memcpy(block.data(), &config, sizeof config);
    return block;
}

void postVideoSizes(CHostLinkHelp* channel, const CGameInfo& store) {
    HostVideoWindow vj = makeHostVideoSize(0, store.avc_vj.vw, store.avc_vj.vh);
    postHostMessage(channel, HOST_MSG_VIDEO_WINDOW, &vj);
    HostVideoWindow priv = makeHostVideoSize(1, store.avc_private.vw, store.avc_private.vh);
    postHostMessage(channel, HOST_MSG_VIDEO_WINDOW, &priv);
}

}  // namespace rooms
