// Transactions: stacks of steps run on the main thread inside
// Net::INet::update. A step is a handler bound to one of six views; a waiting
// step waits for a reply of its kind. The store keeps the waiting map, the
// network items, the time-outs, the connection events, the wait list and the
// parked list. Thread contract: everything runs on the main thread but
// PushNetTransaction, which the network thread calls too and which takes the
// network items' lock.
#pragma once

#include "Mutex.h"
#include "ParamManage.h"
#include "ReplyKinds.h"
#include "Timer.h"
#include "Uncopyable.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

namespace ac {

enum ResultCode : int {
    kResultOk = 0,
    kResultTimeOut = 9999,
    kResultNotConnected = 10000,
};

// The six views of the one view object.
enum class View : uint8_t { Listener, Request, UI, Net, Data, Wait };

enum StepState : uint8_t {
    kStepWaiting = 0,
    kStepWoken = 1,
    kStepCallNew = 2,
    kStepCallRun = 3,
    kStateNotRun = 4,
};

class CBaseTransaction;
class CTransactionAdd;
class CTransactionList;

// A step handler: receives the view it is bound to (cast it to that view's
// class) and the reader of its own parameters (null when it has none). It
// reports through the view's operations.
using StepHandler = void (*)(CBaseTransaction& view, CParamManage* params);

struct Step {
    StepHandler handler = nullptr;
    View view = View::Net;
    int kind = 0;
    std::vector<uint8_t> params;
    uint8_t state = kStepCallNew;
    uint8_t exclusive = 0;
};

class CTransactionAdd : public CTimerBase, public CUncopyable {
public:
    // A transaction with a copy of `size` bytes of `block` as its parameter
    // block (none when size is 0). Null when memory is short.
    static CTransactionAdd* Create(const void* block, uint32_t size);
    ~CTransactionAdd() override;
    // How many transactions exist (for checks).
    static size_t LiveCount();

    static bool AddStep(CTransactionAdd* t, StepHandler handler, View view, int kind, const void* src,
                        uint32_t size, uint8_t state, uint8_t exclusive);
    static bool AddWaitStep(CTransactionAdd* t, StepHandler handler, View view, int kind,
                            const CParamManage* params, uint8_t exclusive);
    static bool AddCallStep(CTransactionAdd* t, StepHandler handler, View view, const CParamManage* params);
    static bool PopStep(CTransactionAdd* t);

    void OnTimer() override;
    // Starts the timer again when a time-out and the one-shot flag are set.
    bool RestartTimeOut();
    // Stores seconds, flag and name (cut to 31 characters, null keeps it) and
    // starts the timer.
    bool SetTimeOut(uint32_t seconds, uint8_t oneShot, const char* name);

    int result = 0;
    char name[32] = {};
    std::vector<Step> steps;
    std::unique_ptr<CParamManage> replyReader;
    std::unique_ptr<CParamManage> stepReader;
    int replyKind = 0;
    uint32_t timeOutSeconds = 0;
    uint8_t timeOutOneShot = 1;
    uint8_t state = kStateNotRun;
    uint8_t queued = 0;
    uint8_t stepped = 0;
    std::vector<uint8_t> pendingFree;
    uint32_t created = 0;
    uint32_t receivedBytes = 0;

    uint8_t* ParamBlock() { return block_.empty() ? nullptr : block_.data(); }
    uint32_t ParamBlockSize() const { return static_cast<uint32_t>(block_.size()); }
    // Makes the block at least `size` bytes, the added ones zero (a step
    // that keeps its state there, run in a transaction built without one).
    void EnsureParamBlock(uint32_t size) {
        if (block_.size() < size)
            block_.resize(size, 0);
    }
    Step* Top() { return steps.empty() ? nullptr : &steps.back(); }

private:
    CTransactionAdd();
    std::vector<uint8_t> block_;
};

// What the six views share: the transaction being run.
struct ViewContext {
    CTransactionAdd* current = nullptr;
    int authRetries = 0;  // the request view's retry counter
    int spare = 0;
};

class CBaseTransaction : public CUncopyable {
public:
    virtual ~CBaseTransaction() = default;

    bool PushCall(StepHandler handler, View view, const CParamManage* params);
    bool PushWait(StepHandler handler, View view, int kind, const CParamManage* params, bool exclusive);
    bool PushWait(StepHandler handler, int kind, const CParamManage* params = nullptr, bool exclusive = false) {
        return PushWait(handler, View::Net, kind, params, exclusive);
    }
    bool PopStep();
    bool WaitAgain();
    void SetResult(int code);
    int& GetResult();
    int GetState();
    bool RestartTimeOut();
    bool SetTimeOut(uint32_t seconds, uint8_t oneShot);
    bool StopTimeOut();
    bool SetTimeOutLeft(uint32_t seconds);
    uint32_t GetElapsed();
    uint32_t GetReceivedBytes();
    uint8_t* GetParamBlock();

