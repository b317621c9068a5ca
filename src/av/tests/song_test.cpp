// The song: loading its data and accompaniment with clip bounds, the song's
// record, playing and stopping it, its position, fades and the music volume,
// on the sound module's grade and player parts.
#include "AvFixture.h"
#include "platform/audio/WavFile.h"
#include "platform/audio/tests/AudioTestFiles.h"
#include "sonmod/PartGrade.h"
#include "sonmod/PartPlayer.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using Lines = std::vector<std::string>;

// Works on real files in a temporary folder, so loading goes through the sound module's own grader
// and player. The accompaniment lasts 15 s while the data usually claims 45 s, which lets a test
// tell which of the two a duration came from.
class Song : public avtest::FacadeFixture {
protected:
    void SetUp() override {
        FacadeFixture::SetUp();
        // 15 s of silence as the accompaniment.
        plat::audio::WavWriter w;
        plat::audio::PcmFormat f;
        ASSERT_TRUE(w.open(music, f, nullptr));
        // One second at 44100 frames of four bytes, 176400 bytes. This has to agree with the
        // default PcmFormat, or the file would not last the 15 s the tests expect.
        const std::vector<uint8_t> second(44100 * 4, 0);
        for (int i = 0; i < 15; ++i)
            ASSERT_TRUE(w.write(second.data(), second.size()));
    }
    // A song data file with `duration` seconds and, unless `notes` is false,
    // one word on one note ending at 8 s.
    std::string data(int duration, bool notes = true) {
        // Each call overwrites the same file, so only the latest content can be loaded. The stream
        // is closed when the function returns, before the caller loads the path.
        const std::string path = dir.file("song.dat");
        std::ofstream f(path);
        f << "LMSONG 1\nduration " << duration << "\n";
        if (notes)
            f << "lyric 2000 a\npitch 2000 220 8000 220\nsentence 9000\n";
        return path;
    }
    // Both parts are looked up through the facade on each call and not stored, because a test may
    // destroy the facade and make another.
    IPartGrade* grade() { return av->getSoundModuleManager()->GetPartGrade(); }
    IPartPlayerBase* player() { return av->getSoundModuleManager()->GetPartPlayerBase(); }

    // Must stay declared before the music path, whose initialiser uses it; members are initialised
    // in the order of declaration.
    audiotest::TempDir dir;
    std::string music = dir.file("music.wav");
};

TEST_F(Song, ClipBoundsWithinTheSongClipItElseTheWholeSongIsPrepared) {
    struct Case {
        const char* name;
        unsigned start, end;
        // -1 stands for no window. Bounds are given in seconds and the window in milliseconds, so
        // 10 to 20 becomes 10000 to 20000.
        int evaluateFrom, evaluateTo;
    } cases[] = {
        {"30 to 60 on 45: 60 is not within", 30, 60, -1, -1},
        {"no end: the whole song", 10, 0, -1, -1},
        {"10 to 20 on 45: the grader's window in ms of song time", 10, 20, 10000, 20000},
    };
    for (const Case& c : cases) {
        int duration = -1;
        // The bounds are held against the 45 s of the data, not the 15 s of the accompaniment: an
        // end of 20 is accepted although the music is shorter.
        ASSERT_TRUE(av->loadSong(data(45), music, 0, &duration, true, c.start, c.end)) << c.name;
        EXPECT_EQ(grade()->GetEvaluateStartTime(), c.evaluateFrom) << c.name;
        EXPECT_EQ(grade()->GetEvaluateEndTime(), c.evaluateTo) << c.name;
        EXPECT_EQ(duration, 15) << c.name << ": the player's duration, whole seconds";
        EXPECT_EQ(av->getSongInfo()->value, 15u) << c.name;
    }
    EXPECT_EQ(events.take(), (Lines{"onLoadSong", "onLoadSong", "onLoadSong"}));
}

TEST_F(Song, TheRecordIsTheFacadesOwnAtOneAddress) {
    // The program may keep this pointer across loads, since the record is refilled and cleared in
    // place. What its sentences field points to does not outlast clearSongInfo.
    SongInfo* before = av->getSongInfo();
    int duration = -1;
    // No notes and no accompaniment to play: no duration at all.
    ASSERT_TRUE(av->loadSong(data(45, false), dir.file("missing.wav"), 0, &duration, false, 0, 0));
    EXPECT_EQ(duration, 0);
    EXPECT_EQ(av->getSongInfo()->value, 0u);

    ASSERT_TRUE(av->loadSong(data(45), music, 0, &duration, false, 0, 0));
    EXPECT_EQ(av->getSongInfo(), before);
    ASSERT_EQ(before->count, 1);
    ASSERT_NE(before->sentences, nullptr);
    EXPECT_EQ(before->end, 8000u);
    av->clearSongInfo();
    EXPECT_EQ(before->sentences, nullptr);
    EXPECT_EQ(before->count, 0);

    EXPECT_FALSE(av->loadSong(dir.file("none.dat"), music, 0, &duration, false, 0, 0));
    EXPECT_TRUE(log.has("ERROR:load lyric and fto error."));
}

