/*
 * Drives the microphone effect graph end to end on WAV files in a temporary folder, with a sink
 * that records the buffers before and after the effects. Most graph tests follow the order the
 * interface needs: Init, BuildGraph, effect settings, Run, wait for enough samples, Stop, then
 * inspect. The streaming thread fills the sink, so the tests wait on its condition variable and
 * read the recordings under its lock. The expected results are sample energy, measured pitch
 * shift, bytes in the output file and printed debug lines; one last test loads the built library
 * by name.
 */
#include "DemoSong.h"
#include "MicEffect.h"
#include "ShiftMeasure.h"
#include "platform/DebugOutput.h"
#include "platform/Library.h"
#include "platform/audio/FixtureMixer.h"
#include "platform/audio/WavFile.h"

#include "platform/audio/tests/AudioTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

using audiotest::readFile;
using audiotest::TempDir;

using micfx::CMicEffectDshow;
using plat::audio::PcmFormat;

// Keeps every buffer before and after the effects.
struct Sink : IMicEffectSink {
    // Guards the vectors below: the streaming thread appends to them while the test thread waits
    // or reads.
    std::mutex m;
    std::condition_variable cv;
    std::vector<int16_t> before, after;
    std::vector<int> sizes;
    void OnOriginalData(const uint8_t* data, int32_t bytes) override {
        std::lock_guard<std::mutex> g(m);
        const auto* s = reinterpret_cast<const int16_t*>(data);
        // The byte count is halved because samples are 16 bits wide; left and right stay
        // interleaved.
        before.insert(before.end(), s, s + bytes / 2);
        sizes.push_back(bytes);
    }
    void OnEffectData(const uint8_t* data, int32_t bytes) override {
        std::lock_guard<std::mutex> g(m);
        const auto* s = reinterpret_cast<const int16_t*>(data);
        after.insert(after.end(), s, s + bytes / 2);
        cv.notify_all();
    }
    // Counts interleaved samples, not frames, so 44100 means half a second of 44.1 kHz stereo. A
    // graph that stalls makes this false after ten seconds instead of hanging the test.
    bool awaitSamples(size_t n) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::seconds(10), [&] { return after.size() >= n; });
    }
};

// Sum of squares over the samples from `from` up to `to`. A range past the end of the recording
// adds nothing, so callers wait for enough samples first.
double energy(const std::vector<int16_t>& s, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to && i < s.size(); ++i)
        e += static_cast<double>(s[i]) * s[i];
    return e;
}

// A stereo 16-bit WAV: a 50 ms burst of a 1 kHz tone, then silence, 1 s in all.
void writeBurst(const std::string& path) {
    plat::audio::WavWriter w;
    ASSERT_TRUE(w.open(path, PcmFormat{}, nullptr));
    std::vector<int16_t> pcm(44100 * 2, 0);
    // 2205 frames at 44100 Hz are 50 ms. Both channels get the same value, and the rest of the
    // vector stays zero.
    for (int i = 0; i < 2205; ++i)
        pcm[static_cast<size_t>(i) * 2] = pcm[static_cast<size_t>(i) * 2 + 1] =
            static_cast<int16_t>(16000 * std::sin(2 * M_PI * 1000 * i / 44100.0));
    ASSERT_TRUE(w.write(pcm.data(), pcm.size() * 2));
    ASSERT_TRUE(w.close());
}

// `filterFolder`: where the vocal transform's file is looked for (the
// program's folder, where the build puts it, when empty).
std::unique_ptr<CMicEffectDshow> make(const TempDir& dir, CMicEffectDshow::MixerOpener mixer = nullptr,
                                      const std::string& filterFolder = std::string()) {
    return std::make_unique<CMicEffectDshow>(
        plat::audio::makeFileSystem(dir.file("in.wav"), dir.file("out.wav"), plat::audio::realTimePace(50)),
        std::move(mixer), filterFolder);
}

TEST(MicfxTest, BuffersOf20MsAt44100StereoAre3528Bytes) {
    TempDir dir;
    auto fx = make(dir);
    Sink sink;
    // A null sink is refused, and the same object can still be initialised properly afterwards.
    EXPECT_EQ(fx->Init(4, 20, 2, 44100, 16, nullptr), -1);
    EXPECT_EQ(fx->Init(4, 20, 2, 44100, 16, &sink), 0);
    // 20 ms at 44100 Hz are 882 frames, and each stereo 16-bit frame takes 4 bytes: 882 * 4 =
    // 3528.
    EXPECT_EQ(fx->bytesPerBuffer(), 3528);
}

