/*
 * Turns the host-microphone buttons into chat refusals, server requests or transactions, and the
 * server's answers into changes of the A/V module, the buttons and the caption. The services are
 * borrowed pointers in the box, which eventMainStart fills, so that event has to come first. A
 * holder found at the start or after a server change is passed to eventNetOnGetVjMic as a
 * successful answer, so opening a host has one path. User id 0 stands for nobody throughout.
 */
#include "stage/StateVj.h"

#include "common/GameLog.h"
#include "common/HostExchange.h"
#include "chat/Chat.h"
#include "machine/GameServices.h"
#include "store/GameInfo.h"
#include "store/PermissionManagerEx.h"
#include "actions/TransCommon.h"
#include "actions/TransOffVjMic.h"
#include "actions/TransUpdateVjWndBtnState.h"
#include "machine/TransactionMgr.h"

#include "Netweave/INet.h"

namespace {

// Roles that may take the host microphone while somebody else holds it.
constexpr int kRoleOwner = 1000;
constexpr int kRoleFamilyManager = 1008;

IGuiMasterVideo* hostVideo(const VjBox* b) { return b && b->gui ? b->gui->getMasterVideo() : nullptr; }

// The holder of the host microphone (user id 0: nobody).
Net::_tNetPlayerInfo holderOf(const VjBox* b) {
    // Returns a copy, so callers may keep it while the store changes. With a link of the chain
    // absent they get the empty record, the same as for a free microphone.
    if (b && b->gameInfo && b->gameInfo->netGameInfo)
        if (const Net::_tNetPlayerInfo* p = b->gameInfo->netGameInfo->getMicPlayerInfo())
            return *p;
    return Net::_tNetPlayerInfo();
}

// A server's answer or a refusal, shown as it stands.
void say(const VjBox* b, const std::string& text) {
    // The text goes through "%s" because a percent sign in a server's message would otherwise be
    // read as a format directive.
    if (b && b->chat)
        b->chat->showPromptInfo(0, 0, 2, "%s", text.c_str());
}

// Takes the transaction over: callers pass a new object and do not touch it again. Without a
// manager it is deleted here, so it cannot leak.
void addTransaction(CTransactionHandle* t) {
    if (CTransactionMgr* manager = CTransactionMgr::instance())
        manager->add(t);
    else
        delete t;
}

// The reason I may not take the host microphone, or null when I may.
const char* upMicRefusal(const VjBox* b) {
    // The box must not be null here; the store may be, and the later tests allow for that. The
    // first reason that applies is the one shown.
    CGameInfo* store = b->gameInfo;
    const Net::_tNetPlayerInfo me = myPlayerInfo(store);
    const Net::_tNetPlayerInfo holder = holderOf(b);
    const int role = roleInMyRoom(store, me);
    // These two roles get past an occupied microphone: with holder 9, user 7 in role 1000 goes on
    // to the right check, while a user in role 1005 is refused at once.
    if (role == kRoleOwner || role == kRoleFamilyManager) {
        if (holder.playerIdx != 0 && holder.playerIdx == me.playerIdx)
            return "您已经在管理麦上，不需要再次上麦";
    } else if (holder.playerIdx != 0) {
        return "管理员麦上已经有人，无法上麦";
    }
    if (!b->permissions ||
        !b->permissions->hasRight(role, CStateVj::kRightTakeHostMic, me.vipLevel, me.isVip, -1, -1, -1))
        return "权限不够，无法上管理员麦";
    if (store && store->inMicOrder)
        return "本人正在排表演麦，无法上管理员麦";
    // Without the test for 0, a local user who is not known yet would match a queue entry whose
    // ids are 0.
    if (store && me.playerIdx != 0 &&
        (store->singerMicOrder.playerIdx == me.playerIdx || store->singerMicOrder.pkPlayerIdx == me.playerIdx))
        return "本人正在表演麦上，无法上管理员麦";
    if (store && store->hasPrivateVjMic(me.playerIdx))
        return "本人正在私麦上，无法上管理员麦！";
    return nullptr;
}

}  // namespace

void CStateVj::exit() { GAME_LOG(GAME_TAG, "CStateVj - exit()"); }

void CStateVj::entry() { GAME_LOG(GAME_TAG, "CStateVj - entry()"); }

// eventMainStart does not set the channel, so it has to be in the box by then: resetHostVideo
// posts through it.
void CStateVj::init(CHostLinkHelp* channel) {
    if (VjBox* b = box())
        b->channel = channel;
    GAME_LOG(GAME_TAG, "CStateVj - init()");
}

void CStateVj::resetHostVideo() {
    VjBox* b = box();
    if (IGuiMasterVideo* video = hostVideo(b))
        video->resetVideo();
    HostVideoWindow zero{};
    postHostMessage(b ? b->channel : nullptr, HOST_MSG_VIDEO_WINDOW, &zero);
}

void CStateVj::clearCaption() {
    if (IGuiMasterVideo* video = hostVideo(box()))
        video->setCaption("", 0);
}

void CStateVj::eventMainStart(const Net::_tNetPlayerInfo& hostMicHolder, Net::INet* net, IGuiApplication* gui,
                              CGameInfo* gameInfo, Av::IAv* av, IChat* chat, CPermissionManagerEx* permissions) {
    VjBox* b = box();
    if (!b)
        return;
    // The box is filled before anything else because resetHostVideo and eventNetOnGetVjMic read
    // the services from it.
    b->net = net;
    b->gui = gui;
    b->gameInfo = gameInfo;
    b->av = av;
    b->chat = chat;
    b->permissions = permissions;
    // Cleared before the holder is opened, since eventNetOnGetVjMic would mute the host if the
    // flag were still set.
    m_bHostMuted = false;
    resetHostVideo();
    if (hostMicHolder.playerIdx != 0) {
        eventNetOnGetVjMic(0, std::string(), hostMicHolder.playerIdx, hostMicHolder.nickName);
        return;
    }
    clearCaption();
    addTransaction(new CTransUpdateVjWndBtnState(b->net, 0));
}

