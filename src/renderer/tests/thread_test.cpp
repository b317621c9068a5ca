// The render thread without a window: commands one per pass before frames,
// the handlers' effects on the window and the scene, frames on an injected
// clock, and the blocking send.
#include "renderer/GlimmerThread.h"
#include "renderer/RecordingScene.h"

#include "Support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace glimmer;
using glimmer_test::FakeClock;
using glimmer_test::FakeSurface;
using glimmer_test::LogCapture;

// Textures without GL: an existing file of 64 by 32 pixels.
TextureSize fakeTexture(const char* path, uint32_t& texture) {
    // Only the file's existence matters, not its content. A missing file gives an empty size,
    // which is how a test makes the image set fail to load.
    struct stat st;
    if (::stat(path, &st) != 0)
        return {};
    texture = 9;
    return {64, 32};
}
void noDelete(uint32_t) {}

// Tests count on these numbers: 50 fps means 20 ms frames, AdjustMs is the limit for replacing the
// running time, and anchor 12 ties the window to the right and bottom edges.
const char kLayout[] = R"(<RendererConfig AdjustMs="300" LeftWidth="150">
  <LyricEval Min="40" Counter="3"/>
  <EvalState Counter="2"/>
  <Panel Tip="1" ScoreEffect="1" Score="1" Progress="1" Countdown="1"/>
  <Anchor AnchorType="12" RightMargin="10" BottomMargin="20"/>
  <FPS value="50"/>
  <Rect Name="WindowRect" XPos="7" YPos="9" Width="300" Height="100"/>
</RendererConfig>)";

// A tree with the image set and the layouts, and a thread bound to a window
// that records; passes run on the test's thread.
class Rig : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's tree. The trailing slash matters, since names are appended to root directly.
        root = ::testing::TempDir() + "glimmer_thread_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::system(("mkdir -p '" + root + "ui' '" + root + "config'").c_str());
        std::ofstream(root + "ui/renderer.imageset") << R"(<Imageset Name="Renderer" Imagefile="art.png">
            <Image Name="Slider" XPos="0" YPos="0" Width="8" Height="8"/></Imageset>)";
        std::ofstream(root + "ui/art.png") << "stand-in";
        for (const char* name : {"ktv.xml", "game.xml"})
            std::ofstream(root + "config/" + name) << kLayout;
        // Differs from the other layouts in FPS and Floating so that a test can tell which one was
        // loaded. There is no game_desktop.xml, and one test needs it to be absent.
        std::ofstream(root + "config/ktv_desktop.xml")
            << "<RendererConfig Floating=\"1\"><FPS value=\"25\"/></RendererConfig>";
        // Also makes the test's own thread the render thread, so passes run here and a blocking
        // send from here is refused.
        thread.attach(&surface);
    }
    void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

    // Only queues the command; it takes a pass to run it.
    void post(int32_t type, const void* d1 = nullptr, int32_t l1 = 0, const void* d2 = nullptr, int32_t l2 = 0) {
        thread.post(type, d1, l1, d2, l2);
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i)
            thread.runPass();
    }
    // Posts and runs one command.
    void run(int32_t type, const void* d1 = nullptr, int32_t l1 = 0, const void* d2 = nullptr, int32_t l2 = 0) {
        post(type, d1, l1, d2, l2);
        passes(1);
    }
    RendererInitInfo initInfo(int32_t mode, bool desktop = false) {
        RendererInitInfo info;
        // Clears the whole record, so the folder fields are zero behind the text that snprintf
        // writes into them.
        std::memset(&info, 0, sizeof info);
        std::snprintf(info.baseFolder, sizeof info.baseFolder, "%sui/", root.c_str());
        std::snprintf(info.configFolder, sizeof info.configFolder, "%sconfig/", root.c_str());
        info.mode = mode;
        info.desktop = desktop;
        return info;
    }
    void init(int32_t mode = 0) {
        // The record is a local, and run() makes the pass before it goes out of scope.
        RendererInitInfo info = initInfo(mode);
        run(RENDERER_CMD_INIT, &info, sizeof info);
    }
    // A song of two sentences from 6000 ms.
    void setSong(const char16_t* title = u"Song") {
        // Static, so the song data stays valid after this helper returns.
        static SongWord words[2] = {{6000, 6500, u"la", 2}, {7000, 7500, u"li", 2}};
        static SongSentence sentences[2] = {{6000, 6900, &words[0], 1, nullptr, 0},
                                            {7000, 7900, &words[1], 1, nullptr, 0}};
        static SongInfo song{80, 40, 6000, 7900, 9, sentences, 2};
        // Length in bytes with the terminator: "Song" gives (4 + 1) * 2 = 10. A null title gives
        // 0.
        size_t bytes = title ? (std::char_traits<char16_t>::length(title) + 1) * 2 : 0;
        // The length -1 hands over the song's pointer itself instead of a block of bytes.
        run(RENDERER_CMD_SET_SONG_INFO, &song, -1, title, static_cast<int32_t>(bytes));
    }
    // The first field is the reported song time in ms, which drives the frames.
    void pushTime(uint32_t t) { thread.pushRealtime(RealtimeGradeInfo{t, 50, 0, 0, 0, 0, 0}); }
    // The scene calls of kind `kind` and operation `op`, as "a" values.
    std::vector<int64_t> calls(SceneKind kind, SceneOp op) {
        std::vector<int64_t> out;
        for (const SceneEvent& e : log.events())
            if (e.kind == kind && e.op == op)
                out.push_back(e.a);
        return out;
    }

    std::string root;
    // The clock, log and factory come before thread because it is built from them; members are
    // destroyed in reverse order, so they also outlive it.
    FakeClock clock;
    SceneLog log{100000};
    RecordingSceneFactory factory{log};
    GlimmerThread thread{factory, clock, TextureLoader{fakeTexture, noDelete}};
    FakeSurface surface;
};