TEST(MicfxTest, ReverbSlidersMapOntoDecibelsAndMilliseconds) {
    TempDir dir;
    writeBurst(dir.file("in.wav"));
    auto fx = make(dir, nullptr, dir.path);  // no vocal transform there
    Sink sink;
    ASSERT_EQ(fx->Init(4, 20, 2, 44100, 16, &sink), 0);
    EXPECT_FALSE(fx->SetReverbMix(0.5f));  // no graph yet: stored, not applied
    // A device name that matches nothing does not fail the build, nor does the absent vocal
    // filter.
    ASSERT_EQ(fx->BuildGraph("no such device", ""), 0);
    EXPECT_TRUE(fx->SetReverbMix(0.5f));
    // Position 0 to 1 covers -48 to 0 dB, so 0.5 lands on -24.
    EXPECT_FLOAT_EQ(fx->reverbParams().mixDb, -24.0f);
    EXPECT_FLOAT_EQ(fx->GetReverbMix(), 0.5f);
    // Positions outside 0 to 1 are accepted and clamped: 2.0 counts as 1 and gives 100 + 2000 =
    // 2100 ms, while -1.0 below counts as 0 and gives 100 ms.
    EXPECT_TRUE(fx->SetReverbTime(2.0f));
    EXPECT_FLOAT_EQ(fx->reverbParams().timeMs, 2100.0f);
    EXPECT_FLOAT_EQ(fx->GetReverbTime(), 1.0f);
    EXPECT_TRUE(fx->SetReverbTime(-1.0f));
    EXPECT_FLOAT_EQ(fx->reverbParams().timeMs, 100.0f);
    fx->EnableReverb(false);
    EXPECT_FALSE(fx->IsReverbOn());
    EXPECT_FLOAT_EQ(fx->GetReverbMix(), 0.5f);  // off keeps the mix
    fx->EnableReverb(true);
    EXPECT_TRUE(fx->IsReverbOn());
    // Switching the reverb on again brings back the mix that was set before it went off.
    EXPECT_FLOAT_EQ(fx->reverbParams().mixDb, -24.0f);
    // Without the vocal transform's file its controls reach nothing.
    fx->EnableVocalEffect(true);
    // The switch stays off when there is no filter to act on, and the refused value leaves the
    // initial 1.0 in place.
    EXPECT_FALSE(fx->IsVocalEffectOn());
    EXPECT_FALSE(fx->SetVocalEffectValue(2.0f));
    EXPECT_FLOAT_EQ(fx->GetVocalEffectValue(), 1.0f);
}

TEST(MicfxTest, RunOnlyFromStoppedWithAGraph) {
    TempDir dir;
    writeBurst(dir.file("in.wav"));
    auto fx = make(dir);
    Sink sink;
    ASSERT_EQ(fx->Init(4, 20, 2, 44100, 16, &sink), 0);
    EXPECT_EQ(fx->Run(), -1);  // no graph
    ASSERT_EQ(fx->BuildGraph(nullptr, nullptr), 0);
    EXPECT_EQ(fx->Run(), 0);
    // A second Run while the graph is streaming is refused.
    EXPECT_EQ(fx->Run(), -1);
    fx->Stop();
    // Stop keeps the graph, so it can run again without another BuildGraph; after Uninit below it
    // cannot.
    EXPECT_EQ(fx->Run(), 0);
    fx->Pause();
    fx->Stop();  // stopped already: nothing
    fx->Uninit();
    EXPECT_EQ(fx->Run(), -1);
}