void CStateVj::eventMainUpdateVjWndBtnState(const Net::_tNetPlayerInfo& holder) {
    VjBox* b = box();
    if (!b)
        return;
    const Net::_tNetPlayerInfo me = myPlayerInfo(b->gameInfo);
    // Looks at the right alone. The queue, the stage and the private microphones are checked on
    // the click, in upMicRefusal, so an enabled button can still lead to a refusal.
    const bool canTake =
        b->permissions && b->permissions->hasRight(roleInMyRoom(b->gameInfo, me), kRightTakeHostMic, me.vipLevel,
                                                   me.isVip, -1, -1, -1);
    IGuiMasterVideo* video = hostVideo(b);
    if (!video)
        return;
    if (holder.playerIdx == 0)
        video->setButtonStates(canTake, false, false, false, false, false);
    else if (holder.playerIdx == me.playerIdx)
        video->setButtonStates(false, true, true, true, true, true);
    else
        video->setButtonStates(canTake, true, true, true, true, true);
}

// Only asks the server. Video, caption and buttons change when the answer reaches
// eventNetOnGetVjMic.
void CStateVj::eventGuiVideoVjOnClickedUpMic() {
    VjBox* b = box();
    if (!b)
        return;
    if (const char* refusal = upMicRefusal(b)) {
        say(b, refusal);
        return;
    }
    if (b->net)
        b->net->getVjMic();
}

void CStateVj::eventGuiVideoVjOnClickedDownMic() {
    VjBox* b = box();
    if (!b)
        return;
    const Net::_tNetPlayerInfo holder = holderOf(b);
    if (holder.playerIdx == 0) {
        say(b, "管理员麦上无人，无需下麦");
        return;
    }
    // The same path serves leaving the microphone oneself and taking somebody else off it; the
    // transaction gets the holder's id and the permissions.
    addTransaction(new CTransOffVjMic(b->net, b->gameInfo, b->chat, holder.playerIdx, b->permissions));
}

void CStateVj::eventGuiVideoVjOnClickedMute() {
    VjBox* b = box();
    if (b && b->av)
        b->av->clickBtnVjMute();
    m_bHostMuted = !m_bHostMuted;
}

void CStateVj::eventGuiVideoVjOnClickedVideo() {
    VjBox* b = box();
    if (b && b->av)
        b->av->clickBtnVjVideo();
}

void CStateVj::eventGuiVideoVjOnClickedTakePic() {
    VjBox* b = box();
    if (b && b->av)
        b->av->clickBtnVjTakePic();
}

void CStateVj::eventNetOnGetVjMic(int result, const std::string& text, int userId, const std::string& nickName) {
    VjBox* b = box();
    if (!b)
        return;
    if (result != 0) {
        clearCaption();
        say(b, text);
        return;
    }
    if (b->av) {
        b->av->openVj(userId);
        // The A/V call is a click, not a setting, so it is made only when the remembered flag is
        // set, and after openVj so that it meets the new host.
        if (m_bHostMuted)
            b->av->clickBtnVjMute();
    }
    addTransaction(new CTransUpdateVjWndBtnState(b->net, userId));
    if (IGuiMasterVideo* video = hostVideo(b))
        video->setCaption(nickName.c_str(), userId);
}

void CStateVj::eventNetOnGiveupVjMic(int result, const std::string& text, int userId) {
    VjBox* b = box();
    if (!b)
        return;
    // A failed answer leaves the video, buttons and caption as they are, because the holder has
    // not changed.
    if (result != 0) {
        say(b, text);
        return;
    }
    if (b->av)
        b->av->closeVj(userId);
    addTransaction(new CTransUpdateVjWndBtnState(b->net, 0));
    clearCaption();
}

// Taken off by a manager: the same as leaving it.
void CStateVj::eventNetOnKickVjMic(int result, const std::string& text, int userId) {
    eventNetOnGiveupVjMic(result, text, userId);
}

// The host microphone opened again on the new server.
void CStateVj::eventNetOnUpdateAVIpAndPort(const std::vector<Net::_tNetAvServerInfo>&) {
    VjBox* b = box();
    if (!b)
        return;
    // Unlike eventMainStart, this keeps m_bHostMuted, so a host the user had muted is muted again
    // after the reopening.
    resetHostVideo();
    const Net::_tNetPlayerInfo holder = holderOf(b);
    if (holder.playerIdx != 0)
        eventNetOnGetVjMic(0, std::string(), holder.playerIdx, holder.nickName);
    else
        clearCaption();
}

// The caller owns the returned machine and ends it with stopVjMachine. A null game box is replaced
// by an empty one, so the first event is delivered either way.
VjMachine* startVjMachine(const GameBox* gameBox, const Net::_tNetPlayerInfo& hostMicHolder) {
    GameBox none;
    const GameBox& g = gameBox ? *gameBox : none;
    VjMachine* machine;
    {
        // The alias is needed only while the machine is constructed; the block ends its life
        // before the first event runs.
        StateMachine::StartAlias alias = CStateVj::startAlias(g.hostHelp.get());
        machine = new VjMachine(alias);
    }
    (*machine)->eventMainStart(hostMicHolder, g.net, g.gui, g.gameInfo.get(), g.av, g.chat.get(),
                               g.permissions.get());
    return machine;
}

// Clearing the caller's pointer makes a second call harmless, as deleting null does nothing.
void stopVjMachine(VjMachine*& machine) {
    delete machine;
    machine = nullptr;
}