    CTransactionAdd* Current() { return Ctx().current; }

protected:
    virtual ViewContext& Ctx() = 0;
};

class CNetListenerMgr : public CBaseTransaction {
public:
    // Moves the current transaction to the parked list.
    bool Park();
};

class CRequestMgr : public CBaseTransaction {
public:
    int& RetryCounter() { return Ctx().authRetries; }
};

class CUITransaction : public CBaseTransaction {};

class CNetTransaction : public CBaseTransaction {
public:
    // The reply reader when the step was woken, else the step reader.
    CParamManage* GetParam();
};

class CDataTransaction : public CBaseTransaction {};

class CWaitList : public CBaseTransaction {
public:
    CTransactionAdd* GetTransaction() { return Ctx().current; }
};

class CTransactionList : public CNetListenerMgr,
                         public CRequestMgr,
                         public CUITransaction,
                         public CNetTransaction,
                         public CDataTransaction,
                         public CWaitList {
public:
    CBaseTransaction& ViewOf(View v);
    ViewContext& Context() { return ctx_; }

protected:
    ViewContext& Ctx() override { return ctx_; }

private:
    ViewContext ctx_;
};

class CTransactionStore : public CUncopyable {
public:
    static CTransactionStore& GetInstance();
    ~CTransactionStore();

    // Network thread (and main thread): queues a reply item and posts message 1.
    void PushNetTransaction(const CParamManage* params, int kind, StepHandler handler, View view = View::Net);
    // Main thread: queues a connection event and posts message 3.
    void PushConnEvent(int lowKind, int highKind, int code, bool fail);

    void Submit(CTransactionAdd* t);
    bool CanWait(CTransactionAdd* t);
    bool StartWaiting(CTransactionAdd* t);
    bool RegisterWaiting(CTransactionAdd* t, int kind, bool exclusive);
    bool AddToWaitList(CTransactionAdd* t);
    bool WaitListPush(CTransactionAdd* t);
    bool ParkedListPush(CTransactionAdd* t);
    void QueueTimeOut(int kind, CTransactionAdd* t);
    // Destroys every waiting transaction and empties the time-out list.
    void ClearAll();
    // Destroys every parked transaction.
    void ClearParked();
    // Destroys every transaction of the wait list and drops the queued reply
    // items and connection events (tests and harnesses that start clean).
    void ClearQueued();
    // Puts every parked transaction back into circulation, in parking order.
    bool ParkedListRelease();

    void RunWaitList(CTransactionList& views);
    void RunNetItems(CTransactionList& views);
    void RunTimeOuts(CTransactionList& views);
    void RunConnEvents(CTransactionList& views);
    void RunTransaction(CTransactionList& views, CTransactionAdd* t);

    // Tunnel flags, set by the handlers of the tunnel events.
    std::atomic<bool> authUp{false};
    std::atomic<bool> lobbyUp{false};
    std::atomic<bool> roomUp{false};

    // The tunnel a kind needs: 0 none, 1 authentication, 2 lobby, 3 room.
    static int TunnelOfKind(int kind);

    // Counts for checks.
    size_t WaitingCount(int kind);
    size_t WaitListCount();
    size_t ParkedCount();
    size_t NetItemCount();

    // A transaction being destroyed forgets its queued time-outs.
    void ForgetTimeOuts(CTransactionAdd* t);

private:
    CTransactionStore() = default;
    void AfterRun(CTransactionAdd* t);
    static bool WaitsForNothing(CTransactionAdd* t);
    static void Destroy(CTransactionAdd* t);

    struct NetItem {
        StepHandler handler;
        View view;
        int kind;
        std::vector<uint8_t> data;
    };
    struct TimeOutItem {
        int kind;
        CTransactionAdd* t;
    };
    struct ConnEvent {
        int low, high, code;
        bool fail;
    };

    std::map<int, std::list<CTransactionAdd*>> waiting_;  // lock A
    std::list<NetItem> netItems_;                         // lock B
    std::list<TimeOutItem> timeOuts_;                     // lock C
    std::list<ConnEvent> connEvents_;                     // main thread
    CMutex lockA_, lockB_, lockC_;
    std::list<CTransactionAdd*> waitList_;  // lock D
    CMutex lockD_;
    std::list<CTransactionAdd*> parked_;  // lock E
    CMutex lockE_;
};

}  // namespace ac
