// The player part on libPlayer.so with songs made by the test-song writer,
// played: starting and stopping, the end of play (repeated, looping), the
// guide vocal by stream name, the vocal transform of the song, the MV mode,
// the volume, ducking, the music
// fed to the ring with its level reports, and the background, video and
// test players. The sound goes to the WAV-file device, unpaced.
//
// Each test runs on an owner thread of its own, which initialises the
// players and so is their window thread, and pumps its queue while it waits.
#include "PartPlayer.h"
#include "PcmFunctions.h"
#include "SoundFixture.h"
#include "SoundProcessThread.h"
#include "ThreadMessages.h"
#include "VskWriter.h"
#include "platform/ThreadMessage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using soundtest::FakeGrade;
using soundtest::FakeHost;

// Checks `done` before the clock and again after each dispatched message, so a condition that
// already holds returns at once without touching the queue. `done` runs on the calling thread and
// may run many times, so it must bear repeating. A false result means the time ran out, and
// callers have to test it.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        plat::ThreadMessage m;
        if (plat::getThreadMessage(&m, 5))
            plat::dispatchMessage(m);
    }
    return true;
}

// One object stands in for three listener interfaces, so a test can pass the same `&r` in each
// role. Tests declare it outside `run()`, which makes it outlive the manager that calls it.
class Recorder final : public IPlayerStatusListener, public IPlayerLevelListener, public IPlayerEndListener {
public:
    // Callbacks arrive on another thread than the one that reads the vectors, so both sides take
    // this lock. It is public because the wait predicates look at `blocks` and `ends` directly.
    std::mutex m;
    std::vector<int> statuses, levels;
    std::vector<std::vector<int16_t>> blocks;
    int ends = 0;
    void OnPlayerStatus(int status, int) override {
        std::lock_guard<std::mutex> g(m);
        statuses.push_back(status);
    }
    void OnPlayerLevel(int level) override {
        std::lock_guard<std::mutex> g(m);
        levels.push_back(level);
    }
    void OnPlayerSamples(const void* s, int length) override {
        std::lock_guard<std::mutex> g(m);
        const auto* p = static_cast<const int16_t*>(s);
        // `length` counts bytes and the samples are 16-bit, hence the half: 4096 bytes give 2048
        // values, left and right interleaved. The block is copied so that it can be compared after
        // the callback has returned.
        blocks.emplace_back(p, p + length / 2);
    }
    void OnPlayEnd() override {
        std::lock_guard<std::mutex> g(m);
        ++ends;
    }
    // Takes `m` itself. The mutex is not recursive, so a caller must not already hold it.
    int count(int status) {
        std::lock_guard<std::mutex> g(m);
        return static_cast<int>(std::count(statuses.begin(), statuses.end(), status));
    }
};

