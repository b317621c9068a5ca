// The remaining lobby notices: the system broadcast, the loudspeaker
// replies, newcomer tasks, the song list, the gift ranking, offline
// messages, the lottery and game-reward broadcasts, seals and the crown
// kick-out report.
#include "LobbyCommon.h"

#include "NetRecords.h"
#include "Replies.h"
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

void RecvSystemBroad(CBaseTransaction& v, const reply::SystemBroadcast& r, CParamManage*) {
    LOG_AT(LOG_INFO, "RecvSystemBroad");
    const int8_t kind = static_cast<int8_t>(r.kind);
    if (kind == 0 || kind == 1) {
        const std::string text = r.text.str();
        CopyField(D().broadcastText, sizeof(D().broadcastText), text.c_str(), 255);
        return;
    }
    if (kind != 2)
        return;
    const StepHandler speak = GetLobbySteps().systemSpeak;
    if (!speak)
        return;
    // The same parameters: the kind byte and the text.
    v.PopStep();
    v.PushCall(speak, View::Listener, BlockOfKind<kReplySystemBroadcast>(r).params());
}

void RecvSpeakerReply(CBaseTransaction& v, const reply::SpeakerReply& r, CParamManage*) {
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    UserRecord me = Me();
    me.extraBlock[0] = r.gold;
    me.extraBlock[1] = r.silver;
    D().SetUser(me);
}

void RecvNewUserTask(CBaseTransaction&, const reply::NewUserTask& r, CParamManage*) {
    D().newUserTaskStep = static_cast<int16_t>(r.step);
}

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

void RecvTaskStep(CBaseTransaction& v, const reply::TaskStep& r, CParamManage*) {
    LOG_AT(LOG_INFO, "MissionStop RecvTaskStep ErrorCode:%d!", v.GetResult());
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    const int32_t gold = r.gold;
    const int32_t silver = r.silver;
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

void RecvTaskGift(CBaseTransaction& v, const reply::TaskGift& r, CParamManage*) {
    LOG_AT(LOG_INFO, "MissionStop RecvTaskGift ErrorCode:%d!", v.GetResult());
    if (r.result != 0) {
        v.SetResult(r.result);
        return;
    }
    const int32_t goods = r.goods;
    const int32_t global = r.globalId;
    std::string text = r.text.str();
    if (text.size() > 50)
        text.resize(50);
    const StepHandler received = GetLobbySteps().goodsReceived;
    if (!received)
        return;
    v.PopStep();
    v.PushCall(received, View::Net,
               BlockOf<HandlerId::OnPackReceived>(
                   {10000, goods, global, {text.c_str(), static_cast<int32_t>(text.size())}, 3})
                   .params());
}

void RecvSongList(CBaseTransaction& v, const reply::SongList& r, CParamManage*) {
    if (v.GetResult() != 0)
        return;
    const int16_t total = static_cast<int16_t>(r.total);
    const ListField<wk::SongInfoList>& songs = r.songs;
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

void GiftRanking(CBaseTransaction&, const reply::GiftTop& r) {
    const std::string text = r.room.str();
    std::vector<Net::_tNetGiftRankInfo> items;
    for (const wk::GiftTopEntry& e : r.entries) {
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

void RecvOffLineMsg(CBaseTransaction&, const reply::OfflineMessages& r, CParamManage*) {
    const ListField<wk::OfflineMessage>& messages = r.messages;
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

void LotteryBroadcast(CBaseTransaction& v, const reply::Lottery& r) {
    if (v.GetResult() != 0)
        return;
    const int32_t user = r.user;
    const int32_t a = r.kind;
    const int32_t b = r.lottery;
    const UserRecord u = User(user);
    if (Net::INetListener* l = L())
        l->broadcastRaffleWinners(user, FieldText(u.data.nickName), a, b);
}

void LobbyGameReward(CBaseTransaction&, const reply::LobbyGameReward& r) {
    const int32_t game = r.game;
    const int32_t user = r.user;
    const char* name = r.name.data;
    const int32_t length = r.name.count;
    const int32_t reward = r.reward;
    const int32_t room = r.room;
    if (!GetRequestInstance().IsTokenLoginRoom())
        return;
    if (Net::INetListener* l = L())
        l->broadcastLobbyGameReward(game, user, name ? name : "", length, reward, room);
}

void SealNotice(CBaseTransaction& v, const reply::Seal& r) {
    const int32_t user = r.user;
    const int32_t seal = r.seal;
    CMngData& d = D();
    if (user == 0 || user == d.myUserId) {
        d.mySealId = seal;
        return;
    }
    const StepHandler stamps = GetLobbySteps().stampList;
    if (!stamps || !GetRequestInstance().IsTokenLoginRoom())
        return;
    v.PopStep();
    v.PushCall(stamps, View::Net, BlockOf<HandlerId::OnRoomIdxNotice1109>({user, seal}).params());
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

NW_ON_BLOCK(OnLotteryNotice_Data, &LotteryUserCheck);
NW_ON_KIND(OnSystemBroadcast, kReplySystemBroadcast, RecvSystemBroad);
NW_ON_KIND(OnSendSpeakerToAll, kReplySpeakerToAll, RecvSpeakerReply);
NW_ON_KIND(OnSendSpeakerToLobby, kReplySpeakerToLobby, RecvSpeakerReply);
NW_ON_KIND(OnGetNewUserTask, kReplyNewUserTask, RecvNewUserTask);
NW_ON_KIND(OnTaskStep, kReplyTaskStep, RecvTaskStep);
NW_ON_KIND(OnTaskGift, kReplyTaskGift, RecvTaskGift);
NW_ON_KIND(OnGetSongInfoList, kReplySongInfoList, RecvSongList);
HandlerRegistrar r8(HandlerId::SongInfoListener, &SongReport);
NW_ON_REPLY(OnGetGiftTopList, GiftRanking);
NW_ON_KIND(OnGetOffLineMsg, kReplyOffLineMsg, RecvOffLineMsg);
NW_ON_REPLY(OnLotteryNotice_Listener, LotteryBroadcast);
NW_ON_REPLY(OnSeabedGameResult, LobbyGameReward);
NW_ON_REPLY(OnGetUserSeel, SealNotice);
NW_ON_WAIT(OnLobbyEvent1005_Reply, kReplyPartInfo, RecvPartInfo);
NW_ON_STEP(OnLobbyEvent1005_Request, &CMngRequest::GetPartInfo);
NW_ON_STEP(OnLobbyEvent1005_Listener1, &CoinReport);
NW_ON_STEP(OnLobbyEvent1005_Listener2, &RefreshUserLists);
}  // namespace

}  // namespace lobby
}  // namespace ac
