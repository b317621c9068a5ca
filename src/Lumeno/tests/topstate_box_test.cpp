// The game box: filled by the initial state in its fixed order, emptied by
// the release state in its order; the per-frame tick's order; the quit event.
#include "store/GameInfo.h"
#include "gui/GameSetting.h"
#include "common/MsgCenter.h"
#include "lobby/StateLobbyListNew.h"
#include "machine/StateReleaseNew.h"

#include "topstate/GameFixture.h"

#include <gtest/gtest.h>

namespace {

using topfakes::note;
using topfakes::take;
using topfakes::Trace;

// Puts the filling and emptying of the box's fields into the same trace as the calls noted by the
// fakes. One comparison can then check the order across both, for instance that the shop's lists
// are loaded before the shop's field is reported filled.
class GameBoxTest : public topfakes::GameFixture {
protected:
    // The observer has to be in place before a test calls start(), because the start itself fills
    // the box. A filled field is noted as "+shop", an emptied one as "-shop".
    void SetUp() override {
        GameFixture::SetUp();
        gameServiceFactory().observer = [](const char* field, bool filled) {
            note((filled ? "+" : "-") + std::string(field));
        };
    }
};

// Its destructor writes down the values it holds at that moment, so the trace shows whether they
// were set back before the listener was destroyed, and not merely that it was destroyed.
struct NotedListener : Av::CAvListener {
    ~NotedListener() override {
        note("~avListener " + std::to_string(sentenceStarted) + " " + std::to_string(sentenceValue1) + " " +
             topfakes::Av::fmt(sentenceValue2) + " " + topfakes::Av::fmt(sentenceValue3));
    }
};

// Noting the destructor separates the end of the object ("~gameMenu") from the report of the
// emptied field ("-gameMenu"); the release test expects them in that order.
struct NotedMenu : topfakes::GameMenu {
    ~NotedMenu() override { note("~gameMenu"); }
};

// The folders, the register address and the introducer values have to be set before start(), since
// the initial state reads them while it fills the box.
TEST_F(GameBoxTest, InitialStateFillsTheBoxInItsOrder) {
    CFrameApp* a = app();
    // The backslash is deliberate: the shop's web folder is expected as
    // /opt/lu/meno/qml/images/chat, with forward slashes throughout.
    a->media.ProgramFolder = u"/opt/lu\\meno/";
    a->media.DirConfig = u"/cfg/";
    a->media.DirUserConfig = u"/user/";
    // The address already ends in "?", and the introducer values are appended as a query. With a,
    // b, c and d the result is introducer=a&subintro=b&subintro1=c&&mac=d, double ampersand
    // included.
    a->config.Regis = "http://reg/?";
    a->introducerName = "a";
    a->introducerSubName = "b";
    a->introducerSubName1 = "c";
    a->introducerMacAddr = "d";
    start();
    // The whole trace is compared, so an added, dropped or moved step fails the test. What a part
    // loads comes before its "+" entry, because the field is reported once the part is ready: four
    // shop.load lines stand before "+shop".
    EXPECT_EQ(
        take(),
        (Trace{"+hostHelp", "+permissions", "+transactionMgr", "+msgCenter", "+gui", "guiMgr.registerListeners",
               "+guiMgr", "+net", "+netMgr", "+gameInfo", "shop.setWebConfig /opt/lu/meno/qml/images/chat",
               "shop.loadGifts /cfg/shop_gift.xml", "shop.loadProps /cfg/shop_gift_prop.xml",
               "shop.loadLuxuries /cfg/shop_gift_luxury.xml", "shop.loadStamps /cfg/stamp_items.xml", "+shop",
               "chat.load /cfg/gui_chat.xml /cfg/chat_ani.cfg", "+chat", "gui.setConfigFolder /cfg/",
               "gui.registerListener 3", "+friendList", "+archive", "speaker.load /cfg/gui_speaker.xml",
               "+speaker", "speakerSet.loadUserPartial /user/user_partial.xml", "+speakerSet", "+speakerSend",
               "+faces", "chatSet.loadUserPartial /user/user_partial.xml", "+chatSet",
               "gui.setRegisterInfo http://reg/?introducer=a&subintro=b&subintro1=c&&mac=d", "+friendSearch",
               "+roomPlayerSearch", "+roomManageSearch", "+roomSearch", "+greenRoomSearch", "+memberManageSearch",
               "+memberCheckSearch", "gui.registerListener 24", "+roomManager", "+versionListener",
               "+versionUpdate",
               // the login state's init
               "gui.showFrame FrameLogin", "friendList.reset"}));
    EXPECT_EQ(current(), "CStateLoginNew");
    EXPECT_STREQ(hostlink::lastName(), "Lumeno");
    // The game info holds a plain pointer to the permissions object that the box owns, so both
    // must name the same object.
    EXPECT_EQ(box()->gameInfo->permissions, box()->permissions.get());
    EXPECT_EQ(box()->gameInfo->currentRoomId, 0);
    // Reaching the end of the log means that no line holds the error text; the next test provokes
    // that very message.
    EXPECT_EQ(log.lines.end(), std::find_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
                  return l.find("host exchange thread new error") != std::string::npos;
              }));
}

