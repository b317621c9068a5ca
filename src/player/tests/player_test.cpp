// Players made in this process over the real graph: tool-made songs played
// onto the file device (or named null devices), their sound compared with
// FFmpeg's own decode; statuses through this thread's queue; fades on an
// injected clock.
#include "Player.h"
#include "PlayerTesting.h"

#include <gtest/gtest.h>

#include <thread>

#include <climits>
#include <sys/stat.h>

namespace player {
namespace {

using testing::FakeAudio;
using testing::TempDir;

// The owner's side: what the callbacks brought.
struct Owner {
    // Held by every method here. The tests read pcm and sizes without it, but only after they have
    // waited for STATUS_PLAYEND.
    std::mutex m;
    std::vector<int> statuses;
    std::vector<int16_t> pcm;
    // The byte length of each audio buffer, one entry per callback, so that a test can check how
    // the sound was cut up as well as what it holds.
    std::vector<int32_t> sizes;
    int videoFrames = 0;
    void onAudio(double, uint8_t* buffer, int32_t length) {
        std::lock_guard<std::mutex> g(m);
        // The length is in bytes, so the end is found on the byte pointer before the cast: 13,404
        // bytes append 6,702 samples.
        pcm.insert(pcm.end(), reinterpret_cast<int16_t*>(buffer), reinterpret_cast<int16_t*>(buffer + length));
        sizes.push_back(length);
    }
    void onVideo(double, uint8_t*, int32_t) {
        std::lock_guard<std::mutex> g(m);
        ++videoFrames;
    }
    void onStatus(int status, int) {
        std::lock_guard<std::mutex> g(m);
        statuses.push_back(status);
    }
    // Looks without removing, so it can be asked again and again while the queue is pumped.
    bool saw(int status) {
        std::lock_guard<std::mutex> g(m);
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
    // Hands over the list and leaves it empty, so each comparison covers just the statuses raised
    // since the last take.
    std::vector<int> takeStatuses() {
        std::lock_guard<std::mutex> g(m);
        return std::exchange(statuses, {});
    }
    size_t samples() {
        std::lock_guard<std::mutex> g(m);
        return pcm.size();
    }
};

// A player with its owner, on a fake sound layer.
struct Rig {
    // The player's callbacks hold this object's address. The player is released in the
    // destructor's body, before the members go, so the owner is still there for a late callback.
    Owner owner;
    CPlayer* player = new CPlayer;
    // Borrowed: the object itself is handed to setAudioSystem. Tests use the pointer to refuse
    // opens and to list the devices opened.
    FakeAudio* audio;
    explicit Rig(std::vector<std::string> devices = {"Speakers"}, std::string outFile = std::string()) {
        auto a = std::make_unique<FakeAudio>(std::move(devices), std::move(outFile));
        // Taken before the move below, which leaves the unique_ptr null.
        audio = a.get();
        // The fake layer is in place before the player is initialized and before a file is opened,
        // so no real device is used.
        setAudioSystem(std::move(a));
        EXPECT_TRUE(player->Initialize(playerSampleCallback<&Owner::onAudio>(&owner),
                                       playerStatusCallback<&Owner::onStatus>(&owner),
                                       playerSampleCallback<&Owner::onVideo>(&owner)));
    }
    ~Rig() {
        // Null once release() has run; the check keeps the player from being released twice.
        if (player)
            player->Release();
        // Comes after the player's release, because its graph may hold a device of this layer
        // until then.
        setAudioSystem(nullptr);
    }
    // Ends the player ahead of the destructor, while the owner and what it gathered stay readable.
    void release() {
        player->Release();
        player = nullptr;
    }
};

// A clock that returns at once and notes the wait asked for. A fade of 60 steps of 50 ms, three
// seconds by a real clock, takes next to no time, and its steps can be compared exactly.
class RecordingClock final : public PlayerClock {
public:
    void sleepMs(uint32_t ms) override {
        std::lock_guard<std::mutex> g(m_);
        sleeps_.push_back(ms);
    }
    // Empties the record, so each fade is checked by itself. Call it after waitFades(), or the
    // list may hold just the first part of a fade.
    std::vector<uint32_t> take() {
        std::lock_guard<std::mutex> g(m_);
        return std::exchange(sleeps_, {});
    }

private:
    std::mutex m_;
    std::vector<uint32_t> sleeps_;
};

// Puts the recording clock in for a scope. Declare it before the Rig: locals are destroyed in
// reverse order, so the player is released while the clock it sleeps on still exists.
struct ClockScope {
    RecordingClock clock;
    ClockScope() { setPlayerClock(&clock); }
    ~ClockScope() { setPlayerClock(nullptr); }
};

// The sound is checked at two places against one reference: the samples the callback brought, and
// the WAV file the fake device wrote.
TEST(Player, AnAudioFilePlaysOntoTheFileDeviceAsFFmpegDecodesIt) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "song.wma", mkvsk::Form::Asf, 1.5);
    const std::string out = dir.file("out.wav");
    const std::vector<int16_t> reference = testing::referencePcm(song);
    {
        // The inner scope ends the player and the sound layer before the WAV file is read back
        // below.
        Rig rig({"Speakers"}, out);
        PlayerAudioFormat format;
        EXPECT_FALSE(rig.player->GetAudioFormat(&format));  // no file yet
        ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
        ASSERT_TRUE(rig.player->GetAudioFormat(&format));
        EXPECT_EQ(format.samplesPerSec, 44100u);
        EXPECT_NEAR(rig.player->GetDuration(), 1.5, 0.1);
        EXPECT_TRUE(rig.player->IsStopped());
        ASSERT_TRUE(rig.player->Play());
        EXPECT_TRUE(testing::pumpUntil([&] { return rig.owner.saw(STATUS_PLAYEND); }));
        // The whole list is compared: a song that runs out raises STATUS_PLAYEND alone, with no
        // STATUS_STOP beside it.
        EXPECT_EQ(rig.owner.takeStatuses(), (std::vector<int>{STATUS_PLAYING, STATUS_PLAYEND}));
        testing::expectPlayed(rig.owner.pcm, reference, "audio callback");
        rig.release();
    }
    testing::expectPlayed(testing::wavSamples(out), reference, "file device");
}

// A song in a deep folder: its path, in code page 936 as the program hands
// it over (and as the song library names its files), runs well past 260
// bytes, where a cut would end inside a character and name another file. A
// path of PATH_MAX bytes is refused.
TEST(Player, ASongInAFolderDeeperThan260BytesPlays) {
    TempDir dir;
    std::string folder;  // below the temporary folder
    // Each round adds a slash and six two-byte characters, 13 bytes. After 23 rounds the length is
    // 299, so a 24th makes it 312. The folders are made one at a time, since mkdir creates just
    // the last part of a path.
    while (folder.size() < 300) {
        folder += "/\xB8\xE8\xC7\xFA\xB5\xC4\xCE\xC4\xBC\xFE\xBC\xD0";  // 歌曲的文件夹
        ASSERT_EQ(::mkdir((dir.path + folder).c_str(), 0755), 0) << folder;
    }
    // The leading slash is dropped because makeSong takes a name relative to the temporary folder.
    const std::string path = testing::makeSong(dir, folder.substr(1) + "/song.wma", mkvsk::Form::Asf, 1.0);
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(path.c_str(), 0, 0), 0) << path.size() << " bytes";
    EXPECT_NEAR(rig.player->GetDuration(), 1.0, 0.1);
    ASSERT_TRUE(rig.player->Play());
    EXPECT_TRUE(testing::pumpUntil([&] { return rig.owner.saw(STATUS_PLAYEND); }));
    EXPECT_NE(rig.player->SetMediaFileName((dir.path + "/" + std::string(PATH_MAX, 'a') + ".wma").c_str(), 0, 0),
              0);
}

