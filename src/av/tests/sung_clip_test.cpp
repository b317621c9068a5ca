// A clip of a song sung through the facade, the sound module and the grade
// engine: the clip's bounds, seconds within the song, become the grader's
// window of song time, and the notes sung inside it are graded.
//
// Its own program: the sound layer takes the file devices and their pace
// once per process.
#include "AvFixture.h"
#include "platform/audio/WavFile.h"
#include "platform/audio/tests/AudioTestFiles.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

namespace {

constexpr double kNoteHz = 220.0;
constexpr int kSongSeconds = 12;

class SungClip : public avtest::FacadeFixture {
protected:
    SungClip() { makeInSetUp = false; }
    void SetUp() override {
        FacadeFixture::SetUp();
        // The accompaniment: silence. The microphone: the note, all along.
        writeWav(music, 0.0);
        writeWav(microphone, kNoteHz);
        ::setenv("LUMENO_AUDIO", "file", 1);
        ::setenv("LUMENO_AUDIO_IN", microphone.c_str(), 1);
        ::setenv("LUMENO_AUDIO_OUT", dir.file("out.wav").c_str(), 1);
        ::setenv("LUMENO_AUDIO_PACE", "4", 1);
        make();
    }
    void TearDown() override {
        FacadeFixture::TearDown();
        for (const char* name : {"LUMENO_AUDIO_IN", "LUMENO_AUDIO_OUT", "LUMENO_AUDIO_PACE"})
            ::unsetenv(name);
    }
    // kSongSeconds of a tone of `hz` (0: silence), 44100 Hz stereo.
    static void writeWav(const std::string& path, double hz) {
        plat::audio::WavWriter w;
        ASSERT_TRUE(w.open(path, plat::audio::PcmFormat{}, nullptr));
        std::vector<int16_t> second(2 * 44100);
        for (int s = 0; s < kSongSeconds; ++s) {
            for (int i = 0; i < 44100; ++i) {
                const double t = s + i / 44100.0;
                const auto v = static_cast<int16_t>(hz > 0 ? 12000.0 * std::sin(2 * M_PI * hz * t) : 0.0);
                second[static_cast<size_t>(2 * i)] = second[static_cast<size_t>(2 * i + 1)] = v;
            }
            ASSERT_TRUE(w.write(second.data(), second.size() * sizeof(int16_t)));
        }
    }
    // Two sentences, one note each: 1–3 s (line at 3.5 s) and 5–8 s (line at 9 s).
    std::string data() {
        const std::string path = dir.file("song.dat");
        std::ofstream f(path);
        f << "LMSONG 1\nduration " << kSongSeconds << "\n"
          << "lyric 1000 a\nlyric 5000 b\n"
          << "pitch 1000 " << kNoteHz << " 3000 " << kNoteHz << "\n"
          << "pitch 5000 " << kNoteHz << " 8000 " << kNoteHz << "\n"
          << "sentence 3500\nsentence 9000\n";
        return path;
    }

    audiotest::TempDir dir;
    std::string music = dir.file("music.wav"), microphone = dir.file("microphone.wav");
};

TEST_F(SungClip, TheNotesSungInsideTheClipAreGraded) {
    enter(7, 1);
    int duration = 0;
    ASSERT_TRUE(av->loadSong(data(), music, 0, &duration, false, 4, 10));
    ASSERT_TRUE(av->singerPlaySong(0, 0));
    // The clip's 6 s at four times real time; the second sentence ends at 9 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto lastSentenceEnded = [&] {
        std::lock_guard<std::mutex> g(events.m);
        for (const Av::SentenceGradeRecord& s : events.sentences)
            if (s.sentenceIndex == -1)
                return true;
        return false;
    };
    while (!lastSentenceEnded() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        av->update(0);
    }
    av->singerStopSong();
    std::lock_guard<std::mutex> g(events.m);
    size_t graded = 0;
    for (const Av::RealtimeGradeRecord& r : events.realtime) {
        if (r.score < 0.0f)
            continue;
        ++graded;
        EXPECT_GE(r.playTime, 4000u) << "graded before the clip";
        EXPECT_LE(r.playTime, 10000u) << "graded after the clip";
    }
    EXPECT_GT(graded, 10u) << "the second note, sung inside the clip, is graded (" << events.realtime.size()
                           << " records)";
    ASSERT_FALSE(events.sentences.empty()) << "the second sentence is finished inside the clip";
    const Av::SentenceGradeRecord& last = events.sentences.back();
    EXPECT_EQ(last.sentenceIndex, -1) << "the song's last sentence ended";
    EXPECT_GT(last.score, 50.0f) << "sung on its note";
}

}  // namespace
