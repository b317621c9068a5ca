// The virtual-camera link loaded by name: not available without a
// configured WAV file; with one, its sound in blocks until stopped.
#include "platform/Library.h"
#include "platform/audio/WavFile.h"
#include "platform/audio/tests/AudioTestFiles.h"
#include "vcamlink/IVcamlinkComm.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Collects the delivered bytes. The callback runs on the link's thread, so the test reads got and
// blocks only while holding m.
struct Sink final : IVCAudioSampleCB {
    std::mutex m;
    std::condition_variable cv;
    std::vector<uint8_t> got;
    int blocks = 0;
    void OnAudioSample(const void* data, int bytes, int, int) override {
        std::lock_guard<std::mutex> g(m);
        const auto* b = static_cast<const uint8_t*>(data);
        got.insert(got.end(), b, b + bytes);
        ++blocks;
        cv.notify_all();
    }
};

IVcamlinkComm* make(plat::Library& lib) {
    // EXPECT rather than ASSERT, because ASSERT needs a void function; the caller checks the null
    // result instead.
    EXPECT_TRUE(lib.open("Vcamlink")) << lib.error();
    auto create = lib.function<CreateVcamlinkCommObjectFn>("CreateVcamlinkCommObject");
    return create ? create() : nullptr;
}

TEST(Vcamlink, WithoutAWavFileTheCameraIsNotAvailable) {
    ::unsetenv(kVcamlinkWavSetting);
    plat::Library lib;
    IVcamlinkComm* link = make(lib);
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->IsReady());
    EXPECT_EQ(link->Run(), -1);
    Sink sink;
    // Run failed, so running_ is still false and even a valid format is refused.
    EXPECT_EQ(link->Start(44100, 2, 16, 8192, &sink), -1);
    link->Release();
}

TEST(Vcamlink, TheWavFileComesInBlocks) {
    audiotest::TempDir dir;
    const std::string wav = dir.file("cam.wav");
    // Three blocks long, so the fourth delivered block must be the first one again.
    std::vector<uint8_t> pcm(8192 * 3);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<uint8_t>(i * 7);
    {
        plat::audio::WavWriter w;
        ASSERT_TRUE(w.open(wav, plat::audio::PcmFormat{}, nullptr));
        ASSERT_TRUE(w.write(pcm.data(), pcm.size()));
        ASSERT_TRUE(w.close());
    }
    ::setenv(kVcamlinkWavSetting, wav.c_str(), 1);
    ::setenv("LUMENO_AUDIO_PACE", "free", 1);
    // The link reads the WAV setting in its constructor, so the environment has to be set before
    // make. The library is declared before the link's use because it must stay loaded until
    // Release.
    plat::Library lib;
    IVcamlinkComm* link = make(lib);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->IsReady());
    EXPECT_FALSE(link->IsRunning());
    Sink sink;
    EXPECT_EQ(link->Start(44100, 2, 16, 8192, &sink), -1) << "not running yet";
    ASSERT_EQ(link->Run(), 0);
    EXPECT_TRUE(link->IsRunning());
    EXPECT_EQ(link->Start(48000, 2, 16, 8192, &sink), -1) << "the camera gives 44100 Hz";
    ASSERT_EQ(link->Start(44100, 2, 16, 8192, &sink), 0);
    {
        std::unique_lock<std::mutex> g(sink.m);
        // Four blocks are 32768 bytes, the file's 24576 plus 8192 of the second round. The
        // predicate also covers blocks that came before the wait began.
        ASSERT_TRUE(sink.cv.wait_for(g, std::chrono::seconds(5), [&] { return sink.blocks >= 4; }));
    }
    // Called with sink.m released: Stop joins the delivering thread, which may itself be waiting
    // for that mutex inside the callback.
    link->Stop();
    std::lock_guard<std::mutex> g(sink.m);
    ASSERT_GE(sink.got.size(), pcm.size() + 8192);
    EXPECT_EQ(std::memcmp(sink.got.data(), pcm.data(), pcm.size()), 0);
    EXPECT_EQ(std::memcmp(sink.got.data() + pcm.size(), pcm.data(), 8192), 0) << "looped";
    link->Release();
}

}  // namespace
