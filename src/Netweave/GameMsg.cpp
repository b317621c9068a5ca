/*
 * Carries messages from posting threads to the main thread through a linked queue of numbered
 * slots. PostMsg fills a slot and links it behind the tail; Update takes at most one message with
 * TakeMsg and hands it to DispatchMsg, which calls the transaction store, a timer action or a room
 * object. The head names a spent dummy slot, so a message is read from the slot after it, which
 * then becomes the dummy.
 */
#include "GameMsg.h"

#include "DataManage.h"
#include "HandlerTable.h"
#include "MachineInfo.h"
#include "Timer.h"

namespace ac {

namespace {

// A link word: {slot number + 1 (0: none) in the low half, count in the high}.
constexpr uint64_t Link(uint32_t slot, uint32_t count) { return (uint64_t(count) << 32) | slot; }
// The cast drops the count: slot 7 with count 3 is 0x0000000300000007, giving 7 here and 3 in
// CountOf.
constexpr uint32_t SlotOf(uint64_t link) { return static_cast<uint32_t>(link); }
constexpr uint32_t CountOf(uint64_t link) { return static_cast<uint32_t>(link >> 32); }

}  // namespace

CGameMsg::CGameMsg() : chunks_(new std::atomic<Slot*>[kChunks]()) {
    const uint32_t dummy = NewSlot();
    head_.store(Link(dummy, 0));
    tail_.store(Link(dummy, 0));
}

CGameMsg::~CGameMsg() {
    // Must come before the chunks go, since TakeMsg reads slots. Chunks never made are null, which
    // delete[] accepts.
    Discard();
    for (uint32_t c = 0; c < kChunks; ++c)
        delete[] chunks_[c].load();
}

CGameMsg::Slot& CGameMsg::At(uint32_t number) {
    // Slot numbers start at 1: number 1025 gives index 1024, the first slot of chunk 1.
    const uint32_t index = number - 1;
    return chunks_[index / kChunkSlots].load()[index % kChunkSlots];
}

uint32_t CGameMsg::NewSlot() {
    uint64_t first = free_.load();
    while (SlotOf(first) != 0) {
        // Another thread may pop this slot meanwhile, so the value can be stale; the swap below
        // then fails on the count and reloads first. The read stays valid because chunks remain
        // allocated.
        const uint32_t after = At(SlotOf(first)).freeNext.load();
        if (free_.compare_exchange_weak(first, Link(after, CountOf(first) + 1)))
            return SlotOf(first);
    }
    const uint32_t index = fresh_.fetch_add(1);
    if (index >= kChunks * kChunkSlots)
        return 0;
    // A new chunk once per 1024 slots; two posters that both find it missing
    // keep the first one made.
    std::atomic<Slot*>& chunk = chunks_[index / kChunkSlots];
    if (!chunk.load()) {
        Slot* made = new Slot[kChunkSlots];
        Slot* none = nullptr;
        if (!chunk.compare_exchange_strong(none, made))
            delete[] made;
    }
    return index + 1;
}

void CGameMsg::FreeSlot(uint32_t number) {
    Slot& slot = At(number);
    uint64_t first = free_.load();
    do {
        slot.freeNext.store(SlotOf(first), std::memory_order_relaxed);  // published by the swap
    } while (!free_.compare_exchange_weak(first, Link(number, CountOf(first) + 1)));
}

CGameMsg& CGameMsg::Instance() {
    // The store (and with it the timer registry) outlives the queue.
    CTransactionStore::GetInstance();
    return CMngThread<CThreadCreate, CGameMsg>::GetInstance();
}

// A room message's block passes to the queue even when this returns -1, so the caller must not
// free it.
int CGameMsg::PostMsg(int id, int target, intptr_t data) {
    const uint32_t number = NewSlot();
    if (number == 0) {
        // Millions of messages wait: this one is dropped, its block freed.
        FreeData({id, target, data});
        return -1;
    }
    Slot& slot = At(number);
    slot.msg = {id, target, data};
    // The count goes on from the slot's former use instead of restarting, so a poster still
    // holding the old empty link, say {0, 5}, fails its swap against {0, 6}.
    slot.next.store(Link(0, CountOf(slot.next.load()) + 1), std::memory_order_relaxed);  // published by the link
    // Counted before linking: the taker may subtract as soon as the message is visible, and the
    // unsigned count must not wrap below zero.
    pending_.fetch_add(1, std::memory_order_relaxed);
    for (;;) {
        uint64_t tail = tail_.load();
        Slot& last = At(SlotOf(tail));
        uint64_t next = last.next.load();
        // If the tail moved, the slot just read may have been recycled and its next link may no
        // longer mark the queue's end.
        if (tail != tail_.load())
            continue;
        if (SlotOf(next) == 0) {
            if (last.next.compare_exchange_weak(next, Link(number, CountOf(next) + 1))) {
                // The swap above already queued the message; failure here means another thread has
                // moved the tail on.
                tail_.compare_exchange_strong(tail, Link(number, CountOf(tail) + 1));
                return 0;
            }
        } else {
            // Another poster linked its message and has not moved the tail yet.
            tail_.compare_exchange_strong(tail, Link(SlotOf(next), CountOf(tail) + 1));
        }
    }
}

bool CGameMsg::TakeMsg(GameMsg& msg) {
    for (;;) {
        uint64_t head = head_.load();
        uint64_t tail = tail_.load();
        const uint64_t next = At(SlotOf(head)).next.load();
        if (head != head_.load())
            continue;
        // Equal slots mean an empty queue or a tail lagging behind a linked message. The lagging
        // tail is moved first, so the head never passes it and FreeSlot never recycles the slot
        // the tail names.
        if (SlotOf(head) == SlotOf(tail)) {
            if (SlotOf(next) == 0)
                return false;
            tail_.compare_exchange_strong(tail, Link(SlotOf(next), CountOf(tail) + 1));
            continue;
        }
        // The one taker: nobody else recycles the next slot while it is read.
        msg = At(SlotOf(next)).msg;
        if (head_.compare_exchange_strong(head, Link(SlotOf(next), CountOf(head) + 1))) {
            pending_.fetch_sub(1, std::memory_order_relaxed);
            FreeSlot(SlotOf(head));
            return true;
        }
    }
}

size_t CGameMsg::PendingCount() { return pending_.load(std::memory_order_relaxed); }

void CGameMsg::FreeData(const GameMsg& msg) {
    if (msg.id >= kMsgRoomBase && msg.data)
        CParamManage::FreeBlock(reinterpret_cast<uint8_t*>(msg.data));
}

void CGameMsg::Discard() {
    GameMsg m;
    while (TakeMsg(m))
        FreeData(m);
}

void CGameMsg::SetRoomObject(int target, IOnMsg* object) {
    if (target < 0 || target > 2)
        return;
    rooms_[target].store(object);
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
    if (target >= 0 && target <= 2)
        room = rooms_[target].load();
    if (!room) {
        // Nobody takes it: the block it carries is freed here.
        FreeData({id, target, data});
        return;
    }
    // The room object sees 1003 as 3 and now owns the block, so nothing is freed after this call.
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
            // With a countdown of 2, two timer events only count down and the third pushes the
            // connect request.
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
            // Pushed last, so it runs first: simple request, its reply, extended request, its
            // reply, then the first and second listeners.
            CTransactionAdd::AddCallStep(t, GetHandler(HandlerId::RoomSimpleInfoRequest), View::Request, nullptr);
            break;
        // An exception must not escape here, or the transaction would never reach Submit.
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
