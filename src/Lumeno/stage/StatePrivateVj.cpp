#include "stage/StatePrivateVj.h"

#include "common/GameLog.h"
#include "chat/Chat.h"
#include "chat/GameMenu.h"
#include "chat/IMOperater.h"
#include "store/GuiRows.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"
#include "actions/TransCommon.h"

namespace {

// Room role codes.
constexpr int kRoleOwner = 1000;
constexpr int kRoleDeputy = 1001;
constexpr int kRoleHost = 1002;
constexpr int kRoleSite = 1007;
constexpr int kRoleFamilyManager = 1008;
// Rank codes that watch at once.
constexpr int kRankOwnBand = 700;
constexpr int kRankCrown5 = 500;
constexpr int kRankCrown6 = 600;
// Answers sent to the server: yes, no.
constexpr int kAnswerYes = 1;
// A refusal is 2, not 0, so a bool has to be mapped to these codes and cannot be sent as it is.
constexpr int kAnswerNo = 2;
// The room's public channel.
constexpr int kRoomChannel = 2;

bool isManagingRole(int role) {
    return role == kRoleOwner || role == kRoleDeputy || role == kRoleHost || role == kRoleSite ||
           role == kRoleFamilyManager;
}

// Whether a manager in `myRole` may close the private microphone of an owner
// in `ownerRole` from its window.
bool kickEnabled(int myRole, int ownerRole) {
    // The codes do not sort by power, so the pairs are spelled out. A deputy (1001) facing a host
    // (1002) gets true, but facing the owner (1000) false. Owner and family manager cannot close
    // each other's, and a host falls to the default and closes none.
    switch (myRole) {
        case kRoleSite: return true;
        case kRoleOwner: return ownerRole != kRoleSite && ownerRole != kRoleFamilyManager;
        case kRoleFamilyManager: return ownerRole != kRoleSite && ownerRole != kRoleOwner;
        case kRoleDeputy:
            return ownerRole != kRoleSite && ownerRole != kRoleOwner && ownerRole != kRoleFamilyManager;
        default: return false;
    }
}

// A room user I may invite: one with a counting rank, or in a managing role.
bool qualifiesForInvitation(const Net::_tNetRoomUserInfo& u) {
    // The rank level counts only while the isVip flag is set; a flagged user at level 0 still
    // needs a managing role.
    return (u.isVip != 0 && u.vipLevel > 0) || isManagingRole(u.roomRole);
}

CPrivateInviteData inviteRow(const Net::_tNetRoomUserInfo& u) {
    CPrivateInviteData d;
    d.row.userId = u.playerIdx;
    copyGuiText(d.row.name, u.nickName.c_str());
    d.row.isMale = u.isMale ? 1 : 0;
    d.row.userByte = u.userByte;
    d.row.roomRole = u.roomRole;
    d.row.vipLevel = u.vipLevel;
    d.row.isVip = u.isVip;
    return d;
}

// These three give null when the box or the service behind it is missing, so a caller tests one
// pointer instead of the whole chain.
IGuiRoomControl* roomControl(const PrivateVjBox* b) { return b && b->gui ? b->gui->getRoomControl() : nullptr; }
IGuiPrivateInvite* inviteForm(const PrivateVjBox* b) { return b && b->gui ? b->gui->getPrivateInvite() : nullptr; }
CIMOperater* chatOperator(const PrivateVjBox* b) { return b && b->chat ? b->chat->imOperater() : nullptr; }

}  // namespace

void CStatePrivateVj::exit() {
    // The invitation list goes here while the box may live on, which is why later handlers test
    // b->invites as well as b.
    if (PrivateVjBox* b = box())
        b->invites.reset();
    GAME_LOG(GAME_TAG, "CStatePrivateVj - exit()");
}

void CStatePrivateVj::entry() { GAME_LOG(GAME_TAG, "CStatePrivateVj - entry()"); }

void CStatePrivateVj::init() { GAME_LOG(GAME_TAG, "CStatePrivateVj - init()"); }