TEST(Player, StatusesFollowTheTransport) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "song.wma", mkvsk::Form::Asf, 3.0);
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
    EXPECT_FALSE(rig.player->Pause());  // not running
    EXPECT_TRUE(rig.player->Play());
    EXPECT_FALSE(rig.player->Play());  // running: false and nothing raised
    EXPECT_TRUE(rig.player->IsRunning());
    EXPECT_TRUE(rig.player->Pause());
    EXPECT_TRUE(rig.player->IsPaused());
    EXPECT_TRUE(rig.player->Play());
    EXPECT_TRUE(rig.player->Stop());
    // Six transport calls were accepted or refused above, and the two refused ones left no entry.
    // The queue isn't pumped here: these statuses have arrived by the time the calls return,
    // unlike STATUS_PLAYEND, which the tests pump for.
    EXPECT_EQ(rig.owner.takeStatuses(),
              (std::vector<int>{STATUS_PLAYING, STATUS_PAUSE, STATUS_PLAYING, STATUS_STOP}));
    // After a stop the sample callbacks stay silent until a file is opened.
    const size_t before = rig.owner.samples();
    // The song plays through to its end again, so the unchanged sample count below comes from the
    // silenced callback and not from a graph that stood still.
    EXPECT_TRUE(rig.player->Play());
    EXPECT_TRUE(testing::pumpUntil([&] { return rig.owner.saw(STATUS_PLAYEND); }));
    EXPECT_EQ(rig.owner.samples(), before);
    EXPECT_EQ(rig.owner.takeStatuses(), (std::vector<int>{STATUS_PLAYING, STATUS_PLAYEND}));  // no STATUS_STOP

    // An unknown extension leaves the open file alone.
    EXPECT_EQ(rig.player->SetMediaFileName(dir.file("notes.txt").c_str(), 0, 0), 2);
    // Still the length of the three-second song, so the refused name didn't close it.
    EXPECT_GT(rig.player->GetDuration(), 2.5);
    // Neither file exists, yet notes.txt gave 2 and this one gives 3: the extension is judged
    // before the file is looked for.
    EXPECT_EQ(rig.player->SetMediaFileName(dir.file("missing.mp3").c_str(), 0, 0), 3);
    EXPECT_FALSE(rig.player->GetAudioFormat(nullptr));
}

