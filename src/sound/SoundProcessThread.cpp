/*
 * Does the work of the processing thread: each job arrives as a message and OnMessage passes it to
 * one handler. MSG_INIT brings the manager that several handlers depend on and MSG_UNINIT takes it
 * away, so outside that span manager_ is null. When the queue is empty, OnIdle drives the lyric
 * timer instead: the pacer waits for its next due time and calls the listener, which leads to
 * OnLyricTimer. The effects are shared with other threads under two locks, and InitFxline must
 * have loaded them before a parameter call can succeed.
 */
#include "SoundProcessThread.h"

#include "Config.h"
#include "Dumps.h"
#include "ModuleLog.h"
#include "SoundClock.h"
#include "SoundProcess.h"
#include "ThreadMessages.h"
#include "platform/DebugOutput.h"

#include <sys/resource.h>

#include <cstring>
#include <mutex>

namespace sonmod {

namespace {

constexpr int kAboveNormalNice = -5;
constexpr size_t kZeroBufferBytes = 2048;
constexpr uint32_t kIdleWaitMs = 1;

// The lyric timer's listener: the timer path of the pipeline.
class CTimerListener final : public ITimerListener {
public:
    // The pointer is borrowed: the listener belongs to the very thread object it points to.
    explicit CTimerListener(CSoundProcessThread* thread) : thread_(thread) {}
    void onTimer(int elapsedMs) override { thread_->OnLyricTimer(elapsedMs); }

private:
    CSoundProcessThread* thread_;
};

}  // namespace

CTickPacer::CTickPacer(ITimerListener* listener, int ticksPerPeriod, uint32_t periodMs, bool skipLate)
    : listener_(listener),
      intervalMs_(static_cast<float>(periodMs) / static_cast<float>(ticksPerPeriod)),
      skipLate_(skipLate),
      ticksPerPeriod_(ticksPerPeriod),
      periodMs_(periodMs) {}

// Each call counts one tick and fires or skips it. With 25 ticks in 1000 ms the interval is 40 ms,
// so tick 3 is due 120 ms into the period: called at 95 it sleeps until 120 and fires; called at
// 121 with skip-late it is only counted as late. The sleep is on the worker, so posted messages
// stay queued until it ends.
void CTickPacer::Tick() {
    SoundClock& clock = soundClock();
    bool fired = false;
    int elapsed = 0;
    uint32_t now = clock.tickMs();
    // The very first tick fires at once with 0 ms elapsed and anchors the first period; ticks_
    // does not count it.
    if (first_) {
        first_ = false;
        periodStart_ = lastTick_ = now;
        fired = true;
    } else {
        ++ticks_;
        // A period's last tick uses the whole period instead of a multiplied float interval, so
        // rounding cannot move the period's end.
        const uint32_t due = ticks_ >= ticksPerPeriod_
                                 ? periodStart_ + periodMs_
                                 : periodStart_ + static_cast<uint32_t>(intervalMs_ * static_cast<float>(ticks_));
        // Times are compared by their distance, so that the 32-bit clock may wrap.
        if (skipLate_ && static_cast<int32_t>(now - due) > 0) {
            ++late_;
        } else {
            while (static_cast<int32_t>(now - due) < 0) {
                clock.sleepMs(1);
                now = clock.tickMs();
            }
            // lastTick_ moves only when a tick fires, so skipped time is carried over: fired at
            // 40, skipped the one due at 80, fired at 120 gives 80 ms.
            elapsed = static_cast<int>(now - lastTick_);
            lastTick_ = now;
            fired = true;
        }
    }
    // A skipped tick gets here too, so after a long stall the new period is measured from now and
    // missed ticks are not caught up.
    if (now - periodStart_ >= periodMs_) {
        periodStart_ = now;
        prevTicks_ = ticks_;
        prevLate_ = late_;
        ticks_ = late_ = 0;
    }
    // Called last, with the counters settled: no member of the pacer is read once the listener
    // returns.
    if (fired && listener_)
        listener_->onTimer(elapsed);
}

CSoundProcessThread& CSoundProcessThread::instance() {
    static CSoundProcessThread thread;
    return thread;
}

CSoundProcessThread::CSoundProcessThread() = default;

// The worker is stopped here because in the base destructor the members and overrides that
// OnMessage uses would already be gone.
CSoundProcessThread::~CSoundProcessThread() {
    Stop();
    std::lock_guard<plat::CriticalSection> setup(fxSetupLock_);
    std::lock_guard<plat::CriticalSection> g(fxLock_);
    fxline_.Uninit();
}

// On Linux, PRIO_PROCESS with 0 means the calling thread, so this has to run on the worker. A
// negative nice value normally needs privilege; on failure the thread keeps its priority.
void CSoundProcessThread::OnStart() {
    if (setpriority(PRIO_PROCESS, 0, kAboveNormalNice) != 0)
        plat::debugOutput("SetThreadPriority error.\r\n");
}

// The pacer does its own sleeping. Without one, the wait ends early when a message is posted,
// where the base's plain sleep could delay it by up to 50 ms.
void CSoundProcessThread::OnIdle() {
    if (pacer_)
        pacer_->Tick();
    else
        WaitForPost(kIdleWaitMs);
}

void CSoundProcessThread::OnMessage(ThreadMsg& msg) {
    switch (msg.id) {
        case MSG_INIT: processInit(reinterpret_cast<CSoundProcess*>(msg.wparam)); break;
        case MSG_UNINIT: uninit(); break;
        case MSG_START_LYRIC_TIMER: startLyricTimer(); break;
        case MSG_STOP_LYRIC_TIMER: stopLyricTimer(); break;
        case MSG_SEND_REMIXDATA: processRemixData(msg.wparam, msg.lparam); break;
        case MSG_SEND_MIC: sendRawMic(); break;
        case MSG_SOFTMIX_MUSIC: softMixMusic(); break;
        case MSG_SEND_VC_MUSIC: sendVcMusic(); break;
        case MSG_SET_RECORD_COUNTER: recordCounter_ = static_cast<int>(msg.wparam); break;
        case MSG_RECORDING_MUTE:
            // A report handled before init or after release finds no manager and is dropped.
            if (manager_)
                manager_->audio().OnRecordingMute(msg.wparam);
            break;
        case MSG_MIC_LEVEL:
            if (manager_)
                manager_->audio().OnMicLevel(static_cast<int>(msg.wparam));
            break;
        case MSG_PLAYER_STATUS:
        case MSG_PLAYER_LEVEL:
        case MSG_PLAYER_DATA:
            if (manager_)
                manager_->player().OnPlayerMessage(msg);
            break;
        case MSG_OPEN_DUMPS: debugDumps().openAll(); break;
        case MSG_CLOSE_DUMPS: debugDumps().closeAll(); break;
        case MSG_FLUSH_EFFECTS: flushEffects(); break;
        case MSG_PLAYER_SHARED_MEMORY: openPlayerSharedMemory(msg); break;
        default: break;  // 10, 15, 16 and every id above 21
    }
}

void CSoundProcessThread::processInit(CSoundProcess* manager) {
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcessThread::_processInit in.");
    // Borrowed: the manager must stay alive until MSG_UNINIT has been handled, since later
    // messages call through this pointer.
    manager_ = manager;
    if (!manager_) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_pSoundProcess == NULL.");
        return;
    }
    ensureFrameBuffers();
    playPositionMs_ = 0;
    playPositionS_ = offsetPositionS_ = 0.0;
    noMusic_ = true;
    recordCounter_ = -1;
    useFirstMicIndex_ = 0;
    // Stored last with release order, so a thread that sees IsInitialised() return true also sees
    // the state set above.
    initialised_.store(true, std::memory_order_release);
}

