// A worker thread fed by a locked list of small messages (an id and two
// parameters), taken one at a time in the order they were posted.
//
// Thread contract: PostMsg, PostText and IsRunning from any thread; Start,
// PostAndWait and Stop from one controlling thread; OnMessage and OnIdle run
// on the worker only. Posting takes the list lock for one node and allocates
// only when the pool of spent nodes is empty.
#pragma once

#include "platform/Sync.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace sonmod {

// One message. The parameters are 32-bit words in the other system's
// layout; addresses travel in them, so they are pointer-sized here.
struct ThreadMsg {
    bool signal = false;  // the poster waits until it has been handled
    int id = 0;
    uintptr_t wparam = 0;
    uintptr_t lparam = 0;
    std::string text;  // a text the message owns (it goes with the message)
};

class CThreadMgr {
public:
    CThreadMgr() = default;
    virtual ~CThreadMgr();
    CThreadMgr(const CThreadMgr&) = delete;
    CThreadMgr& operator=(const CThreadMgr&) = delete;

    // Starts the worker unless it runs; false when it cannot be made.
    bool Start();
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }
    void PostMsg(int id, uintptr_t wparam = 0, uintptr_t lparam = 0);
    void PostText(int id, std::string text, uintptr_t wparam = 0, uintptr_t lparam = 0);
    // Posts and waits until the worker has handled the message (at once
    // when the worker does not run).
    void PostAndWait(int id, uintptr_t wparam = 0, uintptr_t lparam = 0);
    // Sets the stop flag and joins the worker (messages posted before and
    // waited for have been handled).
    void Stop();
    // Messages not taken yet.
    size_t Pending();

protected:
    virtual void OnMessage(ThreadMsg& msg) = 0;
    // Runs when the list is empty; the base sleeps 50 ms.
    virtual void OnIdle();
    // Called on the worker when it starts.
    virtual void OnStart() {}
    // Waits up to `ms` for a message to be posted; true when one was.
    bool WaitForPost(uint32_t ms) { return posted_.wait(ms); }

private:
    void run();
    std::list<ThreadMsg>::iterator node();  // a spent node, under the lock
    void enqueue(bool signal, int id, uintptr_t wparam, uintptr_t lparam, std::string* text);

    std::mutex m_;
    std::list<ThreadMsg> queue_;
    std::list<ThreadMsg> pool_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    plat::Event handled_;  // set after a signalled message
    plat::Event posted_;   // set by every post
};

}  // namespace sonmod