TEST_F(Rig, InitLoadsTheLayoutBuildsTheSceneInOrderAndPlacesTheWindow) {
    LogCapture lines;
    init();
    // No parent size has been sent yet, so the window goes to the layout's WindowRect although the
    // layout has an anchor.
    EXPECT_EQ(surface.requests, (std::vector<std::string>{"geometry 7 9 300 100"}));
    std::vector<SceneKind> built;
    // Glyph caches are left out, so the list below holds just the drawable objects in their order
    // of building.
    for (const SceneEvent& e : log.events())
        if (e.op == SceneOp::Built && e.kind != SceneKind::Glyphs)
            built.push_back(e.kind);
    EXPECT_EQ(built,
              (std::vector<SceneKind>{SceneKind::SentenceGrade, SceneKind::SentenceScore, SceneKind::ProgressBar,
                                      SceneKind::SongTitle, SceneKind::GameLyric, SceneKind::GameWave,
                                      SceneKind::KtvLyric, SceneKind::KtvWave, SceneKind::Countdown}));
    ASSERT_NE(thread.scene().countdown, nullptr);
    EXPECT_EQ(thread.scene().countdown->dotCount, 4);
    EXPECT_EQ(thread.scene().countdown->remaining, -1.0f);
    EXPECT_TRUE(lines.has("exit GlimmerThread::_init return true"));
    EXPECT_NE(thread.imagesets().findImageset("Renderer"), nullptr);
    EXPECT_EQ(thread.layout().fps, 50);

    // A second init first destroys the old scene.
    log.clear();
    init();
    EXPECT_EQ(calls(SceneKind::SentenceGrade, SceneOp::Destroyed).size(), 1u);
    EXPECT_EQ(calls(SceneKind::SentenceGrade, SceneOp::Built).size(), 1u);
}

TEST_F(Rig, InitRefusesAShortOrUncopiedRecordAndAMissingLayout) {
    LogCapture lines;
    RendererInitInfo info = initInfo(0);
    // One byte short, then a length that marks an uncopied pointer, then no data at all. Each one
    // logs the refusal, and the empty folder below shows that nothing was stored from them.
    run(RENDERER_CMD_INIT, &info, sizeof info - 1);
    run(RENDERER_CMD_INIT, &info, -1);
    run(RENDERER_CMD_INIT, nullptr, sizeof info);
    EXPECT_EQ(lines.matching("its record is missing or short").size(), 3u);
    EXPECT_TRUE(thread.configFolder().empty());
    info = initInfo(1, true);  // game_desktop.xml is not there
    run(RENDERER_CMD_INIT, &info, sizeof info);
    EXPECT_TRUE(lines.has("init renderer error."));
    EXPECT_EQ(thread.mode(), 1) << "the folders and mode are stored all the same";
    EXPECT_EQ(thread.scene().ktvLyric, nullptr);
    EXPECT_TRUE(surface.requests.empty());
}

