#include "GameMsg.h"

#include "DataManage.h"
#include "HandlerTable.h"
#include "MachineInfo.h"
#include "Timer.h"

namespace ac {

CGameMsg::CGameMsg() = default;

CGameMsg::~CGameMsg() { Discard(); }

CGameMsg& CGameMsg::Instance() {
    // The store (and with it the timer registry) outlives the queue.
    CTransactionStore::GetInstance();
    return CMngThread<CThreadCreate, CGameMsg>::GetInstance();
}

int CGameMsg::PostMsg(int id, int target, intptr_t data) {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back({id, target, data});
    return 0;
}

bool CGameMsg::TakeMsg(GameMsg& msg) {
    std::lock_guard<std::mutex> hold(lock_);
    if (queue_.empty())
        return false;
    msg = queue_.front();
    queue_.pop_front();
    return true;
}

size_t CGameMsg::PendingCount() {
    std::lock_guard<std::mutex> hold(lock_);
    return queue_.size();
}

void CGameMsg::FreeData(const GameMsg& msg) {
    if (msg.id >= kMsgRoomBase && msg.data)
        CParamManage::FreeBlock(reinterpret_cast<uint8_t*>(msg.data));
}

void CGameMsg::Discard() {
    std::deque<GameMsg> left;
    {
        std::lock_guard<std::mutex> hold(lock_);
        left.swap(queue_);
    }
    for (const GameMsg& m : left)
        FreeData(m);
}

void CGameMsg::SetRoomObject(int target, IOnMsg* object) {
    if (target < 0 || target > 2)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    rooms_[target] = object;
}

void CGameMsg::DispatchMsg(int id, int target, intptr_t data) {
    CTransactionStore& store = CTransactionStore::GetInstance();
    switch (id) {
        case kMsgRunWaitList: store.RunWaitList(views_); return;
        case kMsgRunNetItems: store.RunNetItems(views_); return;
        case kMsgRunTimeOuts: store.RunTimeOuts(views_); return;
        case kMsgRunConnEvents: store.RunConnEvents(views_); return;
        case kMsgTimer: OnTimerEvent(target); return;
        default: break;
    }
    IOnMsg* room = nullptr;
    if (target >= 0 && target <= 2) {
        std::lock_guard<std::mutex> hold(lock_);
        room = rooms_[target];
    }
    if (!room) {
        // Nobody takes it: the block it carries is freed here.
        FreeData({id, target, data});
        return;
    }
    room->OnMsg(id - kMsgRoomBase, data);
}

void CGameMsg::Update(uint32_t ms) {
    accumulated_ += ms;
    GameMsg msg;
    if (TakeMsg(msg))
        DispatchMsg(msg.id, msg.target, msg.data);
    if (accumulated_ >= 1000) {
        RunTimers();
        accumulated_ = 0;
    }
}

void OnTimerEvent(int id) {
    CTransactionAdd* t = CTransactionAdd::Create(nullptr, 0);
    if (!t)
        return;
    CMngData& data = CMngData::GetInstance();
    switch (id) {
        case kTimerAuthRetry:
            if (data.authCountdown > 0) {
                --data.authCountdown;
            } else {
                CTransactionAdd::AddCallStep(t, GetHandler(HandlerId::AuthConnectRequest), View::Request, nullptr);
            }
            break;
        case kTimerRoomList:
            // Pushed in reverse running order.
            CTransactionAdd::AddCallStep(t, GetHandler(HandlerId::RoomListListenerSecond), View::Listener,
                                         nullptr);
            CTransactionAdd::AddCallStep(t, GetHandler(HandlerId::RoomListListenerFirst), View::Listener, nullptr);
            CTransactionAdd::AddWaitStep(t, GetHandler(HandlerId::RoomInfoReply), View::Net, kReplyRoomSimpleInfo,
                                         nullptr, 0);
            CTransactionAdd::AddCallStep(t, GetHandler(HandlerId::RoomSimpleInfoExRequest), View::Request,
                                         nullptr);
            CTransactionAdd::AddWaitStep(t, GetHandler(HandlerId::RoomInfoReply), View::Net, kReplyRoomSimpleInfo,
                                         nullptr, 0);
            CTransactionAdd::AddCallStep(t, GetHandler(HandlerId::RoomSimpleInfoRequest), View::Request, nullptr);
            break;
        case kTimerMachineUsage: try { GetMachineInfo();
            } catch (...) {
            }
            if (IsMeOnMic())
                CTransactionAdd::AddCallStep(t, GetHandler(HandlerId::MachineUsageReport), View::Listener,
                                             nullptr);
            break;
        case kTimerSongList: data.songListRefresh = true; break;
        case kTimerGuestChat: data.guestChatAllowed = true; break;
        default: break;
    }
    CTransactionStore::GetInstance().Submit(t);
}

}  // namespace ac