TEST(MicfxTest, NoCaptureDeviceIsAFailedEnumeration) {
    TempDir dir;
    // The empty input path leaves the system without a capture device, while the output file still
    // counts as a playback device.
    auto fx =
        std::make_unique<CMicEffectDshow>(plat::audio::makeFileSystem("", dir.file("out.wav"), nullptr), nullptr);
    DeviceNames* names = nullptr;
    EXPECT_EQ(fx->EnumInputDevice(&names), -1);
    EXPECT_EQ(fx->EnumOutputDevice(nullptr), -1);
    ASSERT_EQ(fx->EnumOutputDevice(&names), 0);
    ASSERT_EQ(names->count, 1);
    EXPECT_STREQ(names->names[0], "WAV file out");
    Sink sink;
    ASSERT_EQ(fx->Init(4, 20, 2, 44100, 16, &sink), 0);
    // With nothing to capture from, the build itself fails with a negative code, although Init
    // succeeded.
    EXPECT_LT(fx->BuildGraph(nullptr, nullptr), 0);
}

TEST(MicfxTest, TheReverbLeavesATailAfterABurstAndTheOutputIsWhatTheSinkSaw) {
    TempDir dir;
    writeBurst(dir.file("in.wav"));
    auto fx = make(dir);
    Sink sink;
    ASSERT_EQ(fx->Init(4, 20, 2, 44100, 16, &sink), 0);
    ASSERT_EQ(fx->BuildGraph(nullptr, nullptr), 0);
    // Rendering and reverb both start switched off, so this test has to turn on each of them.
    ASSERT_TRUE(fx->EnableRender(true));
    fx->EnableReverb(true);
    ASSERT_TRUE(fx->SetReverbMix(1.0f));   // 0 dB
    ASSERT_TRUE(fx->SetReverbTime(1.0f));  // 2100 ms
    ASSERT_EQ(fx->Run(), 0);
    ASSERT_TRUE(sink.awaitSamples(44100));  // half a second, stereo
    fx->Stop();
    fx->Uninit();
    // Held to the end of the test, as the checks below read the sink's vectors directly.
    std::lock_guard<std::mutex> g(sink.m);
    EXPECT_EQ(sink.sizes[0], 3528);
    // 0.1 s to 0.3 s after the start: silence in, the reverb's tail out.
    const size_t from = 8820, to = 26460;
    EXPECT_EQ(energy(sink.before, from, to), 0.0);
    // The input is exactly zero over this stretch, so any energy here comes from the reverb. The
    // limit only has to tell a real tail from rounding noise.
    EXPECT_GT(energy(sink.after, from, to), 1e6);
    // The burst itself passes through.
    EXPECT_GT(energy(sink.after, 0, 4410), 0.5 * energy(sink.before, 0, 4410));
    // What was played is what the sink got after the effects.
    auto out = readFile(dir.file("out.wav"));
    // Only the first four buffers are compared, 14112 bytes after the WAV header. The size check
    // keeps the comparison inside the data read.
    ASSERT_GE(out.size(), plat::audio::kWavHeaderBytes + 4 * 3528u);
    const auto* played = reinterpret_cast<const int16_t*>(out.data() + plat::audio::kWavHeaderBytes);
    EXPECT_EQ(0, std::memcmp(played, sink.after.data(), 4 * 3528));
}

TEST(MicfxTest, WithoutReverbOrRenderTheSoundIsDryAndSilent) {
    TempDir dir;
    writeBurst(dir.file("in.wav"));
    auto fx = make(dir);
    Sink sink;
    ASSERT_EQ(fx->Init(4, 20, 2, 44100, 16, &sink), 0);
    ASSERT_EQ(fx->BuildGraph(nullptr, nullptr), 0);
    // Runs with the default settings: neither the reverb nor rendering has been enabled.
    ASSERT_EQ(fx->Run(), 0);
    ASSERT_TRUE(sink.awaitSamples(44100));
    fx->Stop();
    fx->Uninit();
    std::lock_guard<std::mutex> g(sink.m);
    // The range holds 17640 samples, so a limit of 1000 still allows a few hundred of them to be
    // off by one.
    EXPECT_LT(energy(sink.after, 8820, 26460), 1e3);  // -96 dB of wet: nothing to hear
    auto out = readFile(dir.file("out.wav"));
    // There must be samples after the header, or the all-zero check below would pass on an empty
    // range. It also shows that a silent graph still plays buffers, filled with zeros.
    ASSERT_GT(out.size(), plat::audio::kWavHeaderBytes);
    EXPECT_TRUE(
        std::all_of(out.begin() + plat::audio::kWavHeaderBytes, out.end(), [](uint8_t b) { return b == 0; }));
}