void CStatePrivateVj::eventMainStart(Net::INet* net, IGuiApplication* gui, CGameInfo* gameInfo, Av::IAv* av,
                                     IChat* chat, IGameMenu* gameMenu, CPermissionManagerEx* permissions) {
    PrivateVjBox* b = box();
    if (!b)
        return;
    // The box borrows these pointers and frees none of them, so the services must stay alive for
    // as long as events reach this machine.
    b->net = net;
    b->gui = gui;
    b->gameInfo = gameInfo;
    b->av = av;
    b->chat = chat;
    b->gameMenu = gameMenu;
    b->permissions = permissions;
    // A repeated start replaces the earlier list. inviteForm() below reads b->gui, so the services
    // have to be stored before this point.
    b->invites.reset(new CPrivateInviteSearch);
    b->invites->clearAll(inviteForm(b));
}

// ---- what the handlers ask -------------------------------------------------------------

int CStatePrivateVj::myId() { return myPlayerInfo(box() ? box()->gameInfo : nullptr).playerIdx; }

// Whether userId holds a private microphone, by the game info's list. True implies that the box
// and its game info exist, and some handlers rely on that to use b->gameInfo without another test.
bool CStatePrivateVj::listed(int userId) {
    PrivateVjBox* b = box();
    return b && b->gameInfo && b->gameInfo->hasPrivateVjMic(userId);
}

bool CStatePrivateVj::watching(int userId) {
    PrivateVjBox* b = box();
    return b && b->gameInfo && b->gameInfo->isLookingOnPrivateMic(userId);
}

// Asks for the watching right with my role in this room and my rank. Without a permission manager
// the answer is no.
bool CStatePrivateVj::mayWatch() {
    PrivateVjBox* b = box();
    if (!b || !b->permissions)
        return false;
    const Net::_tNetPlayerInfo me = myPlayerInfo(b->gameInfo);
    return b->permissions->hasRight(roleInMyRoom(b->gameInfo, me), kRightWatch, me.vipLevel, me.isVip, -1, -1, -1);
}

// The text goes in as the argument of "%s" because it may come from the server: a percent sign in
// it would otherwise be read as a format.
void CStatePrivateVj::plainPrompt(const std::string& text) {
    PrivateVjBox* b = box();
    if (b && b->chat)
        b->chat->showPromptInfo(0, 0, kRoomChannel, "%s", text.c_str());
}

// The format must hold one %s and then one %d, for the name and the id. With the name Ann and the
// id 12, "用户%s(%d)已下私麦" becomes "用户Ann(12)已下私麦".
void CStatePrivateVj::namedPrompt(const char* format, const Net::_tNetPrivateMicInfo& entry) {
    PrivateVjBox* b = box();
    if (b && b->chat)
        b->chat->showPromptInfo(0, entry.playerIdx, kRoomChannel, format, entry.nickName.c_str(), entry.playerIdx);
}

// Takes the name from the microphone list, so it has to be called before the user's entry is
// removed. A user not listed is still reported, by id and with the name of a blank entry.
void CStatePrivateVj::namedPrompt(const char* format, int userId) {
    PrivateVjBox* b = box();
    Net::_tNetPrivateMicInfo entry;
    if (b && b->gameInfo)
        if (const Net::_tNetPrivateMicInfo* e = b->gameInfo->findPrivateVjMic(userId))
            entry = *e;
    entry.playerIdx = userId;
    namedPrompt(format, entry);
}

// Brings the user's mark in the room control in line with the microphone list as it stands now.
// Callers therefore change the list first and call this afterwards.
void CStatePrivateVj::mark(int userId) {
    PrivateVjBox* b = box();
    IGuiRoomControl* control = roomControl(b);
    if (!control)
        return;
    // A control was found, so b is not null here.
    const Net::_tNetPrivateMicInfo* e = b->gameInfo ? b->gameInfo->findPrivateVjMic(userId) : nullptr;
    if (e)
        control->setPlayerPrivateMic(userId, true, e->micType);
    else
        control->setPlayerPrivateMic(userId, false, kMicTypeDirect);
}

// Only sends the request. The window opens in eventNetOnLookonPrivateVjMic once the server reports
// agreement.
void CStatePrivateVj::watchNow(int userId) {
    PrivateVjBox* b = box();
    if (b && b->net)
        b->net->lookonPrivateVjMic(userId);
}

