// A turn on the stage through the real game and stage machines: the
// free-singing clock with its user data, extensions, the music speed, the
// mute kept across rooms, the lyric layout's mode records, the singer
// leaving, the total grade's result files and the score state.
#include "rooms/QueuedSong.h"
#include "rooms/RoomFixture.h"

#include "common/RendererModule.h"
#include "platform/Profile.h"
#include "stage/LocalClock.h"
#include "stage/SongStorage.h"
#include "stage/StateStageIdle.h"
#include "stage/StateStageScore.h"
#include "stage/StateStageSing.h"

#include "platform/tests/FullFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace roomtest;

// Must differ from kMe, which the traces show as 700001, so a turn of kOther is watched as a
// listener. The mute test also takes kOther + 1 as one more singer.
constexpr int32_t kOther = 700005;
constexpr int32_t kSongId = 42;
const std::string kLabel = std::string("x") + kSongSeparator + "Song" + kSongSeparator + "Singer";
const char kZeroScore[] = "net.sendRoomScore 0 0 0 0 0 0 0";

// A songId of 0 makes a free-singing turn with the countdown; any other id makes a song turn,
// which takes no extension. The singer's id goes into both the player and the mic order, so the
// two halves agree.
Net::_tNetSingerMicInfo turnOf(int32_t singer, int32_t songId, int32_t speed = 1) {
    Net::_tNetSingerMicInfo mic;
    mic.isOnMic = 1;
    mic.player.playerIdx = singer;
    mic.player.nickName = "Voice";
    mic.micOrder.songType = speed;
    mic.micOrder.songId = songId;
    mic.micOrder.playerIdx = singer;
    mic.micOrder.playerName = "Voice";
    mic.micOrder.songName = "Song";
    return mic;
}

// Binary mode keeps the \r\n of the log as written, so the expected strings can spell it out. A
// file that can't be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SingTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        // The module only borrows the fixture's renderer, so TearDown has to take the pointer back
        // before the member is destroyed.
        CRendererModule::instance()->renderer = &renderer;
        // The flag is static and outlives a test; it is cleared here and in TearDown so that one
        // test's mute doesn't reach the next.
        CStateStageSing::s_singerMuteMemory = false;
        av->sound = &sound;
        // The raw pointer is kept for queueing songs only. Ownership passes to the CGuiSong
        // created next, so the fixture must not delete it.
        library =
            new CSongStorage(&gui, &net, box()->gameInfo.get(), box()->chat.get(), folder() + "songs", binding);
        box()->guiSong = std::make_unique<CGuiSong>(std::unique_ptr<CSongStorage>(library));
        toRoom(501, Net::kHundredSeatRoom);
        // Drops the calls made while entering the room, so that a test's first take() holds only
        // its own.
        take();
    }
    void TearDown() override {
        CRendererModule::instance()->renderer = nullptr;
        CStateStageSing::s_singerMuteMemory = false;
        // Undoes the fixed clock that ResultTest installs; for the other tests the call changes
        // nothing.
        stageclock::setClock(nullptr);
        RoomFixture::TearDown();
    }
    // Looked up from the current room state on each call, because the mute test restarts and
    // enters another room; a stored pointer would not follow it.
    StageMachine* stage() { return stateAs<CStateRoomBaseNew>()->stageMachine(); }
    std::string stageState() { return stage()->current()->name(); }
    // A turn granted, the room's record of the entry kept as the rooms do.
    void grant(const Net::_tNetSingerMicInfo& mic) {
        // Written before the event, since the result files take the song name from this record and
        // not from the event. A test can therefore rename the song in the middle of a turn.
        box()->gameInfo->singerMicOrder = mic.micOrder;
        (*game)->eventNetOnGetMic(0, "", mic);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(stageState(), "CStateStageSing");
    }
    // Needed before a turn of kMe with kSongId, because the play call is expected from the entry
    // into the turn itself.
    void queueMySong() {
        ASSERT_NO_FATAL_FAILURE(queueSongWithFiles(*library, kSongId, kLabel, 0));
        av->song.value = 200;
        av->loadLength = 195;
    }
    // Keeps the clock updates and the score sends in their order, so a timeout shows up as a score
    // line after 00:00.
    Trace remaining(const Trace& t) { return only(t, {"stage.setRemainingTime", "net.sendRoomScore"}); }

    topfakes::Renderer renderer;
    topfakes::SoundManager sound;
    CDownloadMgrBinding binding{"Fetchkit"};
    CSongStorage* library = nullptr;
};