TEST(MicfxTest, TheMicrophoneLevelIsTheCardsMicrophoneInput) {
    TempDir dir;
    writeBurst(dir.file("in.wav"));
    // One card with a capture line and a microphone line, both at 100, so that any level the graph
    // sets can be told from the starting one.
    auto cards = plat::audio::FixtureMixer::fromText(
        "card A\nline capture dest Capture vol=0..100:100\nline capture mic Mic vol=0..100:100\ndefault capture "
        "0\n",
        nullptr);
    ASSERT_TRUE(cards);
    // The opener gives the graph a shared view of the fixture, while the test keeps the owner and
    // can read back what the graph changed.
    plat::audio::FixtureMixer* shared = cards.get();
    auto fx =
        make(dir, [shared](std::string*) -> std::unique_ptr<plat::audio::MixerDevice> { return shared->share(); });
    Sink sink;
    ASSERT_EQ(fx->Init(4, 20, 2, 44100, 16, &sink), 0);
    EXPECT_EQ(fx->GetMicVolume(), 0.0f);  // no graph, no mixer
    ASSERT_EQ(fx->BuildGraph(nullptr, nullptr), 0);
    // Building the graph sets the microphone line to half; it stood at 100 before.
    EXPECT_FLOAT_EQ(fx->GetMicVolume(), 0.5f);
    long capture = 0;
    ASSERT_TRUE(cards->getVolume(0, 0, 0, &capture));
    // The capture line is moved as well, from 100 to 80.
    EXPECT_EQ(capture, 80);
    fx->SetMicVolume(0.25f);
    EXPECT_FLOAT_EQ(fx->GetMicVolume(), 0.25f);
}

// The good take of an eight-second demo song as the microphone gives it.
std::vector<int16_t> writeTake(const std::string& path) {
    std::vector<int16_t> pcm = demosong::sing(demosong::makeSong(8.0), demosong::Take::Good);
    plat::audio::WavWriter w;
    EXPECT_TRUE(w.open(path, PcmFormat{}, nullptr));
    // The writer takes bytes, hence two for each 16-bit sample.
    EXPECT_TRUE(w.write(pcm.data(), pcm.size() * 2));
    EXPECT_TRUE(w.close());
    return pcm;
}

// The take through a graph as built, once `set` has set its effects.
void playTake(CMicEffectDshow& fx, Sink& sink, size_t samples, const std::function<void()>& set = nullptr) {
    ASSERT_EQ(fx.Init(4, 20, 2, 44100, 16, &sink), 0);
    ASSERT_EQ(fx.BuildGraph(nullptr, nullptr), 0);
    if (set)
        set();
    ASSERT_EQ(fx.Run(), 0);
    EXPECT_TRUE(sink.awaitSamples(samples)) << "the take's buffers after the effects";
    fx.Stop();
}

TEST(MicfxTest, TheVocalEffectShiftsTheTakeByItsValueAndKeepsItsLength) {
    TempDir dir;
    const std::vector<int16_t> take = writeTake(dir.file("in.wav"));
    // The pitch of the untouched take is the reference against which each shifted recording is
    // measured.
    const std::vector<float> plain = vocalshift::testing::pitchTrack(take, 2, 44100);
    auto fx = make(dir);
    // One object serves both shifts, up and down, with a build and an Uninit for each; every pass
    // has a fresh sink so the recordings do not mix.
    for (float semitones : {3.0f, -4.0f}) {
        Sink sink;
        playTake(*fx, sink, take.size(), [&] {
            fx->EnableVocalEffect(true);
            EXPECT_TRUE(fx->SetVocalEffectValue(semitones));
        });
        EXPECT_TRUE(fx->IsVocalEffectOn());
        EXPECT_FLOAT_EQ(fx->GetVocalEffectValue(), semitones);
        std::lock_guard<std::mutex> g(sink.m);
        EXPECT_EQ(sink.after.size(), sink.before.size()) << semitones;  // every buffer, whole
        const auto s =
            vocalshift::testing::measureShift(plain, vocalshift::testing::pitchTrack(sink.after, 2, 44100));
        // Enough frames must have been compared, or the shift below would rest on too little of
        // the take.
        EXPECT_GT(s.frames, 100u) << semitones;
        EXPECT_NEAR(s.semitones, semitones, 0.1) << semitones << " (lag " << s.lagFrames << " frames)";
        fx->Uninit();
    }
    // A graph built again keeps the effect as it was set.
    Sink sink;
    // No settings are passed this time, so the -4 semitones of the last pass must have outlived
    // Uninit and the new build.
    playTake(*fx, sink, take.size());
    std::lock_guard<std::mutex> g(sink.m);
    EXPECT_NEAR(
        vocalshift::testing::measureShift(plain, vocalshift::testing::pitchTrack(sink.after, 2, 44100)).semitones,
        -4.0, 0.1);
}

