// The demo song's two microphone takes sung through the sound module: the
// installed song-data file loaded by the grade part, the accompaniment
// played by the real player part (as plain ASF, which the file device plays
// four times as fast), each take read back from the WAV file the tool wrote
// and captured in step with the player. The good take scores well in pitch
// and lyric; the bad one far lower in both. The good take's grades, through
// the facade's grade queue, put the renderer's cursor on the notes' levels.
//
// Its own program: the player library takes the sound settings once per
// process.
#include "DemoSong.h"
#include "Listeners.h"
#include "SceneRig.h"
#include "SongCopy.h"
#include "SongData.h"
#include "SungSong.h"
#include "VskWriter.h"
#include "platform/audio/WavFile.h"
#include "renderer/Layout.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr double kSongSeconds = 8.0;  // two sentences

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The player library takes its sound settings once per process: one output
// file for every song of the process, outside the folders the tests remove,
// gone at exit.
const std::string& outputWav() {
    static const std::string path = ::testing::TempDir() + "demosong_takes_" + std::to_string(::getpid()) + ".wav";
    static const int removedAtExit = std::atexit([] { std::remove(path.c_str()); });
    (void)removedAtExit;
    return path;
}

// The demo song in a temporary folder: installed as the program finds it,
// its accompaniment as plain ASF, and its takes as the module's frames.
class DemoSongFiles {
protected:
    void makeFiles() {
        char t[] = "/tmp/demosong_takes_XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        dir_ = t;
        soundtest::useFileDevicesAtSongPace(outputWav());
        song_ = demosong::makeSong(kSongSeconds);
        ASSERT_EQ(song_.sentences.size(), 2u);
        std::string error;
        ASSERT_TRUE(demosong::install(dir_ + "/Media", song_, &installed_, &error)) << error;
        mkvsk::SongSpec spec;
        spec.seconds = kSongSeconds;
        spec.form = mkvsk::Form::Asf;
        mkvsk::StreamSource music;
        music.samples = demosong::accompaniment(song_);
        spec.streams.push_back(music);
        const auto asf = mkvsk::makeAsf(spec, &error);
        ASSERT_FALSE(asf.empty()) << error;
        accompaniment_ = dir_ + "/song.asf";
        ASSERT_TRUE(mkvsk::writeFile(accompaniment_, mkvsk::wrap(asf, spec), &error)) << error;
    }
    void removeFiles() {
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // The take the tool writes, as the module's frames.
    std::vector<std::vector<uint8_t>> take(demosong::Take which) {
        const std::string path = dir_ + (which == demosong::Take::Good ? "/good.wav" : "/bad.wav");
        std::string error;
        EXPECT_TRUE(demosong::writeTake(song_, which, path, &error)) << error;
        const std::string bytes = readAll(path);
        plat::audio::WavInfo info;
        EXPECT_TRUE(plat::audio::parseWavHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                bytes.size(), &info, &error))
            << error;
        EXPECT_EQ(info.format, (plat::audio::PcmFormat{2, 44100, 16})) << "what the capture device is opened for";
        EXPECT_EQ(info.dataBytes, static_cast<uint64_t>(kSongSeconds * 44100) * 4);
        const size_t frameBytes = soundtest::kSungFrameFrames * 4;
        std::vector<std::vector<uint8_t>> frames;
        for (size_t at = 0; at + frameBytes <= info.dataBytes; at += frameBytes) {
            const auto* from = reinterpret_cast<const uint8_t*>(bytes.data() + info.dataOffset + at);
            frames.emplace_back(from, from + frameBytes);
        }
        return frames;
    }

    double lastNoteSeconds() const { return song_.sentences.back().notes.back().sung.end; }

    std::string dir_, accompaniment_;
    demosong::Song song_;
    demosong::Installed installed_;
};

class DemoTakes : public ::testing::Test, protected DemoSongFiles {
protected:
    void SetUp() override { makeFiles(); }
    void TearDown() override { removeFiles(); }
};

