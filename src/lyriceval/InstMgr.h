// The process's instance manager: instance numbers to engines, and the pool
// of engines whose songs have ended, kept with their threads and loaded
// models for the next song.
//
// Thread contract: every operation may be called from any thread; the maps
// are guarded by the manager's lock, which is never held while waiting for
// an engine thread. Engines are shared with the callers that found them, so
// that one is never freed while a call still uses it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "LyricEvalEngine.h"
#include "platform/Sync.h"

namespace lyrisco {

class CInstMgr {
public:
    // How long LyricEvalReleaseAll waits for the engine threads, in all.
    static constexpr uint32_t kReleaseWaitMs = 10000;

    static CInstMgr& Instance();

    // 0 with the new instance's number in *pInst, or 264, 290, 291, 294.
    int GetInstByCreate(int* pInst, const LyricEvalParam* param);
    // The engine of a live instance, or null after logging.
    std::shared_ptr<CLyricEvalEngine> GetInstByIndex(int inst);
    // 0, 265 (not live) or 291; the engine goes to the pool in both 0 and 291.
    int DestroyInst(int inst);
    // Stops every engine thread and frees the engines whose threads ended
    // within kReleaseWaitMs; the others are left running, never freed.
    int ReleaseAllInst(uint32_t waitMs = kReleaseWaitMs);

    // Counts, for tests.
    size_t LiveCount();
    size_t PoolCount();

private:
    CInstMgr() = default;
    void backToPool(int inst);

    plat::CriticalSection m_lock;
    int m_nLastInst = 0;
    std::map<int, std::shared_ptr<CLyricEvalEngine>> m_live;
    std::map<int, std::shared_ptr<CLyricEvalEngine>> m_pool;
    // Engines whose threads did not stop in time: their memory stays theirs
    // until a later release finds the thread ended.
    std::vector<std::shared_ptr<CLyricEvalEngine>> m_abandoned;
};

}  // namespace lyrisco
