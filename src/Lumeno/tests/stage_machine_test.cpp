// The stage machine of a room through the real game machine: a turn granted
// to another user and to me, the defaults of the top state, the singer-mic
// state transaction, the loading state's failures and the idle state's
// result with its display time. The library is real, on a temporary folder.
#include "rooms/QueuedSong.h"
#include "rooms/RoomFixture.h"

#include "common/HostExchange.h"
#include "common/RendererModule.h"
#include "stage/SongStorage.h"
#include "stage/StateStageIdle.h"
#include "stage/StateStageLoad.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace roomtest;

// Any id other than kMe makes the turn somebody else's; kOther + 1 serves below as a second such
// user.
constexpr int32_t kOther = 700005;
constexpr int32_t kSongId = 42;
// Three fields joined by kSongSeparator. The song name in the middle is the same text that turnOf
// writes into its record, so an expected prompt reads the same whichever of the two it was taken
// from.
const std::string kLabel = std::string("x") + kSongSeparator + "Song" + kSongSeparator + "Singer";

// Builds the record that the microphone events carry. The singer and the owner of the queue entry
// are separate so that a test can let me sing another user's entry. The state goes into isOnMic:
// with the default 1 a turn is loaded, while 2 is refused by loading. Song id 0 makes it a
// free-singing turn.
Net::_tNetSingerMicInfo turnOf(int32_t singer, int32_t owner, int32_t songId, int32_t state = 1) {
    Net::_tNetSingerMicInfo mic;
    mic.isOnMic = state;
    mic.player.playerIdx = singer;
    mic.micOrder.songId = songId;
    mic.micOrder.playerIdx = owner;
    mic.micOrder.playerName = "Owner of the entry";
    mic.micOrder.songName = "Song";
    // The three extras come back in this order at the end of the facade's load call, as in
    // "av.loadSong ... 0 10 20".
    mic.micOrder.extra1 = 0;   // fading on
    mic.micOrder.extra2 = 10;  // range start
    mic.micOrder.extra3 = 20;  // range end
    return mic;
}

// Most tests send an event to the game machine and then look at two things: the name of the
// stage's current state and the trace. take() hands over the trace and empties it, so what it
// returns covers only the time since the last take(). Forgetting one lets the lines of a
// preparation slip into the next comparison.
class StageTest : public RoomFixture {
protected:
    // The base set-up comes first because the library is built from box() and its game info and
    // chat. The room is entered last, with renderer and library already in place, and the closing
    // take() drops the trace of entering, so each test begins in idle with an empty one.
    void SetUp() override {
        RoomFixture::SetUp();
        CRendererModule::instance()->renderer = &renderer;
        // This counter is static and outlives a test; a display time left by an earlier one would
        // count towards the 4000 ms of the next result.
        CStateStageIdle::s_resultShownMs = 0;
        // The raw pointer is kept for the tests, but ownership passes to guiSong in the next
        // statement. It must not be deleted here and is good only as long as guiSong holds that
        // library.
        library =
            new CSongStorage(&gui, &net, box()->gameInfo.get(), box()->chat.get(), folder() + "songs", binding);
        box()->guiSong = std::make_unique<CGuiSong>(std::unique_ptr<CSongStorage>(library));
        toRoom(501, Net::kHundredSeatRoom);
        // stageState() dereferences this pointer, so a null has to stop the set-up before the next
        // check.
        ASSERT_NE(stage(), nullptr);
        ASSERT_EQ(stageState(), "CStateStageIdle");
        take();
    }
    // The renderer module is a singleton and outlives the fixture whose member it points to, so
    // the pointer is taken back first.
    void TearDown() override {
        CRendererModule::instance()->renderer = nullptr;
        RoomFixture::TearDown();
    }
    // Looked up through the current room state on each call, so it must be used only while a room
    // state with a stage is active, as after toRoom in SetUp.
    StageMachine* stage() { return stateAs<CStateRoomBaseNew>()->stageMachine(); }
    std::string stageState() { return stage()->current()->name(); }
    template <class F>
    void toStage(F&& deliver) {
        // A fatal assertion returns from this helper only, so the calling test goes on after a
        // failure. That is also why the helper returns void.
        ASSERT_TRUE(StateMachine::forward(stage(), deliver));
    }
    // My queued song with both files in the library folder.
    void queueMySong() {
        // The macro is needed because a fatal failure inside the helper would only leave that
        // helper. On success both paths are filled; before this call they are empty.
        ASSERT_NO_FATAL_FAILURE(queueSongWithFiles(*library, kSongId, kLabel, 3, &mediaPath, &dataPath));
        take();
    }
    // Idle entered at the end of a turn with its result.
    void endTurn(const Net::_tNetSingerMicInfo& mic, const Net::_tNetSingScore& score, bool freeSinging) {
        using Carrier = StateMachine::_InitializerN<CStateStageIdle, Net::_tNetSingerMicInfo, int32_t, int32_t,
                                                    Net::_tNetSingScore, bool>;
        // The carrier's template arguments give the types of the values handed to idle, in the
        // order of the arguments here. The 5 and 6 are merely recognisable numbers: they come back
        // as the last two integers of the score record.
        stage()->request(CStateStageIdle::obtainInstance(*stage()), new Carrier(mic, 5, 6, score, freeSinging));
        stage()->rattleOn();
    }
    // Gives null in any state but idle, so it may be dereferenced only after a step that ends
    // there.
    CStateStageIdle* idle() { return dynamic_cast<CStateStageIdle*>(stage()->state()); }

