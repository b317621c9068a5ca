/*
 * Turns the friend, black-list, user-information and hidden-state commands into transactions,
 * whose steps send a request, wait for its reply where one is awaited, and report to the listener.
 * Run builds those whose steps can share one block; commands that need different blocks per step
 * build theirs by hand. The CLogicNet slots at the end only forward to these functions.
 */
#include "UI/LogicNet_Friend.h"
#include "UI/LogicNet.h"

#include "GameApp.h"
#include "INet.h"
#include "NetThings_Lobby.h"
#include "Replies.h"
#include "Net/MngRequest.h"
#include "ParamManage.h"
#include "RoomObjects.h"
#include "Steps.h"
#include "ThingsManage.h"

#include <initializer_list>
#include <vector>

namespace ac {
namespace command {

namespace {

// The user check that the answer steps may run keeps its state in the first
// eight bytes of the transaction's own block.
const uint8_t kCheckState[8] = {};

// One row of a command's step table. The reply kind also selects the sort of step, so a reply of
// kind 0 could not be awaited through this table.
struct Step {
    StepHandler handler;
    View view;
    int kind;  // 0: a call step
};

// Builds the transaction of `steps` (in running order), each with a copy of
// the command's block, names it and submits it.
void Run(std::initializer_list<Step> steps, const std::vector<uint8_t>& block, const char* name) {
    Block b;
    b.raw(block.data(), block.size());
    Steps s;
    for (const Step& step : steps) {
        if (step.kind)
            s.wait(step.handler, step.view, step.kind, b);
        else
            s.call(step.handler, step.view, b);
    }
    // The eight bytes reserved here are the transaction's own block, apart from the copies of the
    // command's block that the steps carry.
    CTransactionAdd* t = s.build(sizeof(kCheckState));
    if (!t)
        return;
    // The time-out is set even when the name is null, so the unnamed commands end after a lost
    // reply too.
    t->SetTimeOut(kCommandTimeOutSeconds, 1, name);
    CTransactionStore::GetInstance().Submit(t);
}

std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values) {
        // Writes each value lowest byte first: 258 becomes 02 01 00 00. Going through the unsigned
        // type turns -1 into four FF bytes.
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    return out;
}

// The hidden-state commands answer their failure here when no reply came
// (time-out, lost tunnel) or the request was refused; a reply pushes its
// own answer before this step.
void HideOutcome(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() == 0)
        return;
    if (Net::INetListener* l = GetListener())
        l->onChangeUserHideInfo(1);
}

void DefaultHideOutcome(CBaseTransaction& v, CParamManage*) {
    // Works as HideOutcome does, but reports to the listener slot of the default setting.
    if (v.GetResult() == 0)
        return;
    if (Net::INetListener* l = GetListener())
        l->onChangeUserDefaultHideInfo(1);
}

}  // namespace

void AddFriend(int32_t userId) {
    // Built by hand because the wait step takes no block here, while Run would give each step a
    // copy. The request and the answer both get the user id followed by a 0.
    Block block;
    block.i(userId).i(0);
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::AddFriend, View::Request, block)
                             .wait(&OnKind<kReplyAddFriendRequest, lobby::RecvAddFriend>, kReplyAddFriendRequest)
                             .call(&lobby::AddFriendAnswer, View::Listener, block)
                             .build(sizeof(kCheckState));
    if (!t)
        return;
    t->SetTimeOut(kCommandTimeOutSeconds, 1, "添加好友");
    CTransactionStore::GetInstance().Submit(t);
}

void ReplyAddFriend(int32_t userId, int32_t answer) {
    // There is no wait between the two steps, so the listener's answer does not depend on a reply
    // from the server.
    Run({{&CMngRequest::ApplyAddFriend, View::Request, 0}, {&lobby::ReplyAddFriendAnswer, View::Listener, 0}},
        Ints({userId, answer}), "回复添加好友请求");
}

void AddBlack(int32_t userId) {
    Run({{&CMngRequest::AddBlack, View::Request, 0},
         {&OnKind<kReplyAddBlack, lobby::ReplyCheck>, View::Net, kReplyAddBlack},
         {&lobby::AddBlackAnswer, View::Listener, 0}},
        Ints({userId}), "添加黑名单");
}

void DeleteFriend(int32_t userId) {
    // The removal of a friend has a reply check of its own, where the two black-list commands
    // share lobby::ReplyCheck.
    Run({{&CMngRequest::DelFriend, View::Request, 0},
         {&OnKind<kReplyDelFriend, lobby::FriendRemovalReplyCheck>, View::Net, kReplyDelFriend},
         {&lobby::DeleteFriendAnswer, View::Listener, 0}},
        Ints({userId}), "删除好友");
}