TEST_F(SingTest, FreeSingingCountsDownSendsItsTimeAndEndsOnce) {
    grant(turnOf(kMe, 0));
    take();
    (*game)->eventMainUpdate(1);
    // The turn starts with 300000 ms. One tick of 1 ms leaves 299999, and dividing by 1000 drops
    // the rest: 299 s, shown as 04:59.
    EXPECT_EQ(remaining(take()), (Trace{"stage.setRemainingTime 04:59 299"}));
    // The block with every audio block: size 12, id 1001, the ms left.
    const std::vector<uint8_t> block = {0x0C, 0, 0, 0, 0xE9, 0x03, 0, 0, 0xDF, 0x93, 0x04, 0x00};  // 299999
    // The numbers are little-endian: DF 93 04 00 is 0x000493DF, which is 299999, and E9 03 is
    // 1001.
    EXPECT_EQ(sound.part.outbound, block);
    (*game)->eventMainUpdate(400000);
    // The tick of 400000 ms is longer than the time left. The clock stops at 0 instead of going
    // negative, and the turn's zero score goes out with it.
    EXPECT_EQ(remaining(take()), (Trace{"stage.setRemainingTime 00:00 0", kZeroScore}));
    (*game)->eventMainUpdate(5);
    EXPECT_EQ(remaining(take()), (Trace{"stage.setRemainingTime 00:00 0"})) << "the timeout is told once";

    // An extension sets the time (it does not add), shown up to 60:00; it
    // never reports the timeout again.
    (*game)->eventNetAddOnMicTime(3600);
    const Trace t = take();
    EXPECT_TRUE(has(t, "stage.setRemainingTime 60:00 3600"));
    EXPECT_TRUE(has(t, "chat.showPromptInfo 你的麦序时间延长到3600秒"));
    EXPECT_TRUE(box()->gameInfo->micTimeExtensionAllowed);
    (*game)->eventMainUpdate(1000);
    // 3600000 ms less the tick of 1000 gives 3599 s. Had the extension been added to the old time,
    // this would still match, as that was 0; the prompt above names the new total.
    EXPECT_EQ(remaining(take()), (Trace{"stage.setRemainingTime 59:59 3599"}));
    (*game)->eventMainUpdate(4000000);
    EXPECT_EQ(remaining(take()), (Trace{"stage.setRemainingTime 00:00 0"}));
}

TEST_F(SingTest, ListenersShowTheSingersTimeAndSongsTakeNoExtension) {
    grant(turnOf(kOther, 0));
    EXPECT_TRUE(has(take(), "av.openVj1 " + num(kOther)));
    // A listener has no countdown of its own and shows the value that comes with the singer's
    // audio: 61500 ms is 61 whole seconds, 01:01.
    av->userDataValue = 61500;
    (*game)->eventMainUpdate(16);
    EXPECT_EQ(remaining(take()), (Trace{"stage.setRemainingTime 01:01 61"}));
    (*game)->eventNetAddOnMicTime(90);
    EXPECT_TRUE(has(take(), "chat.showPromptInfo 当前演唱者的麦序时间延长到90秒"));

    grant(turnOf(kOther, 7));
    take();
    (*game)->eventNetAddOnMicTime(90);
    EXPECT_TRUE(only(take(), {"chat.", "stage.setRemainingTime"}).empty());
}

