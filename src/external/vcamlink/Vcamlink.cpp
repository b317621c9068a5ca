/*
 * Plays a configured WAV file in a loop as the camera's sound, in blocks on a thread of its own.
 * The constructor loads the sample data into memory, and an empty buffer is what makes the link
 * not ready. Run must succeed before Start, and Start hands the callback to the delivering thread.
 * Stop sets an atomic flag, wakes the pace and joins that thread.
 */
#include "vcamlink/IVcamlinkComm.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/WavFile.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100, kChannels = 2, kBits = 16;

class Vcamlink final : public IVcamlinkComm {
public:
    Vcamlink() {
        const char* wav = std::getenv(kVcamlinkWavSetting);
        if (!wav || !*wav)
            return;
        std::ifstream in(wav, std::ios::binary);
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
        plat::audio::WavInfo info;
        // Samples are delivered as they are, with no conversion, so a file of another format
        // leaves pcm_ empty.
        if (!plat::audio::parseWavHeader(file.data(), file.size(), file.size(), &info, nullptr) ||
            info.format.rate != kRate || info.format.channels != kChannels || info.format.bits != kBits ||
            info.dataBytes == 0)
            return;
        pcm_.assign(file.begin() + static_cast<long>(info.dataOffset),
                    file.begin() + static_cast<long>(info.dataOffset + info.dataBytes));
    }
    ~Vcamlink() { Stop(); }

    bool IsReady() override { return !pcm_.empty(); }
    bool IsRunning() override { return running_; }
    int Run() override {
        if (pcm_.empty())
            return -1;
        running_ = true;
        return 0;
    }
    int Start(int sampleRate, int channels, int bitsPerSample, int blockBytes, IVCAudioSampleCB* cb) override {
        // Ends a running delivery first, so that pace_ is not replaced while its thread still uses
        // it; a refused Start therefore also stops the old delivery.
        Stop();
        if (!running_ || !cb || sampleRate != kRate || channels != kChannels || bitsPerSample != kBits ||
            blockBytes <= 0 || blockBytes % (kChannels * kBits / 8) != 0)
            return -1;
        pace_ = plat::audio::AudioSettings::fromEnvironment().pace;
        if (!pace_)
            pace_ = plat::audio::realTimePace();
        stop_.store(false);
        thread_ = std::thread([this, cb, blockBytes] { deliver(cb, blockBytes); });
        return 0;
    }
    void Stop() override {
        stop_.store(true);
        if (pace_)
            pace_->wake();
        if (thread_.joinable())
            thread_.join();
    }
    void Release() override { delete this; }

private:
    void deliver(IVCAudioSampleCB* cb, int blockBytes) {
        std::vector<uint8_t> block(static_cast<size_t>(blockBytes));
        // 8192 bytes at 176400 bytes a second give 46439 µs; the 64-bit product keeps 8192 ×
        // 1000000 from overflowing.
        const int64_t blockUs = static_cast<int64_t>(blockBytes) * 1000000 / (kRate * kChannels * kBits / 8);
        int64_t due = pace_->nowUs();
        size_t at = 0;
        while (!stop_.load()) {
            // Counted from the last due time, not from now, so one late block does not push back
            // the ones after it.
            due += blockUs;
            if (!pace_->waitUntil(due, stop_))
                break;
            for (uint8_t& b : block) {
                b = pcm_[at];
                // The size is not zero here: Start needs running_, which Run sets only when pcm_
                // holds data.
                at = (at + 1) % pcm_.size();
            }
            cb->OnAudioSample(block.data(), blockBytes, 0, 0);
        }
    }

    std::vector<uint8_t> pcm_;
    bool running_ = false;
    std::shared_ptr<plat::audio::Pace> pace_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IVcamlinkComm* CreateVcamlinkCommObject() {
    return new (std::nothrow) Vcamlink();
}
