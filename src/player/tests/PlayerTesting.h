// What the player's tests share: a temporary folder, songs made by the
// test-song writer, FFmpeg's own decode of a file for comparison, the WAV the
// file device wrote, a message pump for the window thread, and one fake of
// the sound layer (devices named as a test wants, streams of the null device).
#pragma once

#include "VskWriter.h"
#include "platform/ThreadMessage.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/WavFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace player::testing {

struct TempDir {
    std::string path;
    TempDir() {
        char t[] = "/tmp/lumeno_playerXXXXXX";
        path = ::mkdtemp(t);
    }
    ~TempDir() { std::system(("rm -rf " + path).c_str()); }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// A song of tones: one stream per frequency, with the languages given.
inline std::string makeSong(const TempDir& dir, const std::string& name, mkvsk::Form form, double seconds,
                            std::vector<double> tones = {440.0}, std::vector<std::string> languages = {}) {
    mkvsk::SongSpec spec;
    spec.seconds = seconds;
    spec.form = form;
    for (size_t i = 0; i < tones.size(); ++i) {
        mkvsk::StreamSource s;
        s.toneHz = tones[i];
        if (i < languages.size())
            s.language = languages[i];
        spec.streams.push_back(s);
    }
    std::string error;
    std::vector<uint8_t> asf = mkvsk::makeAsf(spec, &error);
    EXPECT_FALSE(asf.empty()) << error;
    const std::string path = dir.file(name);
    EXPECT_TRUE(mkvsk::writeFile(path, mkvsk::wrap(asf, spec), &error)) << error;
    return path;
}

// FFmpeg's command's decode of audio stream `index`, as 44100 Hz stereo 16-bit.
inline std::vector<int16_t> referencePcm(const std::string& file, int index = 0) {
    std::string cmd = "ffmpeg -v error -i '" + file + "' -map 0:a:" + std::to_string(index) +
                      " -f s16le -ac 2 -ar 44100 - 2>/dev/null";
    std::vector<int16_t> out;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        int16_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 2, 4096, p)) > 0)
            out.insert(out.end(), buf, buf + n);
        ::pclose(p);
    }
    return out;
}

// The samples of a WAV file the file device wrote.
inline std::vector<int16_t> wavSamples(const std::string& path, plat::audio::PcmFormat* format = nullptr) {
    std::vector<int16_t> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    plat::audio::WavInfo info;
    std::string why;
    if (!plat::audio::parseWavHeader(bytes.data(), bytes.size(), bytes.size(), &info, &why))
        return out;
    if (format)
        *format = info.format;
    out.resize(static_cast<size_t>(info.dataBytes) / 2);
    std::memcpy(out.data(), bytes.data() + info.dataOffset, out.size() * 2);
    return out;
}

// The played samples hold the reference at their start (within `tolerance`
// units) and silence after it.
inline void expectPlayed(const std::vector<int16_t>& played, const std::vector<int16_t>& reference,
                         const char* what, int tolerance = 1) {
    ASSERT_FALSE(reference.empty()) << what;
    ASSERT_GE(played.size(), reference.size()) << what;
    int worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < reference.size(); ++i)
        if (std::abs(played[i] - reference[i]) > worst) {
            worst = std::abs(played[i] - reference[i]);
            at = i;
        }
    EXPECT_LE(worst, tolerance) << what << " first differs most at sample " << at;
    for (size_t i = reference.size(); i < played.size(); ++i)
        ASSERT_EQ(played[i], 0) << what << " at " << i;
}

// As expectPlayed, for a song whose file was still being written: where the
// data came later than the pin's next buffer, the pin sent silence (a buffer,
// or a buffer's tail, of zeros) and went on where it was. Runs of at least
// `kGapSamples` zeros that the reference does not hold are passed over; every
// other sample must follow the reference in order, nothing lost or repeated.
inline void expectPlayedAcrossGaps(const std::vector<int16_t>& played, const std::vector<int16_t>& reference,
                                   const char* what, int tolerance = 1) {
    constexpr size_t kGapSamples = 64;
    ASSERT_FALSE(reference.empty()) << what;
    size_t i = 0, j = 0, gaps = 0;
    while (j < reference.size() && i < played.size()) {
        if (std::abs(played[i] - reference[j]) <= tolerance) {
            ++i;
            ++j;
            continue;
        }
        size_t run = 0;
        while (i + run < played.size() && played[i + run] == 0)
            ++run;
        ASSERT_GE(run, kGapSamples) << what << " differs at sample " << i << " (reference sample " << j << ")";
        i += run;
        ++gaps;
    }
    EXPECT_EQ(j, reference.size()) << what << " ended at reference sample " << j << " after " << gaps << " gaps";
    for (; i < played.size(); ++i)
        ASSERT_EQ(played[i], 0) << what << " at " << i;
}

// Hands the calling thread's messages to their windows until `done` holds.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        plat::ThreadMessage m;
        if (plat::getThreadMessage(&m, 10))
            plat::dispatchMessage(m);
    }
    return true;
}

// Playback devices named as the test wants; each opens a null stream (or
// the file device, when a file is given) and remembers which name was asked.
class FakeAudio final : public plat::audio::AudioSystem {
public:
    FakeAudio(std::vector<std::string> names, std::string outFile = std::string())
        : names_(std::move(names)),
          inner_(outFile.empty() ? plat::audio::makeNullSystem(plat::audio::freePace())
                                 : plat::audio::makeFileSystem("", outFile, plat::audio::freePace())) {}
    std::vector<plat::audio::DeviceInfo> devices(plat::audio::Direction d) override {
        std::vector<plat::audio::DeviceInfo> out;
        if (d == plat::audio::Direction::Playback)
            for (const std::string& n : names_)
                out.push_back({n, "test device"});
        return out;
    }
    std::unique_ptr<plat::audio::PcmStream> open(plat::audio::Direction d, const char* name,
                                                 const plat::audio::PcmFormat& format, int blockFrames,
                                                 std::string* error) override {
        {
            std::lock_guard<std::mutex> g(m_);
            opened_.push_back(name ? name : "");
        }
        if (refuseOpen) {
            if (error)
                *error = "device refused by the test";
            return nullptr;
        }
        return inner_->open(d, name, format, blockFrames, error);
    }
    // Every open fails, as a device gone or held by another program does.
    std::atomic<bool> refuseOpen{false};

    std::vector<std::string> opened() {
        std::lock_guard<std::mutex> g(m_);
        return opened_;
    }

private:
    std::vector<std::string> names_;
    std::unique_ptr<plat::audio::AudioSystem> inner_;
    std::mutex m_;
    std::vector<std::string> opened_;
};

}  // namespace player::testing