TEST_F(GameBoxTest, MissingHostExchangeIsLoggedAndTheLoginStateStillReached) {
    // Must come before start(), which is where the host exchange is created. The refusal leaves
    // hostHelp null, and the start is still expected to go on to the login state.
    hostlink::refuseNextCreate(true);
    start();
    EXPECT_EQ(box()->hostHelp, nullptr);
    EXPECT_TRUE(log.has("Lumeno host exchange thread new error"));
    EXPECT_EQ(current(), "CStateLoginNew");
}

// Runs the release twice: once with what the initial state left in the box, and once with the
// further fields a lobby would have filled. The expected trace is put together in pieces, with the
// lobby's entries inserted at their places.
TEST_F(GameBoxTest, ReleaseEmptiesEveryFieldInItsOrder) {
    for (bool lobby : {false, true}) {
        SCOPED_TRACE(lobby ? "after a lobby" : "from the login screen");
        start();
        GameBox* b = box();
        if (lobby) {
            b->gameSetting = std::make_unique<CGameSetting>(nullptr, nullptr, nullptr);
            b->gameMenu = std::make_unique<NotedMenu>();
            // The box holds the facade as a plain pointer and the release deletes it, which the
            // "~av" entry below shows; the test must not delete it as well.
            b->av = new topfakes::Av;
            auto listener = std::make_unique<NotedListener>();
            // Values other than the defaults, so that "~avListener 0 0 0.0 0.0" in the expected
            // trace proves a reset before the destruction. Without that reset the entry would
            // start with "1 5 1.5".
            listener->sentenceStarted = true;
            listener->sentenceValue1 = 5;
            listener->sentenceValue2 = 1.5f;
            b->avListener = std::move(listener);  // the lobby's own goes
            b->songReplay = std::make_unique<topfakes::SongReplay>();
        }
        // Drops the trace of the start, so that the comparison begins with the quit event.
        take();
        (*game)->eventMainQuit();
        Trace expected;
        // With a facade present, its microphone callback is dealt with before anything else, ahead
        // of the login state's exit and long before the facade is deleted.
        if (lobby)
            expected = {"av.setMicValueCallback"};
        // The login state's exit, then the release.
        expected.insert(expected.end(), {"loginFrame.hide", "gui.closeMessageBox"});
        if (lobby)
            expected.push_back("-gameSetting");
        // A field that was empty from the outset leaves no "-" entry. That is why the pass from
        // the login screen expects nothing for the menu, the facade or the song replay.
        Trace rest = {"-roomSearch",
                      "-greenRoomSearch",
                      "-roomPlayerSearch",
                      "-roomManageSearch",
                      "-friendSearch",
                      "-roomManager",
                      "~shop",
                      "-shop"};
        expected.insert(expected.end(), rest.begin(), rest.end());
        if (lobby)
            expected.insert(expected.end(), {"~gameMenu", "-gameMenu"});
        // The GUI manager's message handlers are removed before the manager is destroyed. The gui
        // field is emptied without a "~" entry.
        rest = {"~friendList", "-friendList", "-faces",   "~speakerSend", "-speakerSend",
                "~speakerSet", "-speakerSet", "~speaker", "-speaker",     "~chatSet",
                "-chatSet",    "~chat",       "-chat",    "-gameInfo",    "guiMgr.removeMessageHandlers",
                "~guiMgr",     "-guiMgr",     "-gui"};
        expected.insert(expected.end(), rest.begin(), rest.end());
        // The facade goes before its listener, so the listener is still alive while the facade is
        // being destroyed.
        if (lobby)
            expected.insert(expected.end(), {"~av", "-av", "~avListener 0 0 0.0 0.0", "-avListener"});
        rest = {"-transactionMgr",    "-msgCenter", "-permissions",   "-memberManageSearch",
                "-memberCheckSearch", "-archive",   "-versionUpdate", "-versionListener"};
        expected.insert(expected.end(), rest.begin(), rest.end());
        if (lobby)
            expected.insert(expected.end(), {"~songReplay", "-songReplay"});
        // The host exchange is filled first and emptied last.
        expected.push_back("-hostHelp");
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(current(), "CStateReleaseNew");

        const GameBox& r = *box();
        // Smart pointers are read through get() and plain ones directly, so that a single loop can
        // check them all for null. A field newly added to the box has to be added here by hand.
        const void* fields[] = {r.hostHelp.get(),
                                r.guiMgr.get(),
                                r.gui,
                                r.av,
                                r.avListener.get(),
                                r.gameInfo.get(),
                                r.chat.get(),
                                r.chatSet.get(),
                                r.speaker.get(),
                                r.speakerSet.get(),
                                r.speakerSend.get(),
                                r.friendList.get(),
                                r.shop.get(),
                                r.gameMenu.get(),
                                r.gameSetting.get(),
                                r.roomManager.get(),
                                r.transactionMgr.get(),
                                r.msgCenter.get(),
                                r.permissions.get(),
                                r.archive.get(),
                                r.versionUpdate,
                                r.versionListener.get(),
                                r.songReplay.get(),
                                r.giftfx.get(),
                                r.friendSearch.get(),
                                r.roomPlayerSearch.get(),
                                r.roomManageSearch.get(),
                                r.roomSearch.get(),
                                r.greenRoomSearch.get(),
                                r.memberManageSearch.get(),
                                r.memberCheckSearch.get()};
        for (const void* field : fields)
            EXPECT_EQ(field, nullptr);
        // The network stays: it belongs to the plug-in.
        EXPECT_EQ(r.net, &net);
        // The pointer is cleared along with the deletion so that nothing later uses the dead game;
        // the next pass builds a new one with start().
        delete game;
        game = nullptr;
        take();
    }
}

