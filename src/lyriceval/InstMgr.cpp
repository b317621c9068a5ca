#include "InstMgr.h"

#include <mutex>
#include <new>

#include "EngineLog.h"
#include "platform/Sync.h"

namespace lyrisco {
namespace {

constexpr const char* kEngineThreadName = "打分引擎";

// The caller's parameters, copied whole for the engine thread.
std::unique_ptr<LyricEvalParam> copyParam(const LyricEvalParam& p) { return std::make_unique<LyricEvalParam>(p); }

}  // namespace

CInstMgr& CInstMgr::Instance() {
    // Never destroyed: engine threads may outlive the process's static objects.
    static CInstMgr* mgr = new CInstMgr;
    return *mgr;
}

void CInstMgr::backToPool(int inst) {
    std::lock_guard<plat::CriticalSection> g(m_lock);
    auto it = m_live.find(inst);
    if (it == m_live.end())
        return;
    m_pool[inst] = std::move(it->second);
    m_live.erase(it);
}

int CInstMgr::GetInstByCreate(int* pInst, const LyricEvalParam* param) {
    if (!pInst || !param) {
        LogError("位置：CInstMgr::GetInstByCreate 申请打分引擎失败,错误码：%d", kCreateFailed);
        return kCreateFailed;
    }
    std::shared_ptr<CLyricEvalEngine> engine;
    int inst = 0;
    uint32_t song = 0;
    {
        std::lock_guard<plat::CriticalSection> g(m_lock);
        if (!m_pool.empty()) {
            auto it = m_pool.begin();
            inst = it->first;
            engine = std::move(it->second);
            m_pool.erase(it);
        } else {
            try {
                engine = std::make_shared<CLyricEvalEngine>();
            } catch (const std::bad_alloc&) {
                LogError("位置：CInstMgr::GetInstByCreate 申请打分引擎失败,错误码：%d", kCreateFailed);
                return kCreateFailed;
            }
            inst = ++m_nLastInst;
        }
        song = engine->BeginSong();
        m_live[inst] = engine;
        *pInst = inst;
    }
    if (engine->IsEnded())
        return kStillEnded;
    if (!engine->IsRunning()) {
        engine->SetName(kEngineThreadName);
        if (!engine->Start(true)) {
            backToPool(inst);
            LogError("位置：CInstMgr::GetInstByCreate 线程启动失败,错误码：%d", kThreadStartFailed);
            return kThreadStartFailed;
        }
    }
    std::unique_ptr<LyricEvalParam> copy;
    try {
        copy = copyParam(*param);
    } catch (const std::bad_alloc&) {
        backToPool(inst);
        LogError("位置：CInstMgr::GetInstByCreate 申请打分引擎失败,错误码：%d", kCreateFailed);
        return kCreateFailed;
    }
    if (!engine->PostThreadMsg(kLoadSong, reinterpret_cast<uintptr_t>(copy.get()), intptr_t(song))) {
        backToPool(inst);
        LogError("位置：CInstMgr::GetInstByCreate 线程启动失败,错误码：%d", kPostFailed);
        return kPostFailed;
    }
    copy.release();  // the engine thread frees it
    return 0;
}

std::shared_ptr<CLyricEvalEngine> CInstMgr::GetInstByIndex(int inst) {
    {
        std::lock_guard<plat::CriticalSection> g(m_lock);
        auto it = m_live.find(inst);
        if (it != m_live.end())
            return it->second;
    }
    LogError("位置：CInstMgr::GetInstByIndex  打分实例在向量组中不存在,错误码：%d", kNoInstance);
    return nullptr;
}

int CInstMgr::DestroyInst(int inst) {
    std::lock_guard<plat::CriticalSection> g(m_lock);
    auto it = m_live.find(inst);
    if (it == m_live.end())
        return kNotLive;
    std::shared_ptr<CLyricEvalEngine> engine = it->second;
    const bool ok = engine->IsEnded() || engine->PostThreadMsg(kEndSong, engine->Song(), 0);
    m_pool[inst] = std::move(engine);
    m_live.erase(it);
    if (!ok) {
        LogError("位置：CInstMgr::DestroyInst  向线程发送消息失败,错误码：%d", kPostFailed);
        return kPostFailed;
    }
    return 0;
}

int CInstMgr::ReleaseAllInst(uint32_t waitMs) {
    std::vector<std::shared_ptr<CLyricEvalEngine>> engines;
    {
        std::lock_guard<plat::CriticalSection> g(m_lock);
        for (auto& e : m_live)
            engines.push_back(std::move(e.second));
        for (auto& e : m_pool)
            engines.push_back(std::move(e.second));
        // Engines given up on by an earlier release get another wait: one
        // whose thread has ended since is joined and freed now.
        for (auto& e : m_abandoned)
            engines.push_back(std::move(e));
        m_live.clear();
        m_pool.clear();
        m_abandoned.clear();
    }
    for (auto& e : engines)
        e->PostThreadMsg(kQuitMessage, 0, 0);
    const uint32_t start = plat::tickCount();
    for (auto& e : engines) {
        const uint32_t spent = plat::tickCount() - start;
        if (!e->Wait(spent < waitMs ? waitMs - spent : 0)) {
            LogError("位置：CInstMgr::ReleaseAllInst 线程 [%s] 未能及时退出", e->Description().c_str());
            std::lock_guard<plat::CriticalSection> g(m_lock);
            m_abandoned.push_back(std::move(e));
        }
    }
    engines.clear();
    return 0;
}

size_t CInstMgr::LiveCount() {
    std::lock_guard<plat::CriticalSection> g(m_lock);
    return m_live.size();
}

size_t CInstMgr::PoolCount() {
    std::lock_guard<plat::CriticalSection> g(m_lock);
    return m_pool.size();
}

}  // namespace lyrisco