// Ends my own microphone on this side after the server has ended it. It uses the box untested:
// callers check box() and listed() beforehand.
void CStatePrivateVj::tearDownMine() {
    PrivateVjBox* b = box();
    const int me = myId();
    // The entry goes before mark(me) below, which reads the list and would otherwise show the
    // microphone as still held.
    if (b->gameInfo)
        b->gameInfo->removePrivateVjMic(me);
    if (b->gui)
        b->gui->closePrivateVideo(me);
    if (b->av)
        b->av->deletePrivateVj(me);
    if (IGuiRoomControl* control = roomControl(b))
        control->setPrivateMicState(false);
    mark(me);
    if (IGuiPrivateInvite* form = inviteForm(b))
        form->close();
}

// Closes the view of another user's microphone. Like tearDownMine(), it expects a caller that has
// already tested the box.
void CStatePrivateVj::stopWatching(int userId) {
    PrivateVjBox* b = box();
    if (b->gui)
        b->gui->closePrivateVideo(userId);
    if (b->av && b->av->isPrivateVj(userId))
        b->av->deletePrivateVj(userId);
    // From here watching(userId) is false, so a second notice for the same user does nothing.
    if (b->gameInfo)
        b->gameInfo->removeLookonPrivateMic(userId);
}

// ---- buttons and links -------------------------------------------------------------------

void CStatePrivateVj::eventGuiRoomControlOnPrivateMic() {
    PrivateVjBox* b = box();
    if (!b || !listed(myId()) || !b->gameMenu)
        return;
    b->gameMenu->showPrivateMicMenu(myPlayerInfo(b->gameInfo));
}

// Sends a kick for someone else's microphone. My own id is turned away, since my microphone is
// closed through eventGuiVideoPrivateOnClickedDownMic.
void CStatePrivateVj::eventGuiVideoPrivateOnClickedKick(int userId) {
    PrivateVjBox* b = box();
    if (!b || userId <= 0 || userId == myId() || !listed(userId) || !b->permissions)
        return;
    const Net::_tNetPlayerInfo me = myPlayerInfo(b->gameInfo);
    // The right is asked again at the click: the button's state was set when the window opened,
    // and my role or rank may have changed since.
    if (!b->permissions->hasRight(roleInMyRoom(b->gameInfo, me), kRightCloseOthers, me.vipLevel, me.isVip, -1, -1,
                                  -1))
        return;
    if (b->net)
        b->net->kickPrivateVjMic(userId);
}

void CStatePrivateVj::eventGuiVideoPrivateOnClickedDownMic(int userId) {
    PrivateVjBox* b = box();
    if (!b || userId <= 0 || !listed(userId) || !b->net)
        return;
    if (userId == myId())
        b->net->closePrivateVjMic();
    else if (watching(userId))
        b->net->exitPrivateVjMic(userId);
}

void CStatePrivateVj::eventGuiVideoPrivateOnClickedMute(int userId) {
    clickListed(userId, &Av::IAv::clickBtnPrivateVjMute);
}

void CStatePrivateVj::eventGuiVideoPrivateOnClickedTakePic(int userId) {
    clickListed(userId, &Av::IAv::clickBtnPrivateVjTakePic);
}

void CStatePrivateVj::eventGuiVideoPrivateOnClickedVideo(int32_t userId) {
    clickListed(userId, &Av::IAv::clickBtnPrivateVjVideo);
}

// The shared check for the mute, picture and video buttons. The member pointer picks the av call,
// which is made only for a user still on the microphone list.
void CStatePrivateVj::clickListed(int userId, void (Av::IAv::*click)(int)) {
    PrivateVjBox* b = box();
    if (b && b->av && userId > 0 && listed(userId))
        (b->av->*click)(userId);
}

void CStatePrivateVj::eventGuiPrivateInviteOnFilter(int filter) {
    PrivateVjBox* b = box();
    if (b && b->invites)
        b->invites->setCondition(filter, inviteForm(b));
}

void CStatePrivateVj::eventGuiPrivateInviteOnInvite(const std::vector<int32_t>& userIds) {
    PrivateVjBox* b = box();
    // Inviting needs a microphone of my own to invite to, and an empty selection sends nothing.
    if (b && b->net && listed(myId()) && !userIds.empty())
        b->net->inviteToPrivateVjMic(userIds);
}