TEST(Player, PlayOnAGraphThatCannotRunIsNotReportedAsPlaying) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "song.wma", mkvsk::Form::Asf, 1.0);
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
    rig.audio->refuseOpen = true;  // the renderer cannot leave the stopped state
    EXPECT_FALSE(rig.player->Play());
    EXPECT_FALSE(rig.player->IsRunning());
    // A failed Play leaves no status at all, neither a STATUS_PLAYING nor a STATUS_STOP to take it
    // back.
    EXPECT_EQ(rig.owner.takeStatuses(), std::vector<int>{});
    rig.audio->refuseOpen = false;
    // The same open file plays once the device opens; the failure doesn't call for
    // SetMediaFileName again.
    EXPECT_TRUE(rig.player->Play());
    EXPECT_EQ(rig.owner.takeStatuses(), std::vector<int>{STATUS_PLAYING});
}

// The player is never initialized, so it has no graph manager. Each call must come back with its
// neutral result: false, zero or an error code.
TEST(Player, SlotsWithoutAGraphManagerDoNothing) {
    CPlayer* p = new CPlayer;
    EXPECT_FALSE(p->Play());
    EXPECT_FALSE(p->Stop());
    EXPECT_EQ(p->GetVolume(), 0);
    EXPECT_EQ(p->GetCurPos(), 0.0);
    EXPECT_EQ(p->SetMediaFileName("a.mp3", 0, 0), 2);
    EXPECT_EQ(p->SpecifyRender("x"), 1);
    p->SetLoop(true);
    // The setting made above wasn't kept, as there was nothing to keep it in.
    EXPECT_FALSE(p->IsLoop());
    p->SetCutMode(true);
    EXPECT_FALSE(p->SetAudioFormat(PlayerAudioFormat()));
    EXPECT_FALSE(p->Reserved6());
    p->Release();
}

