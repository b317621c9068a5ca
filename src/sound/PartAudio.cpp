/*
 * Captured blocks enter at OnOriginalMicData, which stores them, runs the voice effects and posts
 * messages for the processing thread, with the mic use choosing the path. Its last step posts a
 * level, and OnMicLevel passes levels to the listener and lowers or restores the music. Init must
 * have made the host before StartCapture can succeed, and Uninit takes everything down again.
 * Setters on other threads reach the capture path through atomics, while the listener pointers are
 * changed and called under their locks.
 */
#include "PartAudio.h"

#include "Config.h"
#include "ModuleLog.h"
#include "PcmFunctions.h"
#include "SoundClock.h"
#include "SoundProcess.h"
#include "SoundProcessThread.h"
#include "ThreadMessages.h"

#include <cstring>
#include <mutex>

namespace sonmod {

namespace {

constexpr const char* kSoundportLibrary = "Soundport";
constexpr const char* kSoundportFactory = "CreateVSTHostObject";
// Levels the level listener is not told of.
constexpr int kQuietLevelLow = 2, kQuietLevelHigh = 4;

// Reads at most kPathChars characters, so a longer name is cut there. The name must not be null.
std::string keptName(const char* name) { return std::string(name, strnlen(name, kPathChars)); }

}  // namespace

CPartAudio::CPartAudio(std::function<IVSTHost*()> makeHost) : makeHost_(std::move(makeHost)) {}

CPartAudio::~CPartAudio() { Uninit(); }

// Returns 0 when the host accepts the format, otherwise -1. An existing host is kept and only
// initialised again, so a repeated call neither opens the library twice nor makes a second object.
int CPartAudio::Init(int sampleRate, double frameMs) {
    sampleRate_ = sampleRate;
    // The capture thread's effect copy holds a frame from the start.
    effectBlock_.resize(static_cast<size_t>(soundConfig().getPcmDataFrameSize()));
    if (!host_) {
        if (makeHost_) {
            host_ = makeHost_();
        } else {
            if (!factory_) {
                // A failed load is remembered, so later calls return at once until Uninit clears
                // the flag.
                if (loadFailed_)
                    return -1;
                if (soundport_.open(kSoundportLibrary))
                    factory_ = soundport_.function<CreateVSTHostObjectFn>(kSoundportFactory);
                if (!factory_) {
                    loadFailed_ = true;
                    return -1;
                }
            }
            host_ = factory_();
        }
    }
    if (!host_)
        return -1;
    // The host takes the frame length in seconds: a frameMs of 20 is passed as 0.02.
    return host_->Init(static_cast<float>(frameMs / 1000.0), kChannels, sampleRate, kBitsPerSample, 0) ? 0 : -1;
}

// The host goes before the library closes, because the code of a host made by the factory lives in
// that library. The pointers are cleared, so a second call, such as the destructor's after an
// explicit one, finds no host to release.
void CPartAudio::Uninit() {
    if (host_)
        host_->Release();
    host_ = nullptr;
    factory_ = nullptr;
    loadFailed_ = false;
    soundport_.close();
}

// A null or empty name leaves the earlier choice standing, so one device can be changed without
// the other.
void CPartAudio::SetDeviceNames(const char* captureName, const char* renderName) {
    if (captureName && *captureName)
        captureName_ = keptName(captureName);
    if (renderName && *renderName)
        renderName_ = keptName(renderName);
}

// The first device listed becomes the device while none is chosen; a
// listing (the setup dialog's) leaves a chosen device as it is.
int CPartAudio::EnumInputDevice(DeviceNames** out) {
    if (!host_)
        return -1;
    const int r = host_->GetInputDeviceList(out);
    // The tests run left to right, so names[0] is read only from a successful, non-empty list;
    // otherwise the name stays empty and a later listing may still fill it.
    if (r == 0 && captureName_.empty() && out && *out && (*out)->count >= 1 && (*out)->names && (*out)->names[0])
        captureName_ = keptName((*out)->names[0]);
    return r;
}

int CPartAudio::EnumOutputDevice(DeviceNames** out) {
    if (!host_)
        return -1;
    const int r = host_->GetOutputDeviceList(out);
    if (r == 0 && renderName_.empty() && out && *out && (*out)->count >= 1 && (*out)->names && (*out)->names[0])
        renderName_ = keptName((*out)->names[0]);
    return r;
}

// Asks the host for a new list on each call. Both sides are cut by keptName before they are
// compared, so a stored name that was shortened still matches its full entry in the list.
bool CPartAudio::IsListed(bool capture, const char* name) {
    DeviceNames* list = nullptr;
    if (!host_ || (capture ? host_->GetInputDeviceList(&list) : host_->GetOutputDeviceList(&list)) != 0 || !list)
        return false;
    for (int32_t i = 0; list->names && i < list->count; ++i)
        if (list->names[i] && keptName(list->names[i]) == keptName(name))
            return true;
    return false;
}

void CPartAudio::SetRecordingMuteListener(IRecordingMuteListener* listener) {
    // OnRecordingMute calls the listener under this same lock, so once this returns the previous
    // listener is no longer being called and may be destroyed.
    std::lock_guard<plat::CriticalSection> g(muteLock_);
    muteListener_ = listener;
}

void CPartAudio::SetMicValueListener(IMicValueListener* listener) {
    std::lock_guard<plat::CriticalSection> g(levelLock_);
    levelListener_ = listener;
}

int CPartAudio::SetMicTestMode(int on) {
    micTest_.store(on);
    return 0;
}

void CPartAudio::EnableMicReverb(bool on) {
    if (!host_)
        return;
    // The capture thread reads this switch once per block in withEffects, so a change applies from
    // the next block.
    reverb_.store(on);
    SONLOG(LOG_INFO, on ? "Sonmod.dll CPartAudio::EnableMicReverb m_bMicReverbEnable = true."
                        : "Sonmod.dll CPartAudio::EnableMicReverb m_bMicReverbEnable = false.");
}

int CPartAudio::ResetFxline() {
    if (!g_pSoundProcess.load()) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::ResetFxline error.");
        return -1;
    }
    return CSoundProcessThread::instance().ResetFxline();
}