    topfakes::Renderer renderer;
    CDownloadMgrBinding binding{"Fetchkit"};
    CSongStorage* library = nullptr;
    std::string mediaPath, dataPath;
};

TEST_F(StageTest, AnotherUsersTurnLooksForTheDataFileAndGoesOnToSinging) {
    // Leftovers of an earlier turn. They are not zero, so the zeros checked below show a reset and
    // not an untouched default.
    box()->gameInfo->lossCount = 9;
    box()->gameInfo->lossLastSeq = 4;
    (*game)->eventNetOnGetMic(0, "", turnOf(kOther, kOther, 7));
    // The one event carries the stage from idle through loading into singing; nothing else has to
    // be delivered.
    EXPECT_EQ(stageState(), "CStateStageSing");
    EXPECT_TRUE(box()->gameInfo->lossStarted);
    EXPECT_EQ(box()->gameInfo->lossCount, 0);
    EXPECT_EQ(box()->gameInfo->lossLastSeq, 0);
    const Trace t = take();
    // The test put no files for song 7 into the library folder, hence the download line. The turn
    // does not wait for it, as the stage is singing already.
    EXPECT_TRUE(has(t, "log game        : Download Song Dat ID: 7"));
    EXPECT_EQ(library->stageSong.songId, 7);
    // Another user's song: nothing of mine is loaded or sent (the singing
    // state loads the song's data for the lyrics only).
    EXPECT_TRUE(only(t, {"net.sendSongRemnantsTime", "net.sendRoomScore"}).empty());

    // A new turn while one is on the stage leaves it at once.
    (*game)->eventNetOnGetMic(0, "", turnOf(kOther + 1, kOther + 1, 8));
    EXPECT_EQ(stageState(), "CStateStageSing");
    // The state's name is the same before and after the second turn, so only the log line of
    // loading's entry shows that the stage really changed over.
    EXPECT_TRUE(has(take(), "log game        : CStateStageLoad - entry()"));
}