TEST_F(Rig, AFailedImageSetLeavesTheSceneEmpty) {
    init();
    // The first init succeeded, so a full scene exists. With the art gone the second one fails,
    // and the old scene must not survive it.
    std::remove((root + "ui/art.png").c_str());
    init();
    EXPECT_EQ(thread.scene().ktvLyric, nullptr);
    EXPECT_EQ(thread.scene().countdown, nullptr);
}

TEST_F(Rig, WindowPlacementByAnchor) {
    struct Case {
        const char* name;
        int32_t anchor, left, top, right, bottom, W, H;
        GlimmerThread::Placement want;
    };
    // The anchor is a sum of left 1, top 2, right 4 and bottom 8. One edge moves the window: right
    // 10 in 800 puts x at 800 - 10 - 300 = 490, bottom 20 in 600 puts y at 600 - 20 - 100 = 480.
    // Two opposite edges stretch it: 800 - 5 - 5 = 790 wide. An axis without an anchor keeps its
    // position and size from the rectangle, whatever its margins say.
    const Case cases[] = {
        {"right and bottom", 12, 0, 0, 10, 20, 800, 600, {490, 480, 300, 100}},
        {"left and right", 5, 5, 0, 5, 0, 800, 600, {5, 9, 790, 100}},
        {"top and bottom", 10, 0, 3, 0, 4, 800, 600, {7, 3, 300, 593}},
        {"none", 0, 1, 1, 1, 1, 800, 600, {7, 9, 300, 100}},
        {"all four", 15, 1, 2, 3, 4, 100, 50, {1, 2, 96, 44}},
        {"left only", 1, 11, 0, 0, 0, 800, 600, {11, 9, 300, 100}},
    };
    for (const Case& c : cases) {
        RendererConfig l;
        l.windowRect = rectOf(7, 9, 300, 100);
        l.anchorType = c.anchor;
        l.leftMargin = c.left;
        l.topMargin = c.top;
        l.rightMargin = c.right;
        l.bottomMargin = c.bottom;
        GlimmerThread::Placement p = GlimmerThread::place(l, c.W, c.H);
        EXPECT_EQ(p.x, c.want.x) << c.name;
        EXPECT_EQ(p.y, c.want.y) << c.name;
        EXPECT_EQ(p.width, c.want.width) << c.name;
        EXPECT_EQ(p.height, c.want.height) << c.name;
    }
    init();
    RendererRect parent{0, 0, 800, 600};
    run(RENDERER_CMD_SET_RECT, &parent, sizeof parent);
    EXPECT_EQ(surface.requests.back(), "geometry 490 480 300 100");
    // The full block is four 32-bit values, 16 bytes. One byte less is ignored, so the requests
    // stay at two: one from init, one from the rectangle above.
    run(RENDERER_CMD_SET_RECT, &parent, 15);  // short block
    EXPECT_EQ(surface.requests.size(), 2u);
}

TEST_F(Rig, EnableShowAndHideInAnyOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, intptr_t>> commands;  // type, value for enable
        std::vector<std::string> want;
    };
    // A show while disabled makes no request and is only remembered, which is why "show, enable 1"
    // ends in a single "show". Enabling with nothing pending requests "hide", as in the first and
    // the fourth case. Enabling takes the value 1; 2 counts as off.
    const Case cases[] = {
        {"enable before any show keeps it hidden; a later show shows",
         {{RENDERER_CMD_ENABLE, 1}, {RENDERER_CMD_SHOW, 0}},
         {"hide", "show"}},
        {"show, then enable 1 shows", {{RENDERER_CMD_SHOW, 0}, {RENDERER_CMD_ENABLE, 1}}, {"show"}},
        {"enable 2 disables",
         {{RENDERER_CMD_SHOW, 0}, {RENDERER_CMD_ENABLE, 2}, {RENDERER_CMD_SHOW, 0}},
         {"hide"}},
        {"hide clears the pending show",
         {{RENDERER_CMD_SHOW, 0}, {RENDERER_CMD_HIDE, 0}, {RENDERER_CMD_ENABLE, 1}},
         {"hide", "hide"}},
        {"command 3 and 12 and -7 do nothing", {{3, 0}, {12, 0}, {-7, 0}}, {}},
    };
    for (const Case& c : cases) {
        // A new window and thread for each case, so no pending show or enabled flag carries over.
        FakeSurface window;
        GlimmerThread t(factory, clock, TextureLoader{fakeTexture, noDelete});
        t.attach(&window);
        for (auto [type, value] : c.commands) {
            // The enable value travels in the pointer itself, marked by the length -1; it is a
            // number and must not be followed as an address.
            t.post(type, reinterpret_cast<const void*>(value), type == RENDERER_CMD_ENABLE ? -1 : 0, nullptr, 0);
            t.runPass();
        }
        EXPECT_EQ(window.requests, c.want) << c.name;
    }
}