TEST_F(Song, ThePlayTimeIsTheSongsPositionInWholeMilliseconds) {
    int duration = 0;
    ASSERT_TRUE(av->loadSong(data(45), music, 0, &duration, false, 0, 0));
    // 12.3456 s is 12345.6 ms; the fraction is cut off, as rounding would give 12346.
    ASSERT_TRUE(player()->SetCurPos(12.3456));
    EXPECT_EQ(av->GetCurrentPlayTime(), 12345);
}

TEST_F(Song, PlayingAndStoppingTheSingersSong) {
    EXPECT_FALSE(av->singerPlaySong(0, 0));
    EXPECT_TRUE(log.has("singer play song error 3."));
    enter(7, 1);
    EXPECT_FALSE(av->singerStopSong());
    EXPECT_TRUE(log.has("singer stop song error 4.")) << "no song is playing";
    // The load succeeds on the data alone, and a null duration pointer is accepted, so the missing
    // music first shows when playing starts.
    ASSERT_TRUE(av->loadSong(data(45), dir.file("missing.wav"), 0, nullptr, false, 0, 0));
    events.take();
    // The result is true even though the player failed; the failure reaches the program only as
    // the event checked below.
    EXPECT_TRUE(av->singerPlaySong(0, 0));
    EXPECT_TRUE(log.has("Play Song error."));
    EXPECT_EQ(events.take(), (Lines{"onPlaySongError 歌曲文件异常！"}));
    EXPECT_TRUE(av->singerStopSong()) << "marked as playing all the same";
}

// A microphone that cannot be opened is told to the program once, at the
// next frame after the song starts; the song plays on.
TEST_F(Song, AMicrophoneThatCannotOpenIsToldToTheProgram) {
    // The facade from SetUp was made under the fixture's own sound settings, so it is dropped here
    // and a new one is made once the variables name the file devices.
    av.reset();
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_IN", dir.file("no-microphone.wav").c_str(), 1);
    ::setenv("LUMENO_AUDIO_OUT", dir.file("out.wav").c_str(), 1);
    make();
    enter(7, 1);
    ASSERT_TRUE(av->loadSong(data(45), music, 0, nullptr, false, 0, 0));
    events.take();
    EXPECT_TRUE(av->singerPlaySong(0, 0));
    Lines seen;
    // Polls for at most 200 * 10 ms = 2 s and stops at the first frame that brings the state, so a
    // quick report does not cost the full wait.
    for (int i = 0; i < 200 && seen.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        av->update(0);
        for (const std::string& e : events.take())
            if (e.rfind("onAudioCaptureState", 0) == 0)
                seen.push_back(e);
    }
    EXPECT_EQ(seen, (Lines{"onAudioCaptureState 1"}));
    av->update(0);
    // rfind with position 0 matches only at the start of the text, so a result of 0 means that the
    // event has this prefix.
    for (const std::string& e : events.take())
        EXPECT_NE(e.rfind("onAudioCaptureState", 0), 0u) << "told once";
    EXPECT_TRUE(av->singerStopSong());
    ::unsetenv("LUMENO_AUDIO_IN");
    ::unsetenv("LUMENO_AUDIO_OUT");
}

TEST_F(Song, FadingAlreadyOnIsNotSwitchedAgain) {
    av->enableFadeIO(true);
    ASSERT_TRUE(av->isEnableFadeIO());
    // 1 is the answer when fading already has the wanted state.
    EXPECT_EQ(av->enableFadeIO(true), 1);
}

TEST_F(Song, TheMusicVolumeWaitsWhileTheOwnSingerIsMuted) {
    enter(7, 1);
    int duration = 0;
    ASSERT_TRUE(av->loadSong(data(45), music, 0, &duration, false, 0, 0));
    ASSERT_TRUE(av->singerOpenVideo(1));
    av->clickBtnSingerMute();
    // The tolerance leaves room for a volume read back in steps of about a hundredth: 0.7 may
    // return as anything from 0.689 to 0.711.
    EXPECT_NEAR(av->getMusicCurrentVolume(), 0.0f, 0.011f) << "muted: the music is silenced";
    // While muted the new volume is only remembered, so the reading stays near 0; the second click
    // on mute then applies 0.7 without another call to set it.
    av->setMusicCurrentVolume(0.7f);
    EXPECT_NEAR(av->getMusicCurrentVolume(), 0.0f, 0.011f) << "kept for later";
    av->clickBtnSingerMute();
    EXPECT_NEAR(av->getMusicCurrentVolume(), 0.7f, 0.011f);
}

}  // namespace