// The number in the log line tells which test refused the call: 0 for a null name, 1 for an empty
// one, 2 for no running sound process.
int CPartAudio::setParaFloat(const char* name, float value) {
    if (!name) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::setParaFloat error 0.");
        return -1;
    }
    if (!*name) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::setParaFloat error 1.");
        return -1;
    }
    if (!g_pSoundProcess.load()) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::setParaFloat error 2.");
        return -1;
    }
    return CSoundProcessThread::instance().setParaFloat(name, value);
}

int CPartAudio::setParaChar(const char* name, const char* value) {
    if (!name || !value) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::setParaChar error 0.");
        return -1;
    }
    // An empty value, or one longer than a parameter text holds, is refused.
    if (!*name || !*value || strnlen(value, kSoundParaTextBytes) >= static_cast<size_t>(kSoundParaTextBytes)) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::setParaChar error 1.");
        return -1;
    }
    return CSoundProcessThread::instance().setParaChar(name, value);
}

float CPartAudio::getParaFloat(const char* name) {
    if (!name) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::getParaFloat error.");
        return 0.0f;
    }
    return CSoundProcessThread::instance().getParaFloat(name);
}

int CPartAudio::getParaChar(const char* name, char* out) {
    if (!name || !out) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::getParaChar error.");
        return -1;
    }
    return CSoundProcessThread::instance().getParaChar(name, out);
}

void CPartAudio::SetMicUse(int micUse) {
    std::lock_guard<plat::CriticalSection> g(micUseLock_);
    // The release store pairs with the acquire load in OnOriginalMicData: a capture thread that
    // sees the new use also sees the rings and counters StartCapture reset before it.
    micUse_.store(micUse, std::memory_order_release);
}

int CPartAudio::GetMicUse() {
    std::lock_guard<plat::CriticalSection> g(micUseLock_);
    return micUse_.load(std::memory_order_acquire);
}