TEST_F(Rig, CommandsRunOnePerPassAndBeforeAnyFrame) {
    init();
    setSong();
    pushTime(6000);
    // Type 3 has no effect, but it still uses up a pass, so the record pushed above has to wait
    // behind all 100.
    for (int i = 0; i < 100; ++i)
        post(3);
    passes(100);
    EXPECT_EQ(thread.realtimeChannel().queued(), 1u) << "no frame between the commands";
    EXPECT_TRUE(calls(SceneKind::KtvLyric, SceneOp::Update).empty());
    passes(1);
    EXPECT_EQ(thread.realtimeChannel().queued(), 0u) << "the frame after them";
    EXPECT_EQ(calls(SceneKind::KtvLyric, SceneOp::Update), std::vector<int64_t>{6000});
    // A command of type -1 lets its pass tick the timer.
    pushTime(6100);
    post(-1);
    passes(1);
    EXPECT_EQ(thread.realtimeChannel().queued(), 0u);
    EXPECT_EQ(thread.queuedCommands(), 0u);
    // Two passes for init and the song, 100 for the commands, one for the frame and one for the
    // command of type -1.
    EXPECT_EQ(surface.swaps, 104) << "a swap on every pass";
}

TEST_F(Rig, SongSetUpTitleGlyphsAndTimer) {
    LogCapture lines;
    init();
    // The title is cut at the separator and gets a prefix: three characters of prefix and seven of
    // "My Song" make the 10 counted below. The total of 25 is a plain sum, so the colon, found
    // both in the prefix and in the fixed set, counts twice.
    setSong(u"My Song=●=A Singer");
    EXPECT_EQ(thread.title(), u"歌曲:My Song");
    EXPECT_TRUE(thread.hasTimer());
    EXPECT_FALSE(thread.paused());
    EXPECT_EQ(thread.currentSentence(), 0);
    EXPECT_TRUE(thread.songLoaded());
    // Glyphs: the title (10), "/:0123456789" (12), the distinct characters l, a, i (3).
    EXPECT_EQ(calls(SceneKind::Glyphs, SceneOp::Load), std::vector<int64_t>{25});
    EXPECT_TRUE(lines.has("GlimmerThread::SetSongInfo return true"));
    EXPECT_TRUE(lines.has("m_SongInfo.pitch_max=[80.000000] m_SongInfo.pitch_min=[40.000000]"));
    setSong(nullptr);
    EXPECT_TRUE(thread.title().empty()) << "no data2: no title";
    // No song: cleared, yet frames go on.
    run(RENDERER_CMD_PAUSE);
    run(RENDERER_CMD_SET_SONG_INFO, nullptr, -1, nullptr, 0);
    EXPECT_TRUE(lines.has("GlimmerThread::SetSongInfo return false"));
    EXPECT_EQ(thread.song().sentences, nullptr);
    EXPECT_EQ(thread.currentSentence(), -1);
    EXPECT_TRUE(thread.hasTimer());
    EXPECT_FALSE(thread.paused());
}