TEST_F(StageTest, MyTurnIsLoadedAndSingingWithinTheOneEvent) {
    queueMySong();
    // Two different lengths tell the receivers apart: the facade's loaded length of 195 goes to
    // the stage's remaining time, the song's own 200 to the server. Swapping them would fail the
    // trace below.
    av->song.value = 200;
    av->loadLength = 195;
    (*game)->eventNetOnGetMic(0, "", turnOf(kMe, kMe, kSongId));
    EXPECT_EQ(stageState(), "CStateStageSing");
    const Trace t = take();
    // The whole filtered list is compared, so the order counts too. Loading the song, both times,
    // the title and the lyric view come before loading's exit; playing and the video begin only
    // after the entry of the singing state.
    EXPECT_EQ(
        only(t, {"log game        : CStateStage", "av.", "stage.setMicRemainTime", "net.send", "renderer.",
                 "gui.showLyricView"}),
        (Trace{"log game        : CStateStageIdle - exit()", "log game        : CStateStageLoad - entry()",
               "av.enableFadeIO 1", "av.loadSong " + dataPath + " | " + mediaPath + " | 3 0 10 20",
               "stage.setMicRemainTime 195", "net.sendSongRemnantsTime 200",
               "renderer.8 -1 10",  // "Song" in UTF-16 with its terminator
               "renderer.6 0 0", "gui.showLyricView 1", "log game        : CStateStageLoad - exit()",
               "log game        : CStateStageSing - entry()", "av.singerPlaySong", "av.singerOpenVideo 700001"}));
    // The renderer is given the address of the facade's song and not a copy, so that object has to
    // stay in place while the renderer holds it.
    EXPECT_EQ(renderer.songInfo, &av->song);
    // The song file announced to the host: 0, then the data file's path.
    ASSERT_EQ(hostlink::posted().size(), 1u);
    const hostlink::Posted& p = hostlink::posted()[0];
    EXPECT_EQ(p.message, HOST_MSG_STAGE);
    // 4 bytes for the leading number and 520 for the path make 524. The size is asserted first so
    // that a record of the wrong length is reported as such.
    ASSERT_EQ(p.bytes.size(), 524u);
    std::vector<uint8_t> expected(524, 0);
    std::memcpy(expected.data() + 4, dataPath.data(), dataPath.size());
    // Comparing every byte also checks that the room behind the path is zero and holds no remains.
    EXPECT_EQ(p.bytes, expected);
}

TEST_F(StageTest, MyTurnWhileTheStageIsNotIdleLeavesItWhereItIs) {
    // The song is queued and has a length, so nothing about the song itself can stop the load;
    // what is left is that the stage is not idle.
    queueMySong();
    av->song.value = 200;
    (*game)->eventNetOnGetMic(0, "", turnOf(kOther, kOther, 7));
    ASSERT_EQ(stageState(), "CStateStageSing");
    take();
    (*game)->eventNetOnGetMic(0, "", turnOf(kMe, kMe, kSongId));
    EXPECT_EQ(stageState(), "CStateStageSing");
    EXPECT_TRUE(only(take(), {"av.loadSong", "log game        : CStateStageLoad"}).empty());
    // A record not on the microphone changes nothing either.
    (*game)->eventNetOnGetMic(0, "", turnOf(kOther, kOther, 7, 2));
    EXPECT_EQ(stageState(), "CStateStageSing");
}

TEST_F(StageTest, MyFreeSingingTurnOnlyAnnouncesItsTime) {
    (*game)->eventNetOnGetMic(0, "", turnOf(kMe, kMe, 0));
    EXPECT_EQ(stageState(), "CStateStageSing");
    const Trace t = take();
    // Song id 0 leaves nothing to load or play. The time sent is 300, without any song length
    // having been set.
    EXPECT_EQ(only(t, {"av.loadSong", "av.singerPlaySong", "net.send"}), (Trace{"net.sendSongRemnantsTime 300"}));
}

