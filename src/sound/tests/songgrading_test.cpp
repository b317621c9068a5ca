// A song made by the tools, graded end to end from a synthetic take: the
// accompaniment written by the test-song writer and played by the real
// player part (as plain ASF, which the file device plays four times as fast;
// the song container's source hands its samples over in real time), the
// lyric, notes and sentences in a song-data file read by libSongdata.so, and
// a take that espeak-ng sings on the notes, captured in step with the
// player's clock. libGradex.so grades every frame, the lyric
// engine scores each sentence from the 16 kHz feed, the grades reach the
// sent records, and the end of play reports the total.
//
// Its own program: the player library takes the sound settings (the file
// device at four times real time) once per process.
#include "SungSong.h"
#include "SungTake.h"
#include "VskWriter.h"

#include <gtest/gtest.h>
#include <samplerate.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using soundtest::Sung;
constexpr int kFrameFrames = soundtest::kSungFrameFrames;
constexpr double kSongSeconds = 9.0;

// The song: 你好朋友 and 我们唱歌, one note each, the sentences ending
// well after their last notes (3.8 s and 8.0 s).
struct Word {
    const char* text;  // code page 936
    lyrictake::SongNote note;
};
const std::vector<std::vector<Word>>& song() {
    static const std::vector<std::vector<Word>> s = {
        {{"\xC4\xE3", {"ni", 1.0, 1.5, 52}},
         {"\xBA\xC3", {"hao", 1.5, 2.0, 54}},
         {"\xC5\xF3", {"peng", 2.0, 2.5, 55}},
         {"\xD3\xD1", {"you", 2.5, 3.2, 54}}},
        {{"\xCE\xD2", {"wo", 4.5, 5.0, 55}},
         {"\xC3\xC7", {"men", 5.0, 5.5, 57}},
         {"\xB3\xAA", {"chang", 5.5, 6.0, 59}},
         {"\xB8\xE8", {"ge", 6.0, 6.8, 55}}},
    };
    return s;
}
const int kSentenceLinesMs[] = {3800, 8000};

lyrictake::Song takeSong() {
    lyrictake::Song t;
    for (const auto& sentence : song()) {
        t.emplace_back();
        for (const Word& w : sentence)
            t.back().push_back(w.note);
    }
    return t;
}

// The song's data file in the reader's format.
std::string songData() {
    std::string s = "LMSONG 1\nduration " + std::to_string(static_cast<int>(kSongSeconds)) + "\n";
    std::string pitch;
    for (const auto& sentence : song())
        for (const Word& w : sentence) {
            const int start = static_cast<int>(w.note.start * 1000), end = static_cast<int>(w.note.end * 1000);
            char hz[32];
            std::snprintf(hz, sizeof hz, "%.3f", lyrictake::MidiToHz(w.note.midi));
            s += "lyric " + std::to_string(start) + " " + w.text + "\n";
            pitch += "pitch " + std::to_string(start) + " " + hz + " " + std::to_string(end) + " " + hz + "\n";
        }
    s += pitch;
    for (int line : kSentenceLinesMs)
        s += "sentence " + std::to_string(line) + "\n";
    return s;
}

// The take at 16 kHz mono as the module's 44100 Hz stereo frames, then
// silence to the song's end.
std::vector<std::vector<uint8_t>> takeFrames(const lyrictake::TakeOptions& options) {
    const std::vector<int16_t> take = lyrictake::Sing(takeSong(), options, 16000);
    EXPECT_FALSE(take.empty()) << "espeak-ng sings the take";
    std::vector<float> in(take.size()), out(static_cast<size_t>(kSongSeconds * 44100) + kFrameFrames);
    src_short_to_float_array(take.data(), in.data(), static_cast<int>(in.size()));
    SRC_DATA d{};
    d.data_in = in.data();
    d.input_frames = static_cast<long>(in.size());
    d.data_out = out.data();
    d.output_frames = static_cast<long>(out.size());
    d.src_ratio = 44100.0 / 16000.0;
    EXPECT_EQ(src_simple(&d, SRC_SINC_FASTEST, 1), 0);
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at + kFrameFrames <= out.size(); at += kFrameFrames) {
        std::vector<int16_t> stereo(2 * kFrameFrames);
        for (int i = 0; i < kFrameFrames; ++i) {
            const long n = static_cast<long>(at) + i;
            const float v = n < d.output_frames_gen ? out[static_cast<size_t>(n)] : 0.0f;
            stereo[static_cast<size_t>(2 * i)] = stereo[static_cast<size_t>(2 * i + 1)] =
                static_cast<int16_t>(std::clamp(v * 32767.0f, -32768.0f, 32767.0f));
        }
        frames.emplace_back(reinterpret_cast<const uint8_t*>(stereo.data()),
                            reinterpret_cast<const uint8_t*>(stereo.data() + stereo.size()));
    }
    return frames;
}