class PlayerPart : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char t[] = "/tmp/sonmod_player_XXXXXX";
        // A failure here leaves SetUp at once and the test body is skipped, but gtest still calls
        // TearDown, then with an empty `dir_`.
        ASSERT_NE(mkdtemp(t), nullptr);
        dir_ = t;
        ::setenv("LUMENO_AUDIO", "file", 1);
        // The sound layer takes its settings once per process: one file for all.
        // (Removed when the process ends.)
        static const struct OutFile {
            // The process id in the name keeps test processes that run side by side from writing
            // to one file. Being a static local, the path is fixed by the first test's SetUp and
            // stays the same for the later ones.
            std::string path;
            ~OutFile() { ::unlink(path.c_str()); }
        } out{"/tmp/sonmod_player_out_" + std::to_string(getpid()) + ".wav"};
        ::setenv("LUMENO_AUDIO_OUT", out.path.c_str(), 1);
        ::setenv("LUMENO_AUDIO_PACE", "free", 1);
        // `frequencyOf` divides by a fixed 44100 frames per second, so the pitch checks depend on
        // this mode.
        sonmod::soundConfig().setMode441(true);
    }
    void TearDown() override {
        std::system(("rm -rf '" + dir_ + "'").c_str());
        ::unsetenv("LUMENO_AUDIO");
        ::unsetenv("LUMENO_AUDIO_PACE");
    }
    // A song of tones, one stream per tone, with their languages.
    std::string song(const char* name, double seconds, std::vector<double> tones = {440.0},
                     std::vector<std::string> languages = {}) {
        mkvsk::SongSpec spec;
        spec.seconds = seconds;
        spec.form = mkvsk::Form::A;
        // Streams are added in the order of `tones`, so `tones[0]` becomes the stream the tests
        // call 1. A tone without a matching entry in `languages` gets an empty language.
        for (size_t i = 0; i < tones.size(); ++i) {
            mkvsk::StreamSource s;
            s.toneHz = tones[i];
            s.language = i < languages.size() ? languages[i] : "";
            spec.streams.push_back(s);
        }
        // The checks below are EXPECT and not ASSERT because gtest's fatal checks need a function
        // that returns void. After a failure the path is still returned, and the test fails later
        // at its prepare as well.
        std::string error;
        const auto asf = mkvsk::makeAsf(spec, &error);
        EXPECT_FALSE(asf.empty()) << error;
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(mkvsk::writeFile(path, mkvsk::wrap(asf, spec), &error)) << error;
        return path;
    }
    // Runs `body` with an initialised manager on the real player part, on
    // a thread of its own.
    void run(const std::function<void()>& body) {
        // The thread may capture everything by reference because `run()` joins it before
        // returning. An ASSERT inside `body` leaves only `body`, so the release of the manager
        // below still takes place.
        std::thread owner([&] {
            sonmod::PartMakers m = sonmod::defaultPartMakers();
            // The raw pointer is kept before ownership moves into the manager, which gives the
            // tests a way to the real part behind the interfaces.
            auto p = std::make_unique<sonmod::CPartPlayer>();
            part = p.get();
            // `p` is captured by reference and moved out, so this maker can deliver the player
            // only once; a second call would return null. It also must not be called after this
            // thread function has ended, since `p` is a local of it.
            m.player = [&p] { return std::move(p); };
            // The maker hands out a plain pointer and the host stays owned here. It is deleted
            // after `manager->release()`, so that it is there for as long as the manager may use
            // it.
            auto* host = new FakeHost;
            m.vstHost = [host] { return host; };
            m.grade = [this] {
                auto g = std::make_unique<FakeGrade>();
                // Overwritten each time the maker runs, so `grade` refers to the latest fake made.
                grade = g.get();
                return std::unique_ptr<sonmod::GradePart>(std::move(g));
            };
            manager = new sonmod::CSoundProcess(std::move(m));
            ASSERT_EQ(manager->init(), 0);
            ASSERT_EQ(manager->InitGradeModule(reinterpret_cast<IAvGradeListener*>(this), "/tmp"), 0);
            body();
            manager->release();
            delete host;
        });
        owner.join();
    }
    // Waits until the processing thread has handled what was posted.
    void settle() { sonmod::CSoundProcessThread::instance().PostAndWait(sonmod::MSG_SYNC); }

    std::string dir_;
    // Borrowed pointers, set by `run()` before the body starts. Once `run()` has returned the
    // manager is released, so tests use them inside the body only.
    sonmod::CPartPlayer* part = nullptr;
    FakeGrade* grade = nullptr;
    sonmod::CSoundProcess* manager = nullptr;
};

// Rising zero crossings per second of the left channel.
double frequencyOf(const std::vector<int16_t>& stereo) {
    // Walks the left samples, at even indexes, and counts each step from below zero to zero or
    // above. A sample of exactly zero is therefore counted once and not twice.
    int n = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        n += stereo[i - 2] < 0 && stereo[i] >= 0;
    // `size() / 2` is the number of frames: 88200 values are 44100 frames or one second, so 440
    // crossings give 440 Hz. The count can be off by about one at the ends, which matters more the
    // shorter the input. An empty input gives NaN, which fails an EXPECT_NEAR.
    return n / (stereo.size() / 2 / 44100.0);
}

