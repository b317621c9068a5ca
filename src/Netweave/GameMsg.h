// The game-message queue: small records {id, target, data} that any thread may
// post and that Net::INet::update takes one per call on the main thread.
#pragma once

#include "ThingsManage.h"
#include "Uncopyable.h"

#include <cstdint>
#include <deque>
#include <mutex>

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

// Holds the view object and the queue. A first-in-first-out queue under a
// mutex: posters on the network thread hold it only for one append.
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

    CTransactionList views_;
    std::mutex lock_;
    std::deque<GameMsg> queue_;
    IOnMsg* rooms_[3] = {nullptr, nullptr, nullptr};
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
