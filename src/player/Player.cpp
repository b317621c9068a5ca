/*
 * Puts the player's interface on top of CGraphMgr and adds status callbacks and volume fades. Most
 * calls do nothing or return a neutral value until Initialize has created the graph manager. With
 * a fade time set, Play and Pause hand the work to a fade thread and return before it is done. The
 * two fade threads keep clear of each other through fadeRunning_, delayedRunning_ and fadeMode_.
 * Because they use the graph manager, waitFades must run before a file is opened or the manager
 * destroyed.
 */
#include "Player.h"

#include "PlayerLog.h"

#include <cstring>
#include <new>

namespace player {

namespace {

// Shared by all players and not owned; null selects the platform sleep. It is atomic because fade
// threads read it while another thread may set it.
std::atomic<PlayerClock*> g_clock{nullptr};

}  // namespace

void setPlayerClock(PlayerClock* clock) { g_clock = clock; }

CPlayer::CPlayer() : config_(std::make_unique<CConfigMgr>()) {
    if (!config_->Init())
        PLAYER_LOG(LOG_ERROR, "Play.dll CConfigMgr::Init  failed.");
}

// Does not wait for the fade threads. Release does so before deleting, which matters because
// destroying a std::thread that is still joinable ends the process.
CPlayer::~CPlayer() {
    config_.reset();
    playerLogClose();
}

void CPlayer::sleepMs(uint32_t ms) {
    if (PlayerClock* c = g_clock.load())
        c->sleepMs(ms);
    else
        plat::sleepMs(ms);
}

void CPlayer::RaiseStatus(int status) {
    if (status_.function)
        status_.function(status_.object, status, 0);
}

// ---- transport

bool CPlayer::Play() {
    if (!graphMgr_ || graphMgr_->IsRunning())
        return false;
    // Set before the fade branch, so the end time is watched whether or not playback fades in. An
    // end of 0 or less means no timer.
    if (end_ > 0 && wnd_)
        wnd_->SetTimer(start_, end_);
    if (IsEnableFadeIO()) {
        // True here means that the fade was started; the fade thread runs the graph and raises
        // STATUS_PLAYING later.
        StartFade(0);
        return true;
    }
    const bool running = graphMgr_->Run();
    // Only a graph that has started playing is reported as playing.
    if (running || graphMgr_->IsRunning())
        RaiseStatus(STATUS_PLAYING);
    return running;
}

bool CPlayer::Pause() {
    if (!graphMgr_ || !graphMgr_->IsRunning())
        return false;
    if (IsEnableFadeIO()) {
        StartFade(1);
        return true;
    }
    bool ok = graphMgr_->Pause();
    if (ok)
        RaiseStatus(STATUS_PAUSE);
    return ok;
}

bool CPlayer::Stop() {
    if (!graphMgr_)
        return false;
    bool ok = graphMgr_->Stop();
    // While EndPlay is at work the stop is not reported, so the owner sees STATUS_PLAYEND alone.
    if (ok && !ending_)
        RaiseStatus(STATUS_STOP);
    return ok;
}

bool CPlayer::EndPlay() {
    ending_ = true;
    Stop();
    RaiseStatus(STATUS_PLAYEND);
    // Cleared after the callback, so a Stop called from within it raises no STATUS_STOP either.
    ending_ = false;
    return true;
}

int CPlayer::GetGraphEvent() { return graphMgr_ ? graphMgr_->GetGraphEvent() : 0; }

void CPlayer::SetVolume(uint16_t volume) {
    if (graphMgr_)
        graphMgr_->SetVolume(volume);
}

// 0 stands for silence as well as for a volume that could not be read.
uint16_t CPlayer::GetVolume() {
    uint16_t v = 0;
    if (!graphMgr_ || !graphMgr_->GetVolume(&v))
        return 0;
    return v;
}

void CPlayer::SetMute(bool mute) {
    if (graphMgr_)
        graphMgr_->SetMute(mute);
}

bool CPlayer::IsMultStream() {
    bool multi = false;
    return graphMgr_ && graphMgr_->IsMultStream(&multi) && multi;
}

bool CPlayer::SetCurPos(double seconds) { return graphMgr_ && graphMgr_->SetPositions(seconds, 0); }

double CPlayer::GetCurPos() {
    double s = 0;
    return graphMgr_ && graphMgr_->GetPositions(&s) ? s : 0.0;
}

double CPlayer::GetDuration() {
    double s = 0;
    return graphMgr_ && graphMgr_->GetDuration(&s) ? s : 0.0;
}

bool CPlayer::SelectFirstTrack() { return graphMgr_ && graphMgr_->SelectTrack(1); }
bool CPlayer::SelectSecondTrack() { return graphMgr_ && graphMgr_->SelectTrack(2); }
bool CPlayer::SelectDefaultTrack() { return graphMgr_ && graphMgr_->SelectTrack(0); }

void CPlayer::GetVideoSize(int* width, int* height) {
    if (graphMgr_ && width && height)
        graphMgr_->GetVideoSize(width, height);
}

void CPlayer::SetLoop(bool loop) {
    if (graphMgr_)
        loop_ = loop;
}

bool CPlayer::IsLoop() { return graphMgr_ && loop_; }

bool CPlayer::SelectStream(uint16_t index) { return graphMgr_ && graphMgr_->SelectStream(index); }

// ---- lifecycle

void CPlayer::waitFades() {
    // Sleeps on the platform clock, not on one given to setPlayerClock. It must not be called from
    // a fade thread, nor from a status callback raised there, since the flag it waits for would
    // then never clear.
    while (fadeRunning_ || delayedRunning_)
        plat::sleepMs(kFadePollMs);
    if (fadeThread_.joinable())
        fadeThread_.join();
    if (delayedThread_.joinable())
        delayedThread_.join();
}

bool CPlayer::Initialize(PlayerSampleCallback audio, PlayerStatusCallback status, PlayerSampleCallback video) {
    Uninitialize();
    audio_ = audio;
    status_ = status;
    video_ = video;
    graphMgr_.reset(new (std::nothrow) CGraphMgr);
    wnd_.reset(new (std::nothrow) CPlayerWnd);
    if (!graphMgr_ || !wnd_ || !wnd_->GetHandle())
        return false;
    return graphMgr_->SetWindow(wnd_->GetHandle(),
                                reinterpret_cast<intptr_t>(static_cast<PlayerWindowHost*>(this)));
}

void CPlayer::Uninitialize() {
    // The order matters: fades use the graph manager, and the manager's release still detaches the
    // graph from the window, so the window goes last.
    waitFades();
    graphMgr_.reset();
    wnd_.reset();
    loop_ = false;
}

int CPlayer::SetMediaFileName(const char* path, double startSeconds, double endSeconds) {
    PLAYER_LOG(LOG_INFO, "\n\n");
    PLAYER_LOG(LOG_INFO, "Play.dll CPlayer::SetMediaFileName start.");
    if (!graphMgr_)
        return 2;
    const MediaInfo media = mediaOfPath(path);
    // Refused before anything is touched, so an unknown file type leaves the current file open.
    // Failures further down come after the old graph has been torn down.
    if (media.kind == MediaKind::Unknown) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CPlayer::GetFileType  failed.");
        PLAYER_LOG(LOG_ERROR, "Play.dll CPlayer::SetMediaFileName in GetFileType() is failed");
        return 2;
    }
    waitFades();
    int result = graphMgr_->SetMediaFileName(path, video_, audio_, config_.get(), media);
    if (result != 0) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CPlayer::SetMediaFileName failed.");
        return result;
    }
    start_ = startSeconds;
    end_ = endSeconds;
    graphMgr_->SetPositions(startSeconds, 0);
    PLAYER_LOG(LOG_INFO, "Play.dll CPlayer::SetMediaFileName Success.");
    return 0;
}