TEST_F(PlayerPart, PlayTwiceAndStopTwice) {
    const std::string file = song("song.vsk", 3.0);
    run([&] {
        IPartPlayerBase* b = manager->GetPartPlayerBase();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Play(), -1) << "not prepared";
        ASSERT_EQ(b->PreparePlaySong(file.c_str(), 0, false, 0.0f, 0.0f), 0);
        EXPECT_EQ(part->songPlayer().songName(), "song");
        // The bound lies below the 3.0 seconds asked of the writer, so the file's duration need
        // not match exactly.
        EXPECT_GT(b->GetDuration(), 2.5);
        ASSERT_EQ(b->Play(), 0);
        EXPECT_EQ(b->Play(), -1) << "already playing";
        EXPECT_EQ(b->StopSong(), 0);
        EXPECT_EQ(grade->totals.load(), 1) << "a stop reports the total";
        EXPECT_EQ(b->StopSong(), -1);
        EXPECT_EQ(grade->totals.load(), 1) << "a stop that stops nothing reports nothing";
        EXPECT_EQ(b->Play(), -1) << "a stop asks for a new prepare";
        // A file that cannot be opened is reported by 1, unlike the -1 of a refused Play or
        // StopSong.
        EXPECT_EQ(b->PreparePlaySong((dir_ + "/none.vsk").c_str(), 0, false, 0.0f, 0.0f), 1);
    });
}

// The player library refuses the Play (here: it runs already, started
// behind the wrapper's back): the song is not playing, so nothing is graded
// and no end of play is waited for.
TEST_F(PlayerPart, APlayTheLibraryRefusesLeavesTheSongStopped) {
    const std::string file = song("song.vsk", 3.0);
    run([&] {
        IPartPlayerBase* b = manager->GetPartPlayerBase();
        sonmod::CPlayer& p = part->songPlayer();
        ASSERT_EQ(b->PreparePlaySong(file.c_str(), 0, false, 0.0f, 0.0f), 0);
        // Starts the library's player directly, so the wrapper knows nothing of it and still
        // counts the song as prepared. Its own Play then meets a player that is already running.
        ASSERT_TRUE(p.player()->Play());
        EXPECT_EQ(b->Play(), -1);
        EXPECT_FALSE(p.playing());
        EXPECT_FALSE(manager->player().SongPlaying());
        // The library is stopped directly as well: to the wrapper the song never played, and
        // StopSong returns -1 when there is nothing to stop.
        p.player()->Stop();
    });
}

TEST_F(PlayerPart, TheEndOfPlayOnceAndNotWhileLooping) {
    const std::string file = song("song.vsk", 0.5);
    Recorder r;
    run([&] {
        IPartPlayerBase* b = manager->GetPartPlayerBase();
        manager->GetPartPlayerAdv()->SetSongStatusListener(&r);
        sonmod::CPlayer& p = part->songPlayer();
        // Looping: an end of play changes nothing.
        ASSERT_EQ(b->PreparePlaySong(file.c_str(), 0, true, 0.0f, 0.0f), 0);
        ASSERT_EQ(b->Play(), 0);
        // The status is handed in by direct call, so the looping case is tested without waiting
        // for a real end.
        p.CBSendStatus(player::STATUS_PLAYEND, 0);
        EXPECT_TRUE(p.playing());
        EXPECT_EQ(grade->totals.load(), 0);
        EXPECT_EQ(b->StopSong(), 0);
        EXPECT_EQ(grade->totals.load(), 1);
        // Played to its end: one total, and a second end changes nothing.
        ASSERT_EQ(b->PreparePlaySong(file.c_str(), 0, false, 0.0f, 0.0f), 0);
        ASSERT_EQ(b->Play(), 0);
        // The wait has to pump this thread's queue, because this thread is the players' window
        // thread; a plain sleep would leave its messages undelivered.
        ASSERT_TRUE(pumpUntil([&] { return !p.playing(); })) << "the song ends";
        EXPECT_EQ(p.status(), player::STATUS_PLAYEND);
        // One total came from the StopSong of the looping run and one from this end, which makes
        // two.
        EXPECT_EQ(grade->totals.load(), 2);
        p.CBSendStatus(player::STATUS_PLAYEND, 0);
        EXPECT_EQ(grade->totals.load(), 2);
        // Statuses reach the listener by way of the processing thread, so the posted ones must be
        // handled before they are counted. The listener gets repeated and looped ends too,
        // although the totals ignore them.
        settle();
        EXPECT_GE(r.count(player::STATUS_PLAYEND), 2) << "each reaches the listener on the processing thread";
        manager->GetPartPlayerAdv()->SetSongStatusListener(nullptr);
    });
}