TEST_F(Rig, FoldersAndTitleAreReadWithinTheirBlocks) {
    // Folders that fill their fields to the last byte, with no terminator.
    RendererInitInfo info = initInfo(0);
    // Reading up to a terminator would run on into the next field; the expected strings are
    // exactly as long as the fields.
    std::memset(info.baseFolder, 'b', sizeof info.baseFolder);
    std::memset(info.configFolder, 'c', sizeof info.configFolder);
    run(RENDERER_CMD_INIT, &info, sizeof info);
    EXPECT_EQ(thread.baseFolder(), std::string(sizeof info.baseFolder, 'b'));
    EXPECT_EQ(thread.configFolder(), std::string(sizeof info.configFolder, 'c'));

    // Puts the real folders back and builds the scene again after the made-up names above.
    init();
    // A title of 7 bytes without a terminator: its three whole code units.
    static SongWord words[1] = {{6000, 6500, u"la", 2}};
    static SongSentence sentences[1] = {{6000, 6900, &words[0], 1, nullptr, 0}};
    static SongInfo song{80, 40, 6000, 6900, 7, sentences, 1};
    // The array goes on beyond the 7 bytes announced, so reading too far would show up as a d in
    // the title. 7 / 2 gives three whole units, and the odd byte is dropped.
    const char16_t title[4] = {u'A', u'b', u'c', u'd'};
    run(RENDERER_CMD_SET_SONG_INFO, &song, -1, title, 7);
    EXPECT_EQ(thread.title(), u"歌曲:Abc");
}

TEST_F(Rig, TenRecordsOverTenFramesEachWithoutAdvancingTheTime) {
    init();
    setSong();
    // Records that agree with the running time (frames 40 ms apart at the
    // window's start, then 20 ms at 50 fps).
    std::vector<int64_t> want;
    for (uint32_t i = 0; i < 10; ++i) {
        // Gives 6000, 6040, 6060 and so on up to 6040 + 20 * 8 = 6200. These are the times the
        // thread would reach by itself, so no record is off by AdjustMs.
        uint32_t t = i == 0 ? 6000 : 6040 + 20 * (i - 1);
        pushTime(t);
        want.push_back(t);
    }
    log.clear();
    // Ten passes use up the records and two more run on by elapsed time, the first of them
    // reaching 6220.
    passes(12);
    std::vector<int64_t> got = calls(SceneKind::KtvLyric, SceneOp::Update);
    ASSERT_GE(got.size(), 10u);
    EXPECT_EQ(std::vector<int64_t>(got.begin(), got.begin() + 10), want)
        << "one record a frame; a frame that applied one does not also advance";
    // The frames after the last record run on by their elapsed time (20 ms at 50 fps).
    EXPECT_EQ(got[10], 6200 + 20);
    EXPECT_EQ(calls(SceneKind::KtvWave, SceneOp::Update).size(), got.size());
}

TEST_F(Rig, ReportedTimeReplacesTheRunningTimeOnlyFromAdjustMsOff) {
    struct Case {
        int32_t off;
        bool replaced;
    };
    // The limit itself counts as off, in both directions. An offset of 299 reports 6339 and the
    // frame still shows the predicted 6040; an offset of 300 reports 6340, which is taken over and
    // logged.
    for (Case c : {Case{299, false}, Case{-299, false}, Case{300, true}, Case{-300, true}}) {
        LogCapture lines;
        init();
        setSong();
        pushTime(6000);
        passes(1);  // the first frame: elapsed 0, time 6000
        pushTime(static_cast<uint32_t>(6040 + c.off));
        passes(1);  // elapsed 40: predicted 6040
        std::vector<int64_t> t = calls(SceneKind::KtvLyric, SceneOp::Update);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t.back(), c.replaced ? 6040 + c.off : 6040) << c.off;
        EXPECT_EQ(lines.has("_getCurTime error.\r\n"), c.replaced) << c.off;
        // Ends the song before the next case. The log is cleared after that, so the resets made
        // here don't reach the next case either.
        run(RENDERER_CMD_DELETE_TIMER);
        log.clear();
    }
}

TEST_F(Rig, NothingIsUpdatedBeforeTheFirstRecord) {
    init();
    setSong();
    log.clear();
    passes(5);
    // The timer has been set with the song, but without a reported time there is nothing to show,
    // so neither updates nor draws may appear.
    EXPECT_TRUE(log.events().empty());
}

TEST_F(Rig, ModeTwoDrawsNeitherLyricNorWave) {
    init(2);
    setSong();
    pushTime(6000);
    passes(3);
    for (SceneKind k : {SceneKind::KtvLyric, SceneKind::KtvWave, SceneKind::GameLyric, SceneKind::GameWave})
        EXPECT_TRUE(calls(k, SceneOp::Draw).empty()) << sceneKindName(k);
    // Shows that frames are drawn at all in this mode; without it the empty lists above would
    // prove little.
    EXPECT_FALSE(calls(SceneKind::ProgressBar, SceneOp::Draw).empty());
}