// Answers a click on a chat line, which can come long after the line was written, so the state is
// tested anew: gone, not allowed, already watching, and only then the request.
void CStatePrivateVj::eventGuiChatOnPrivateMicWatch(int ownerId) {
    PrivateVjBox* b = box();
    if (!b || ownerId <= 0 || ownerId == myId())
        return;
    const Net::_tNetPrivateMicInfo* e = b->gameInfo ? b->gameInfo->findPrivateVjMic(ownerId) : nullptr;
    if (!e) {
        plainPrompt("对方已下私麦！");
        return;
    }
    // A copy, so that the name and type used below do not depend on the list keeping this entry in
    // place.
    const Net::_tNetPrivateMicInfo entry = *e;
    if (!mayWatch()) {
        namedPrompt("用户%s(%d)正在私麦上,但只有VIP会员和皇冠才能观看！", entry);
        return;
    }
    if (watching(ownerId)) {
        namedPrompt("您已经在观看用户%s(%d)的私麦！", entry);
        return;
    }
    watchNow(ownerId);
    // Only this type waits for the owner's consent, so only here is the user told to wait.
    if (entry.micType == kMicTypeAsk)
        namedPrompt("需要用户%s(%d)确认您的请求,请等待...", entry);
}

void CStatePrivateVj::eventGuiChatOnPrivateMicRequestReply(int requesterId, bool agree) {
    PrivateVjBox* b = box();
    // My microphone may have closed between the request and my answer; then no reply is sent.
    if (!b || requesterId <= 0 || requesterId == myId() || !listed(myId()) || !b->net)
        return;
    b->net->replyLookonPrivateVjMic(requesterId, agree ? kAnswerYes : kAnswerNo);
}

void CStatePrivateVj::eventGuiChatOnPrivateMicInviteReply(int ownerId, bool accept) {
    PrivateVjBox* b = box();
    if (!b || ownerId <= 0 || ownerId == myId())
        return;
    if (listed(ownerId) && !watching(ownerId)) {
        if (mayWatch() && b->net)
            b->net->replyInviteToPrivateVjMic(ownerId, accept ? kAnswerYes : kAnswerNo);
        return;
    }
    if (listed(ownerId))
        namedPrompt("您已经在观看用户%s(%d)的私麦！", ownerId);
    else
        plainPrompt("对方已下私麦！");
}

// ---- the server ------------------------------------------------------------------------------

void CStatePrivateVj::eventNetAddPrivateVjMic(const Net::_tNetPrivateMicInfo& entry, bool directWatch) {
    PrivateVjBox* b = box();
    const int id = entry.playerIdx;
    // My own microphone enters the list through eventNetOnGetPrivateVjMic, which also opens its
    // window. A repeated notice for a listed user stops here too, without a second prompt.
    if (!b || !b->gameInfo || id == myId() || listed(id))
        return;
    b->gameInfo->addPrivateVjMic(entry);
    // Follows the insertion because mark() reads the list.
    mark(id);
    namedPrompt(entry.micType == kMicTypeDirect ? "用户%s(%d)已上私麦，VIP及贵族以上用户可直接观看"
                                                : "用户%s(%d)已上私麦，需要对方确认才可观看",
                entry);
    // The prompt above reaches everyone; what follows is only for users who may watch.
    if (!mayWatch())
        return;
    const Net::_tNetPlayerInfo me = myPlayerInfo(b->gameInfo);
    const int role = roleInMyRoom(b->gameInfo, me);
    CIMOperater* lines = chatOperator(b);
    // The order decides. Rank 700 watches at once even without directWatch. Without it, everyone
    // else goes to the queue. With it, a direct microphone or a managing role watches at once,
    // then ranks 500 and 600. So rank 500 facing an ask-type microphone watches at once with
    // directWatch set, and is queued without it. The ranks are compared exactly, not as
    // thresholds.
    if (me.vipLevel == kRankOwnBand)
        watchNow(id);
    else if (!directWatch) {
        if (lines)
            lines->queueWatchPrivateMic(id);
    } else if (entry.micType == kMicTypeDirect || isManagingRole(role))
        watchNow(id);
    else if (me.vipLevel == kRankCrown5 || me.vipLevel == kRankCrown6)
        watchNow(id);
    else if (lines)
        lines->queueWatchPrivateMic(id);
}