TEST_F(PlayerPart, TheGuideVocalByStreamName) {
    // Stream 1 is English (440 Hz), stream 2 Chinese (880 Hz).
    const std::string file = song("two.vsk", 4.0, {440.0, 880.0}, {"en-us", "zh-cn"});
    // Neither language is Chinese or English, so this file shows the default choice, Chinese on 1
    // and English on 2. The first file has the two the other way round, so falling back to the
    // default there would be noticed.
    const std::string other = song("other.vsk", 1.0, {440.0, 880.0}, {"de", "ja"});
    Recorder r;
    run([&] {
        IPartPlayerBase* b = manager->GetPartPlayerBase();
        sonmod::CPlayer& p = part->songPlayer();
        ASSERT_EQ(b->PreparePlaySong(other.c_str(), sonmod::SONGTYPE_CHINESE_VOICE, false, 0.0f, 0.0f), 0);
        EXPECT_EQ(p.chineseStream(), 1) << "without such names";
        EXPECT_EQ(p.englishStream(), 2);
        ASSERT_EQ(b->PreparePlaySong(file.c_str(), sonmod::SONGTYPE_CHINESE_VOICE, false, 0.0f, 0.0f), 0);
        EXPECT_EQ(p.chineseStream(), 2);
        EXPECT_EQ(p.englishStream(), 1);
        b->SetSongLevelListener(&r);
        ASSERT_EQ(b->enableVoiceTrack(true), 0);
        EXPECT_TRUE(b->isVoiceTrackEnable());
        ASSERT_EQ(b->Play(), 0);
        ASSERT_TRUE(pumpUntil([&] {
            // Comes before the lock on purpose: a callback on the processing thread needs `r.m` to
            // finish, and waiting for that thread with the lock held could block both for good.
            settle();
            std::lock_guard<std::mutex> g(r.m);
            return r.blocks.size() >= 20;
        }));
        b->StopSong();
        // With the song stopped, the queue drained and the listener withdrawn, `r.blocks` no
        // longer changes and is read below without the lock.
        settle();
        b->SetSongLevelListener(nullptr);
        std::vector<int16_t> heard;
        // Leaves out the first five blocks, the start of play. The wait above asked for 20 blocks,
        // so indexes 5 to 19 exist.
        for (size_t i = 5; i < 20; ++i)
            heard.insert(heard.end(), r.blocks[i].begin(), r.blocks[i].end());
        EXPECT_NEAR(frequencyOf(heard), 880.0, 30.0) << "voice on: the Chinese stream";
    });
}

TEST_F(PlayerPart, TheVocalTransformSlotsShiftTheSongThroughTheFilter) {
    const std::string file = song("tone.vsk", 4.0, {220.0});
    Recorder r;
    run([&] {
        IPartPlayerBase* b = manager->GetPartPlayerBase();
        EXPECT_FALSE(b->SetVocalTransValue(3.0f)) << "no song, no filter";
        ASSERT_EQ(b->PreparePlaySong(file.c_str(), 0, false, 0.0f, 0.0f), 0);
        EXPECT_FALSE(b->IsVocalTransEnable());
        EXPECT_FLOAT_EQ(b->GetVocalTransValue(), 1.0f) << "as opened";
        // Switching the transform on and setting its value are separate calls, each with its own
        // getter.
        b->EnableVocalTrans(true);
        EXPECT_TRUE(b->IsVocalTransEnable());
        ASSERT_TRUE(b->SetVocalTransValue(3.0f));
        EXPECT_FLOAT_EQ(b->GetVocalTransValue(), 3.0f);
        b->SetSongLevelListener(&r);
        ASSERT_EQ(b->Play(), 0);
        ASSERT_TRUE(pumpUntil([&] {
            settle();
            std::lock_guard<std::mutex> g(r.m);
            return r.blocks.size() >= 40;
        }));
        b->StopSong();
        settle();
        b->SetSongLevelListener(nullptr);
        // After the filter's start and fade (half a second), the tone three semitones up.
        std::vector<int16_t> heard;
        for (size_t i = 15; i < 40; ++i)
            heard.insert(heard.end(), r.blocks[i].begin(), r.blocks[i].end());
        // Three semitones up from 220 Hz is 220 × 2^(3/12), about 261.6 Hz. Two semitones would
        // give about 246.9 and four about 277.2, so a tolerance of 3 Hz tells them apart.
        EXPECT_NEAR(frequencyOf(heard), 220.0 * std::pow(2.0, 3 / 12.0), 3.0);
    });
}