TEST_F(SingTest, MusicSpeedThreeIsLoggedAndTheSongStillPlays) {
    queueMySong();
    grant(turnOf(kMe, kSongId, 3));
    const Trace t = take();
    // The bad speed is only logged. The two checks after it prove that entry goes on to the song
    // and the singer's video.
    EXPECT_TRUE(has(t, "log error-game  : CStateStageSing::init - Invalid music speed."));
    EXPECT_TRUE(has(t, "av.singerPlaySong"));
    EXPECT_TRUE(has(t, "av.singerOpenVideo " + num(kMe)));
}

TEST_F(SingTest, TheMuteIsKeptForLaterSongsAlsoInAnotherRoom) {
    grant(turnOf(kOther, 7));
    EXPECT_FALSE(has(take(), "av.clickBtnSingerMute"));
    (*game)->eventGuiVideoPlayerOnClickedMute();
    EXPECT_TRUE(has(take(), "av.clickBtnSingerMute"));

    // Only the static flag can carry the mute over the restart, which is why the next grant in the
    // new room must apply it again.
    restart();
    toRoom(601, Net::kPracticeRoom);
    take();
    grant(turnOf(kOther, 7));
    const Trace t = take();
    EXPECT_TRUE(has(t, "av.clickBtnSingerMute")) << "reapplied at the start";
    EXPECT_TRUE(has(t, "av.greenerOpenVideo " + num(kOther)));
    (*game)->eventGuiStageOnClicked3();  // the stage's mute button: same handler
    take();
    // The second click cleared the memory, so a new singer's turn starts without the mute call.
    grant(turnOf(kOther + 1, 7));
    EXPECT_FALSE(has(take(), "av.clickBtnSingerMute"));
}

TEST_F(SingTest, ButtonFourTwiceReturnsToTheGameLayoutWithTwoModeRecords) {
    grant(turnOf(kOther, 7));
    take();
    (*game)->eventGuiStageOnClicked4();
    (*game)->eventGuiStageOnClicked4();
    // The renderer gets its record before the stage changes its mode, on both clicks. Mode 0 comes
    // first because the turn starts in mode 1.
    EXPECT_EQ(only(take(), {"stage.setDisplayMode", "renderer.2"}),
              (Trace{"renderer.2 " + num(sizeof(RendererModeInfo)) + " 0", "stage.setDisplayMode 0 0",
                     "renderer.2 " + num(sizeof(RendererModeInfo)) + " 0", "stage.setDisplayMode 1 0"}));
    ASSERT_EQ(renderer.modes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<uint8_t>& m = renderer.modes[i];
        // A 512-byte folder field, one pointer and two 32-bit numbers, without padding: 528 bytes
        // with 8-byte pointers, 524 with 4-byte ones.
        ASSERT_EQ(m.size(), 512 + sizeof(void*) + 8);
        EXPECT_NE(m[0], 0) << "the configuration folder";
        EXPECT_EQ(std::vector<uint8_t>(m.begin() + 512, m.begin() + 512 + sizeof(void*)),
                  std::vector<uint8_t>(sizeof(void*), 0))
            << "the main window (none here)";
        const size_t mode = 512 + sizeof(void*);
        EXPECT_EQ(std::vector<uint8_t>(m.begin() + mode, m.end()),
                  (std::vector<uint8_t>{uint8_t(i), 0, 0, 0, 0, 0, 0, 0}))
            << "KTV first, then the game layout; desktop 0";
    }
}