// A state change has been asked for but not carried out when the quit arrives. The login state is
// still reported as current, unlike after a plain quit, yet the box has to be emptied.
TEST_F(GameBoxTest, QuitWhileATransitionIsPendingStillReleasesEverything) {
    start();
    game->state()->setState<CStateLobbyListNew>();
    (*game)->eventMainQuit();
    EXPECT_EQ(current(), "CStateLoginNew");
    EXPECT_EQ(box()->gameInfo, nullptr);
    // The host exchange is the last field in the release order, so finding it null shows that the
    // release ran to its end.
    EXPECT_EQ(box()->hostHelp, nullptr);
    EXPECT_EQ(box()->transactionMgr, nullptr);
    delete game;
    game = nullptr;
}

TEST_F(GameBoxTest, TickRunsItsStepsInOrderOncePerFrame) {
    start();
    GameBox* b = box();
    // The upload and download fakes are never put into the box, yet their steps are expected in
    // each frame, so they have to live until the frames are over.
    topfakes::GuiSong song;
    topfakes::Update update;
    topfakes::UploadHttp upload;
    topfakes::DownloadUtil download;
    // The box's smart pointer now holds an object on the stack. It must be released again before
    // the test ends, or the box would delete something that was never allocated.
    b->guiSong.reset(&song);
    b->av = new topfakes::Av;
    b->update = &update;
    b->songReplay = std::make_unique<topfakes::SongReplay>();
    guiMgr->dragging = true;
    take();
    // Four frames of 50 ms add up to 200 ms, the point at which the song-select drag step joins
    // in.
    for (int frame = 0; frame < 4; ++frame)
        (*game)->eventMainUpdate(50);
    Trace frameSteps = {"shop.processFinishedTasks",
                        "guiMgr.dragMainWindow",
                        "gui.update 50",
                        "guiSong.update 50",
                        "av.update 50",
                        "update.processFinished",
                        "net.update 50",
                        "songReplay.update",
                        "upload.processResult",
                        "download.processCompletions"};
    Trace expected;
    for (int frame = 0; frame < 4; ++frame) {
        // The extra drag step belongs between the window drag and gui.update, so the frame's list
        // is split after its first two entries. It appears in the fourth frame alone, with the
        // accumulated 200.
        expected.insert(expected.end(), frameSteps.begin(), frameSteps.begin() + 2);
        if (frame == 3)
            expected.push_back("guiMgr.songSelectOnDrag 200");
        expected.insert(expected.end(), frameSteps.begin() + 2, frameSteps.end());
    }
    EXPECT_EQ(take(), expected);
    b->guiSong.release();  // the test's own
    b->update = nullptr;
}