TEST(Player, VolumeAndMuteGoThroughTheRenderer) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "song.wma", mkvsk::Form::Asf, 0.5);
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
    FilterGraph* graph = rig.player->graphManager()->Graph();
    // Starts at a value that no case expects, so a get_Volume that wrote nothing would fail the
    // comparison.
    long level = 1;
    struct Case {
        uint16_t volume;
        long level;
    } cases[] = {{100, 0}, {50, -600}, {1, -4000}, {0, -8000}};
    // Levels are in hundredths of a decibel: volume 50 is 6 dB down and volume 1 is 40 dB down.
    // Volume 0 has no logarithm and takes the fixed level -8000.
    for (const Case& c : cases) {
        rig.player->SetVolume(c.volume);
        ASSERT_EQ(graph->get_Volume(&level), mg::S_OK);
        EXPECT_EQ(level, c.level) << c.volume;
    }
    rig.player->SetVolume(50);
    EXPECT_EQ(rig.player->GetVolume(), 50);
    rig.player->SetMute(true);
    graph->get_Volume(&level);
    // Mute goes to the renderer as a level of its own. The volume of 50 is remembered meanwhile,
    // and unmuting below brings back its -600.
    EXPECT_EQ(level, kVolumeSilence);
    rig.player->SetMute(false);
    graph->get_Volume(&level);
    EXPECT_EQ(level, -600);
}

TEST(Player, FadesRampInStepsOfTheFadeTime) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "song.wma", mkvsk::Form::Asf, 3.0);
    ClockScope clock;
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
    ASSERT_TRUE(rig.player->Play());
    rig.player->graphManager()->Graph()->put_Volume(-430);  // reads back as volume 60
    ASSERT_EQ(rig.player->GetVolume(), 60);
    // Drops the STATUS_PLAYING of the Play above, so the lists compared below hold just what the
    // fades raise.
    rig.owner.takeStatuses();

    // Fade time 5 s: a fade-out from 60 is 60 steps of 50 ms, then the pause.
    rig.player->SetFadeIOTime(5);
    // With a fade time set, Pause starts the ramp, and waitFades() must return before the volume,
    // the state or the statuses are looked at. A step lasts a hundredth of the fade time: 5 s
    // gives 50 ms.
    EXPECT_TRUE(rig.player->Pause());
    rig.player->waitFades();
    EXPECT_EQ(clock.clock.take(), std::vector<uint32_t>(60, 50));
    EXPECT_EQ(rig.player->GetVolume(), 0);
    EXPECT_TRUE(rig.player->IsPaused());
    EXPECT_EQ(rig.owner.takeStatuses(), std::vector<int>{STATUS_PAUSE});

    // The fade-in after it ramps back to the volume the fade-out started from.
    EXPECT_TRUE(rig.player->Play());
    rig.player->waitFades();
    EXPECT_EQ(clock.clock.take(), std::vector<uint32_t>(60, 50));
    // Compared with 60 sent through both conversions, not with 60 itself, because volume to level
    // and back need not return the same number.
    EXPECT_EQ(rig.player->GetVolume(), levelToVolume(volumeToLevel(60)));
    EXPECT_TRUE(rig.player->IsRunning());
    EXPECT_EQ(rig.owner.takeStatuses(), std::vector<int>{STATUS_PLAYING});

    // Down to a floor in 10 ms steps, the graph left running.
    rig.player->SetVolume(80);
    // Read back rather than taken as 80, for the same rounding; the number of steps below depends
    // on it.
    const uint16_t from = rig.player->GetVolume();
    // The arguments are the time for the full range in seconds, here 10 ms a step, and the floor
    // to stop at. With 2 as the last one the ramp goes down and doesn't pause the graph.
    EXPECT_TRUE(rig.player->StartFadeIO(1.0f, 10.0f, 2));
    rig.player->waitFades();
    // One wait for each volume from the start to the floor, both included: from 80 down to 10 that
    // would be 71.
    EXPECT_EQ(clock.clock.take(), std::vector<uint32_t>(from - 10 + 1, 10));
    EXPECT_EQ(rig.player->GetVolume(), 10);
    EXPECT_TRUE(rig.player->IsRunning());
    EXPECT_TRUE(rig.player->StartFadeIO(1.0f, 90.0f, 2));  // a floor above the volume: nothing
    rig.player->waitFades();
    EXPECT_TRUE(clock.clock.take().empty());

    // The delayed fade-in: 101 waits of 10 ms, then up to 100 in steps of
    // the fade time; the owner's fade time stays.
    rig.player->SetFadeIOTime(2);
    rig.player->SetVolume(50);
    EXPECT_TRUE(rig.player->StartDelayedFadeIn());
    rig.player->waitFades();
    std::vector<uint32_t> expected(101, 10);
    // 51 waits, for the volumes 50 to 100 with both ends counted, each 20 ms: a hundredth of the 2
    // s fade time.
    expected.insert(expected.end(), 100 - 50 + 1, 20);
    EXPECT_EQ(clock.clock.take(), expected);
    EXPECT_EQ(rig.player->GetVolume(), 100);
    EXPECT_TRUE(rig.player->IsEnableFadeIO());
}

