// A voice-effect library that only counts: the frames of every block it is
// handed and the mixes it makes, for the effect part's tests (built as
// libFxline.so in a folder of its own beside their program). A test may hold
// the blocks inside LINE_processFrame.
#include "fxline/Fxline.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace {
std::vector<int> g_blocks;
int g_mixes = 0;
int g_handle = 0;

std::mutex g_holdLock;
std::condition_variable g_holdChanged;
bool g_hold = false;
bool g_inside = false;
}  // namespace

#define FX_EXPORT extern "C" __attribute__((visibility("default")))

FX_EXPORT int LINE_init(void** handle, int, int) {
    *handle = &g_handle;
    return 0;
}
FX_EXPORT int LINE_unInit(void*) { return 0; }
FX_EXPORT int LINE_processFrame(void*, const int16_t*, int16_t*, int frames) {
    std::unique_lock<std::mutex> hold(g_holdLock);
    g_inside = true;
    g_holdChanged.notify_all();
    // Bounded, so that a test that never lets go does not hang.
    g_holdChanged.wait_for(hold, std::chrono::seconds(10), [] { return !g_hold; });
    g_inside = false;
    g_blocks.push_back(frames);
    return 0;
}
FX_EXPORT int MeetingMixVoice(const int16_t*, const int16_t*, int16_t*, int) { return ++g_mixes, 0; }
FX_EXPORT int LINE_setParaFloat(void*, const char*, float) { return 0; }
FX_EXPORT int LINE_setParaChar(void*, const char*, const char*) { return 0; }
FX_EXPORT float LINE_getParaFloat(void*, const char*) { return 0.0f; }
FX_EXPORT int LINE_getParaChar(void*, const char*, char* out, int) { return out[0] = 0, 0; }

// What was counted since the last call; the counts start again.
FX_EXPORT int FxlineCounterTake(int* blocks, int max, int* mixes) {
    const int n = static_cast<int>(g_blocks.size());
    for (int i = 0; i < n && i < max; ++i)
        blocks[i] = g_blocks[static_cast<size_t>(i)];
    *mixes = g_mixes;
    g_blocks.clear();
    g_mixes = 0;
    return n;
}

// Holds the blocks inside LINE_processFrame (1) or lets them go (0).
FX_EXPORT void FxlineCounterHold(int on) {
    std::lock_guard<std::mutex> hold(g_holdLock);
    g_hold = on != 0;
    g_holdChanged.notify_all();
}
// Waits at most `ms` for a block inside LINE_processFrame: whether one is.
FX_EXPORT int FxlineCounterInside(int ms) {
    std::unique_lock<std::mutex> hold(g_holdLock);
    return g_holdChanged.wait_for(hold, std::chrono::milliseconds(ms), [] { return g_inside; }) ? 1 : 0;
}