void CStatePrivateVj::eventNetUpdatePrivateVjMic(const Net::_tNetPrivateMicInfo& entry) {
    PrivateVjBox* b = box();
    // Changes an entry that is already listed and never adds one.
    if (b && b->gameInfo && entry.playerIdx != myId() && listed(entry.playerIdx))
        b->gameInfo->updatePrivateVjMic(entry);
}

void CStatePrivateVj::eventNetDeletePrivateVjMic(int userId) {
    PrivateVjBox* b = box();
    if (!b || !b->gameInfo || userId == myId() || !listed(userId))
        return;
    // Comes before the removal because the prompt takes the user's name from the list.
    namedPrompt("用户%s(%d)已下私麦", userId);
    b->gameInfo->removePrivateVjMic(userId);
    mark(userId);
    // Still answers correctly after the removal above, since watching is recorded separately.
    if (watching(userId))
        stopWatching(userId);
}

void CStatePrivateVj::eventNetOnGetPrivateVjMic(int result, const std::string& text,
                                                const Net::_tNetPrivateMicInfo& entry) {
    PrivateVjBox* b = box();
    if (!b)
        return;
    // On failure the server's own text is shown and nothing changes here.
    if (result != 0) {
        plainPrompt(text);
        return;
    }
    const int me = myId();
    // The reply must name me. An id of 0 is refused, and a repeated success stops at listed(me),
    // so the window and the av entry are not set up twice.
    if (entry.playerIdx != me || me == 0 || listed(me) || !b->gameInfo)
        return;
    b->gameInfo->addPrivateVjMic(entry);
    if (IGuiPrivateVideo* window = b->gui ? b->gui->openPrivateVideo(me) : nullptr) {
        window->setCaption(entry.nickName.c_str(), me);
        // Nobody kicks himself: my own window closes through the down button.
        window->setKickEnabled(false);
    }
    if (b->av)
        b->av->addPrivateVj(me, entry.micValue);
    if (IGuiRoomControl* control = roomControl(b))
        control->setPrivateMicState(true);
    // Needs the entry added above, from which mark() takes the microphone type.
    mark(me);
}

void CStatePrivateVj::eventNetOnGiveupPrivateVjMic(int result, const std::string& text, int userId) {
    if (!box())
        return;
    if (result != 0) {
        plainPrompt(text);
        return;
    }
    // If a kick has already torn my microphone down, listed() is false and a late reply changes
    // nothing.
    if (userId == myId() && listed(userId))
        tearDownMine();
}

void CStatePrivateVj::eventNetOnKickPrivateVjMic(int result, const std::string&, int userId) {
    // Acts only when the person kicked is me.
    if (!box() || result != 0 || userId != myId() || !listed(userId))
        return;
    tearDownMine();
    plainPrompt("你被管理员抱下了私麦！");
}

void CStatePrivateVj::eventNetOnLookonPrivateVjMic(int result, const std::string&, int answer,
                                                   const Net::_tNetPrivateMicInfo& entry) {
    PrivateVjBox* b = box();
    if (!b)
        return;
    if (result != 0) {
        namedPrompt("用户%s(%d)不同意您的观看申请！", entry);
        return;
    }
    const int owner = entry.playerIdx;
    // Nothing opens without a yes, for an owner who has left meanwhile, or for a view already
    // open. The value must be positive, as it is handed to addPrivateVj below.
    if (answer != kAnswerYes || !listed(owner) || watching(owner) || entry.micValue <= 0)
        return;
    if (IGuiPrivateVideo* window = b->gui ? b->gui->openPrivateVideo(owner) : nullptr) {
        window->setCaption(entry.nickName.c_str(), owner);
        Net::_tNetPlayerInfo ownerRecord;
        // An owner the game info has no record of keeps a blank record, and the role is then
        // worked out from that.
        if (b->gameInfo && b->gameInfo->netGameInfo)
            if (const Net::_tNetPlayerInfo* p = b->gameInfo->netGameInfo->getPlayerInfo(owner))
                ownerRecord = *p;
        const int myRole = roleInMyRoom(b->gameInfo, myPlayerInfo(b->gameInfo));
        window->setKickEnabled(kickEnabled(myRole, roleInMyRoom(b->gameInfo, ownerRecord)));
    }
    if (b->av && !b->av->isPrivateVj(owner))
        b->av->addPrivateVj(owner, entry.micValue);
    // This makes watching(owner) true, which stops a second answer and lets the exit and delete
    // notices close the view.
    if (b->gameInfo)
        b->gameInfo->addLookonPrivateMic(owner);
    // A direct microphone asked nobody, so there is no consent to report.
    if (entry.micType == kMicTypeAsk)
        namedPrompt("用户%s(%d)同意了您的观看申请！", entry);
}