TEST(Player, OpeningAFileWaitsForARunningFade) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "song.wma", mkvsk::Form::Asf, 1.0);
    // No ClockScope here: the fade must sleep for real, about a second in all, to be still under
    // way when the file is opened again.
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
    rig.player->SetVolume(100);
    ASSERT_TRUE(rig.player->StartFadeIO(1.0f, 0.0f, 2));  // real 10 ms steps
    EXPECT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
    // Had the fade outlived the opening, it would go on turning down the volume of the new graph.
    EXPECT_FALSE(rig.player->fadeRunning());
    EXPECT_EQ(rig.player->GetVolume(), 100);  // the new graph starts at full volume
}

TEST(Player, DevicesAreListedWithinTheBufferAndChosenByName) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "song.wma", mkvsk::Form::Asf, 0.3);
    Rig rig({"Speakers", "Speakers Pro"});
    // The text already in the buffer must stay: the list is appended to it.
    char all[256] = "x;";
    EXPECT_EQ(rig.player->EnumAudioDevices(all, sizeof all), 0);
    EXPECT_STREQ(all, "x;Default DirectSound Device;DirectSound: Speakers;DirectSound: Speakers Pro;");
    // The default entry takes 27 characters and the next one 22, 49 in all, which doesn't fit in
    // 40 bytes. An entry that doesn't fit is left out whole, not cut.
    char small[40] = "";
    rig.player->EnumAudioDevices(small, sizeof small);
    EXPECT_STREQ(small, "Default DirectSound Device;");
    EXPECT_EQ(rig.player->EnumAudioDevices(nullptr, 10), 0);

    struct Case {
        const char* wanted;
        // What SetMediaFileName returns. SpecifyRender itself gives 0 for every name in the table,
        // even one that matches no device.
        int result;
        // The name the sound layer is asked to open: empty for the default device, null where the
        // file can't be opened and no device is expected.
        const char* opened;
    } cases[] = {
        {"DirectSound: Speakers Pro", 0, "Speakers Pro"},  // the exact name, though another is its prefix
        {"DirectSound: Speakers Pro 2", 0, "Speakers"},    // else the first the name begins with
        {"DirectSound: Speakers", 0, "Speakers"},
        {"Default DirectSound Device", 0, ""},
        {"Headphones", 3, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rig.player->SpecifyRender(c.wanted), 0);
        // Counted before the opening, so a device left in the list by an earlier case can't pass
        // for this one's.
        size_t before = rig.audio->opened().size();
        EXPECT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), c.result) << c.wanted;
        if (c.result == 0) {  // the device opens when the graph first leaves stopped
            EXPECT_TRUE(rig.player->Play());
            EXPECT_TRUE(rig.player->Stop());
        }
        auto opened = rig.audio->opened();
        if (c.opened) {
            ASSERT_GT(opened.size(), before) << c.wanted;
            EXPECT_EQ(opened.back(), c.opened) << c.wanted;
        }
    }
}