// The tap is a plain function and cannot carry state, so the lines go to globals. The lock covers
// printing from another thread while a graph is running.
std::mutex g_debugLock;
std::vector<std::string> g_debugLines;
void keepDebugLine(const char* text) {
    std::lock_guard<std::mutex> g(g_debugLock);
    g_debugLines.push_back(text);
}

TEST(MicfxTest, OffOrWithoutTheFilterFileTheChainSoundsAsWithoutTheVocalEffect) {
    TempDir dir;
    const std::vector<int16_t> take = writeTake(dir.file("in.wav"));
    // Off: the filter in the chain.
    Sink off;
    auto withFilter = make(dir);
    // The effect is never enabled here, so the loaded filter has to pass the sound on unchanged.
    playTake(*withFilter, off, take.size());
    // No file: the graph is built without it, saying so, and its controls do nothing.
    plat::setDebugOutputTap(&keepDebugLine);
    Sink missing;
    auto withoutFilter = make(dir, nullptr, dir.path);
    playTake(*withoutFilter, missing, take.size(), [&] {
        withoutFilter->EnableVocalEffect(true);
        EXPECT_FALSE(withoutFilter->SetVocalEffectValue(3.0f));
    });
    plat::setDebugOutputTap(nullptr);
    EXPECT_FALSE(withoutFilter->IsVocalEffectOn());
    EXPECT_FLOAT_EQ(withoutFilter->GetVocalEffectValue(), 1.0f);
    {
        std::lock_guard<std::mutex> g(g_debugLock);
        // All three lines are expected: the filter could not be added, and then each of its two
        // links failed in turn.
        for (const char* line : {"m_pGB->AddFilter(m_pVocalTransBaseFilter, NULL) FAILED! \n",
                                 "ConnectFilters m_pGrabberOriginal, m_pVocalTransBaseFilter FAILED! \n",
                                 "ConnectFilters m_pVocalTransBaseFilter, m_pDMOWrapper FAILED! \n"})
            EXPECT_NE(std::find(g_debugLines.begin(), g_debugLines.end(), line), g_debugLines.end()) << line;
    }
    std::lock_guard<std::mutex> g1(off.m), g2(missing.m);
    // Both recordings must be at least as long as the take, as the comparisons below read that
    // many samples from each.
    ASSERT_GE(off.after.size(), take.size());
    ASSERT_GE(missing.after.size(), take.size());
    // The sink's first view of the sound is the file's samples, untouched.
    EXPECT_TRUE(std::equal(take.begin(), take.end(), off.before.begin()));
    // The reverb is off in both graphs, so the vocal filter is the only difference between them.
    EXPECT_TRUE(
        std::equal(off.after.begin(), off.after.begin() + static_cast<long>(take.size()), missing.after.begin()))
        << "the effect data, bit for bit";
}

TEST(MicfxLibrary, LoadsByName) {
    plat::Library lib;
    // Declared before the object is made and still loaded when it is deleted, because the
    // destructor's code lives in the library.
    ASSERT_TRUE(lib.open("Micfx")) << lib.error();
    auto create = lib.function<CreateMicEffectObjectFn>("CreateMicEffectObject");
    ASSERT_TRUE(create);
    IMicEffect* fx = create();
    ASSERT_TRUE(fx);
    // A call that needs no sound device, enough to show that the virtual calls reach the loaded
    // code.
    EXPECT_EQ(fx->Init(4, 20, 2, 44100, 16, nullptr), -1);
    delete fx;
}

}  // namespace
