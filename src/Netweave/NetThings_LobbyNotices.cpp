// The remaining lobby notices: the system broadcast, the loudspeaker
// replies, newcomer tasks, the song list, the gift ranking, offline
// messages, the lottery and game-reward broadcasts, seals and the crown
// kick-out report.
#include "LobbyCommon.h"

#include "NetRecords.h"
#include "Net/MngRequest.h"
#include "Wirekit/RequestBase.h"

#include <algorithm>

namespace ac {
namespace lobby {

using namespace detail;

namespace {
UserRecord Me() { return User(D().myUserId); }

int32_t NextTaskStep() {
    const int32_t step = D().newUserTaskStep;
    return step < 0 ? -1 : static_cast<int16_t>(step + 1);
}
}  // namespace

void RecvSystemBroad(CBaseTransaction& v, CParamManage*) {
    LOG_AT(LOG_INFO, "RecvSystemBroad");
    CParamManage* r = Reply(v);
    const int8_t kind = static_cast<int8_t>(Byte(r));
    if (kind == 0 || kind == 1) {
        const std::string text = Text(r);
        CopyField(D().broadcastText, sizeof(D().broadcastText), text.c_str(), 255);
        return;
    }
    if (kind != 2)
        return;
    const StepHandler speak = GetLobbySteps().systemSpeak;
    if (!speak || !r)
        return;
    // The same parameters: the kind byte and the text.
    CParamManage same;
    same.AttachFilled(r->Base(), r->Capacity(), r->Capacity());
    v.PopStep();
    v.PushCall(speak, View::Listener, r->Capacity() ? &same : nullptr);
}

void RecvSpeakerReply(CBaseTransaction& v, CParamManage*) {
    CParamManage* r = Reply(v);
    const int32_t ret = Int(r);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    UserRecord me = Me();
    me.extraBlock[0] = Int(r);
    me.extraBlock[1] = Int(r);
    D().SetUser(me);
}

void RecvNewUserTask(CBaseTransaction& v, CParamManage*) { D().newUserTaskStep = Short(Reply(v)); }

void NewUserTaskAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (v.GetResult() != 0) {
        if (l)
            l->onGetNewUserTask(-1);
        return;
    }
    const int32_t next = NextTaskStep();
    LOG_AT(LOG_INFO, "MissionStep:%d!", next);
    if (l)
        l->onGetNewUserTask(next);
}

void RecvTaskStep(CBaseTransaction& v, CParamManage*) {
    LOG_AT(LOG_INFO, "MissionStop RecvTaskStep ErrorCode:%d!", v.GetResult());
    CParamManage* r = Reply(v);
    const int32_t ret = Int(r);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    const int32_t gold = Int(r);
    const int32_t silver = Int(r);
    if (gold <= 0 && silver <= 0)
        return;
    UserRecord me = Me();
    me.extraBlock[0] = gold;
    me.extraBlock[1] = silver;
    D().SetUser(me);
}

void TaskStepAnswer(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    const int result = v.GetResult();
    const int32_t next = NextTaskStep();
    if (result != 0) {
        const std::string text = ResultText(result);
        LOG_AT(LOG_INFO, "MissionStop onMissionStepComplete Msg:%s!", text.c_str());
        if (l)
            l->onMissionStepComplete(next, 1, text, 0, 0);
        return;
    }
    const UserRecord me = Me();
    LOG_AT(LOG_INFO, "MissionStop onMissionStepComplete OK!");
    if (l)
        l->onMissionStepComplete(next, 0, ResultText(0), me.extraBlock[0], me.extraBlock[1]);
    if (D().newUserTaskStep >= 0)
        ++D().newUserTaskStep;
}

void RecvTaskGift(CBaseTransaction& v, CParamManage*) {
    LOG_AT(LOG_INFO, "MissionStop RecvTaskGift ErrorCode:%d!", v.GetResult());
    CParamManage* r = Reply(v);
    const int32_t ret = Int(r);
    if (ret != 0) {
        v.SetResult(ret);
        return;
    }
    const int32_t goods = Int(r);
    const int32_t global = Int(r);
    std::string text = Text(r);
    if (text.size() > 50)
        text.resize(50);
    const StepHandler received = GetLobbySteps().goodsReceived;
    if (!received)
        return;
    Block block;
    block.i(10000).i(goods).s(static_cast<int16_t>(global)).strAll(text).i(3);
    v.PopStep();
    v.PushCall(received, View::Net, block.params());
}

void RecvSongList(CBaseTransaction& v, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    CParamManage* r = Reply(v);
    const int16_t total = Short(r);
    const std::vector<wk::SongInfoList> songs = Records<wk::SongInfoList>(r);
    CMngData& d = D();
    d.songs.insert(d.songs.end(), songs.begin(), songs.end());
    // Until the announced total has arrived the step waits for the next
    // reply; a reply without songs, or more songs than announced, end it.
    if (static_cast<int32_t>(d.songs.size()) < total && !songs.empty()) {
        if (Woken(v))
            v.WaitAgain();
        return;
    }
    v.PopStep();
    v.PushCall(&SongReport, View::Listener, nullptr);
}

void SongReport(CBaseTransaction& v, CParamManage*) {
    Net::INetListener* l = L();
    if (!l)
        return;
    const int result = v.GetResult();
    if (result != 0) {
        l->getSongInfo(1, ResultText(result), 0, {});
        return;
    }
    std::vector<Net::_tNetSongClickInfo> rows;
    for (const wk::SongInfoList& s : D().songs) {
        Net::_tNetSongClickInfo row;
        MakeSongClickInfo(s, row);
        rows.push_back(row);
    }
    l->getSongInfo(0, std::string(), static_cast<int32_t>(rows.size()), rows);
}

void GiftRanking(CBaseTransaction&, CParamManage* p) {
    const std::string text = Text(p);
    std::vector<Net::_tNetGiftRankInfo> items;
    for (const wk::GiftTopEntry& e : Records<wk::GiftTopEntry>(p)) {
        Net::_tNetGiftRankInfo item;
        item.value1 = e.gift_type;
        item.value2 = e.idx;
        item.name = FieldText(e.name);
        item.value3 = e.value;
        items.push_back(item);
    }
    const int32_t n = static_cast<int32_t>(items.size());
    if (Net::INetListener* l = L())
        l->_onReceiveRankingListGiftInfo(n, n, text, items);
}

void RecvOffLineMsg(CBaseTransaction& v, CParamManage*) {
    const std::vector<wk::OfflineMessage> messages = Records<wk::OfflineMessage>(Reply(v));
    CMngData& d = D();
    std::memset(d.offlineMessages, 0, sizeof(d.offlineMessages));
    // The table holds ten: messages beyond the tenth are dropped.
    const size_t most = sizeof(d.offlineMessages) / sizeof(d.offlineMessages[0]);
    const size_t n = std::min(messages.size(), most);
    for (size_t i = 0; i < n; ++i)
        d.offlineMessages[i] = messages[i];
    if (messages.size() > most)
        LOG_AT(LOG_INFO, "%d offline messages: the first %d kept", static_cast<int>(messages.size()),
               static_cast<int>(most));
}

void OffLineMsgReport(CBaseTransaction& v, CParamManage*) {
    std::vector<std::string> messages;
    // A request that failed or went unanswered reports an empty list.
    if (v.GetResult() == 0)
        D().GetOfflineMessages(messages);
    if (Net::INetListener* l = L())
        l->onGetOffLineMsg(messages);
}

void LotteryBroadcast(CBaseTransaction& v, CParamManage* p) {
    if (v.GetResult() != 0)
        return;
    const int32_t user = Int(p);
    const int32_t a = Int(p);
    const int32_t b = Int(p);
    const UserRecord u = User(user);
    if (Net::INetListener* l = L())
        l->broadcastRaffleWinners(user, FieldText(u.data.nickName), a, b);
}

void LobbyGameReward(CBaseTransaction&, CParamManage* p) {
    const int32_t game = Int(p);
    const int32_t user = Int(p);
    const std::string name = CountedText(p);
    const int32_t reward = Int(p);
    const int32_t room = Int(p);
    if (!GetRequestInstance().IsTokenLoginRoom())
        return;
    if (Net::INetListener* l = L())
        l->broadcastLobbyGameReward(game, user, name.c_str(), static_cast<int32_t>(name.size()), reward, room);
}

void SealNotice(CBaseTransaction& v, CParamManage* p) {
    CParamManage* r = Reply(v) ? Reply(v) : p;
    const int32_t user = Int(r);
    const int32_t seal = Int(r);
    CMngData& d = D();
    if (user == 0 || user == d.myUserId) {
        d.mySealId = seal;
        return;
    }
    const StepHandler stamps = GetLobbySteps().stampList;
    if (!stamps || !GetRequestInstance().IsTokenLoginRoom())
        return;
    Block same;
    same.i(user).i(seal);
    v.PopStep();
    v.PushCall(stamps, View::Net, same.params());
}

void CrownKickoutAnswer(CBaseTransaction& v, CParamManage* p) {
    const int32_t user = Int(p);
    const UserRecord u = User(user);
    Net::INetListener* l = L();
    const int result = v.GetResult();
    if (result != 0) {
        CMngStr& s = CMngStr::GetInstance();
        s.operatorId = D().myUserId;
        s.targetId = user;
        const std::string text = ResultText(result);
        if (l)
            l->onKickoutRoom(1, text, user, FieldText(u.data.nickName), 0, 0);
        return;
    }
    int32_t a = 0, b = 0;
    CTransactionAdd* t = v.Current();
    if (t && t->ParamBlockSize() >= 8) {
        std::memcpy(&a, t->ParamBlock(), 4);
        std::memcpy(&b, t->ParamBlock() + 4, 4);
    }
    if (l)
        l->onKickoutRoom(0, std::string(), user, FieldText(u.data.nickName), a, b);
}

namespace {
// The user check that the lottery broadcast runs first.
void LotteryUserCheck(CBaseTransaction& v, CParamManage* p) {
    if (const StepHandler check = GetLobbySteps().checkOneUser)
        check(v, p);
}

HandlerRegistrar r0(HandlerId::OnLotteryNotice_Data, &LotteryUserCheck);
HandlerRegistrar r1(HandlerId::OnSystemBroadcast, &RecvSystemBroad);
HandlerRegistrar r2(HandlerId::OnSendSpeakerToAll, &RecvSpeakerReply);
HandlerRegistrar r3(HandlerId::OnSendSpeakerToLobby, &RecvSpeakerReply);
HandlerRegistrar r4(HandlerId::OnGetNewUserTask, &RecvNewUserTask);
HandlerRegistrar r5(HandlerId::OnTaskStep, &RecvTaskStep);
HandlerRegistrar r6(HandlerId::OnTaskGift, &RecvTaskGift);
HandlerRegistrar r7(HandlerId::OnGetSongInfoList, &RecvSongList);
HandlerRegistrar r8(HandlerId::SongInfoListener, &SongReport);
HandlerRegistrar r9(HandlerId::OnGetGiftTopList, &GiftRanking);
HandlerRegistrar r10(HandlerId::OnGetOffLineMsg, &RecvOffLineMsg);
HandlerRegistrar r11(HandlerId::OnLotteryNotice_Listener, &LotteryBroadcast);
HandlerRegistrar r12(HandlerId::OnSeabedGameResult, &LobbyGameReward);
HandlerRegistrar r13(HandlerId::OnGetUserSeel, &SealNotice);
HandlerRegistrar r14(HandlerId::OnLobbyEvent1005_Reply, &RecvPartInfo);
HandlerRegistrar r17(HandlerId::OnLobbyEvent1005_Request, &CMngRequest::GetPartInfo);
HandlerRegistrar r15(HandlerId::OnLobbyEvent1005_Listener1, &CoinReport);
HandlerRegistrar r16(HandlerId::OnLobbyEvent1005_Listener2, &RefreshUserLists);
}  // namespace

}  // namespace lobby
}  // namespace ac