TEST_F(PlayerPart, TheMusicIsFedScaledAndItsLevelsAndCopiesReported) {
    const std::string file = song("song.vsk", 3.0);
    Recorder r;
    run([&] {
        IPartPlayerBase* b = manager->GetPartPlayerBase();
        ASSERT_EQ(b->PreparePlaySong(file.c_str(), 0, false, 0.0f, 0.0f), 0);
        ASSERT_TRUE(b->SetMusicVolume(0.0f));
        // Starts at a value other than the expected 0, so a getter that reports success without
        // writing would be caught.
        float v = 1.0f;
        ASSERT_TRUE(b->GetMusicVolume(&v));
        EXPECT_EQ(v, 0.0f) << "a volume of 0 reads back 0";
        ASSERT_TRUE(b->SetMusicVolume(0.5f));
        ASSERT_TRUE(b->GetMusicVolume(&v));
        EXPECT_FLOAT_EQ(v, 0.5f);
        b->SetSongLevelListener(&r);
        ASSERT_EQ(b->Play(), 0);
        ASSERT_TRUE(pumpUntil([&] {
            settle();
            std::lock_guard<std::mutex> g(r.m);
            return r.blocks.size() >= 8;
        }));
        b->StopSong();
        settle();
        b->SetSongLevelListener(nullptr);
        // Each packet in the ring is a played block at half its volume.
        sonmod::CMusicRingBuffer& ring = *part->songPlayer().musicBuffer();
        // The cursor is a local one that moves on with each `readAt`, so the header, its samples
        // and the next header are read in turn.
        sonmod::CRingBuffer::Cursor c = ring.readCursor();
        int packets = 0;
        char head[16];
        while (packets < 4 && ring.readAt(c, head, sizeof head)) {
            // A packet starts with 16 bytes: an 8-byte tag, a 4-byte length and 4 bytes more.
            // Those last 4 are counted in the length.
            ASSERT_EQ(std::string(head, 8), "PIDMUSIC");
            int32_t length;
            std::memcpy(&length, head + 8, 4);
            // Taking off the 4 header bytes counted in `length` leaves the sample bytes: a length
            // of 4100 means 4096 bytes, or 2048 values.
            std::vector<int16_t> pcm(static_cast<size_t>(length - 4) / 2);
            ASSERT_TRUE(ring.readAt(c, pcm.data(), static_cast<uint32_t>(length - 4)));
            std::lock_guard<std::mutex> g(r.m);
            // Looks for the packet among all recorded blocks instead of pairing by index, so the
            // test does not depend on which block the ring's read position has reached.
            const bool found = std::any_of(r.blocks.begin(), r.blocks.end(), [&](const std::vector<int16_t>& blk) {
                if (blk.size() != pcm.size())
                    return false;
                // The comparison is exact, so the cast must round as the player does, towards
                // zero: -3 at half volume is -1.5 and becomes -1.
                for (size_t i = 0; i < blk.size(); ++i)
                    if (pcm[i] != static_cast<int16_t>(0.5f * blk[i]))
                        return false;
                return true;
            });
            EXPECT_TRUE(found) << "packet " << packets;
            ++packets;
        }
        // The loop also ends when the ring has no further packet, so this check catches a ring
        // with fewer than four.
        EXPECT_EQ(packets, 4);
        // Each level is that of the scaled block, times the volume again (the
        // first eight blocks all have their copies: there are eight).
        std::lock_guard<std::mutex> g(r.m);
        ASSERT_GE(r.levels.size(), 8u);
        // Here the pairing is by index: level k belongs to block k, as one level and one copy are
        // reported for each block in the same order.
        for (size_t k = 0; k < 8; ++k) {
            std::vector<int16_t> scaled = r.blocks[k];
            for (int16_t& s : scaled)
                s = static_cast<int16_t>(0.5f * s);
            // The volume counts twice, once in the samples measured and once on the result, which
            // is then cut to a whole number: a `pcmLevel` of 101 is reported as 50.
            const int want =
                static_cast<int>(sonmod::pcmLevel(static_cast<int>(scaled.size()), scaled.data()) * 0.5f);
            EXPECT_EQ(r.levels[k], want) << "block " << k;
        }
    });
}

