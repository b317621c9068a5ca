// Stand-ins for the sound module's parts, shared by its tests and
// benchmarks: a sound card host the caller drives (its thread stands for
// the capture thread), a player part with a real music ring, a grade part
// with a record the caller sets, and a clock the caller moves.
#pragma once

#include "Parts.h"
#include "RingBuffer.h"
#include "SoundClock.h"
#include "SoundProcess.h"
#include "soundport/IVSTHost.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace soundtest {

// One captured block: `frames` stereo frames whose left and right samples
// are the given values.
inline std::vector<uint8_t> block(int frames, int16_t left, int16_t right = 0) {
    std::vector<uint8_t> b(static_cast<size_t>(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        std::memcpy(&b[static_cast<size_t>(i) * 4], &left, 2);
        std::memcpy(&b[static_cast<size_t>(i) * 4 + 2], &right, 2);
    }
    return b;
}

// A host whose capture the test feeds by calling the recorder itself.
class FakeHost final : public IVSTHost {
public:
    bool openResult = true, startResult = true, outputResult = true;
    std::atomic<IRecorder*> recorder{nullptr};
    std::atomic<int> monitoredFrames{0};
    std::atomic<int> released{0};
    float blockSeconds = 0;
    int rate = 0;
    std::string openedInput, openedOutput;
    int outputLeadMs = 0;

    bool Init(float seconds, int, int samplesPerSecond, int, int) override {
        blockSeconds = seconds;
        rate = samplesPerSecond;
        return true;
    }
    void Uninit() override {}
    void Release() override { ++released; }
    void WriteOutputData(const void*, int frames) override { monitoredFrames += frames; }
    int GetOutputDeviceList(DeviceNames** out) override { return list(outputs, out); }
    int GetInputDeviceList(DeviceNames** out) override { return list(names, out); }
    bool OpenInput(const char* name, IRecorder* r) override {
        openedInput = name ? name : "";
        recorder = r;
        return openResult;
    }
    bool OpenOutput(const char* name) override {
        openedOutput = name ? name : "";
        return outputResult;
    }
    bool StartInput() override { return startResult; }
    bool StartOutput(int leadMs) override {
        outputLeadMs = leadMs;
        return outputResult;
    }
    void StopInput() override {}
    void StopOutput() override {}
    void CloseInput() override { recorder = nullptr; }
    void CloseOutput() override {}

    std::vector<std::string> names{"Mic A", "Mic B"};  // the capture devices
    std::vector<std::string> outputs{"Speakers", "Headset"};

private:
    int list(std::vector<std::string>& devices, DeviceNames** out) {
        if (!out)
            return -1;
        pointers_.clear();
        for (std::string& n : devices)
            pointers_.push_back(n.data());
        view_.names = pointers_.data();
        view_.count = static_cast<int32_t>(pointers_.size());
        *out = &view_;
        return 0;
    }
    std::vector<char*> pointers_;
    DeviceNames view_{};
};

// A song player and an MV player as far as the pipeline sees them: the
// position, the play window and a music ring the test fills.
class ScriptedPlayer final : public sonmod::PlayerPart {
public:
    std::atomic<bool> playing{false};
    std::atomic<double> positionS{0.0};
    std::atomic<double> startS{0.0};
    std::atomic<bool> mvPlayer{true};
    std::atomic<int> ducks{0}, fadeIns{0};
    sonmod::CMusicRingBuffer ring;

    IPartPlayerBase* base() override { return nullptr; }
    IPartPlayerAdv* adv() override { return nullptr; }
    int Init(const sonmod::WaveFormatEx&) override { return 0; }
    void Uninit() override {}
    bool SetOutputDevice(const char* name) override {
        device = name ? name : "";
        return true;
    }
    int StopSong() override { return 0; }
    double GetActivePos() override { return positionS.load(); }
    bool IsInAlignWindow() override {
        return !(playing.load() && positionS.load() - startS.load() > sonmod::soundConfig().musicAlignBeginS);
    }
    bool ReadMusic(int bytes, void* out, int timeMs) override {
        std::memset(out, 0, static_cast<size_t>(bytes));
        return playing.load() && timeMs >= 0 && ring.AlignedRead(out, bytes, timeMs);
    }
    int GetMusicBufferedBytes() override { return static_cast<int>(ring.usedBytes()); }
    bool HasMusicRing() override { return true; }
    bool SongPlaying() override { return playing.load(); }
    double SongStartTime() override { return startS.load(); }
    bool HasMVPlayer() override { return mvPlayer.load(); }
    bool DuckMusic() override {
        ++ducks;
        return true;
    }
    void StartDelayedFadeIn() override { ++fadeIns; }
    void OnPlayerMessage(sonmod::ThreadMsg&) override {}
    void StartVcMusic() override {
        ring.reset();
        feed.reset();
    }
    bool WriteVcMusic(const void* data, int bytes) override { return feed.write(ring, data, bytes); }
    bool ReadVcMusic(int bytes, void* out) override { return feed.read(ring, out, bytes); }

    std::string device;
    sonmod::CStreamFeed feed;
};

// A grade part whose current record the test sets.
class FakeGrade final : public sonmod::GradePart {
public:
    std::atomic<bool> loaded{true};
    std::atomic<unsigned> bufferLength{0};
    std::mutex m;
    P2PGradeWords words{};
    std::vector<int> gradedAt, timerAt;

    IPartGrade* face() override { return nullptr; }
    int Init(IAvGradeListener*, const char*) override { return 0; }
    void Uninit() override {}
    void SetGradeBufferLength(unsigned samples) override { bufferLength = samples; }
    bool SongLoaded() override { return loaded.load(); }
    void GradeFrame(int timeMs, const void*, int) override {
        std::lock_guard<std::mutex> g(m);
        gradedAt.push_back(timeMs);
        words.gradedTimeMs = timeMs;
    }
    void TimerUpdate(unsigned timeMs) override {
        std::lock_guard<std::mutex> g(m);
        timerAt.push_back(static_cast<int>(timeMs));
        words.gradedTimeMs = static_cast<int>(timeMs);
    }
    void CopyGradeRecord(P2PDataStruct* record) override {
        std::lock_guard<std::mutex> g(m);
        record->grade = words;
    }
    const float* ReportTotal() override {
        ++totals;
        return total;
    }
    std::atomic<int> totals{0};
    float total[6] = {};
};

// A clock that moves only when the module sleeps on it, and stops at a
// limit the test sets (a sleep past the limit waits for the test).
class StepClock final : public sonmod::SoundClock {
public:
    uint32_t tickMs() override { return now_.load(); }
    void sleepMs(uint32_t ms) override {
        std::unique_lock<std::mutex> g(m_);
        if (now_.load() + ms > limit_) {
            blocked_ = true;
            cv_.notify_all();
            cv_.wait(g, [&] { return now_.load() + ms <= limit_; });
            blocked_ = false;
        }
        now_ += ms;
    }
    uint64_t fileTimeNow() override { return sonmod::kFileTimeUnixEpoch + uint64_t(now_.load()) * 10000; }
    int64_t counterUs() override { return int64_t(now_.load()) * 1000; }
    // Lets the clock run to `limit` and waits until the module sleeps there.
    bool runTo(uint32_t limit, int ms = 5000) {
        std::unique_lock<std::mutex> g(m_);
        limit_ = limit;
        cv_.notify_all();
        return cv_.wait_for(g, std::chrono::milliseconds(ms), [&] { return blocked_ && now_.load() == limit_; });
    }
    void release() {
        std::lock_guard<std::mutex> g(m_);
        limit_ = UINT32_MAX / 2;
        cv_.notify_all();
    }
    uint32_t now() const { return now_.load(); }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::atomic<uint32_t> now_{1000};
    uint32_t limit_ = 1000;
    bool blocked_ = false;
};

}  // namespace soundtest