bool CPlayer::IsRunning() { return graphMgr_ && graphMgr_->IsRunning(); }
bool CPlayer::IsPaused() { return graphMgr_ && graphMgr_->IsPaused(); }
bool CPlayer::IsStopped() { return graphMgr_ && graphMgr_->IsStopped(); }

bool CPlayer::SetAudioFormat(PlayerAudioFormat format) {
    if (!graphMgr_)
        return false;
    graphMgr_->SetAudioFormat(format);
    return true;
}

bool CPlayer::GetAudioFormat(PlayerAudioFormat* format) { return graphMgr_ && graphMgr_->GetAudioFormat(format); }

bool CPlayer::GetStreamCount(PlayerStreamList* list) { return graphMgr_ && graphMgr_->GetStreamCount(list); }

int CPlayer::SpecifyRender(const char* deviceName) {
    if (!graphMgr_)
        return 1;
    // The name is only stored, so the device is chosen, and a bad name noticed, at the next
    // SetMediaFileName.
    graphMgr_->SetRenderName(deviceName);
    return 0;
}

// Appends to the text already in out, so the caller must pass a terminated string, empty for a
// fresh list.
int CPlayer::EnumAudioDevices(char* out, int outSize) {
    if (!out || outSize <= 0)
        return 0;
    size_t used = strnlen(out, static_cast<size_t>(outSize));
    if (used >= static_cast<size_t>(outSize))
        return 0;  // no terminator inside the buffer: nothing is added
    for (const AudioDevice& d : audioDevices()) {
        const size_t need = d.friendlyName.size() + 1;  // and ';'
        // With outSize 16 and an empty buffer, a 10-byte name uses 11 bytes; a 4-byte name would
        // then need 17 in all and is passed over, while a later 3-byte one still fits exactly.
        if (used + need + 1 > static_cast<size_t>(outSize))
            continue;  // does not fit with its terminator
        std::memcpy(out + used, d.friendlyName.data(), d.friendlyName.size());
        out[used + d.friendlyName.size()] = ';';
        used += need;
        out[used] = 0;
    }
    return 0;
}

