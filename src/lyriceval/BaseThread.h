// A thread object with its own message queue: Start runs InitInstance, Run
// and ExitInstance on a new thread, which others reach by PostThreadMsg.
//
// Thread contract: Start, Wait, IsRunning, PostThreadMsg and Description may
// be called from any thread; SetName before Start. The object must outlive
// its thread: delete it only after Wait has seen the thread end.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/Sync.h"

namespace lyrisco {

// The message that ends a thread's loop.
constexpr uint32_t kQuitMessage = 0x0012;

class CBaseThread {
public:
    CBaseThread() = default;
    virtual ~CBaseThread();
    CBaseThread(const CBaseThread&) = delete;
    CBaseThread& operator=(const CBaseThread&) = delete;

    // Begins the thread. With `waitForStart`, returns once the thread's
    // queue exists (so that messages can be posted at once). False when the
    // thread cannot be made or has been started before.
    bool Start(bool waitForStart);
    // True from Start until the thread procedure has returned.
    bool IsRunning() const { return m_running.load(); }
    // True when the thread was never started or ended within `ms`.
    bool Wait(uint32_t ms);
    // Posts a message to the thread's queue; true when accepted.
    bool PostThreadMsg(uint32_t message, uintptr_t wparam, intptr_t lparam);

    void SetName(const std::string& name) { m_name = name; }
    // "name,tid=0x..,hd=0x.." (or "未命名线程,..." without a name).
    std::string Description() const;
    uint32_t ThreadId() const { return m_threadId.load(); }

protected:
    virtual void Run() = 0;
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }

private:
    void procedure();

    std::thread m_thread;
    std::atomic<uint32_t> m_threadId{0};
    std::atomic<unsigned> m_handle{0};
    std::atomic<bool> m_running{false};
    bool m_waitForStart = false;
    plat::Event m_started{true};
    plat::Event m_ended{true};
    std::string m_name;
    int m_exitCode = 0;
};

}  // namespace lyrisco