void CStatePrivateVj::eventNetOnLookonMyPrivateVjMic(int requesterId) {
    PrivateVjBox* b = box();
    const int me = myId();
    // listed(me) also guarantees the game info that is used without a test further down.
    if (!b || requesterId <= 0 || requesterId == me || !listed(me))
        return;
    Net::_tNetPlayerInfo requester;
    // Set before the lookup, so that a requester without a record still has the right id when the
    // role is worked out.
    requester.playerIdx = requesterId;
    if (b->gameInfo && b->gameInfo->netGameInfo)
        if (const Net::_tNetPlayerInfo* p = b->gameInfo->netGameInfo->getPlayerInfo(requesterId))
            requester = *p;
    const int role = roleInMyRoom(b->gameInfo, requester);
    const Net::_tNetPrivateMicInfo* mine = b->gameInfo->findPrivateVjMic(me);
    // These requesters are let in without asking me, whatever my microphone's type. The rank is a
    // threshold here, so 500, 600 and 700 all pass. A host (1002) is not among the roles and gets
    // in at once only by rank.
    if (role == kRoleSite || role == kRoleOwner || role == kRoleDeputy || role == kRoleFamilyManager ||
        requester.vipLevel >= kRankCrown5) {
        if (b->net)
            b->net->replyLookonPrivateVjMic(requesterId, kAnswerYes);
    } else if (mine && mine->micType == kMicTypeAsk) {
        // No reply goes out yet; eventGuiChatOnPrivateMicRequestReply sends my yes or no later.
        if (CIMOperater* lines = chatOperator(b))
            lines->queueRequestPrivateMic(requesterId);
    }
}

void CStatePrivateVj::eventNetOnExitPrivateVjMic(int, const std::string&, int userId) {
    if (box() && userId != myId() && listed(userId) && watching(userId))
        stopWatching(userId);
}

void CStatePrivateVj::eventNetOnInviteToMyPrivateVjMic(int result, const std::string& text, int) {
    if (!box())
        return;
    plainPrompt(result != 0 ? text : std::string("您的邀请已成功发送！"));
}

void CStatePrivateVj::eventNetOnInviteToPrivateVjMic(int ownerId) {
    PrivateVjBox* b = box();
    if (!b || !mayWatch() || !listed(ownerId) || watching(ownerId))
        return;
    if (CIMOperater* lines = chatOperator(b))
        lines->queueInvitePrivateMic(ownerId);
}

// ---- the room's users ---------------------------------------------------------------------

void CStatePrivateVj::eventNetAddRoomUserListItem(const Net::_tNetRoomUserInfo& user) {
    PrivateVjBox* b = box();
    if (!b || user.playerIdx == myId())
        return;
    // The user may already have been on the microphone list before entering the user list, so the
    // mark is set from it here.
    mark(user.playerIdx);
    if (qualifiesForInvitation(user) && b->invites) {
        IGuiPrivateInvite* form = inviteForm(b);
        b->invites->addOrUpdate(user.playerIdx, inviteRow(user), form);
        // The view is refilled under the every-row condition, whatever filter was set before.
        b->invites->setCondition(kInviteEveryRow, form);
    }
}