// Deletes the object, so it must have come from new, as in CreatePlayer, and the pointer is dead
// afterwards.
void CPlayer::Release() {
    Stop();
    waitFades();
    Uninitialize();
    delete this;
}

void CPlayer::SetCutMode(bool cut) {
    if (graphMgr_)
        graphMgr_->SetCutMode(cut);
}

// ---- vocal transform

bool CPlayer::IsVocalTransEnable() { return graphMgr_ && graphMgr_->IsVocalTransEnable(); }
void CPlayer::EnableVocalTrans(bool enable) {
    if (graphMgr_)
        graphMgr_->EnableVocalTrans(enable);
}
bool CPlayer::SetVocalTransValue(float value) { return graphMgr_ && graphMgr_->SetVocalTransValue(value); }
float CPlayer::GetVocalTransValue() {
    if (!graphMgr_ || !graphMgr_->HasFile())
        return 0.0f;
    return graphMgr_->GetVocalTransValue();
}

// ---- fades

void CPlayer::SetFadeIOTime(uint16_t seconds) { fadeTime_ = seconds; }
bool CPlayer::IsEnableFadeIO() { return fadeTime_.load() != 0; }

// Fractions are cut off: 2.9 seconds becomes 2 and 0.5 becomes 0. Both values must fit in 16 bits.
// The new time stays in force, so later Play and Pause calls fade with it too.
bool CPlayer::StartFadeIO(float seconds, float floorVolume, int mode) {
    floorVolume_ = static_cast<uint16_t>(floorVolume);
    fadeTime_ = static_cast<uint16_t>(seconds);
    return StartFade(mode);
}

// Can block the caller for the rest of an earlier ramp. That thread is joined before the event is
// replaced and fadeThread_ reassigned, as assigning over a joinable std::thread ends the process.
bool CPlayer::StartFade(int mode) {
    fadeMode_ = mode;
    // An earlier fade finishes its ramp first.
    if (fadeEnd_)
        fadeEnd_->wait();
    if (fadeThread_.joinable())
        fadeThread_.join();
    fadeEnd_ = std::make_unique<plat::Event>(false, true);
    fadeRunning_ = true;  // marked here, so that the delayed fade-in sees it at once
    fadeThread_ = std::thread([this] { fadeThread(); });
    return true;
}

