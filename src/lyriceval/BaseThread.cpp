#include "BaseThread.h"

#include <cstdio>
#include <system_error>

#include "EngineLog.h"
#include "platform/ThreadMessage.h"

namespace lyrisco {

CBaseThread::~CBaseThread() {
    // The owner has waited for the end; a thread that never started has
    // nothing to join.
    if (m_thread.joinable()) {
        if (m_ended.isSet())
            m_thread.join();
        else
            m_thread.detach();
    }
    LogInfo("线程类 [%s] 析构\n\n", Description().c_str());
}

bool CBaseThread::Start(bool waitForStart) {
    if (m_thread.joinable())
        return false;
    m_waitForStart = waitForStart;
    m_started.reset();
    m_ended.reset();
    m_running = true;
    try {
        m_thread = std::thread([this] { procedure(); });
    } catch (const std::system_error&) {
        m_running = false;
        m_ended.set();
        return false;
    }
    if (waitForStart)
        m_started.wait();
    return true;
}

void CBaseThread::procedure() {
    m_threadId = plat::currentThreadId();
    m_handle = unsigned(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    LogInfo("线程 [%s] 启动", Description().c_str());
    if (m_waitForStart) {
        plat::ensureThreadQueue();
        m_started.set();
    }
    if (InitInstance())
        Run();
    m_exitCode = ExitInstance();
    LogInfo("线程 [%s] 退出", Description().c_str());
    m_running = false;
    m_ended.set();
}

bool CBaseThread::Wait(uint32_t ms) {
    if (!m_thread.joinable())
        return true;
    if (!m_ended.wait(ms))
        return false;
    m_thread.join();
    return true;
}

bool CBaseThread::PostThreadMsg(uint32_t message, uintptr_t wparam, intptr_t lparam) {
    uint32_t tid = m_threadId.load();
    return tid != 0 && m_running.load() && plat::postThreadMessage(tid, message, wparam, lparam);
}

std::string CBaseThread::Description() const {
    char text[256];
    unsigned handle = m_handle.load();
    if (m_name.empty())
        std::snprintf(text, sizeof text, "未命名线程,tid=0x%X,hd=0x%X", m_threadId.load(), handle);
    else
        std::snprintf(text, sizeof text, "%s,tid=0x%X,hd=0x%X", m_name.c_str(), m_threadId.load(), handle);
    return text;
}

}  // namespace lyrisco