TEST_F(DemoTakes, TheLyricEngineIsGivenTheSungSyllablesAndNotes) {
    // The grade part's words from the installed data file: each character's
    // pinyin must be what the good take sings, on its note.
    const std::string text = readAll(installed_.dataPath);
    songdata::SongData data;
    ASSERT_EQ(songdata::parse(text.data(), text.size(), data), SONGDATA_OK);
    std::vector<LyricWordItem> words;
    ASSERT_TRUE(sonmod::PrepareLyricWords(data.lyric.data(), static_cast<int>(data.lyric.size()),
                                          data.groups.data(), static_cast<int>(data.groups.size()),
                                          data.lines.data(), static_cast<int>(data.lines.size()),
                                          installed_.dataPath.c_str(), words, nullptr));
    size_t k = 0;
    for (const demosong::Sentence& s : song_.sentences)
        for (size_t i = 0; i < s.notes.size(); ++i, ++k) {
            const demosong::Note& n = s.notes[i];
            SCOPED_TRACE("word " + std::to_string(k) + " " + n.sung.syllable);
            ASSERT_LT(k, words.size());
            EXPECT_STREQ(words[k].text, n.text);
            EXPECT_STREQ(words[k].pinyin, n.sung.syllable.c_str());
            EXPECT_EQ(words[k].evaluate, 1);
            EXPECT_EQ(words[k].position, i == 0                    ? lyrisco::kFirstWord
                                         : i + 1 == s.notes.size() ? lyrisco::kLastWord
                                                                   : lyrisco::kInnerWord);
            ASSERT_EQ(words[k].notes.size(), 1u);
            EXPECT_EQ(words[k].notes[0].note, n.sung.midi);
            EXPECT_DOUBLE_EQ(words[k].notes[0].start, n.sung.start);
        }
    EXPECT_EQ(words.size(), k);
}

TEST_F(DemoTakes, TheGoodTakeScoresWellAndTheBadOneFarLower) {
    const soundtest::Sung good = soundtest::SungSong(accompaniment_, installed_.dataPath, 2, lastNoteSeconds())
                                     .sing(take(demosong::Take::Good));
    ASSERT_EQ(good.sentences.size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE("good take, sentence " + std::to_string(s));
        const P2PGradeWords& w = good.sentences[s];
        EXPECT_GE(w.sentenceLevel, 4);
        EXPECT_GT(w.sentenceScore, 70.0f) << "the pitch grader's score";
        EXPECT_GT(w.lyricScore, 700.0f) << "the lyric engine's score × 10";
    }
    ASSERT_EQ(good.totals.size(), 1u);
    EXPECT_GT(good.totals[0].average, 70.0f);

    const soundtest::Sung bad = soundtest::SungSong(accompaniment_, installed_.dataPath, 2, lastNoteSeconds())
                                    .sing(take(demosong::Take::Bad));
    ASSERT_EQ(bad.sentences.size(), 2u);
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE("bad take, sentence " + std::to_string(s));
        EXPECT_LT(bad.sentences[s].sentenceScore, good.sentences[s].sentenceScore - 30.0f);
        EXPECT_LT(bad.sentences[s].lyricScore, good.sentences[s].lyricScore - 300.0f);
    }
    ASSERT_EQ(bad.totals.size(), 1u);
    EXPECT_LT(bad.totals[0].average, good.totals[0].average - 30.0f);
}

// ---- the good take on the renderer's lane -----------------------------------------

const std::string kLayouts = std::string(LUMENO_SOURCE_DIR) + "/src/Lumeno/dist/Media/config/";
constexpr float kSemitone = 0.50172f;  // 20 x log10(2) / 12 on the song's scale
constexpr int kDrawsPerGrade = 3;      // a grade every 46 ms, drawn at 60 frames a second
constexpr uint32_t kOnsetMs = 200;     // a note's start: the tracked pitch still moves to it

// The pitch segment of `song` sung at `t`, past its onset; null between notes.
const SongPitch* noteAt(const SongInfo& song, uint32_t t) {
    for (int32_t i = 0; i < song.count; ++i)
        for (int32_t k = 0; song.sentences[i].pitches && k < song.sentences[i].pitchCount; ++k) {
            const SongPitch& p = song.sentences[i].pitches[k];
            if (t >= p.start + kOnsetMs && t < p.end)
                return &p;
        }
    return nullptr;
}