TEST_F(Rig, GameModeDrawsTheGameObjects) {
    init(1);
    setSong();
    pushTime(6000);
    passes(1);
    // The value of a draw event is the song time of its frame.
    EXPECT_EQ(calls(SceneKind::GameLyric, SceneOp::Draw), std::vector<int64_t>{6000});
    EXPECT_EQ(calls(SceneKind::GameWave, SceneOp::Draw), std::vector<int64_t>{6000});
    EXPECT_TRUE(calls(SceneKind::KtvLyric, SceneOp::Draw).empty());
}

TEST_F(Rig, CountdownStartsWithinFourSecondsOfTheSongStart) {
    struct Case {
        uint32_t time;
        bool starts;
    };
    // The song starts at 6000, so the countdown starts from 2000, 4000 ms ahead, up to but not
    // including 6000. At 1999 there are 4001 ms left, which is too early.
    for (Case c : {Case{1999, false}, Case{2000, true}, Case{5999, true}, Case{6000, false}, Case{7000, false}}) {
        init();
        setSong();
        pushTime(c.time);
        passes(1);
        // A reset of the countdown object marks its start. The log still holds the events of init
        // and the song here, so a count of 0 also shows that those don't reset it.
        EXPECT_EQ(calls(SceneKind::Countdown, SceneOp::Reset).size(), c.starts ? 1u : 0u) << c.time;
        run(RENDERER_CMD_DELETE_TIMER);
        log.clear();
    }
}

TEST_F(Rig, SentenceGradeRunsOfBelowMinimumAndOfStates) {
    init();  // LyricEval Min 40, Counter 3; EvalState Counter 2
    setSong();
    // Runs a first frame, because nothing is updated until a time has been reported.
    pushTime(6000);
    passes(1);
    struct Step {
        float value;
        int32_t state;
        bool warning;
        int64_t announced;
    };
    // Two runs are counted side by side. The value 10 is below the minimum of 40, so the third one
    // warns and the count starts over; the fourth stands alone and 50 ends that run. A state is
    // announced when it comes twice in a row, so 2 and 3 are, while 7 and 0 are not. An announced
    // value of -1 means none.
    const Step steps[] = {
        {10, 2, false, -1},
        {10, 2, false, 2},   // state 2 twice: announced
        {10, 7, true, -1},   // the third below the minimum: warning
        {10, 7, false, -1},  // a new run; state 7 is never announced
        {50, 3, false, -1},
        {50, 3, false, 3},
        // Sentences without a lyric score are not sung below the minimum.
        {-1, 0, false, -1},
        {-1, 0, false, -1},
        {-1, 0, false, -1},
    };
    int i = 0;
    for (const Step& s : steps) {
        thread.pushSentence(SentenceGradeInfo{i, 87.0f, 4, 0, 0, 0, s.value, s.state});
        passes(1);
        const SentenceGradeObject& g = *thread.scene().sentenceGrade;
        EXPECT_EQ(g.warning, s.warning) << "sentence " << i;
        EXPECT_EQ(g.announcedState, s.announced) << "sentence " << i;
        EXPECT_EQ(g.grade, 4) << "sentence " << i;
        // The score is divided by ten and cut, not rounded: 87 would round to 9.
        EXPECT_EQ(thread.scene().sentenceScore->value, 8) << "score 87 shows as 8";
        ++i;
    }
    // A score that is no number starts no score effect.
    size_t started = calls(SceneKind::SentenceScore, SceneOp::Start).size();
    thread.pushSentence(SentenceGradeInfo{9, NAN, 1, 0, 0, 0, 0, 0});
    passes(1);
    EXPECT_EQ(calls(SceneKind::SentenceScore, SceneOp::Start).size(), started);
}

TEST_F(Rig, PauseAndResumeKeepTheSongAndRestartWithElapsedZero) {
    init();
    setSong();
    pushTime(6000);
    // Three frames bring the time to 6000, 6040 and 6060.
    passes(3);
    run(RENDERER_CMD_PAUSE);
    EXPECT_FALSE(thread.hasTimer());
    EXPECT_TRUE(thread.paused());
    // Five seconds pass during the pause. If they counted as elapsed time, the next frame would be
    // far beyond the 6060 expected below.
    clock.advance(5000);
    run(RENDERER_CMD_CREATE_TIMER);
    ASSERT_NE(thread.song().sentences, nullptr);
    log.clear();
    passes(1);
    EXPECT_EQ(calls(SceneKind::KtvLyric, SceneOp::Update), std::vector<int64_t>{6060}) << "elapsed 0 after resume";
}

