// The player object behind IPlayer: its graph manager and window, the loop
// flag, the end time, and the fade threads that ramp the volume.
//
// Thread contract: the owner calls the slots from one thread; the fade
// thread and the delayed fade-in thread call the volume and transport slots
// while the owner may call too, each holding its own lock for its whole run;
// Initialize, Uninitialize, SetMediaFileName and Release wait until neither
// runs, so no fade works on a graph being replaced.
#pragma once

#include "Config.h"
#include "GraphMgr.h"
#include "PlayerWnd.h"
#include "platform/Sync.h"
#include "player/IPlayer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace player {

// The pauses of the fades, injectable for tests.
class PlayerClock {
public:
    virtual void sleepMs(uint32_t ms) = 0;

protected:
    ~PlayerClock() = default;
};
// Null: real sleeps.
void setPlayerClock(PlayerClock* clock);

constexpr uint32_t kDelayedFadeWaitMs = 1000;
constexpr uint32_t kFadePollMs = 10;
constexpr uint16_t kDelayedFadeTarget = 100;
constexpr uint16_t kFullVolume = 100;

class CPlayer final : public IPlayer, private PlayerWindowHost {
public:
    CPlayer();

    // IMineMediaControl
    bool Play() override;
    bool Pause() override;
    bool Stop() override;
    void SetVolume(uint16_t volume) override;
    uint16_t GetVolume() override;
    void SetMute(bool mute) override;
    bool IsMultStream() override;
    bool SetCurPos(double seconds) override;
    double GetCurPos() override;
    double GetDuration() override;
    bool SelectFirstTrack() override;
    bool SelectSecondTrack() override;
    bool SelectDefaultTrack() override;
    void GetVideoSize(int* width, int* height) override;
    void SetLoop(bool loop) override;
    bool IsLoop() override;
    bool SelectStream(uint16_t index) override;

    // IPlayer
    bool Initialize(PlayerSampleCallback audio, PlayerStatusCallback status, PlayerSampleCallback video) override;
    void Uninitialize() override;
    int SetMediaFileName(const char* path, double startSeconds, double endSeconds) override;
    bool IsRunning() override;
    bool IsPaused() override;
    bool IsStopped() override;
    bool SetAudioFormat(PlayerAudioFormat format) override;
    bool GetAudioFormat(PlayerAudioFormat* format) override;
    bool GetStreamCount(PlayerStreamList* list) override;
    int SpecifyRender(const char* deviceName) override;
    int EnumAudioDevices(char* out, int outSize) override;
    void SetFadeIOTime(uint16_t seconds) override;
    bool IsEnableFadeIO() override;
    bool StartFadeIO(float seconds, float floorVolume, int mode) override;
    bool StartDelayedFadeIn() override;
    bool IsVocalTransEnable() override;
    void EnableVocalTrans(bool enable) override;
    bool SetVocalTransValue(float value) override;
    float GetVocalTransValue() override;
    void Release() override;
    void SetCutMode(bool cut) override;

    virtual ~CPlayer();

    // For the window and the tests.
    bool EndPlay() override;
    int GetGraphEvent() override;
    bool StartFade(int mode);
    CPlayerWnd* window() { return wnd_.get(); }
    CGraphMgr* graphManager() { return graphMgr_.get(); }
    bool fadeRunning() const { return fadeRunning_.load(); }
    bool delayedFadeRunning() const { return delayedRunning_.load(); }
    // Waits until neither fade thread runs.
    void waitFades();

private:
    void RaiseStatus(int status) override;
    void fadeThread();
    void delayedFadeThread();
    void sleepMs(uint32_t ms);
    uint32_t fadeStepMs() const { return static_cast<uint32_t>(fadeTime_.load()) * 1000 / 100; }

    std::unique_ptr<CGraphMgr> graphMgr_;
    std::unique_ptr<CPlayerWnd> wnd_;
    bool loop_ = false;
    std::atomic<uint16_t> fadeTime_{0};
    double start_ = 0;
    double end_ = 0;
    PlayerSampleCallback video_;
    PlayerSampleCallback audio_;
    PlayerStatusCallback status_;
    std::unique_ptr<plat::Event> fadeEnd_;
    std::thread fadeThread_;
    std::atomic<int> fadeMode_{1};
    std::atomic<uint16_t> savedVolume_{0};
    std::atomic<uint16_t> floorVolume_{0};
    std::atomic<bool> ending_{false};
    std::recursive_mutex fadeLock_;
    std::recursive_mutex delayedLock_;
    std::atomic<bool> fadeRunning_{false};
    std::atomic<bool> delayedRunning_{false};
    std::thread delayedThread_;
    std::unique_ptr<CConfigMgr> config_;
    const uint32_t delayedWaitMs_ = kDelayedFadeWaitMs;
    const uint16_t delayedTarget_ = kDelayedFadeTarget;
};

}  // namespace player