// A user who no longer qualifies only leaves the invitation list: a changed
// record does not end the user's private microphone, which still runs on the
// server (it ends by its own notice or the user's departure); tearing it down
// here would close a window others still watch.
void CStatePrivateVj::eventNetUpdateRoomUserListItem(const Net::_tNetRoomUserInfo& user) {
    PrivateVjBox* b = box();
    if (!b || user.playerIdx == myId())
        return;
    // Prompts that are given only an id take the name from this entry, so a rename has to reach
    // it.
    if (Net::_tNetPrivateMicInfo* e = b->gameInfo ? b->gameInfo->findPrivateVjMic(user.playerIdx) : nullptr)
        e->nickName = user.nickName;
    mark(user.playerIdx);
    if (!b->invites)
        return;
    IGuiPrivateInvite* form = inviteForm(b);
    if (qualifiesForInvitation(user)) {
        b->invites->addOrUpdate(user.playerIdx, inviteRow(user), form);
        b->invites->setCondition(kInviteEveryRow, form);
    } else {
        b->invites->remove(user.playerIdx, form);
    }
}

void CStatePrivateVj::eventNetDeleteRoomUserListItem(int userId) {
    PrivateVjBox* b = box();
    if (!b)
        return;
    if (b->invites)
        b->invites->remove(userId, inviteForm(b));
    // Leaving the room ends the user's microphone just as the server's notice would. If that
    // notice follows, or came first, listed() is false and the second call does nothing.
    eventNetDeletePrivateVjMic(userId);
}

// The rows go with the list they were built from: kept, those of users who
// left meanwhile would come back into the view with the next refill.
void CStatePrivateVj::eventNetClearRoomUserListItem() {
    PrivateVjBox* b = box();
    if (b && b->invites)
        b->invites->clearAll(inviteForm(b));
}

void CStatePrivateVj::eventNetOnLogoutRoom(int, const std::string&) {
    PrivateVjBox* b = box();
    if (!b)
        return;
    if (b->gameInfo) {
        b->gameInfo->clearPrivateVjMics();
        b->gameInfo->clearLookonPrivateMics();
    }
    if (b->gui)
        b->gui->closeAllPrivateVideos();
    if (b->av)
        b->av->clearPrivateVj();
}

// ---- the events as the room passes them on --------------------------------------------
// Numbers arrive as themselves, texts and records by their address.

namespace {

int idOf(intptr_t v) { return static_cast<int>(v); }
// A null address gives an empty text. It is static because the function returns a reference, which
// must outlive the call.
const std::string& textOf(intptr_t v) {
    static const std::string none;
    return v ? *reinterpret_cast<const std::string*>(v) : none;
}
// A null address gives a blank entry, so that a reply without a record can still report its
// result.
const Net::_tNetPrivateMicInfo& entryOf(intptr_t v) {
    static const Net::_tNetPrivateMicInfo none;
    return v ? *reinterpret_cast<const Net::_tNetPrivateMicInfo*>(v) : none;
}

}  // namespace

