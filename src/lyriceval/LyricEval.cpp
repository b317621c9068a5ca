// The library's exported functions.
#include "lyrisco/LyricEval.h"

#include <cstring>
#include <memory>
#include <new>

#include "EngineLog.h"
#include "InstMgr.h"

using namespace lyrisco;

namespace {

// The gate of the per-instance functions: a failed engine's code is
// returned once, and its instance retired.
int retire(int inst, const CLyricEvalEngine& engine) {
    const int state = engine.State();
    CInstMgr::Instance().DestroyInst(inst);
    return state;
}

}  // namespace

int LyricEvalInit(const char* logFolder) {
    CInstMgr::Instance();
    if (!CLyricLog::Instance().Init(logFolder)) {
        LogError("位置：LyricEvalInit 初始化日志实例失败，错误码：%d", kLogOpenFailed);
        return kLogOpenFailed;
    }
    return 0;
}

int LyricEvalCreateInst(int* pInst, const LyricEvalParam* param) {
    return CInstMgr::Instance().GetInstByCreate(pInst, param);
}

int LyricEvalSaveAudio(int inst, const void* pcm, int bytes) {
    if (inst < 0 || !pcm || bytes <= 0) {
        LogError("位置：LyricEvalSaveAudio 音频保存函数参数错误,错误码：%d", -1);
        return -1;
    }
    CInstMgr& mgr = CInstMgr::Instance();
    std::shared_ptr<CLyricEvalEngine> engine = mgr.GetInstByIndex(inst);
    if (!engine) {
        LogError("位置：LyricEvalSaveAudio 不存在序号为 nInst 的打分引擎,错误码：%d", kNoInstance);
        return kNoInstance;
    }
    if (!engine->IsUsable())
        return retire(inst, *engine);
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size_t(bytes)]);
    std::unique_ptr<int> count(new (std::nothrow) int(bytes));
    if (!copy || !count) {
        LogError("位置：LyricEvalSaveAudio 申请内存失败,错误码：%d", kNoMemory);
        return kNoMemory;
    }
    std::memcpy(copy.get(), pcm, size_t(bytes));
    if (!engine->PostThreadMsg(kSaveAudio, reinterpret_cast<uintptr_t>(copy.get()),
                               reinterpret_cast<intptr_t>(count.get()))) {
        mgr.DestroyInst(inst);
        LogError("位置：LyricEvalSaveAudio  向线程发送消息失败,错误码：%d", kPostFailed);
        return kPostFailed;
    }
    copy.release();  // the engine thread frees both
    count.release();
    return 0;
}

int LyricEvalGetSentScore(int inst, LyricSentScore* out, int* grade) {
    std::shared_ptr<CLyricEvalEngine> engine = CInstMgr::Instance().GetInstByIndex(inst);
    if (!engine) {
        CInstMgr::Instance().DestroyInst(inst);
        LogError("位置：LyricEvalGetSentScore  打分引擎指针为空,错误码：%d", kNoInstance);
        return kNoInstance;
    }
    if (!engine->IsUsable())
        return retire(inst, *engine);
    engine->ReadSentenceScore(out, grade);
    return 0;
}

int LyricEvalGetTotalScore(int inst, LyricTotalScore* out) {
    std::shared_ptr<CLyricEvalEngine> engine = CInstMgr::Instance().GetInstByIndex(inst);
    if (!engine) {
        CInstMgr::Instance().DestroyInst(inst);
        LogError("位置：LyricEvalGetTotalScore  打分引擎指针为空,错误码：%d", kNoInstance);
        return kNoInstance;
    }
    if (!engine->IsUsable())
        return retire(inst, *engine);
    engine->ReadTotals(out);
    return 0;
}

int LyricEvalDestroyInst(int inst) {
    if (CInstMgr::Instance().DestroyInst(inst) != 0) {
        LogError("位置：LyricEvalDestroyInst  销毁打分引擎的实例失败,错误码：%d", kDestroyFailed);
        return kDestroyFailed;
    }
    return 0;
}

int LyricEvalReleaseAll() {
    CInstMgr::Instance().ReleaseAllInst();
    CLyricLog::Instance().Close();
    return 0;
}