// Mode 0 starts the graph and fades in, mode 1 fades out and pauses, mode 2 lowers the volume to
// the floor, and mode 3 does nothing here. Mode 2 works even with a fade time of 0.
void CPlayer::fadeThread() {
    std::lock_guard<std::recursive_mutex> g(fadeLock_);
    fadeRunning_ = true;
    fadeEnd_->reset();
    const uint32_t step = fadeStepMs();
    const int mode = fadeMode_;
    if (IsEnableFadeIO() || mode == 2 || mode == 3) {
        if (mode == 0) {
            uint16_t v = GetVolume();
            // A fade-out leaves the volume at 0, so the target then comes from the value mode 1
            // saved.
            if (v == 0)
                v = savedVolume_;
            // Silenced before the graph runs, so that the first samples are not heard at full
            // volume.
            SetVolume(0);
            if (graphMgr_ && graphMgr_->Run()) {
                RaiseStatus(STATUS_PLAYING);
                for (uint16_t u = 1; u <= v; ++u) {
                    SetVolume(u);
                    sleepMs(step);
                }
            }
        } else if (mode == 1) {
            const uint16_t v = GetVolume();
            if (v != 0)
                savedVolume_ = v;
            // From volume 3 this sets 2, 1, 0, so the sound has faded out before the graph pauses.
            for (uint16_t i = 1; i <= v; ++i) {
                SetVolume(static_cast<uint16_t>(v - i));
                sleepMs(step);
            }
            if (graphMgr_ && graphMgr_->Pause())
                RaiseStatus(STATUS_PAUSE);
        } else if (mode == 2) {
            // Does not hang: the delayed fade-in gives up once it sees fadeRunning_, which
            // StartFade has already set.
            while (delayedRunning_)
                sleepMs(kFadePollMs);
            // Signed on purpose of the loop's end: with a floor of 0, u must reach -1, and an
            // unsigned counter would wrap instead. A floor above the current volume changes
            // nothing.
            const int v = GetVolume();
            const int floor = floorVolume_;
            if (floor <= v)
                for (int u = v; u >= floor; --u) {
                    SetVolume(static_cast<uint16_t>(u));
                    sleepMs(step);
                }
        }
    }
    fadeEnd_->set();
    // Cleared last, so that when waitFades sees it the thread has nothing left to do but return.
    fadeRunning_ = false;
}

// If a delayed fade-in is already under way, no second one starts and its wait is not extended.
bool CPlayer::StartDelayedFadeIn() {
    fadeMode_ = 3;
    if (!delayedRunning_) {
        if (delayedThread_.joinable())
            delayedThread_.join();
        delayedRunning_ = true;
        delayedThread_ = std::thread([this] { delayedFadeThread(); });
    }
    return true;
}

void CPlayer::delayedFadeThread() {
    std::lock_guard<std::recursive_mutex> g(delayedLock_);
    delayedRunning_ = true;
    // Sleeps in short slices so that a fade starting meanwhile cancels this one soon. The count
    // has one slice extra: a wait of 1000 with a poll of 50 would give 21.
    for (uint32_t i = 0; i < delayedWaitMs_ / kFadePollMs + 1; ++i) {
        sleepMs(kFadePollMs);
        if (fadeRunning_) {
            delayedRunning_ = false;
            return;
        }
    }
    const uint32_t step = fadeStepMs();
    // Read after the wait, so a fade that began and ended between two polls is still noticed by
    // the mode it left.
    const int mode = fadeMode_;
    const uint16_t v = GetVolume();
    if (mode == 3)
        for (uint16_t u = v; u <= delayedTarget_ && !fadeRunning_; ++u) {
            SetVolume(u);
            sleepMs(step);
        }
    // The owner's fade time stays as the owner set it.
    delayedRunning_ = false;
}

}  // namespace player

extern "C" {

__attribute__((visibility("default"))) bool PlayerDllInit() { return true; }

__attribute__((visibility("default"))) void PlayerDllUnInit() {}

// Gives null when the object cannot be allocated. The caller owns the player, must call Initialize
// before opening a file, and disposes of it with Release.
__attribute__((visibility("default"))) player::IPlayer* CreatePlayer() {
    return new (std::nothrow) player::CPlayer;
}
}