// The window's "up" event carries the kick click.
void CStatePrivateVj::eventGuiVideoPrivateOnClickedUpMic(intptr_t userId) {
    eventGuiVideoPrivateOnClickedKick(idOf(userId));
}
void CStatePrivateVj::eventGuiVideoPrivateOnClickedDownMic(intptr_t userId) {
    eventGuiVideoPrivateOnClickedDownMic(idOf(userId));
}
void CStatePrivateVj::eventGuiVideoPrivateOnClickedMute(intptr_t userId) {
    eventGuiVideoPrivateOnClickedMute(idOf(userId));
}
void CStatePrivateVj::eventGuiVideoPrivateOnClickedTakePic(intptr_t userId) {
    eventGuiVideoPrivateOnClickedTakePic(idOf(userId));
}
// The invitation form's filter, and its list of users to invite.
void CStatePrivateVj::eventGuiPrivateInviteOnAccept(intptr_t filter) {
    eventGuiPrivateInviteOnFilter(idOf(filter));
}
void CStatePrivateVj::eventGuiPrivateInviteOnRefuse(intptr_t ids) {
    // The vector is read in place during the call and stays the sender's.
    if (ids)
        eventGuiPrivateInviteOnInvite(*reinterpret_cast<const std::vector<int32_t>*>(ids));
}
void CStatePrivateVj::eventGuiChatOnPrivateMicWatch(intptr_t ownerId) {
    eventGuiChatOnPrivateMicWatch(idOf(ownerId));
}
void CStatePrivateVj::eventGuiChatOnPrivateMicInvite(intptr_t ownerId, intptr_t accept) {
    // Any nonzero value means yes; the typed handler turns it into the server's code 1 or 2.
    eventGuiChatOnPrivateMicInviteReply(idOf(ownerId), accept != 0);
}
void CStatePrivateVj::eventGuiChatOnPrivateMicRequest(intptr_t requesterId, intptr_t agree) {
    eventGuiChatOnPrivateMicRequestReply(idOf(requesterId), agree != 0);
}
void CStatePrivateVj::eventNetAddPrivateVjMic(intptr_t entry, intptr_t directWatch) {
    // A missing record is dropped here, because the blank one from entryOf() would be added to the
    // list as if it were a user.
    if (entry)
        eventNetAddPrivateVjMic(entryOf(entry), directWatch != 0);
}
void CStatePrivateVj::eventNetUpdatePrivateVjMic(intptr_t entry) {
    if (entry)
        eventNetUpdatePrivateVjMic(entryOf(entry));
}
void CStatePrivateVj::eventNetDeletePrivateVjMic(intptr_t userId) { eventNetDeletePrivateVjMic(idOf(userId)); }
void CStatePrivateVj::eventNetOnGetPrivateVjMic(intptr_t result, intptr_t text, intptr_t entry) {
    eventNetOnGetPrivateVjMic(idOf(result), textOf(text), entryOf(entry));
}
void CStatePrivateVj::eventNetOnGiveupPrivateVjMic(intptr_t result, intptr_t text, intptr_t userId) {
    eventNetOnGiveupPrivateVjMic(idOf(result), textOf(text), idOf(userId));
}
void CStatePrivateVj::eventNetOnKickPrivateVjMic(intptr_t result, intptr_t text, intptr_t userId) {
    eventNetOnKickPrivateVjMic(idOf(result), textOf(text), idOf(userId));
}
void CStatePrivateVj::eventNetOnLookonPrivateVjMic(intptr_t result, intptr_t text, intptr_t answer,
                                                   intptr_t entry) {
    eventNetOnLookonPrivateVjMic(idOf(result), textOf(text), idOf(answer), entryOf(entry));
}
void CStatePrivateVj::eventNetOnLookonMyPrivateVjMic(intptr_t requesterId) {
    eventNetOnLookonMyPrivateVjMic(idOf(requesterId));
}
void CStatePrivateVj::eventNetOnExitPrivateVjMic(intptr_t result, intptr_t text, intptr_t userId) {
    eventNetOnExitPrivateVjMic(idOf(result), textOf(text), idOf(userId));
}
void CStatePrivateVj::eventNetOnInviteToMyPrivateVjMic(intptr_t result, intptr_t text, intptr_t value) {
    eventNetOnInviteToMyPrivateVjMic(idOf(result), textOf(text), idOf(value));
}
void CStatePrivateVj::eventNetOnInviteToPrivateVjMic(intptr_t ownerId) {
    eventNetOnInviteToPrivateVjMic(idOf(ownerId));
}

// Creates the machine and hands it the game's services at once, before other events can reach it.
// The caller owns the result and gives it back through stopPrivateVjMachine. A null gameBox is
// replaced by a default one, which is needed only until eventMainStart has taken its pointers.
PrivateVjMachine* startPrivateVjMachine(const GameBox* gameBox) {
    GameBox none;
    const GameBox& g = gameBox ? *gameBox : none;
    PrivateVjMachine* machine;
    {
        // The alias lives just for the construction; the braces destroy it before the first event
        // is sent.
        StateMachine::StartAlias alias = CStatePrivateVj::startAlias();
        machine = new PrivateVjMachine(alias);
    }
    (*machine)->eventMainStart(g.net, g.gui, g.gameInfo.get(), g.av, g.chat.get(), g.gameMenu.get(),
                               g.permissions.get());
    return machine;
}

// Takes the pointer by reference and clears it, so a second stop deletes null, which does nothing.
void stopPrivateVjMachine(PrivateVjMachine*& machine) {
    delete machine;
    machine = nullptr;
}