TEST(Player, InCutModeTheSamplesComeAndNothingIsHeard) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "song.wma", mkvsk::Form::Asf, 1.0);
    const std::string out = dir.file("cut.wav");
    const std::vector<int16_t> reference = testing::referencePcm(song);
    {
        Rig rig({"Speakers"}, out);
        // Set before the file is opened, since the graph is built for the file in
        // SetMediaFileName.
        rig.player->SetCutMode(true);
        rig.player->SpecifyRender("DirectSound: Speakers");  // ignored in cut mode
        ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
        ASSERT_TRUE(rig.player->Play());
        EXPECT_TRUE(testing::pumpUntil([&] { return rig.owner.saw(STATUS_PLAYEND); }));
        testing::expectPlayed(rig.owner.pcm, reference, "cut mode callback");
        rig.release();
    }
    // The fake layer was given an output file, so any sound sent to a device would show up here.
    EXPECT_TRUE(testing::wavSamples(out).empty());
}

TEST(Player, TwoStreamSongsNameTheirLanguagesAndSwitchStreams) {
    TempDir dir;
    const std::string asf =
        testing::makeSong(dir, "two.asf", mkvsk::Form::Asf, 0.4, {440, 660}, {"zh-cn", "en-us"});
    // Both forms of the container are made with the same tones as this plain ASF file, so its two
    // decoded streams serve as the reference for every case.
    const std::vector<int16_t> first = testing::referencePcm(asf, 0);
    const std::vector<int16_t> second = testing::referencePcm(asf, 1);
    struct Case {
        mkvsk::Form form;
        uint16_t index;
    } cases[] = {{mkvsk::Form::A, 0}, {mkvsk::Form::A, 1}, {mkvsk::Form::B, 3}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.form == mkvsk::Form::A ? "form A" : "form B") + ", stream index " +
                                 std::to_string(c.index);
        const std::string song = testing::makeSong(dir, "two.vsk", c.form, 0.4, {440, 660}, {"zh-cn", "en-us"});
        Rig rig;
        ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0) << what;
        EXPECT_TRUE(rig.player->IsMultStream()) << what;
        PlayerStreamList list;
        ASSERT_TRUE(rig.player->GetStreamCount(&list)) << what;
        ASSERT_EQ(list.count, 2) << what;
        EXPECT_EQ(std::u16string(list.names[0]), u"中文 (中国)");
        EXPECT_EQ(std::u16string(list.names[1]), u"英语 (美国)");
        PlayerStreamList again;
        rig.player->GetStreamCount(&again);
        // Compares the pointers, not the texts: the second call must hand out the list made by the
        // first.
        EXPECT_EQ(again.names, list.names) << what;  // the cached list
        EXPECT_TRUE(rig.player->SelectStream(c.index)) << what;
        ASSERT_TRUE(rig.player->Play()) << what;
        EXPECT_TRUE(testing::pumpUntil([&] { return rig.owner.saw(STATUS_PLAYEND); })) << what;
        // 76 ms buffers of 13,404 bytes from the song's source.
        ASSERT_FALSE(rig.owner.sizes.empty()) << what;
        // At 44,100 Hz, 76 ms is 3,351 whole frames, and with two 16-bit channels at 4 bytes a
        // frame that makes 13,404 bytes.
        EXPECT_EQ(rig.owner.sizes[0], 13404) << what;
        testing::expectPlayed(rig.owner.pcm, c.index % 2 ? second : first, what.c_str());
    }

    // SelectStream 0 … 4 on the switch: even indices the first stream, odd the second.
    const std::string song =
        testing::makeSong(dir, "two.vsk", mkvsk::Form::B, 0.4, {440, 660}, {"zh-cn", "en-us"});
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
    FilterGraph* graph = rig.player->graphManager()->Graph();
    mg::ComPtr<IAudioSwitch> sw;
    mg::ComPtr<mg::IBaseFilter> f;
    // Asks each filter of the graph in turn for the switch interface and stops at the first that
    // has it, or when the filters run out.
    for (int i = 0; !sw && graph->EnumFilter(i, f.put()) == mg::S_OK; ++i)
        sw = f.as<IAudioSwitch>(IID_IAudioSwitch);
    ASSERT_TRUE(sw);
    for (uint16_t index = 0; index <= 4; ++index) {
        EXPECT_TRUE(rig.player->SelectStream(index));
        // Starts at -1, which is no stream, so a switch that wrote nothing would fail the
        // comparison.
        int32_t second = -1;
        sw->GetSelectedStream(&second);
        EXPECT_EQ(second, index % 2) << index;
    }
}