void CSoundProcessThread::uninit() {
    if (frameTimes_.frames() > 0)
        SONLOG(LOG_INFO, "Sonmod.dll frame processing: %llu frames, median %d us, p99 %d us",
               static_cast<unsigned long long>(frameTimes_.frames()), frameTimes_.percentileUs(0.5),
               frameTimes_.percentileUs(0.99));
    frameTimes_.reset();
    initialised_.store(false, std::memory_order_release);
    manager_ = nullptr;  // it is about to go; the next message 1 brings the next
    // The pacer holds a raw pointer to the listener, so it goes first.
    pacer_.reset();
    timerListener_.reset();
    hasTimer_.store(false, std::memory_order_release);
    pcmMixData_ = {};
    buffer_ = {};
    zeroBuffer_ = {};
}

// pcmMixData_ must match the frame size exactly, while buffer_ may be larger and is not shrunk
// here. A buffer that already fits keeps its contents; only a resized one is zeroed.
void CSoundProcessThread::ensureFrameBuffers() {
    const size_t frame = static_cast<size_t>(soundConfig().getPcmDataFrameSize());
    if (pcmMixData_.size() != frame)
        pcmMixData_.assign(frame, 0);
    if (buffer_.size() < frame)
        buffer_.assign(frame, 0);
}

void CSoundProcessThread::startLyricTimer() {
    if (timerListener_)
        return;  // one timer at a time
    timerListener_ = std::make_unique<CTimerListener>(this);
    // Late ticks are skipped, not fired in a burst; the lost time reaches OnLyricTimer in the next
    // elapsed value.
    pacer_ = std::make_unique<CTickPacer>(timerListener_.get(), kLyricTicksPerPeriod, kLyricPeriodMs, true);
    timerAccumulatorMs_ = 0.0f;
    hasTimer_.store(true, std::memory_order_release);
    plat::debugOutput("CSoundProcessThread::_processMsgSetSongInfo - Create Timer.\r\n");
}