bool CPartAudio::StartCapture(int micUse) {
    micBufferCount_ = 0;
    // Bytes left from an earlier capture would otherwise complete the first new frame too early.
    originalCBLeftDataLength_ = 0;
    raw_.reset();
    processed_.reset();
    mixed_.reset();
    // Stored before the input opens, so that the first block delivered already takes the right
    // path.
    SetMicUse(micUse);
    if (host_ && host_->OpenInput(captureName_.c_str(), this) && host_->StartInput())
        return true;
    CSoundProcessThread& thread = CSoundProcessThread::instance();
    // The processing thread, not this one, tells the mute listener; the 1 arrives there as the
    // state.
    if (thread.IsInitialised())
        thread.PostMsg(MSG_RECORDING_MUTE, 1);
    return false;
}

void CPartAudio::StopCapture() {
    if (host_) {
        host_->StopInput();
        host_->CloseInput();
    }
    SetMicUse(MICUSE_IDLE);
}

// Returns the block itself while the effects are off, otherwise a pointer into effectBlock_, which
// holds good only until the next call. The effects run in place, so they work on a copy and the
// caller's block stays as captured.
const void* CPartAudio::withEffects(const void* block, int bytes, bool toRing) {
    const void* data = block;
    if (reverb_.load(std::memory_order_relaxed)) {
        if (effectBlock_.size() < static_cast<size_t>(bytes))
            effectBlock_.resize(static_cast<size_t>(bytes));  // a block larger than any before
        std::memcpy(effectBlock_.data(), block, static_cast<size_t>(bytes));
        CSoundProcessThread::instance().RunEffects(effectBlock_.data(), bytes);
        data = effectBlock_.data();
    }
    if (toRing)
        processed_.write(data, bytes);  // a block that does not fit is dropped
    return data;
}

void CPartAudio::monitor(const void* block, int bytes) {
    // The host is given a count of sample frames, not bytes, hence the division by kBlockAlign.
    if (micTest_.load(std::memory_order_relaxed) && host_)
        host_->WriteOutputData(block, bytes / kBlockAlign);
}

// Blocks need not match the frame size, so the remainder is carried over. With a frame of 3528
// bytes and 1000 left over, a block of 7000 makes 8000: two frames are reported and 944 bytes wait
// for the next block. The configured frame size must be above 0.
int CPartAudio::countFrames(int bytes) {
    const int frame = soundConfig().getPcmDataFrameSize();
    originalCBLeftDataLength_ += bytes;
    const int frames = originalCBLeftDataLength_ / frame;
    originalCBLeftDataLength_ -= frames * frame;
    return frames;
}