// Frame times are summed until they reach at least 200 ms; the step then gets the whole sum and
// counting starts again from zero. Frames of 150, 150 and 150 give one step with 300 and leave 150
// waiting.
TEST_F(GameBoxTest, SongSelectDragStepFollowsTheAccumulatedTime) {
    struct Case {
        std::vector<uint32_t> frames;
        bool guiMgr;
        Trace drags;
    };
    const Case cases[] = {
        {{1000}, true, {"guiMgr.songSelectOnDrag 1000"}},
        {{50, 50, 50, 50, 50, 50, 50, 50}, true, {"guiMgr.songSelectOnDrag 200", "guiMgr.songSelectOnDrag 200"}},
        {{199, 1}, true, {"guiMgr.songSelectOnDrag 200"}},
        {{150, 150, 150}, true, {"guiMgr.songSelectOnDrag 300"}},
        {{1000, 1000}, false, {}},
    };
    start();
    // The manager is taken out of the box so that each case can decide whether it is there. It
    // moves into the box for a case and back into mgr afterwards.
    std::unique_ptr<CGuiMgr> mgr = std::move(box()->guiMgr);
    for (const Case& c : cases) {
        // The accumulator is static and outlives a case: the one with three frames of 150 ends
        // with 150 still counted, which would spoil the zero expected in the next.
        CStateGameNew::s_dragAccumulatorMs = 0;
        if (c.guiMgr)
            box()->guiMgr = std::move(mgr);
        take();
        for (uint32_t ms : c.frames)
            (*game)->eventMainUpdate(ms);
        Trace drags;
        // Every frame notes many other steps as well, so just the lines that begin with the drag
        // step's name are kept.
        for (const auto& line : take())
            if (line.rfind("guiMgr.songSelectOnDrag", 0) == 0)
                drags.push_back(line);
        EXPECT_EQ(drags, c.drags);
        // Without a manager the time is not even summed, so no large step is waiting when a
        // manager comes back.
        if (!c.guiMgr) {
            EXPECT_EQ(CStateGameNew::s_dragAccumulatorMs, 0u);
        }
        if (box()->guiMgr)
            mgr = std::move(box()->guiMgr);
    }
    // Puts the manager back where the fixture's start left it, so that the game ends with a
    // complete box.
    box()->guiMgr = std::move(mgr);
}

}  // namespace