void CSoundProcessThread::stopLyricTimer() {
    pacer_.reset();
    timerListener_.reset();
    hasTimer_.store(false, std::memory_order_release);
    timerAccumulatorMs_ = 0.0f;
    plat::debugOutput("CSoundProcessThread::onTimer - Delete Timer.\r\n");
}

void CSoundProcessThread::flushEffects() {
    std::lock_guard<plat::CriticalSection> g(fxLock_);
    if (zeroBuffer_.size() != kZeroBufferBytes)
        zeroBuffer_.assign(kZeroBufferBytes, 0);
    // ProcessFrame gets a writable pointer, so the block is zeroed before each flush in case the
    // last one left output in it.
    std::memset(zeroBuffer_.data(), 0, zeroBuffer_.size());
    fxline_.ProcessFrame(zeroBuffer_.data(), static_cast<int>(zeroBuffer_.size()));
}

void CSoundProcessThread::RunEffects(void* block, int bytes) {
    std::lock_guard<plat::CriticalSection> g(fxLock_);
    fxline_.ProcessFrame(block, bytes);
}

// Both locks are held across unload and load, so neither a block nor a parameter call meets
// half-loaded effects. Keep the order, setup lock first: the reverse order elsewhere could
// deadlock.
int CSoundProcessThread::InitFxline() {
    std::lock_guard<plat::CriticalSection> setup(fxSetupLock_);
    std::lock_guard<plat::CriticalSection> g(fxLock_);
    if (fxline_.loaded())
        fxline_.Uninit();
    return fxline_.Init();
}

int CSoundProcessThread::ResetFxline() { return InitFxline(); }

int CSoundProcessThread::setParaFloat(const char* name, float value) {
    std::lock_guard<plat::CriticalSection> g(fxSetupLock_);
    // Loading and unloading take both locks, so the setup lock alone keeps loaded() from changing
    // during the call.
    if (!fxline_.loaded()) {
        SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcessThread::setParaFloat m_PartFxline is not init.");
        return -1;
    }
    const int r = fxline_.setParaFloat(name, value);
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcessThread::setParaFloat para=[%s] value=[%.6f] nRet=[%d].", name,
           static_cast<double>(value), r);
    return r;
}

int CSoundProcessThread::setParaChar(const char* name, const char* value) {
    std::lock_guard<plat::CriticalSection> g(fxSetupLock_);
    if (!fxline_.loaded()) {
        SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcessThread::setParaChar m_PartFxline is not init.");
        return -1;
    }
    const int r = fxline_.setParaChar(name, value);
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcessThread::setParaChar para=[%s] value=[%s] nRet=[%d].", name, value,
           r);
    return r;
}

float CSoundProcessThread::getParaFloat(const char* name) {
    std::lock_guard<plat::CriticalSection> g(fxSetupLock_);
    if (!fxline_.loaded()) {
        SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcessThread::getParaFloat m_PartFxline is not init.");
        // Only the log tells this apart from a parameter whose value is 0.
        return 0.0f;
    }
    const float v = fxline_.getParaFloat(name);
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcessThread::getParaFloat para=[%s] fRet=[%.6f].", name,
           static_cast<double>(v));
    return v;
}

int CSoundProcessThread::getParaChar(const char* name, char* out) {
    static_assert(kSoundParaTextBytes == kFxlineTextBytes, "one bound for parameter texts");
    std::lock_guard<plat::CriticalSection> g(fxSetupLock_);
    if (!fxline_.loaded()) {
        SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcessThread::getParaChar m_PartFxline is not init.");
        // `out` is not written in this case.
        return -1;
    }
    const int r = fxline_.getParaChar(name, out);
    SONLOG(LOG_INFO, "Sonmod.dll CSoundProcessThread::getParaChar para=[%s] value=[%s] nRet=[%d].", name, out, r);
    return r;
}

void CSoundProcessThread::openPlayerSharedMemory(ThreadMsg& msg) {
    // The old mapping and its header go first, so nothing stale stays open when the setting is off
    // or mapping fails.
    sharedMemory_.reset();
    sharedHeader_ = nullptr;
    sharedOpened_ = false;
    if (soundConfig().usePlayerSharedMemory.load()) {
        sharedName_ = msg.text.substr(0, kPathChars);
        sharedSize_ = static_cast<int>(msg.wparam);
        sharedMemory_ = std::make_unique<CPlayerSharedMemory>();
        sharedOpened_ = mapPlayerSharedMemory();
    }
    // The node returns to the pool with its string, so the text is dropped now, not at the node's
    // next use.
    msg.text.clear();
}

// Works from the stored name and size, so it can be repeated without the message. Mapping alone is
// not success: Check must also return a header.
bool CSoundProcessThread::mapPlayerSharedMemory() {
    if (!sharedMemory_ || sharedName_.empty() || !sharedMemory_->Map(sharedSize_, sharedName_.c_str()))
        return false;
    sharedHeader_ = sharedMemory_->Check();
    return sharedHeader_ != nullptr;
}

}  // namespace sonmod
