// The game-message queue: small records {id, target, data} that any thread may
// post and that Net::INet::update takes one per call on the main thread.
#pragma once

#include "ThingsManage.h"
#include "Uncopyable.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ac {

enum GameMsgId : int {
    kMsgRunWaitList = 0,
    kMsgRunNetItems = 1,
    kMsgRunTimeOuts = 2,
    kMsgRunConnEvents = 3,
    kMsgTimer = 4,
    kMsgRoomBase = 1000,  // 1000 + n for a room object (target 0, 1 or 2)
};

enum RoomTarget : int { kTargetClub = 0, kTargetRoomInfo = 1, kTargetOnMic = 2 };

// A room object's intake of game messages 1000 + n. The data of such a
// message is a parameter block (or 0) that passes to the receiver, which
// frees it with CParamManage::FreeBlock.
class IOnMsg {
public:
    virtual void OnMsg(int n, intptr_t data) = 0;

protected:
    ~IOnMsg() = default;
};

struct GameMsg {
    int id = 0;
    int target = 0;
    intptr_t data = 0;
};

class CThreadCreate {
public:
    virtual ~CThreadCreate() = default;
};

// Holds the view object and the queue. The queue is first-in-first-out and
// lock-free: posters on any thread (the network thread among them) never
// wait for one another nor for the taker. There is one taker, the main
// thread (TakeMsg, Update, Discard). Messages live in a pool of slots that
// is never given back while the queue exists (a poster may still read a
// slot just taken); a taken slot goes to the pool's free list.
class CGameMsg {
public:
    CGameMsg();
    virtual ~CGameMsg();

    static CGameMsg& Instance();

    // Any thread. Returns 0.
    int PostMsg(int id, int target, intptr_t data);
    // Main thread: runs one message.
    void DispatchMsg(int id, int target, intptr_t data);
    // Main thread: takes the oldest message; false when there is none.
    bool TakeMsg(GameMsg& msg);
    size_t PendingCount();

    // Net::INet::update: adds `ms` to the accumulator, dispatches at most one
    // message, and runs one timer tick once 1000 ms or more have accumulated
    // (the accumulator then restarts at 0).
    void Update(uint32_t ms);

    // The room object that receives messages 1000 + n for `target`; null
    // takes it away. Messages for a target without an object are dropped and
    // their block freed.
    void SetRoomObject(int target, IOnMsg* object);

    CTransactionList& Views() { return views_; }

    // Empties the queue without dispatching, freeing the blocks that room
    // messages carry.
    void Discard();

private:
    static void FreeData(const GameMsg& msg);

    // A slot of the pool. A link is {slot number + 1 (0: none), count} in
    // one 64-bit word, compared and swapped as a whole; the count changes
    // on every swap, so that a slot taken and put back in between is seen.
    struct Slot {
        GameMsg msg;
        std::atomic<uint64_t> next{0};      // the queue's next slot
        std::atomic<uint32_t> freeNext{0};  // the free list's next slot
    };
    static constexpr uint32_t kChunkSlots = 1024;
    static constexpr uint32_t kChunks = 16384;
    Slot& At(uint32_t number);
    uint32_t NewSlot();  // 0 when the pool is full
    void FreeSlot(uint32_t number);

    CTransactionList views_;
    std::unique_ptr<std::atomic<Slot*>[]> chunks_;
    std::atomic<uint32_t> fresh_{0};  // slots handed out so far
    std::atomic<uint64_t> free_{0};   // the free list's first slot
    std::atomic<uint64_t> head_{0};   // the dummy slot before the oldest message
    std::atomic<uint64_t> tail_{0};   // the last slot, or one before it
    std::atomic<size_t> pending_{0};
    std::atomic<IOnMsg*> rooms_[3] = {{nullptr}, {nullptr}, {nullptr}};
    uint32_t accumulated_ = 0;
};

// The one game-message object (no thread of its own is created: messages are
// only dispatched from Net::INet::update).
template <class A, class B>
class CMngThread : public A, public B {
public:
    static CMngThread& GetInstance() {
        static CMngThread instance;
        return instance;
    }
};

// A transaction for game message 4 (logic timer `id`): runs the timer's action
// and submits it.
void OnTimerEvent(int id);

}  // namespace ac