TEST_F(Rig, DeleteTimerDropsQueuedRecordsAndClearsTheSong) {
    LogCapture lines;
    init();
    setSong();
    // No pass runs between these pushes and the command, so all the records are still queued when
    // the timer is deleted; the command goes before any frame that would take one.
    for (int i = 0; i < 5; ++i)
        pushTime(6000);
    thread.pushSentence(SentenceGradeInfo{});
    thread.pushValue(1);
    run(RENDERER_CMD_DELETE_TIMER);
    EXPECT_EQ(thread.realtimeChannel().queued(), 0u);
    // All 32 slots are free again, so dropping the records also gave their room back.
    EXPECT_EQ(thread.realtimeChannel().available(), 32u);
    EXPECT_EQ(thread.sentenceChannel().queued(), 0u);
    EXPECT_EQ(thread.valueChannel().queued(), 0u);
    EXPECT_EQ(thread.song().sentences, nullptr);
    EXPECT_TRUE(thread.paused());
    EXPECT_FALSE(thread.hasTimer());
    EXPECT_TRUE(lines.has("GlimmerThread::onTimer - Delete Timer.\r\n"));
    EXPECT_EQ(calls(SceneKind::KtvLyric, SceneOp::Reset).size(), 2u) << "reset when the song was set and now";
}

TEST_F(Rig, SetModeActsOnlyOnAChange) {
    init(0);
    log.clear();
    RendererModeInfo same{};
    // Built like the init record: the same folder, mode and desktop flag, so the first command
    // asks for what is already set.
    std::snprintf(same.configFolder, sizeof same.configFolder, "%sconfig/", root.c_str());
    same.mode = 0;
    same.desktop = 0;
    run(RENDERER_CMD_SET_MODE, &same, sizeof same);
    EXPECT_TRUE(log.events().empty()) << "same mode and desktop flag: not even a reset";
    // Only the desktop flag differs, and that is enough to load the other layout. The lyric and
    // wave objects of both modes are reset, not just those of the current one.
    RendererModeInfo desktop = same;
    desktop.desktop = 1;
    run(RENDERER_CMD_SET_MODE, &desktop, sizeof desktop);
    EXPECT_EQ(thread.layout().fps, 25) << "ktv_desktop.xml";
    EXPECT_TRUE(thread.layout().floating);
    for (SceneKind k : {SceneKind::KtvLyric, SceneKind::KtvWave, SceneKind::GameLyric, SceneKind::GameWave})
        EXPECT_EQ(calls(k, SceneOp::Reset).size(), 1u) << sceneKindName(k);
    EXPECT_EQ(thread.configFolder(), std::string(same.configFolder)) << "the stored folder stays";
}

TEST_F(Rig, FontScaleOfGameModeIsClamped) {
    // Without a glyph cache that measures, the layout's scale stands.
    init(1);
    setSong();
    EXPECT_FLOAT_EQ(thread.layout().lyricScale, 1.0f);
}

// Blocking commands, with the loop on a thread of its own.
TEST(Send, ReturnsAfterItsCommandHasRun) {
    SceneLog log;
    RecordingSceneFactory factory(log);
    FakeClock clock;
    FakeSurface surface;
    GlimmerThread t(factory, clock);
    // attach() has to run on the loop's own thread: it marks the render thread, and a send from
    // that thread is refused.
    std::thread loop([&] {
        t.attach(&surface);
        t.run();
    });
    // May come before the loop has attached; the command then waits in the queue and this call
    // blocks until a pass has run it.
    EXPECT_TRUE(t.send(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0));
    EXPECT_TRUE(t.showPending()) << "the command has run when send returns";
    EXPECT_TRUE(t.send(RENDERER_CMD_ENABLE, reinterpret_cast<const void*>(intptr_t{1}), -1, nullptr, 0));
    EXPECT_TRUE(t.enabled());
    // The show came while the window was disabled and requested nothing, so the single request
    // stems from the enable.
    EXPECT_EQ(surface.requests, std::vector<std::string>{"show"});
    t.stop();
    loop.join();
    // With the loop gone nobody would run the command, so the call must return false instead of
    // waiting for ever.
    EXPECT_FALSE(t.send(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0)) << "after the thread's end";
}