class SungSong : public ::testing::Test {
protected:
    void SetUp() override {
        char t[] = "/tmp/sonmod_sung_XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir_ = t;
        soundtest::useFileDevicesAtSongPace(dir_ + "/out.wav");
        mkvsk::SongSpec spec;
        spec.seconds = kSongSeconds;
        spec.form = mkvsk::Form::Asf;
        mkvsk::StreamSource accompaniment;
        accompaniment.toneHz = 196.0;
        accompaniment.amplitude = 0.2;
        spec.streams.push_back(accompaniment);
        std::string error;
        const auto asf = mkvsk::makeAsf(spec, &error);
        ASSERT_FALSE(asf.empty()) << error;
        song_ = dir_ + "/song.asf";
        ASSERT_TRUE(mkvsk::writeFile(song_, mkvsk::wrap(asf, spec), &error)) << error;
        data_ = dir_ + "/song.txt";
        std::ofstream(data_, std::ios::binary) << songData();
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    Sung sing(const std::vector<std::vector<uint8_t>>& take) {
        return soundtest::SungSong(song_, data_, 2, 7.5).sing(take);
    }

    std::string dir_, song_, data_;
};

// The lyric engine's grade of a sentence from its lyric score (× 10).
int lyricGrade(float lyricScoreTimesTen) {
    const float s = lyricScoreTimesTen / 10.0f;
    return s >= 90 ? 1 : s >= 80 ? 2 : s >= 70 ? 3 : s >= 60 ? 4 : s >= 50 ? 5 : 6;
}

TEST_F(SungSong, ATakeOnTheWordsAndNotesScoresEachSentenceAndTheTotal) {
    const Sung right = sing(takeFrames(lyrictake::TakeOptions()));
    ASSERT_EQ(right.sentences.size(), 2u);
    for (int s = 0; s < 2; ++s) {
        const P2PGradeWords& w = right.sentences[static_cast<size_t>(s)];
        SCOPED_TRACE("sentence " + std::to_string(s));
        EXPECT_EQ(w.finishedSentenceIndex, s == 0 ? 1 : -1) << "the sentence that follows";
        EXPECT_GE(w.sentenceLevel, 4);
        EXPECT_GT(w.sentenceScore, 70.0f) << "the pitch grader's score";
        EXPECT_FLOAT_EQ(w.pitchScore, w.sentenceScore * w.sentenceSecondValue);
        EXPECT_GT(w.lyricScore, 700.0f) << "the lyric engine's score × 10";
        EXPECT_GT(w.rhythmScore, 600.0f);
        EXPECT_GE(w.combinedScore, 0.0f);
        EXPECT_EQ(w.sentenceSwitchResult, lyricGrade(w.lyricScore)) << "the lyric engine's grade of the sentence";
    }
    ASSERT_EQ(right.totals.size(), 1u);
    const GradeTotalRecord& t = right.totals[0];
    EXPECT_EQ(t.levelCount[0] + t.levelCount[1] + t.levelCount[2] + t.levelCount[3] + t.levelCount[4], 2);
    EXPECT_GT(t.average, 70.0f);
    EXPECT_GE(right.gradedRecordsSent, 2) << "each sentence's score travels in the sent records";

    // Other words, off the notes: both graders score it far lower.
    lyrictake::TakeOptions wrong;
    wrong.sung = {"sha", "bu", "ke", "lai", "qu", "zou", "tie", "mu"};
    wrong.pitchOffsets = {3, -3, 4, -4, -3, 3, -4, 4};
    const Sung off = sing(takeFrames(wrong));
    ASSERT_EQ(off.sentences.size(), 2u);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE("sentence " + std::to_string(s));
        const P2PGradeWords &r = right.sentences[static_cast<size_t>(s)],
                            &o = off.sentences[static_cast<size_t>(s)];
        EXPECT_LT(o.sentenceScore, r.sentenceScore - 30.0f);
        EXPECT_LT(o.lyricScore, r.lyricScore - 300.0f);
    }
    ASSERT_EQ(off.totals.size(), 1u);
    EXPECT_LT(off.totals[0].average, t.average - 30.0f);
}

}  // namespace