TEST_F(PlayerPart, TheMVModeFollowsTheMVPlayer) {
    const std::string file = song("mv.vsk", 3.0);
    run([&] {
        IPartPlayerAdv* a = manager->GetPartPlayerAdv();
        ASSERT_EQ(a->PrepareMV(file.c_str(), false, 0.0f, 0.0f), 0);
        ASSERT_EQ(a->PlayMV(), 0);
        // While the MV mode is off, a ring that holds music is accepted only inside the align
        // window.
        EXPECT_FALSE(part->HasMusicRing() && part->GetMusicBufferedBytes() > 0 && !part->IsInAlignWindow());
        a->SetMVMode(true);
        EXPECT_TRUE(part->HasMusicRing());
        // This setting is shared by the whole process. It is lowered so that a position of 0.3
        // seconds already lies past it, and set back to its constant below.
        sonmod::soundConfig().musicAlignBeginS = 0.2;
        ASSERT_TRUE(pumpUntil([&] { return part->GetActivePos() > 0.3; }));
        EXPECT_FALSE(part->IsInAlignWindow()) << "past the align begin";
        sonmod::soundConfig().musicAlignBeginS = sonmod::kMusicAlignBeginS;
        EXPECT_GT(part->GetMusicBufferedBytes(), 0);
        a->SetMVMode(false);
        // No song was prepared in this test, so with the mode off the position falls back to 0,
        // which lies inside the align window again.
        EXPECT_EQ(part->GetActivePos(), 0.0) << "the song player has no file";
        EXPECT_TRUE(part->IsInAlignWindow());
        EXPECT_EQ(a->StopMV(), 0);
        EXPECT_FALSE(a->SetMVLoop(true));
    });
}

TEST_F(PlayerPart, DuckingFadesTheSongDownToItsFloor) {
    const std::string file = song("song.vsk", 3.0);
    run([&] {
        IPartPlayerBase* b = manager->GetPartPlayerBase();
        ASSERT_EQ(b->PreparePlaySong(file.c_str(), 0, false, 0.0f, 0.0f), 0);
        ASSERT_EQ(b->Play(), 0);
        ASSERT_TRUE(part->DuckMusic());
        float v = 1.0f;
        // `v` is captured by reference and keeps the last volume read, which is both the failure
        // text here and the value checked next.
        EXPECT_TRUE(pumpUntil([&] { return b->GetMusicVolume(&v) && v <= 0.1f; }, 3000)) << v;
        // The wait ends at the first reading at or below 0.1, so a last fade step that went too
        // far would show here.
        EXPECT_FLOAT_EQ(v, 0.1f) << "down to the floor of 10 and no further";
        b->StopSong();
    });
}

// A background video: its size, and its frames to the listener.
class Frames final : public IPlayerVideoListener {
public:
    std::atomic<int> count{0};
    std::atomic<long> bytes{0};
    // A call without data still counts as a frame but leaves `bytes` alone. `bytes` is stored
    // before `count` is raised, so a reader that sees the new count also sees the size.
    void OnVideoSample(double, const unsigned char* data, long length) override {
        if (data)
            bytes = length;
        ++count;
    }
};