// A window whose placements are read while the loop runs.
class PlacementLog final : public RenderSurface {
public:
    bool hasGl() const override { return false; }
    int32_t width() const override { return 800; }
    int32_t height() const override { return 200; }
    void swapBuffers() override {}
    void pollEvents(SurfaceEvents&) override {}
    // Called on the loop's thread while the host threads ask placedAt(), hence the lock around the
    // set.
    void setGeometry(int32_t x, int32_t, int32_t, int32_t) override {
        std::lock_guard<std::mutex> hold(lock_);
        xs_.insert(x);
    }
    void show() override {}
    void hide() override {}
    bool placedAt(int32_t x) {
        std::lock_guard<std::mutex> hold(lock_);
        return xs_.count(x) != 0;
    }

private:
    std::mutex lock_;
    std::set<int32_t> xs_;
};

// Two host threads send at once: each send returns true, after its own
// command has run (a parent width of its own places the window at an x of
// its own: the layout anchors it 10 from the right, 300 wide).
TEST_F(Rig, TwoThreadsSendingAtOnceEachReturnAfterTheirOwnCommand) {
    // Declared before the thread that uses it, so it is destroyed after it.
    PlacementLog screen;
    GlimmerThread t(factory, clock, TextureLoader{fakeTexture, noDelete});
    std::thread loop([&] {
        t.attach(&screen);
        t.run();
    });
    // Stops and joins the loop however the test ends. A failed ASSERT returns from the test early,
    // and destroying a std::thread that is still joinable terminates the program. Declared last,
    // it is destroyed before the loop and the thread it refers to.
    struct Ending {
        GlimmerThread& t;
        std::thread& loop;
        ~Ending() {
            t.stop();
            loop.join();
        }
    } ending{t, loop};
    RendererInitInfo info = initInfo(0);
    // Loads the layout whose anchor ties x to the parent's width. Must come before the host
    // threads start.
    ASSERT_TRUE(t.send(RENDERER_CMD_INIT, &info, sizeof info, nullptr, 0));
    // Atomic because both host threads count into them.
    std::atomic<int> refused{0}, early{0};
    auto host = [&](int32_t who) {
        for (int32_t i = 0; i < 300; ++i) {
            // The first thread uses widths 1000 to 1299 and the second 2000 to 2299. The ranges
            // don't meet, so x, which is the width less 310, can't have been put there by the
            // other thread's command.
            const RendererRect parent{0, 0, 1000 + who * 1000 + i, 500};
            if (!t.send(RENDERER_CMD_SET_RECT, &parent, sizeof parent, nullptr, 0))
                ++refused;
            else if (!screen.placedAt(parent.width - 10 - 300))
                ++early;
        }
    };
    std::thread a(host, 0), b(host, 1);
    // Both senders must be done before the counters are read and before the loop is stopped.
    a.join();
    b.join();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(early.load(), 0) << "sends that returned before their command ran";
}

TEST_F(Rig, SendOnTheRenderThreadRefuses) {
    // attach() made the test's thread the render thread.
    EXPECT_FALSE(thread.send(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0));
    EXPECT_EQ(thread.queuedCommands(), 0u);
}

TEST(Send, TheThreadsEndFreesWaitersWithFalse) {
    SceneLog log;
    RecordingSceneFactory factory(log);
    auto t = std::make_unique<GlimmerThread>(factory);
    // Starts as true, so the false checked at the end can only come from send().
    bool result = true;
    std::thread sender([&] { result = t->send(RENDERER_CMD_SHOW, nullptr, 0, nullptr, 0); });
    // No loop runs here, so the command stays queued. Waiting for it makes sure that it was
    // accepted before finish() is called, and not refused because the thread had already ended.
    while (t->queuedCommands() == 0)
        std::this_thread::yield();
    t->finish();  // what the loop does at its end
    // The join makes the sender's write to result visible here, and it keeps the object alive
    // until the sender has left it.
    sender.join();
    EXPECT_FALSE(result);
    t.reset();
}

}  // namespace