void DeleteBlack(int32_t userId) {
    Run({{&CMngRequest::DelBlack, View::Request, 0},
         {&OnKind<kReplyDelBlack, lobby::ReplyCheck>, View::Net, kReplyDelBlack},
         {&lobby::DeleteBlackAnswer, View::Listener, 0}},
        Ints({userId}), "删除黑名单");
}

void GetPlayerInfo(int32_t userId) {
    // The check is a step looked up at run time and may be null. When it is there, it runs on the
    // data view ahead of the answer and takes the place of a plain request.
    const StepHandler check = lobby::GetLobbySteps().checkOneUser;
    if (check) {
        Run({{check, View::Data, 0}, {&lobby::PlayerInfoAnswer, View::Listener, 0}}, Ints({userId}),
            "查询玩家信息");
        return;
    }
    // Without the user-list check: the user's information is asked for
    // directly (a refused request is the command's failure).
    Block own, list;
    // The two steps read different layouts: the request takes a count and then the ids, the answer
    // the id alone. For user 42 the blocks are 1, 42 and 42.
    own.i(userId);
    list.i(1).i(userId);
    CTransactionAdd* t = Steps()
                             .call(&CMngRequest::GetUserInfo, View::Request, list)
                             .call(&lobby::PlayerInfoAnswer, View::Listener, own)
                             .build(sizeof(kCheckState));
    if (!t)
        return;
    t->SetTimeOut(kCommandTimeOutSeconds, 1, "查询玩家信息");
    CTransactionStore::GetInstance().Submit(t);
}

void ChangeUserHideInfo(uint8_t hidden) {
    // The block is the single flag byte; Ints would make four bytes of it.
    Run({{&CMngRequest::ChangeUserHideInfo, View::Request, 0},
         {&OnKind<kReplyChangeUserHideInfo, lobby::RecvChangeHide>, View::Net, kReplyChangeUserHideInfo},
         {&HideOutcome, View::Listener, 0}},
        {hidden}, nullptr);
}

void ChangeUserDefaultHideInfo(uint8_t hidden) {
    Run({{&CMngRequest::ChangeUserDefaultHideInfo, View::Request, 0},
         {&OnKind<kReplyChangeUserDefaultHideInfo, lobby::RecvChangeDefaultHide>, View::Net,
          kReplyChangeUserDefaultHideInfo},
         {&DefaultHideOutcome, View::Listener, 0}},
        {hidden}, nullptr);
}

void GetOffLineMsg() {
    Run({{&CMngRequest::GetOffLineMsg, View::Request, 0},
         {&OnKind<kReplyOffLineMsg, lobby::RecvOffLineMsg>, View::Net, kReplyOffLineMsg},
         {&lobby::OffLineMsgReport, View::Listener, 0}},
        {}, nullptr);
}

void GetRoomListInGroup() {
    Steps f;
    // The room objects are cleared before GroupReport runs, and no request is sent. The
    // transaction is submitted without a name or a time-out.
    f.call([](CBaseTransaction&, CParamManage*) { ClearRoomObjects(); }, View::UI)
        .call(&lobby::GroupReport, View::Listener);
    f.submit(sizeof(kCheckState));
}

}  // namespace command

// The command interface's slots of this area (CLogicNet, UI/LogicNet.h).

void CLogicNet::addFriend(int32_t userId, int32_t) { command::AddFriend(userId); }
void CLogicNet::replyAddFriend(int32_t userId, int32_t answer) { command::ReplyAddFriend(userId, answer); }
void CLogicNet::addBlack(int32_t userId) { command::AddBlack(userId); }
void CLogicNet::deleteFriend(int32_t userId) { command::DeleteFriend(userId); }
void CLogicNet::deleteBlack(int32_t userId) { command::DeleteBlack(userId); }
void CLogicNet::getPlayerInfo(int32_t userId) { command::GetPlayerInfo(userId); }
void CLogicNet::getRoomListInGroup() { command::GetRoomListInGroup(); }
void CLogicNet::getOffLineMsg() { command::GetOffLineMsg(); }
void CLogicNet::changeUserHideInfo(uint8_t hidden) { command::ChangeUserHideInfo(hidden); }
void CLogicNet::changeUserDefaultHideInfo(uint8_t hidden) { command::ChangeUserDefaultHideInfo(hidden); }

}  // namespace ac