TEST_F(PlayerPart, TheBackgroundVideoGivesItsSizeAndFramesToItsListener) {
    const std::string video = dir_ + "/clip.avi";
    // The clip is made by the ffmpeg command line tool, which must be on the path; without it the
    // check on the exit status ends the test. Two seconds at 10 pictures a second give about 20
    // frames, of which the test waits for 3.
    const std::string cmd =
        "ffmpeg -v error -y -f lavfi -i testsrc=s=64x48:d=2:r=10 -f lavfi -i "
        "sine=frequency=440:duration=2 -c:v mpeg4 -c:a pcm_s16le '" +
        video + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Frames frames;
    run([&] {
        IPartPlayerAdv* a = manager->GetPartPlayerAdv();
        int w = 0, h = 0;
        EXPECT_EQ(a->PlayVideoBG((dir_ + "/none.avi").c_str(), &frames, &w, &h, false, 0.0f, 0.0f), -1);
        ASSERT_EQ(a->PlayVideoBG(video.c_str(), &frames, &w, &h, false, 0.0f, 0.0f), 0);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        EXPECT_TRUE(pumpUntil([&] { return frames.count >= 3; }, 5000));
        // 64 × 48 × 3 is 9216 bytes. A row takes 192 bytes, already a multiple of four, so aligned
        // rows would need no padding either.
        EXPECT_EQ(frames.bytes.load(), 64 * 48 * 3) << "24-bit pictures";
        EXPECT_TRUE(a->StopVideoBG());
        EXPECT_FALSE(a->StopVideoBG()) << "its player object is gone";
    });
}

TEST_F(PlayerPart, TheTestAndBackgroundPlayers) {
    const std::string file = song("bg.vsk", 0.5);
    Recorder r;
    run([&] {
        IPartPlayerAdv* a = manager->GetPartPlayerAdv();
        EXPECT_EQ(a->MusicTestStart((dir_ + "/none.vsk").c_str(), &r, &r), -1);
        EXPECT_EQ(a->PlaySoundBG(nullptr, false, false, 0.0f, 0.0f), -1);
        EXPECT_FALSE(a->StopVideoBG()) << "no background player object yet";
        ASSERT_EQ(a->MusicTestStart(file.c_str(), &r, &r), 0);
        // The end arrives from another thread, so each round pumps the queue, drains the
        // processing thread and only then takes the lock to look.
        ASSERT_TRUE(pumpUntil([&] {
            settle();
            std::lock_guard<std::mutex> g(r.m);
            return r.ends > 0;
        })) << "the test player's end reaches its end listener";
        a->MusicTestStop();
        EXPECT_EQ(grade->totals.load(), 0) << "only the song player's end is the song's";
        ASSERT_EQ(a->PlaySoundBG(file.c_str(), true, true, 0.0f, 0.0f), 0);
        EXPECT_TRUE(part->bgPlayer().IsEnableFadeIO());
        EXPECT_TRUE(a->StopSoundBG());
    });
}

// The module's log of today, from byte `from` on.
std::string moduleLogFrom(size_t from) {
    // The file name carries the local date, so it is worked out anew on each call.
    const std::time_t now = std::time(nullptr);
    std::tm lt{};
    localtime_r(&now, &lt);
    char name[64];
    std::strftime(name, sizeof name, "Log/Sonmod%Y%m%d.log", &lt);
    std::ifstream in(sonmod::programFolder() + name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // A missing file reads as empty text, and an offset at or past the end gives an empty string,
    // where `substr` would throw for an offset past the end.
    return from < text.size() ? text.substr(from) : std::string();
}

// A codec change makes the song and MV players anew: they render on the
// device the user chose, not on the default one.
TEST_F(PlayerPart, AfterACodecChangeThePlayersKeepTheChosenDevice) {
    run([&] {
        part->SetOutputDevice("DirectSound: WAV file out");
        // The present length of the log serves as the starting point, so the line written by the
        // SetOutputDevice call above is not counted.
        const size_t before = moduleLogFrom(0).size();
        for (int codec : {0, 1})
            ASSERT_EQ(manager->InitByCodecType(codec), 0) << codec;
        const std::string log = moduleLogFrom(before);
        for (const char* player : {"Player", "MVPlayer"}) {
            // The leading bar is needed: without it the search for "Player" would also find the
            // lines of "MVPlayer".
            const std::string line =
                "|" + std::string(player) + " SetOutputDevice call SpecifyRender(\"DirectSound: WAV file out\").";
            size_t n = 0;
            for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
                ++n;
            EXPECT_EQ(n, 2u) << player << ": once after each codec change\n" << log;
        }
        // An empty log would pass this check alone; the counts above make sure that the lines were
        // written.
        EXPECT_EQ(log.find("SetOutputDevice error"), std::string::npos) << log;
    });
}

}  // namespace