TEST_F(StageTest, LoadingFailuresEndInIdleWithAZeroScoreForMyEntryOnly) {
    struct Case {
        const char* name;
        int32_t owner;
        int32_t songId;
        int32_t state;
        bool loads;
        uint32_t length;
        const char* prompt;  // null: none
    };
    // The singer is me in each row. The row with the other owner therefore separates singing from
    // owning the entry: its length fails just like the one above it, but no zero score is sent.
    const Case cases[] = {
        {"the song is not the one I queued", kMe, kSongId + 1, 1, true, 200, "获取歌曲信息失败！"},
        {"the facade refuses it", kMe, kSongId, 1, false, 200, "加载歌曲 Song 失败，不能上麦！"},
        {"it has no length", kMe, kSongId, 1, true, 0, "歌曲 Song 长度错误，可能本地没有解码器，不能上麦！"},
        {"the entry is another's", kOther, kSongId, 1, true, 0,
         "歌曲 Song 长度错误，可能本地没有解码器，不能上麦！"},
        {"the record is not on the microphone", kMe, kSongId, 2, true, 200, nullptr},
    };
    queueMySong();
    for (const Case& c : cases) {
        // Both answers are set anew for each row, so the refusal of one does not carry over into
        // the next.
        av->loadAnswer = c.loads;
        av->song.value = c.length;
        (*game)->eventMainGetSingerMicState4LoadSong(turnOf(kMe, c.owner, c.songId, c.state));
        // Idle is the result of the row and at the same time the starting point the next row
        // needs.
        EXPECT_EQ(stageState(), "CStateStageIdle") << c.name;
        const Trace t = take();
        // Comparing with the condition itself checks both ways: the score must be there for my
        // entry and must be absent for another's.
        EXPECT_EQ(has(t, "net.sendRoomScore 0 0 0 0 0 0 0"), c.owner == kMe) << c.name;
        EXPECT_TRUE(has(t, "log game        : CStateStageLoad - _errorProcess()")) << c.name;
        // The record with state 2 is turned away with an error line in the log and has no chat
        // prompt; the other rows tell the user why.
        if (c.prompt)
            EXPECT_TRUE(has(t, std::string("chat.showPromptInfo ") + c.prompt)) << c.name;
        else
            EXPECT_TRUE(has(t, "log error-game  : CStateStageLoad init error:singer state invalid.")) << c.name;
    }
}

TEST_F(StageTest, TheSingerLeavingOrKickedWhileLoadingEndsIt) {
    struct Case {
        const char* name;
        std::function<void(CStateStage&)> deliver;
        bool ends;
    };
    // The rows go in pairs of near misses and hits. A kick counts only with error code 0 and the
    // singer's id: (1, 0, kMe) and (0, 0, kOther) change nothing, (0, 0, kMe) ends the loading.
    // Likewise a singer-gone record with state 5 is ignored, while the default 1 is taken.
    const Case cases[] = {
        {"a kick that failed", [](CStateStage& s) { s.eventNetOnKickMicOrder(1, 0, kMe); }, false},
        {"another user kicked", [](CStateStage& s) { s.eventNetOnKickMicOrder(0, 0, kOther); }, false},
        {"another user leaving", [](CStateStage& s) { s.eventNetPlayerLeaveRoom(kOther, "", ""); }, false},
        {"gone with a record in neither state",
         [](CStateStage& s) { s.eventMainSingerGone(turnOf(kMe, kMe, 0, 5)); }, false},
        {"the singer kicked", [](CStateStage& s) { s.eventNetOnKickMicOrder(0, 0, kMe); }, true},
        {"the singer leaving", [](CStateStage& s) { s.eventNetPlayerLeaveRoom(kMe, "a", "b"); }, true},
        {"the singer gone", [](CStateStage& s) { s.eventMainSingerGone(turnOf(kMe, kMe, 0)); }, true},
    };
    for (const Case& c : cases) {
        // My free-singing turn waits in loading for the sing event.
        (*game)->eventMainGetSingerMicState4LoadSong(turnOf(kMe, kMe, 0));
        ASSERT_EQ(stageState(), "CStateStageLoad") << c.name;
        take();
        toStage(c.deliver);
        EXPECT_EQ(stageState(), c.ends ? "CStateStageIdle" : "CStateStageLoad") << c.name;
        EXPECT_EQ(has(take(), "net.sendRoomScore 0 0 0 0 0 0 0"), c.ends) << c.name;
        // Rows that stayed in loading are brought back to idle here, so that the next row enters
        // loading afresh.
        toStage([](CStateStage& s) { s.eventMainQuit(); });
    }
}

TEST_F(StageTest, TheEndOfATurnOutsideSingingGoesToIdleWithoutAResult) {
    (*game)->eventMainGetSingerMicState4LoadSong(turnOf(kMe, kMe, 0));
    ASSERT_EQ(stageState(), "CStateStageLoad");
    take();
    Net::_tNetSingScore score;
    // A score that is not zero gives the last check its meaning: 90 arrives with the event and
    // still nothing is shown.
    score.values[0] = 90;
    (*game)->eventNetGiveupMic(kMe, 1, 2, score);
    EXPECT_EQ(stageState(), "CStateStageIdle");
    const Trace t = take();
    // This is the entry without arguments, unlike the one endTurn uses, so idle receives no score
    // it could show.
    EXPECT_TRUE(has(t, "log game        : CStateStageIdle - init(void)"));
    EXPECT_TRUE(has(t, "stage.clearStage"));
    EXPECT_FALSE(has(t, "stage.showScore"));
}