TEST_F(SingTest, TheSingerLeavingEndsTheTurn) {
    struct Case {
        const char* name;
        int32_t singer;
        int32_t leaving;
        Trace expected;
        const char* after;
    };
    const Case cases[] = {
        {"my own client", kMe, kMe, {"av.closeVj1 700001", kZeroScore}, "CStateStageIdle"},
        {"a listener's", kOther, kOther, {"av.singerStopSong"}, "CStateStageIdle"},
        {"someone else", kOther, kHost, {}, "CStateStageSing"},
    };
    for (const Case& c : cases) {
        // My own turn is free singing and the others are song turns, which is why one case expects
        // closeVj1 and a zero score and the other singerStopSong.
        grant(turnOf(c.singer, c.singer == kMe ? 0 : 7));
        take();
        (*game)->eventNetPlayerLeaveRoom(c.leaving, "", "");
        EXPECT_EQ(stageState(), c.after) << c.name;
        const Trace t = take();
        Trace head = only(t, {"av.closeVj1", "av.singerStopSong", "net.sendRoomScore"});
        // Compares only the leading calls. The list is cut to the expected length and never grown,
        // so a missing call still shows as a shorter list.
        head.resize(std::min(head.size(), c.expected.size()));
        EXPECT_EQ(head, c.expected) << c.name;
        EXPECT_EQ(std::count(t.begin(), t.end(), kZeroScore), c.singer == c.leaving && c.singer == kMe ? 1 : 0)
            << c.name;
    }
}

// Adds a record folder and a clock fixed at 09:05:07, so that file names and log lines can be
// compared literally.
class ResultTest : public SingTest {
protected:
    void SetUp() override {
        SingTest::SetUp();
        // The closing slash is part of the value, because file names are appended to it directly.
        records = folder() + "records/";
        std::filesystem::create_directories(records);
        app()->media.DirUserRecord = std::u16string(records.begin(), records.end());
        stageclock::setClock([] {
            std::tm t{};
            t.tm_hour = 9;
            t.tm_min = 5;
            t.tm_sec = 7;
            return t;
        });
    }
    // The event carries the addresses of the score and the sentence list as integers; both are
    // valid only while the call runs. The values become the sent score in order, so 935 gives "935
    // 0 1 0 0 0 0".
    void total(int32_t score, const std::vector<int16_t>& sentences) {
        Net::_tNetSingScore s;
        s.values[0] = score;
        s.values[2] = 1;
        (*game)->eventAvTotalGrade(reinterpret_cast<intptr_t>(&s), reinterpret_cast<intptr_t>(&sentences));
    }
    std::string records;
};

TEST_F(ResultTest, TheOwnerSendsTheScoreAndRecordsTheSong) {
    app()->config.openDebug = true;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // game opens the file. The foreign section is there to prove that the update keeps it.
    std::ofstream(records + "update_song.ini") << "[OTHER]\r\nKEY=kept\r\n";
    std::ofstream(records + "TaviMic.wav") << "wave";
    grant(turnOf(kMe, 0));
    take();
    total(935, {935, 900});
    const Trace t = take();
    EXPECT_EQ(only(t, {"net.", "renderer.9", "renderer.7", "gui.showLyricView"}),
              (Trace{"renderer.9 0 0", "renderer.7 0 0", "gui.showLyricView 0",
                     "net.sendRoomScore 935 0 1 0 0 0 0", "net.singerScores 0 935 900"}));
    EXPECT_EQ(plat::readProfileString(records + "update_song.ini", "LASTSONG", "NAME", ""), "Song");
    EXPECT_EQ(plat::readProfileString(records + "update_song.ini", "LASTSONG", "SCORE", ""), "935");
    EXPECT_EQ(plat::readProfileString(records + "update_song.ini", "OTHER", "KEY", ""), "kept");
    EXPECT_FALSE(std::filesystem::exists(records + "TaviMic.wav"));
    // The name is built from song, score and time, with dashes in the time because Windows allows
    // no colon in a file name. The log line keeps the colons.
    EXPECT_EQ(readAll(records + "Song_935_09-05-07.wav"), "wave");
    EXPECT_EQ(readAll(records + "RecordLog.log"), "[09:05:07] 歌曲：Song 得分：935\r\n");

    // A second song: NAME and SCORE replaced (';' and line ends cut out of
    // the name); a target that exists keeps the recording where it is; the
    // log grows by one line.
    std::ofstream(records + "TaviMic.wav") << "wave2";
    // With the clock fixed, the second recording's target name is known beforehand: song "a;b",
    // score 0, 09-05-07. The file name keeps the semicolon that the ini value replaces with an
    // underscore.
    std::ofstream(records + "a;b_0_09-05-07.wav") << "old";
    box()->gameInfo->singerMicOrder.songName = "a;b";
    total(0, {});
    EXPECT_EQ(plat::readProfileString(records + "update_song.ini", "LASTSONG", "NAME", ""), "a_b");
    EXPECT_EQ(plat::readProfileString(records + "update_song.ini", "LASTSONG", "SCORE", ""), "0");
    EXPECT_EQ(readAll(records + "TaviMic.wav"), "wave2");
    EXPECT_EQ(readAll(records + "a;b_0_09-05-07.wav"), "old");
    EXPECT_EQ(readAll(records + "RecordLog.log"),
              "[09:05:07] 歌曲：Song 得分：935\r\n[09:05:07] 歌曲：a;b 得分：0\r\n");
}