// Without a manager, or with a null or empty block, nothing is stored or counted. The raw ring and
// the frame count work even before the processing thread is initialised; effects and messages need
// it.
void CPartAudio::OnOriginalMicData(const void* block, int bytes) {
    CSoundProcess* manager = g_pSoundProcess.load(std::memory_order_acquire);
    if (!block || bytes <= 0 || !manager)
        return;
    CSoundProcessThread& thread = CSoundProcessThread::instance();
    const bool initialised = thread.IsInitialised();
    const void* data = block;
    switch (micUse_.load(std::memory_order_acquire)) {
        case MICUSE_SING: {
            // Read once per block, in milliseconds (12.5 s gives 12500), so all frames completed
            // by one block carry the same song position.
            const int positionMs = static_cast<int>(manager->player().GetActivePos() * 1000.0);
            if (raw_.write(block, bytes) == 0)
                SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::OnOriginalMicData write microphone buffer error 0.");
            if (initialised)
                data = withEffects(block, bytes, true);
            monitor(data, bytes);
            for (int n = countFrames(bytes); n > 0; --n) {
                // The position goes through uint32_t so that a negative value is not sign-extended
                // into the upper half of a 64-bit parameter.
                if (initialised)
                    thread.PostMsg(MSG_SEND_REMIXDATA, static_cast<uintptr_t>(micBufferCount_),
                                   static_cast<uintptr_t>(static_cast<uint32_t>(positionMs)));
                // Counts on even when no message was posted, which keeps the numbers in step with
                // the frames captured.
                ++micBufferCount_;
            }
            break;
        }
        case MICUSE_TALK: {
            if (raw_.write(block, bytes) == 0)
                SONLOG(LOG_ERROR, "Sonmod.dll CPartAudio::OnOriginalMicData write microphone buffer error 2.");
            // Chooses the whole talk path: with shared memory the block goes through the effects
            // into the processed ring and remix messages follow; without it only the raw ring is
            // filled and plain microphone messages are posted.
            const bool sharedMemory = soundConfig().usePlayerSharedMemory.load();
            if (sharedMemory && initialised)
                data = withEffects(block, bytes, true);
            // countFrames runs in the loop's initialiser, so the remainder stays right even when
            // every pass is skipped.
            for (int n = countFrames(bytes); n > 0; --n) {
                if (!initialised)
                    continue;
                if (sharedMemory) {
                    // The 64-bit time travels as two 32-bit halves: 0x0000000512345678 becomes 5
                    // and 0x12345678. In the singing case the same message carries a frame number
                    // and a position instead.
                    const uint64_t t = soundClock().fileTimeNow();
                    thread.PostMsg(MSG_SEND_REMIXDATA, static_cast<uintptr_t>(t >> 32),
                                   static_cast<uintptr_t>(t & 0xFFFFFFFFu));
                } else {
                    thread.PostMsg(MSG_SEND_MIC);
                }
            }
            break;
        }
        case MICUSE_TEST:
            // Nothing reads the rings in the test: they are not filled.
            if (initialised)
                data = withEffects(block, bytes, false);
            monitor(data, bytes);
            break;
        // The samples themselves are not used here; their byte count only paces one mixing message
        // per whole frame.
        case MICUSE_MUSIC:
            for (int n = countFrames(bytes); n > 0; --n)
                if (initialised)
                    thread.PostMsg(MSG_SOFTMIX_MUSIC);
            return;  // no level
        default: break;
    }
    // Measured on `data`, so the level is that of the voice after the effects wherever they ran.
    // The samples are 16 bits wide, hence bytes / 2.
    if (initialised)
        thread.PostMsg(MSG_MIC_LEVEL,
                       static_cast<uintptr_t>(pcmLevel(bytes / 2, static_cast<const int16_t*>(data))));
}

void CPartAudio::OnRecordingMute(uintptr_t state) {
    std::lock_guard<plat::CriticalSection> g(muteLock_);
    if (muteListener_)
        muteListener_->OnRecordingMute(state != 0 ? 1 : 0);
}

// Runs two independent steps: it tells the listener, then steers the music. The inner block ends
// the lock before the player is touched, so a thread setting the listener does not wait for the
// player.
void CPartAudio::OnMicLevel(int level) {
    {
        std::lock_guard<plat::CriticalSection> g(levelLock_);
        // Levels 2, 3 and 4 are withheld, while 1 and 5 are passed on. The music step below still
        // sees them all.
        if (levelListener_ && (level < kQuietLevelLow || level > kQuietLevelHigh)) {
            SONLOG(LOG_TRACE,
                   "Sonmod.dll OnMicValueCallBack::m_pIMicValueListener->OnMicValue(nValue). nValue = %d.", level);
            levelListener_->OnMicValue(level);
        }
    }
    CSoundProcess* manager = g_pSoundProcess.load(std::memory_order_acquire);
    if (!autoVolume_.load() || !manager)
        return;
    PlayerPart& player = manager->player();
    // The threshold itself counts as quiet: with the default of 50, a level of 51 lowers the music
    // and 50 lets it rise.
    if (level > threshold_.load()) {
        SONLOG(LOG_TRACE, "Sonmod.dll OnMicValueCallBack::m_pIMicValueListener->OnMicValue(%d).", level);
        // Set only when DuckMusic succeeds, so a refused attempt is repeated at the next loud
        // level, while a successful one is not repeated until a quiet level clears the flag.
        if (!musicLowered_ && player.HasMVPlayer() && player.DuckMusic())
            musicLowered_ = true;
    } else {
        SONLOG(LOG_TRACE,
               "Sonmod.dll OnMicValueCallBack::g_pSoundProcess->m_CPartPlayer.MCAutoSetMusicVolStop().");
        if (player.HasMVPlayer())
            player.StartDelayedFadeIn();
        musicLowered_ = false;
    }
}

}  // namespace sonmod