TEST_F(StageTest, TheResultOfATurnIsTheScoreRecordAndStaysForMoreThan4000Ms) {
    Net::_tNetSingScore score;
    // Seven different values, 100 to 106, so that a value in the wrong place shows.
    for (int i = 0; i < 7; ++i)
        score.values[i] = 100 + i;
    endTurn(turnOf(kMe, kMe, kSongId), score, false);
    const Trace t = take();
    EXPECT_EQ(only(t, {"singerVideo.", "stage.", "renderer.", "gui.showLyricView"}),
              (Trace{"singerVideo.setButtonStates 001000", "stage.showScore Song | Owner of the entry | 100 | 1",
                     "singerVideo.setSinger (null) 0", "singerVideo.closeVideoView", "renderer.9 0 0",
                     "renderer.7 0 0", "gui.showLyricView 0"}));
    // The 552 bytes worked out by hand.
    std::vector<uint8_t> expected(552, 0);
    // The record is two 260-byte texts and eight 4-byte integers: the song at 0, the owner of the
    // entry at 260, the numbers at 520, and 520 + 8 * 4 = 552.
    std::memcpy(expected.data(), "Song", 4);
    std::memcpy(expected.data() + 260, "Owner of the entry", 18);
    // In the record's order: values[2] to values[6], then values[0], the 100 also shown as the
    // score, then the 5 and 6 from endTurn. values[1], the 101, does not appear.
    const int32_t values[] = {102, 103, 104, 105, 106, 100, 5, 6};
    std::memcpy(expected.data() + 520, values, sizeof values);
    std::vector<uint8_t> shown(552);
    std::memcpy(shown.data(), &gui.stage.score, 552);
    EXPECT_EQ(shown, expected);

    ASSERT_TRUE(idle()->showingResult());
    // The times add up, 3000 + 1000 = 4000, and the limit has to be exceeded and not just reached,
    // so one more millisecond clears the stage.
    toStage([](CStateStage& s) { s.eventMainUpdate(3000); });
    toStage([](CStateStage& s) { s.eventMainUpdate(1000); });
    EXPECT_FALSE(has(take(), "stage.clearStage")) << "4000 ms stay";
    toStage([](CStateStage& s) { s.eventMainUpdate(1); });
    EXPECT_TRUE(has(take(), "stage.clearStage")) << "4001 ms clear";
    EXPECT_FALSE(idle()->showingResult());
    // The counter returns to 0 together with the clearing, ready for the next result.
    EXPECT_EQ(CStateStageIdle::s_resultShownMs, 0u);

    // Another's turn shows its score as not mine.
    endTurn(turnOf(kOther, kOther, 7), score, false);
    EXPECT_TRUE(has(take(), "stage.showScore Song | Owner of the entry | 100 | 0"));

    // A result left early (a new turn) does not shorten the next one's time.
    toStage([](CStateStage& s) { s.eventMainUpdate(3000); });
    (*game)->eventNetOnGetMic(0, "", turnOf(kOther, kOther, 7));
    // Were the 3000 ms from before the new turn kept, the 4000 below would make 7000 and clear the
    // stage too early.
    endTurn(turnOf(kOther, kOther, 7), score, false);
    take();
    toStage([](CStateStage& s) { s.eventMainUpdate(4000); });
    EXPECT_FALSE(has(take(), "stage.clearStage")) << "a fresh 4000 ms";
    toStage([](CStateStage& s) { s.eventMainUpdate(1); });
    EXPECT_TRUE(has(take(), "stage.clearStage"));
}