TEST_F(ResultTest, WithoutTheDebugSwitchOnlyTheIniAndAListenerWritesNothing) {
    std::ofstream(records + "TaviMic.wav") << "wave";
    grant(turnOf(kMe, 0));
    total(12, {});
    EXPECT_EQ(plat::readProfileString(records + "update_song.ini", "LASTSONG", "SCORE", ""), "12");
    EXPECT_TRUE(std::filesystem::exists(records + "TaviMic.wav"));
    EXPECT_FALSE(std::filesystem::exists(records + "RecordLog.log"));

    // Removed first, so that an ini found after the listener's turn could only have been written
    // by that turn.
    std::filesystem::remove(records + "update_song.ini");
    grant(turnOf(kOther, 7));
    take();
    total(50, {});
    EXPECT_TRUE(only(take(), {"net."}).empty());
    EXPECT_FALSE(std::filesystem::exists(records + "update_song.ini"));
}

// A record folder the disk does not take (full, or read-only): the score
// still goes to the server, the song's result file is not left half-written,
// and the singer is told once, not at every song.
TEST_F(ResultTest, AFullRecordFolderIsToldOnceAndLeavesNoFile) {
    plattest::FullFolder full;
    if (!full.ready())
        GTEST_SKIP() << "neither a tmpfs nor a read-only folder can be had here";
    const std::string folder = full.path() + "/";
    app()->media.DirUserRecord = std::u16string(folder.begin(), folder.end());
    grant(turnOf(kMe, 0));
    take();
    // Two results in one turn, both failing to be stored: the prompt must come once, the log line
    // twice, and the second score must still be sent.
    total(935, {935});
    total(800, {800});
    const Trace t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "net.sendRoomScore 800 0 1 0 0 0 0"), 1);
    EXPECT_EQ(only(t, {"chat."}), (Trace{"chat.showPromptInfo 演唱成绩没有保存：无法写入 " + folder +
                                         "update_song.ini，磁盘可能已满或只读。"}))
        << "in " << full.how();
    EXPECT_EQ(std::count(t.begin(), t.end(), "log error-game  : not written: " + folder + "update_song.ini"), 2)
        << "logged every time";
    // Neither the ini nor its .new companion may remain after the two attempts.
    for (const char* name : {"update_song.ini", "update_song.ini.new"})
        EXPECT_FALSE(std::filesystem::exists(folder + name)) << name << " in " << full.how();
}