// Three streams whose language tags together run past the list's buffer:
// the list is refused whole (nothing written past it) and the song still
// opens as a multi-stream song.
TEST(Player, ALanguageListPastItsBufferIsRefused) {
    TempDir dir;
    const std::vector<std::string> tags = {std::string(120, 'a'), std::string(120, 'b'), std::string(120, 'c')};
    const std::string song = testing::makeSong(dir, "three.vsk", mkvsk::Form::A, 0.4, {440, 550, 660}, tags);
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
    EXPECT_TRUE(rig.player->IsMultStream());
    // Zeroed, so the checks below show that a refused call leaves neither a count nor a pointer to
    // a partial list.
    PlayerStreamList list{};
    EXPECT_FALSE(rig.player->GetStreamCount(&list));
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.names, nullptr);
}

TEST(Player, TracksPutOneChannelOnBoth) {
    TempDir dir;
    const std::string song = testing::makeSong(dir, "one.vsk", mkvsk::Form::B, 0.3);
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(song.c_str(), 0, 0), 0);
    EXPECT_TRUE(rig.player->SelectSecondTrack());
    EXPECT_TRUE(rig.player->SelectFirstTrack());
    EXPECT_TRUE(rig.player->SelectDefaultTrack());
    EXPECT_FALSE(rig.player->IsMultStream());
    PlayerStreamList list;
    ASSERT_TRUE(rig.player->GetStreamCount(&list));
    EXPECT_EQ(list.count, 1);  // an empty code: 中文 (中国)
    EXPECT_EQ(std::u16string(list.names[0]), u"中文 (中国)");
}

TEST(Player, ASongCompletedWhilePlayingPlaysWhole) {
    TempDir dir;
    const std::string asf = testing::makeSong(dir, "song.asf", mkvsk::Form::Asf, 1.0);
    const std::string whole = testing::makeSong(dir, "whole.vsk", mkvsk::Form::B, 1.0);
    const std::vector<int16_t> reference = testing::referencePcm(asf);
    std::FILE* in = std::fopen(whole.c_str(), "rb");
    std::vector<uint8_t> bytes(1 << 20);
    // Shrinks the buffer from its 1 MiB to the bytes actually read; the song has to fit in that.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    const std::string growing = dir.file("growing.vsk");
    const size_t first = bytes.size() / 3;
    std::string error;
    ASSERT_TRUE(mkvsk::writeFile(growing, std::vector<uint8_t>(bytes.begin(), bytes.begin() + first), &error));
    // The writer holds the file open from before the load, as the download
    // manager holds the file it writes: a file no one writes is complete.
    std::FILE* f = std::fopen(growing.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    Rig rig;
    ASSERT_EQ(rig.player->SetMediaFileName(growing.c_str(), 0, 0), 0);
    ASSERT_TRUE(rig.player->Play());
    std::thread grower([&] {
        // Appends 3,000 bytes every 30 ms, about 100 kB a second; the last piece is whatever is
        // left.
        for (size_t at = first; at < bytes.size(); at += 3000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            std::fwrite(bytes.data() + at, 1, std::min<size_t>(3000, bytes.size() - at), f);
            // Without the flush the bytes would wait in stdio's buffer, and the player would see
            // the file grow late and in larger jumps.
            std::fflush(f);
        }
        // Closing is what marks the song as complete, so it must follow the last append.
        std::fclose(f);
    });
    // An EXPECT and not an ASSERT: returning from the test before the join would destroy a
    // joinable thread, which ends the process. The limit is longer because the song arrives at the
    // writer's pace.
    EXPECT_TRUE(testing::pumpUntil([&] { return rig.owner.saw(STATUS_PLAYEND); }, 20000));
    grower.join();
    // The writer's pace is the test's, not the song's: on a loaded machine the
    // pin may run dry between two appends and fill a buffer with silence.
    testing::expectPlayedAcrossGaps(rig.owner.pcm, reference, "grown song");
}

}  // namespace
}  // namespace player