class GoodTakeOnTheLane : public glimmer_test::SceneRig, protected DemoSongFiles {
protected:
    void SetUp() override { makeFiles(); }
    void TearDown() override { removeFiles(); }

    // The good take's realtime grades as the facade's queue hands them to
    // the program, which pushes them to the renderer unchanged; the song as
    // the renderer copies it from the facade's own copy of the module's.
    std::vector<RealtimeGradeInfo> singGoodTake() {
        SongInfo facadeSong{};
        soundtest::SungSong singer(accompaniment_, installed_.dataPath, 2, lastNoteSeconds());
        singer.onLoaded = [&](const SongInfo& s) { EXPECT_TRUE(Av::copySongInfo(&s, &facadeSong)); };
        const soundtest::Sung sung = singer.sing(take(demosong::Take::Good));
        setSong(facadeSong);
        Av::releaseSongInfo(&facadeSong);
        Av::CGradeListener facade;
        std::vector<RealtimeGradeInfo> grades;
        for (const P2PGradeWords& w : sung.frames) {
            const GradeRecord r{w, 0};
            facade.OnRealtimeGrade(&r);
            RealtimeGradeInfo g{};
            if (facade.takeRealtime(Av::CGradeListener::kCatchUpBelow, Av::avClock().tickMs(), &g))
                grades.push_back(g);
        }
        return grades;
    }
};

TEST_F(GoodTakeOnTheLane, TheCursorAndTheTraceSitOnTheSungNotes) {
    const std::vector<RealtimeGradeInfo> grades = singGoodTake();
    const SongInfo& song = thread.song();
    ASSERT_EQ(song.count, 2) << "the renderer took the song";

    // Game mode, as the road shows it: the cursor's level is the note's,
    // within a semitone, and the cursor is drawn green inside the lane.
    ASSERT_TRUE(glimmer::loadLayout(kLayouts.c_str(), 1, false, layout()));
    glimmer::CGameWave lane{thread};
    lane.reset();
    ASSERT_TRUE(lane.ready());
    const glimmer::Rect rect = layout().waveRect;
    const int32_t semitone = std::max(1, lane.level(song.pitch_max - kSemitone) - lane.level(song.pitch_max));
    int sung = 0, onLevel = 0, cursorInLane = 0;
    for (const RealtimeGradeInfo& g : grades) {
        for (int k = 0; k < kDrawsPerGrade; ++k) {
            clearBatch();
            lane.draw(&g);
        }
        const SongPitch* note = noteAt(song, g.playTime);
        if (!note || g.score < 0 || g.pitch <= 0)
            continue;  // between notes, or not voiced
        ++sung;
        const int32_t distance = std::abs(lane.level(g.pitch) - lane.level(note->pitch));
        onLevel += distance <= semitone;
        const std::vector<glimmer_test::Quad> cursor = quads("CursorGreen");
        cursorInLane += cursor.size() == 1 && cursor[0].y1 >= rect.y1 && cursor[0].y2 <= rect.y2;
    }
    ASSERT_GT(sung, 40) << "sung frames on the notes";
    EXPECT_GE(onLevel, sung * 9 / 10) << "the cursor's level within a semitone (" << semitone
                                      << " px) of the note's, of " << sung << " frames";
    EXPECT_EQ(cursorInLane, sung) << "the green cursor inside the lane (rows " << rect.y1 << " to " << rect.y2
                                  << ")";

    // KTV mode: the trace holds the note's bar (a hit, drawn blue).
    ASSERT_TRUE(glimmer::loadLayout(kLayouts.c_str(), 0, false, layout()));
    glimmer::CKtvWave wave{thread};
    wave.reset();
    ASSERT_TRUE(wave.ready());
    int hits = 0;
    sung = 0;
    for (const RealtimeGradeInfo& g : grades) {
        wave.update(g.playTime);
        clearBatch();
        wave.draw(&g);
        if (!noteAt(song, g.playTime) || g.score < 0 || g.pitch <= 0)
            continue;
        ++sung;
        hits += !wave.trace().empty() && wave.trace().back().hit;
    }
    EXPECT_GE(hits, sung * 8 / 10) << "trace points on the bar, of " << sung << " sung frames";
}

}  // namespace
