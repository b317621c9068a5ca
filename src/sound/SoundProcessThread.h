// The processing thread: one per process, made on first use and ended when
// the module is unloaded. Every audio step that is not done on the capture
// thread runs here, one message at a time: the remix and send of each frame,
// the paths without a microphone (the lyric timer), the host microphone, the
// music to the soft-mix output, the listeners' reports, the debug dumps and
// the player's shared memory.
//
// Thread contract: PostMsg from any thread; the effect operations from any
// thread: running and mixing under the effects lock (which the capture and
// processing threads take), the parameter calls under the effects' setup lock
// alone, loading and unloading under both; everything else on the worker. The
// worker alone touches the frame buffers, the records, the play position,
// the lyric timer and the shared-memory reader.
#pragma once

#include "FrameTimes.h"
#include "PartFxline.h"
#include "PlayerSharedMemory.h"
#include "RecordPool.h"
#include "ThreadMgr.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sonmod {

class CSoundProcess;

class ITimerListener {
public:
    virtual ~ITimerListener() = default;
    virtual void onTimer(int elapsedMs) = 0;
};

// Fires its listener at an even pace: `ticksPerPeriod` ticks per period,
// each due at the period's start plus its share; with skip-late, a tick
// whose time has already passed is counted late and does not fire.
class CTickPacer {
public:
    CTickPacer(ITimerListener* listener, int ticksPerPeriod, uint32_t periodMs, bool skipLate);
    // One tick: waits (in steps of 1 ms) until it is due, then fires.
    void Tick();
    int lateTicksLastPeriod() const { return prevLate_; }

private:
    ITimerListener* listener_;
    uint32_t periodStart_ = 0, lastTick_ = 0;
    int prevTicks_ = 0, prevLate_ = 0;
    float intervalMs_;
    bool skipLate_;
    bool first_ = true;
    int ticksPerPeriod_;
    uint32_t periodMs_;
    int ticks_ = 0, late_ = 0;
};

class CSoundProcessThread final : public CThreadMgr {
public:
    // The lyric timer: 25 ticks per 1000 ms.
    static constexpr int kLyricTicksPerPeriod = 25;
    static constexpr uint32_t kLyricPeriodMs = 1000;

    static CSoundProcessThread& instance();
    ~CSoundProcessThread() override;

    bool IsInitialised() const { return initialised_.load(std::memory_order_acquire); }
    bool HasLyricTimer() const { return hasTimer_.load(std::memory_order_acquire); }

    // The voice effects: running under the effects lock; the parameter calls
    // under the setup lock only, so that a change (which may make an effect
    // again) never holds up a block; loading under both.
    void RunEffects(void* block, int bytes);
    int InitFxline();
    // Unloads the effects when loaded, then loads them again.
    int ResetFxline();
    int setParaFloat(const char* name, float value);
    int setParaChar(const char* name, const char* value);
    float getParaFloat(const char* name);
    // `out` holds kSoundParaTextBytes bytes; -1 when the effects are not loaded.
    int getParaChar(const char* name, char* out);

    // The lyric timer's path: the elapsed ms since its last tick.
    void OnLyricTimer(int elapsedMs);

protected:
    void OnMessage(ThreadMsg& msg) override;
    void OnIdle() override;
    void OnStart() override;

private:
    CSoundProcessThread();

    void processInit(CSoundProcess* manager);
    void uninit();
    void startLyricTimer();
    void stopLyricTimer();
    void ensureFrameBuffers();
    void flushEffects();
    void openPlayerSharedMemory(ThreadMsg& msg);
    bool mapPlayerSharedMemory();

    // The frame paths (RemixPipeline.cpp).
    void processRemixData(uintptr_t wparam, uintptr_t lparam);
    void musicForMix(int capturePositionMs);
    void sharedMemoryMusic(uint64_t captureTime);
    void sendRawMic();
    void softMixMusic();
    void sendVcMusic();
    // Grades the frame (or the timer's time) and queues a record with the grade.
    void takeGradeRecord(int timeMs, bool fromTimer);
    void buildRecord(P2PDataStruct* record);
    void freshRecord(P2PDataStruct* record);
    void pushLevel(const void* frame, int bytes);
    void softMix(bool timed);

    CSoundProcess* manager_ = nullptr;
    std::vector<uint8_t> pcmMixData_;  // one frame: the frame on its way
    std::vector<uint8_t> buffer_;      // one frame: the music
    std::vector<uint8_t> zeroBuffer_;  // the effects' flush
    std::atomic<bool> initialised_{false};
    bool noMusic_ = true;
    int recordCounter_ = -1;
    // The time each sent frame took, logged when the module ends.
    sonmod::FrameTimes frameTimes_;
    int playPositionMs_ = 0;
    double playPositionS_ = 0.0;
    double offsetPositionS_ = 0.0;
    int useFirstMicIndex_ = 0;
    // The music buffering in ms, taken at the first record built.
    bool bufferingTaken_ = false;
    int bufferingMs_ = 0;

    std::unique_ptr<ITimerListener> timerListener_;
    std::unique_ptr<CTickPacer> pacer_;
    std::atomic<bool> hasTimer_{false};
    float timerAccumulatorMs_ = 0.0f;

    plat::CriticalSection fxSetupLock_;  // taken before fxLock_ where both are
    plat::CriticalSection fxLock_;
    CPartFxline fxline_;

    RecordPool records_;

    std::unique_ptr<CPlayerSharedMemory> sharedMemory_;
    uint8_t* sharedHeader_ = nullptr;
    std::string sharedName_;
    int sharedSize_ = 0;
    bool sharedOpened_ = false;
};

}  // namespace sonmod