namespace player {
namespace {

// A red picture with a tone, made by FFmpeg's own command.
std::string makeVideo(const testing::TempDir& dir, const char* name, bool withSound) {
    const std::string path = dir.file(name);
    // One second at 10 pictures a second, 64 by 48, so about ten frames.
    std::string cmd = "ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:d=1:r=10 ";
    if (withSound)
        cmd += "-f lavfi -i sine=f=440:d=1 -c:a aac ";
    // The single quotes keep the shell from splitting the path.
    cmd += "-c:v mpeg4 -shortest '" + path + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return path;
}

// Keeps the outer pixels of the latest frame. In a bottom-up picture the first three bytes are the
// bottom left pixel and the last three the top right one, so both ends of the buffer are checked.
struct Frames {
    std::mutex m;
    int count = 0;
    int32_t length = 0;
    uint8_t first[3] = {};
    uint8_t last[3] = {};
    void onVideo(double, uint8_t* buffer, int32_t n) {
        std::lock_guard<std::mutex> g(m);
        ++count;
        length = n;
        // A row is 64 * 3 = 192 bytes, a multiple of four, so it needs no padding and the buffer's
        // last three bytes are a real pixel.
        std::memcpy(first, buffer, 3);
        std::memcpy(last, buffer + n - 3, 3);
    }
    void onStatus(int status, int) {
        std::lock_guard<std::mutex> g(m);
        if (status == STATUS_PLAYEND)
            ended = true;
    }
    bool ended = false;
    bool done() {
        std::lock_guard<std::mutex> g(m);
        return ended;
    }
};

TEST(Player, VideoFramesReachTheCallbackAsBottomUpRgb24) {
    testing::TempDir dir;
    // The silent clip has no audio stream, so its frames and its end status must come without any
    // sound to play.
    for (bool withSound : {true, false}) {
        const std::string clip = makeVideo(dir, withSound ? "clip.mp4" : "silent.avi", withSound);
        setAudioSystem(std::make_unique<testing::FakeAudio>(std::vector<std::string>{"Speakers"}));
        Frames frames;
        CPlayer* p = new CPlayer;
        // The audio callback is left empty; the player must run without one.
        ASSERT_TRUE(p->Initialize(PlayerSampleCallback(), playerStatusCallback<&Frames::onStatus>(&frames),
                                  playerSampleCallback<&Frames::onVideo>(&frames)));
        ASSERT_EQ(p->SetMediaFileName(clip.c_str(), 0, 0), 0) << clip;
        int w = -1, h = -1;
        p->GetVideoSize(&w, &h);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        ASSERT_TRUE(p->Play());
        EXPECT_TRUE(testing::pumpUntil([&] { return frames.done(); }));
        // Two frames fewer than the clip's ten are allowed, so the test doesn't hang on the exact
        // count at the ends.
        EXPECT_GE(frames.count, 8) << clip;
        EXPECT_EQ(frames.length, 64 * 3 * 48);
        // Blue, green, red byte order; red everywhere (within the codec's loss).
        for (const uint8_t* px : {frames.first, frames.last}) {
            EXPECT_LT(px[0], 40) << clip;
            EXPECT_LT(px[1], 40) << clip;
            EXPECT_GT(px[2], 200) << clip;
        }
        // Released before frames goes out of scope at the end of the round, since the callbacks
        // point to it.
        p->Release();
        setAudioSystem(nullptr);
    }
}

}  // namespace
}  // namespace player