TEST_F(StageTest, AFreeSingingTurnShowsTheResultListReadAfreshEachTime) {
    const Net::_tNetSingScore score;
    gui.resultList.has = true;
    gui.resultList.entries = 2;
    // The last argument, true for free singing, makes idle show the form's result list; the score
    // is passed along as well.
    endTurn(turnOf(kMe, kMe, 0), score, true);
    EXPECT_EQ(
        only(take(), {"resultList.", "stage.showResultList"}),
        (Trace{"resultList.count 0", "resultList.copy 2", "resultList.clear", "stage.showResultList list 2"}));
    // Asserted because the next line reads entry 1.
    ASSERT_EQ(idle()->resultList().size(), 2u);
    EXPECT_EQ(idle()->resultList()[1][0], 2);

    // The same number of entries again, holding other records: read again.
    gui.resultList.fill = 7;
    // The trace shows 0 behind resultList.count on the first reading and 2 on this one, when two
    // entries are already held. The copy runs again all the same, so an equal number is not taken
    // as an unchanged list.
    endTurn(turnOf(kMe, kMe, 0), score, true);
    EXPECT_EQ(
        only(take(), {"resultList.", "stage.showResultList"}),
        (Trace{"resultList.count 2", "resultList.copy 2", "resultList.clear", "stage.showResultList list 2"}));
    // The changed fill has reached the held entry, as far in as element 791.
    EXPECT_EQ(idle()->resultList()[1][791], 8);

    // No list: nothing shown but an empty one, the form's list cleared still.
    gui.resultList.has = false;
    gui.resultList.entries = 0;
    endTurn(turnOf(kMe, kMe, 0), score, true);
    EXPECT_EQ(only(take(), {"resultList.", "stage.showResultList"}),
              (Trace{"resultList.count 2", "resultList.clear", "stage.showResultList list 2"}));
    gui.resultList.has = true;
    // A list that is there but has no entries: nothing is copied, the stage gets null and 0, and
    // the form's list is cleared as before.
    endTurn(turnOf(kMe, kMe, 0), score, true);
    EXPECT_EQ(only(take(), {"resultList.", "stage.showResultList"}),
              (Trace{"resultList.count 2", "resultList.clear", "stage.showResultList null 0"}));
}

TEST_F(StageTest, TheSingerMicStateTransactionLoadsTheTurnItCarries) {
    (*game)->eventNetPrepareGetMic();
    // Preparing alone leaves the stage idle; the turn begins only when the state report brings its
    // record.
    EXPECT_EQ(stageState(), "CStateStageIdle");
    (*game)->eventNetOnGetSingerMicState(turnOf(kOther, kOther, 7));
    EXPECT_EQ(stageState(), "CStateStageSing");
    // Answered once: the next state report finds no transaction.
    toStage([](CStateStage& s) { s.eventMainQuit(); });
    (*game)->eventNetOnGetSingerMicState(turnOf(kOther, kOther, 7));
    EXPECT_EQ(stageState(), "CStateStageIdle");
}

TEST_F(StageTest, TopStateDefaults) {
    (*game)->eventGuiVideoPlayerOnClickedTakePic();
    (*game)->eventGuiSetupOnChangeSingSetting();
    EXPECT_EQ(only(take(), {"av.", "chat."}),
              (Trace{"av.clickBtnSingerTakePic", "chat.showPromptInfo 设置已成功,本设置从下首歌曲开始生效"}));
    struct Case {
        const char* name;
        int32_t state;
        const char* after;
    };
    // The rows build on each other. The last one expects singing because the row before it went
    // there, and the off-mic after the loop needs that state as well, so the order must be kept.
    for (const Case& c :
         {Case{"state 1 loads", 1, "CStateStageSing"}, Case{"state 0 idles", 0, "CStateStageIdle"},
          Case{"state 1 again", 1, "CStateStageSing"}, Case{"state 2 is ignored", 2, "CStateStageSing"}}) {
        (*game)->eventMainGetSingerMicState4GetMic(turnOf(kOther, kOther, 7, c.state));
        EXPECT_EQ(stageState(), c.after) << c.name;
    }
    (*game)->eventMainGetSingerMicState4OffMic(turnOf(kOther, kOther, 7, 1), 0, 0, Net::_tNetSingScore());
    EXPECT_EQ(stageState(), "CStateStageIdle") << "the singing state ends the turn on its off-mic";
}

}  // namespace