// As the grades come: the lyric line the renderer is told to draw, once per
// line the records move to, and each graded line of the turn in order.
TEST_F(SingTest, TheStageShowsEachLyricLineOnceAndTheGradedLinesInTurn) {
    grant(turnOf(kOther, 7));
    stage()->box()->rendererHasSong = true;
    static const char16_t kNi[] = u"你好", kPeng[] = u"朋友", kChang[] = u"唱歌";
    // Each word has its start, its end, its text and the text's length. The words of a line are
    // joined for display, so the first line becomes 你好朋友.
    SongWord first[] = {{0, 500, kNi, 2}, {500, 1000, kPeng, 2}}, second[] = {{1000, 2000, kChang, 2}};
    SongSentence sentences[] = {{0, 1000, first, 2, nullptr, 0}, {1000, 2000, second, 1, nullptr, 0}};
    av->song.sentences = sentences;
    av->song.count = 2;
    take();
    for (int32_t line : {0, 0, 1, 7, -1, 1}) {
        RealtimeGradeInfo record{};
        record.sentenceIndex = line;
        (*game)->eventAvRealtimeGrade(0, reinterpret_cast<intptr_t>(&record));
    }
    SentenceGradeInfo grade{};
    grade.grade = 4;
    grade.score = 87.5f;
    // Shown divided by ten, as 90.5, while the score of 87.5 passes unchanged. The -1 further down
    // is a marker and is not divided. The leading 1 and 2 in the trace count the graded lines of
    // the turn.
    grade.evaluationValue = 905.0f;
    (*game)->eventAvSentenceGrade(reinterpret_cast<intptr_t>(&grade));
    grade.evaluationValue = -1.0f;  // no lyric score
    (*game)->eventAvSentenceGrade(reinterpret_cast<intptr_t>(&grade));
    EXPECT_EQ(only(take(), {"stage.showLyricLine", "stage.showSentenceGrade"}),
              (Trace{"stage.showLyricLine 0 你好朋友", "stage.showLyricLine 1 唱歌",
                     "stage.showSentenceGrade 1 4 87.5 90.5", "stage.showSentenceGrade 2 4 87.5 -1.0"}));
    // The sentence arrays live on this test's stack while the fake outlasts the body, so the
    // pointer must be dropped before they go.
    av->song.sentences = nullptr;
    av->song.count = 0;
}

TEST_F(SingTest, TheScoreStateShowsTheRecordOrTheResultList) {
    Net::_tNetSingerMicInfo mic = turnOf(kOther, 7);
    // Distinct values 10 to 16 show which entry lands where: the record shows score[0], while
    // levels[0] is score[2] = 12 and levels[4] is score[6] = 16.
    for (int i = 0; i < 7; ++i)
        mic.score[i] = 10 + i;
    grant(mic);
    take();
    (*stage())->eventMainGetSingerMicState4Score(mic, Net::_tNetSingScore());
    stage()->rattleOn();
    ASSERT_EQ(stageState(), "CStateStageScore");
    EXPECT_EQ(only(take(), {"stage.showScore", "stage.showResultList", "singerVideo.setButtonStates"}),
              (Trace{"singerVideo.setButtonStates 000000", "stage.showScore Song | Voice | 10 | 0"}));
    EXPECT_EQ(gui.stage.score.levels[0], 12);
    EXPECT_EQ(gui.stage.score.levels[4], 16);
    (*game)->eventNetOnKickMicOrder(1, "", kOther);
    EXPECT_EQ(stageState(), "CStateStageScore") << "a failed kick is ignored";
    (*game)->eventNetOnKickMicOrder(0, "", kOther);
    EXPECT_EQ(stageState(), "CStateStageIdle");
    EXPECT_TRUE(has(take(), "av.singerCloseVideo " + num(kOther)));

    // With a filled result list and a free-singing turn, the same event leads to the list instead
    // of the single record.
    gui.resultList.entries = 2;
    gui.resultList.has = true;
    grant(turnOf(kOther, 0));
    (*stage())->eventMainGetSingerMicState4Score(turnOf(kOther, 0), Net::_tNetSingScore());
    stage()->rattleOn();
    EXPECT_TRUE(has(take(), "stage.showResultList list 2"));
}

}  // namespace
