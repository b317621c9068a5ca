// Scripts calling any listener operation with typed arguments, the main
// window's rectangle and cursor, and the forms showing user information.
#include "HeadlessGui.h"
#include "VideoShots.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Joins the first n numbers with commas, so {5, 6, 7} with n = 2 gives "5,6". A null pointer gives
// "null" while n = 0 on a real array gives an empty string, which lets an expected log line tell
// the two apart. The caller answers for n numbers being readable at p.
std::string ids(const int32_t* p, int n) {
    if (!p)
        return "null";
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + std::to_string(p[i]);
    return s;
}

// One log shared by the listeners of a test. They hold only a pointer to it, so it has to outlive
// them, and the entries stand in the order in which the operations were called.
struct Calls {
    std::vector<std::string> list;
    // Hands back 0 so that a listener with an int result can log and return in one expression; a
    // listener that needs another result has to override this one.
    int note(const std::string& s) {
        list.push_back(s);
        return 0;
    }
};

struct Tips : IGuiMsgTips::IListener {
    Calls* c;
    explicit Tips(Calls* calls) : c(calls) {}
    // The comma operator logs first and then yields the conditional as the result: button 3
    // returns 1 and button 1 returns 0. The two different results let the script prove that
    // act.result comes from this call and is not a constant.
    int onClickBtn(int button) override { return c->note("btn " + std::to_string(button)), button == 1 ? 0 : 1; }
    int onClose() override { return c->note("close"); }
};

struct Invite : IGuiPrivateInvite::IListener {
    Calls* c;
    explicit Invite(Calls* calls) : c(calls) {}
    int onFilter(int filter) override { return c->note("filter " + std::to_string(filter)); }
    // Logs the count beside the ids because the two arrive as separate arguments. "invite null 0"
    // is therefore a null array with a zero count, and "invite 5,6 2" an array of which only two
    // entries were read.
    int onInvite(const int32_t* u, int n) override {
        return c->note("invite " + ids(u, n) + " " + std::to_string(n));
    }
};

struct Rooms : IGuiRoomList::IListener {
    Calls* c;
    explicit Rooms(Calls* calls) : c(calls) {}
    int onEnterRoom(int) override { return 0; }
    // Writes the number, then the texts, then each group as id=rooms. Either array may be null,
    // and its loop is then skipped whatever its count says. A group without rooms arrives with a
    // null roomIds, which ids turns into "2=null".
    int onUpdateRoomPictures(int& v, const char* const* t, int tn, const GuiRoomGroupItem* g, int gn) override {
        std::string s = "pictures " + std::to_string(v);
        for (int i = 0; t && i < tn; ++i)
            s += std::string(" ") + t[i];
        for (int i = 0; g && i < gn; ++i)
            s += " " + std::to_string(g[i].id) + "=" + ids(g[i].roomIds, g[i].count);
        return c->note(s);
    }
    int onRefresh() override { return 0; }
    int onClicked4() override { return 0; }
    int onSelectKind(int) override { return 0; }
    int onSearch(int, int) override { return 0; }
    int onSort(int) override { return 0; }
    int onSort2(int, int) override { return 0; }
    int onSort3(int) override { return 0; }
    int onClicked10(int, int) override { return 0; }
    int onClicked11() override { return 0; }
    int onClicked12(int) override { return 0; }
};

struct Create : IGuiCreateGreenRoom::IListener {
    Calls* c;
    explicit Create(Calls* calls) : c(calls) {}
    // A null record is a legal call and gets its own log line, so it must be tested before the
    // name is read. The two flags are written without a space between them: flags 1 and 0 with
    // number 42 end the line as "10 42".
    int onCreate(const GuiCreateRoomRecord* r) override {
        if (!r)
            return c->note("create null");
        return c->note(std::string("create ") + r->name + " " + r->password + " " + std::to_string(r->firstFlag) +
                       std::to_string(r->secondFlag) + " " + std::to_string(r->number));
    }
    int onClicked2() override { return 0; }
};

struct Stage : IGuiStage::IListener {
    Calls* c;
    explicit Stage(Calls* calls) : c(calls) {}
    int onClicked1() override { return 0; }
    int onClickedOrigin() override { return 0; }
    int onClicked3() override { return 0; }
    int onClicked4() override { return 0; }
    int onClicked5() override { return 0; }
    int onClicked6() override { return 0; }
    // The three numbers are run together, so 1 2 3 is logged as "seven 123"; a swapped argument
    // order would show as another digit order.
    int onClicked7(int a, int b, int d) override {
        return c->note("seven " + std::to_string(a) + std::to_string(b) + std::to_string(d));
    }
    // Answers true without logging. The script sees the bool as act.result = 1, and the expected
    // call list has no entry for it.
    bool isStageDisabled() override { return true; }
    // A null name is replaced before the string is built, because constructing a std::string from
    // a null pointer is undefined.
    int onConvertRecording(const char* name, int v) override {
        return c->note(std::string("convert ") + (name ? name : "(null)") + " " + std::to_string(v));
    }
    int onAvServItemClicked(int) override { return 0; }
};

struct Songs : IGuiSong::IListener {
    Calls* c;
    explicit Songs(Calls* calls) : c(calls) {}
    int getSongList(SongListEntry*, int*) override { return 1; }
    // Logs the record in the order in which the script writes its fields: speed, song id, four
    // small settings run together, the two sizes and the label. Four zero settings therefore
    // appear as "0000". The record is read without a null test, so scripts must pass one.
    void queueSong(const SongQueueEntry* e) override {
        c->note("queue " + std::to_string(e->musicSpeed) + " " + std::to_string(e->songId) + " " +
                std::to_string(e->fadeOff) + std::to_string(e->rangeStart) + std::to_string(e->rangeEnd) +
                std::to_string(e->playerParam) + " " + std::to_string(e->mediaSize) + " " +
                std::to_string(e->dataSize) + " " + e->label);
    }
    void downloadSong(int, const char*, int, const char*, const char*, int, const char*, const char*) override {}
    void cancelDownload(int) override {}
    void deleteSong(int, const char*) override {}
    void update(uint32_t) override {}
};

class GuikitFormsTest : public HeadlessGuiTest {
protected:
    // Adds the closing "end" line to the script. The text passed in has to finish with a newline
    // of its own, otherwise "end" would be glued to the last command.
    void play(const std::string& script) { playText(script + "end\n"); }
    // Googletest builds a new fixture object for each test, so the log starts empty in each of
    // them and needs clearing only between two phases of one test.
    Calls calls;
};

TEST_F(GuikitFormsTest, ScriptsCallAnyListenerOperationWithTypedArguments) {
    // The listeners live on the stack and are registered by address, so they have to stay in scope
    // for as long as a script may call them.
    Tips tips(&calls);
    Invite invite(&calls);
    Rooms rooms(&calls);
    Create create(&calls);
    Stage stage(&calls);
    // The number given at registration is the form id that a script names after "act": "act 47
    // onClose" reaches tips, and "act 68 onInvite" reaches invite.
    gui->registerListener(47, &tips);
    gui->registerListener(68, &invite);
    gui->registerListener(8, &rooms);
    gui->registerListener(50, &create);
    gui->registerListener(19, &stage);
    // The argument text is converted to what the operation takes. Commas separate the numbers of
    // an array, bars the texts of a list or the fields of a record, semicolons the groups, and the
    // word null gives a null pointer. An expect on act.result looks at the act just before it.
    play(
        "act 47 onClickBtn 3\n"
        "expect act.result = 1\n"
        "act 47 onClickBtn 1\n"
        "expect act.result = 0\n"
        "act 47 onClose\n"
        "act 68 onInvite 5,6,7 2\n"
        "act 68 onInvite null 0\n"
        "act 8 onUpdateRoomPictures 9 a|b 2 \"1=10,11;2=\" 2\n"
        "act 50 onCreate \"room|pw|1|0|42\"\n"
        "act 50 onCreate null\n"
        "act 19 onClicked7 1 2 3\n"
        "act 19 onConvertRecording null 4\n"
        "act 19 isStageDisabled\n"
        "expect act.result = 1\n");
    EXPECT_FALSE(gui->scriptFailed());
    // The count in a script is passed on as written and not worked out from the array: "5,6,7 2"
    // supplies three ids, but the listener is told of two and logs "invite 5,6 2". The empty group
    // "2=" arrives as a null array.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"btn 3", "btn 1", "close", "invite 5,6 2", "invite null 0",
                                                    "pictures 9 a b 1=10,11 2=null", "create room pw 10 42",
                                                    "create null", "seven 123", "convert (null) 4"}));
}

// A library song is queued from its record's fields, which a script may
// take from the environment (the sizes of files made for the run).
TEST_F(GuikitFormsTest, ASongIsQueuedFromItsFieldsAndSettingsFillScriptWords) {
    Songs songs(&calls);
    gui->registerListener(30, &songs);
    ::setenv("GUIKIT_TEST_MEDIA_BYTES", "123456", 1);
    ::setenv("GUIKIT_TEST_DATA_BYTES", "789", 1);
    // Both ${...} words are replaced by the environment's values before the record is split into
    // its fields, so the sizes reach the listener as 123456 and 789. The label contains equals
    // signs, which must stay part of the text.
    play(
        "act 30 queueSong "
        "\"0|880001|0|0|0|0|${GUIKIT_TEST_MEDIA_BYTES}|${GUIKIT_TEST_DATA_BYTES}|demo=\xE2\x97\x8F=Song\"\n");
    EXPECT_FALSE(gui->scriptFailed());
    // The label's symbol is written in the script as three UTF-8 bytes, and the listener receives
    // it as the two bytes A1 F1 of code page 936. The expected text would fail if the script's
    // bytes were passed on unchanged.
    EXPECT_EQ(calls.list, (std::vector<std::string>{"queue 0 880001 0000 123456 789 demo=\xA1\xF1=Song"}));

    // What an item shows when the act runs: the stage's total, and an item
    // not shown fails the act.
    calls.list.clear();
    // Registered only for this second phase. The log was cleared just before, so the expected list
    // below holds this phase's calls and not the queued song.
    Stage stage(&calls);
    gui->registerListener(19, &stage);
    StageScoreRecord score{};
    score.total = 87;
    gui->getStage()->showScore(&score, true);
    // The 0 straight after the closing brace is ordinary text. With a shown total of 87 the word
    // becomes 870, which proves that the value is put inside a word and the result is then read as
    // one number.
    play("act 19 onConvertRecording Song ${shown:stage.total}0\n");
    EXPECT_FALSE(gui->scriptFailed());
    EXPECT_EQ(calls.list, (std::vector<std::string>{"convert Song 870"}));
    gui->getStage()->clearStage();
    // The same line as before, but clearStage has taken the total off the screen. The script
    // passed a moment ago, so the failure seen next comes from the missing value and not from the
    // wording of the act.
    play("act 19 onConvertRecording Song ${shown:stage.total}0\n");
    EXPECT_TRUE(gui->scriptFailed()) << "stage.total is not shown";

    ::unsetenv("GUIKIT_NOT_SET_HERE");
    // A second app is used because the fixture's own script has already failed by now, and this
    // check is about loading alone.
    guikit::GuiApp fresh(out);
    std::string error;
    EXPECT_FALSE(fresh.loadScriptText("frames 1\nact 30 queueSong \"0|${GUIKIT_NOT_SET_HERE}\"\n", error));
    EXPECT_EQ(error, "line 2: the setting GUIKIT_NOT_SET_HERE is not set");
}

// Runs each faulty line in an app of its own and looks for the matching message in the output. The
// apps have no listeners, so "no listener of form 20" means that the operation's name and its
// arguments were accepted first.
TEST_F(GuikitFormsTest, EveryFormOfTheProgramHasItsOperations) {
    // A form id without a listener fails by the listener, not by the name.
    struct Case {
        // One script line, with its newline. It must be good enough to load, because its fault is
        // meant to appear when it runs.
        const char* script;
        // A piece of the message expected in the output, not the whole line. The case for
        // onSetInvisible names the argument count although form 23 has no listener either, so the
        // count is checked before the listener is looked up.
        const char* error;
    } cases[] = {
        {"act 20 onBeginDrag\n", "no listener of form 20"},
        {"act 51 onSetMicVolume 0.5\n", "no listener of form 51"},
        {"act 62 onClickBtn 1\n", "no listener of form 62"},
        {"act 3 onSearch text\n", "no listener of form 3"},
        {"act 75 onClickedSetDiceNum 6\n", "no listener of form 75"},
        {"act 23 onSetInvisible\n", "onSetInvisible takes 1 arguments"},
        {"cursor 1\n", "cursor needs X Y"},
        {"act 13 onSend 4\n", "no listener of form 13"},
        {"type speaker x\n", "type needs chat, big or small and a TEXT"},
    };
    for (const Case& c : cases) {
        // A new app for each case keeps one case's failed state from being taken for the next
        // one's.
        guikit::GuiApp fresh(out);
        fresh.setPace(0);
        std::string error;
        // Loading succeeds even for "cursor 1", which lacks its second number; the complaint about
        // it comes from the run. ASSERT stops the test here because running a script that did not
        // load would prove nothing.
        ASSERT_TRUE(fresh.loadScriptText(c.script, error)) << error;
        fresh.run();
        EXPECT_TRUE(fresh.scriptFailed()) << c.script;
        // C requires a flush or a reposition between writing to a stream and reading from it. The
        // flush also makes sure that the last messages are in the file before it is read.
        std::fflush(out);
        std::rewind(out);
        // Takes up to 65536 bytes from the start of the stream; fread's result then cuts the
        // string to what was really read. The read starts at the beginning each time, so it may
        // include earlier cases' output. The expected pieces must therefore stay different from
        // one another.
        std::string text(1 << 16, '\0');
        text.resize(std::fread(&text[0], 1, text.size(), out));
        EXPECT_NE(text.find(c.error), std::string::npos) << c.error;
    }
}

TEST_F(GuikitFormsTest, TheMainWindowMovesAndMinimisesOnItsDesktop) {
    // The script gives the window as left, top, right and bottom: 10 20 410 320 is a window 400
    // wide and 300 high. The cursor is given as X and Y.
    play("window 10 20 410 320\ncursor 130 90\n");
    GuiPoint p{};
    ASSERT_TRUE(gui->getCursorPos(&p));
    EXPECT_EQ(p.x, 130);
    EXPECT_EQ(p.y, 90);
    GuiRect r{};
    ASSERT_TRUE(gui->getWindowRect(gui->getMainWindow(), &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 320);
    EXPECT_EQ(gui->screen().get("window"), "10,20,410,320");

    // Unlike the script's window line, moveWindow takes a position and a size. The right edge is
    // 40 + 400 = 440 and the bottom edge 10 + 300 = 310, and the screen shows edges again.
    ASSERT_TRUE(gui->moveWindow(gui->getMainWindow(), 40, 10, 400, 300, true));
    EXPECT_EQ(gui->screen().get("window"), "40,10,440,310");
    // A negative width is refused with false; the height of 5 is valid, so the width alone is the
    // cause.
    EXPECT_FALSE(gui->moveWindow(gui->getMainWindow(), 0, 0, -1, 5, true));
    ASSERT_TRUE(gui->postSysCommand(gui->getMainWindow(), GUI_SC_MINIMIZE, 0));
    EXPECT_EQ(gui->screen().get("window.state"), "minimized");

    // Other windows and missing results are refused.
    EXPECT_FALSE(gui->getWindowRect(gui->getRenderWindow(), &r));
    // Here the window is the right one and only the place for the result is missing, while the
    // call before it has a place for the result and the wrong window. Each refusal thus has a
    // single cause.
    EXPECT_FALSE(gui->getWindowRect(gui->getMainWindow(), nullptr));
    EXPECT_FALSE(gui->moveWindow(nullptr, 0, 0, 1, 1, true));
    EXPECT_FALSE(gui->getCursorPos(nullptr));
}

// Fills a user record by byte offsets, hands the same record to several forms and checks that each
// shows its part of it under its own prefix.
TEST_F(GuikitFormsTest, FormsShowTheUserInformationTheyAreGiven) {
    // The zero fill gives the fields that are not set a value of 0 or an empty text. The buffer
    // has the full record size because the forms are given a bare pointer and cannot know its
    // length.
    std::vector<char> record(GuiUserInfoField::kSize, 0);
    int32_t id = 77;
    std::memcpy(&record[GuiUserInfoField::kUserId], &id, sizeof id);
    // The two bytes are one character in code page 936. The screen holds UTF-8, so the same name
    // is expected below as the three bytes E6 AD A3.
    std::strcpy(&record[GuiUserInfoField::kDisplayName], "\xD5\xFD");  // code page 936
    const int32_t flowers = 12;
    std::memcpy(&record[GuiUserInfoField::kFlowerCount], &flowers, sizeof flowers);
    auto* info = reinterpret_cast<const GuiUserInfo*>(record.data());
    gui->getMyInfo()->updateUserInfo(info);
    gui->getGifts()->updateUserInfo(info);
    gui->getRoomControl()->updateUserInfo2(info);
    gui->getSpeaker()->setNoCrown(true);
    gui->getMyInfo()->updateUserInfo(nullptr);  // ignored
    guikit::Screen& s = gui->screen();
    EXPECT_EQ(s.get("myinfo.id"), "77");
    EXPECT_EQ(s.get("myinfo.name"), "\xE6\xAD\xA3");
    EXPECT_EQ(s.get("myinfo.flowers"), "12");
    EXPECT_EQ(s.get("gifts.name"), "\xE6\xAD\xA3");
    EXPECT_EQ(s.get("roomcontrol.update"), "2");
    EXPECT_EQ(s.get("speaker.nocrown"), "1");
}

TEST_F(GuikitFormsTest, GiftPagesAndItemPicturesAreShown) {
    // The tab queries belong to the concrete form, so the interface is cast down to it.
    // static_cast does not check the type at run time; the line relies on getGifts returning a
    // GiftsForm.
    auto& gifts = static_cast<guikit::GiftsForm&>(*gui->getGifts());
    // Neither page is on at the start, so the two queries are not simply opposites and both have
    // to be tested.
    EXPECT_FALSE(gifts.isGiftTab());
    EXPECT_FALSE(gifts.isLuxuryTab());
    play("gifttab luxury\n");  // the user turns the page
    EXPECT_TRUE(gifts.isLuxuryTab());
    EXPECT_FALSE(gifts.isGiftTab());
    // The program can turn the page as well, and the last change wins whether it came from the
    // script or from here.
    gifts.showTab(guikit::GiftsForm::Tab::Gift);
    EXPECT_TRUE(gifts.isGiftTab());
    // Three of the forms get a picture for the same item id 5. Each keeps its own entry, because
    // the form's name is the first part of the key, and the different path given to the stamp box
    // shows that they are not shared.
    gui->getGifts()->setItemPicture(5, "/p/5.png");
    gui->getGiftPanel()->setItemPicture(5, "/p/5.png");
    gui->getRankingList()->setItemPicture(6, "/p/6.png");
    gui->getStampBox()->setItemPicture(5, "/p/s5.png");
    guikit::Screen& s = gui->screen();
    EXPECT_EQ(s.get("gifts.tab"), "gift");
    EXPECT_EQ(s.get("gifts.picture.5"), "/p/5.png");
    EXPECT_EQ(s.get("giftpanel.picture.5"), "/p/5.png");
    EXPECT_EQ(s.get("rankinglist.picture.6"), "/p/6.png");
    EXPECT_EQ(s.get("stampbox.picture.5"), "/p/s5.png");
    // The screen holds the present state and the console the history. The page now reads "gift",
    // yet the line for "luxury" must still be found in the output.
    EXPECT_NE(console().find("guikit: gifts.tab = luxury"), std::string::npos) << console();
    EXPECT_NE(console().find("guikit: stampbox.picture.5 = /p/s5.png"), std::string::npos) << console();
}

// The shop's list records are 580 bytes each: id at 0, name at 4, the
// picture's file name at 264, the coin price at 528. The room row's picture
// is at 264; the family row's name at 12, logo at 272, poster at 1296.
TEST_F(GuikitFormsTest, CataloguesAndRoomAndFamilyPicturesAreShownFromTheirRecords) {
    // Two records lie end to end, so the second begins at byte 580 and its fields are at 580 + 4 =
    // 584 for the name and 580 + 528 for the price.
    std::vector<char> goods(2 * 580, 0);
    // Copies a number to a byte offset of the buffer. memcpy avoids writing through a cast pointer
    // into a char array, where alignment and aliasing rules would apply.
    auto put = [&](size_t at, int32_t v) { std::memcpy(&goods[at], &v, sizeof v); };
    put(0, 100001);
    std::strcpy(&goods[4], "Rose");
    std::strcpy(&goods[264], "100001.png");
    put(528, 100);
    put(580, 100003);
    std::strcpy(&goods[584], "Golden Mic");
    // The second record gets no picture name, so those bytes stay zero and the shown line ends in
    // "-": "100003 Golden Mic 900 -".
    put(580 + 528, 900);
    IGuiGiveGifts* shop = gui->getGiveGifts();
    // The last argument picks the list: 2 fills the gifts, 3 the props and 4 the luxuries. The
    // second argument is the number of records to read, so the call for the props shows only the
    // first of the two.
    shop->setGoodsList(reinterpret_cast<const _tShopGiftItem*>(goods.data()), 2, false, 2);
    shop->setGoodsList(reinterpret_cast<const _tShopGiftItem*>(goods.data()), 1, true, 3);
    // A null list with a count of 0 is allowed and still leaves entries on the screen: the text
    // "empty" and a count of 0.
    shop->setGoodsList(nullptr, 0, false, 4);
    // 9 belongs to none of the lists checked here. It comes last with two records, so the props
    // would no longer show one record, or the luxuries would no longer be empty, if it fell
    // through to either.
    shop->setGoodsList(reinterpret_cast<const _tShopGiftItem*>(goods.data()), 2, false, 9);
    shop->setCoins(29800, 200);
    guikit::Screen& s = gui->screen();
    EXPECT_EQ(s.get("givegifts.gifts"), "100001 Rose 100 100001.png; 100003 Golden Mic 900 -");
    EXPECT_EQ(s.get("givegifts.count.gifts"), "2");
    EXPECT_EQ(s.get("givegifts.props"), "100001 Rose 100 100001.png");
    EXPECT_EQ(s.get("givegifts.luxuries"), "empty");
    EXPECT_EQ(s.get("givegifts.count.luxuries"), "0");
    EXPECT_EQ(s.get("givegifts.coins"), "29800,200");

    std::vector<char> room(600, 0);
    const int32_t roomId = 501;
    std::memcpy(room.data(), &roomId, sizeof roomId);
    std::strcpy(&room[4], "Hall");
    std::strcpy(&room[264], "/icons/501.png");
    IGuiRoomList* list = gui->getRoomList();
    list->updateRoom(reinterpret_cast<const CRoomData*>(room.data()));
    EXPECT_EQ(s.get("roomlist.501"), "Hall");
    EXPECT_EQ(s.get("roomlist.picture.501"), "/icons/501.png");
    // Taking a room out must take its picture entry with it, or a picture would stay on the screen
    // for a room that is no longer listed.
    list->removeRoom(501);
    EXPECT_FALSE(s.has("roomlist.picture.501"));
    // Puts the room back, picture included, so that clearRooms has something to remove; without
    // this line the last check would hold already after removeRoom.
    list->insertRoom(reinterpret_cast<const CRoomData*>(room.data()), 0);
    list->clearRooms();
    EXPECT_FALSE(s.has("roomlist.picture.501"));

    std::vector<char> family(12000, 0);
    const int32_t familyId = 31;
    std::memcpy(family.data(), &familyId, sizeof familyId);
    std::strcpy(&family[12], "Singers");
    std::strcpy(&family[272], "/icons/31_logo.png");
    std::strcpy(&family[1296], "http://p/31_poster.png");
    // One entry joins the name, the logo and the poster with bars. The logo here is a local path
    // and the poster a web address, and both are shown as they stand in the record.
    gui->getGreenRoomList()->updateFamily(reinterpret_cast<const GuiFamilyItem*>(family.data()));
    EXPECT_EQ(s.get("greenroomlist.family.31"), "Singers | /icons/31_logo.png | http://p/31_poster.png");
    gui->getGreenRoomList()->deleteFamily(31);
    EXPECT_FALSE(s.has("greenroomlist.family.31"));
}

TEST_F(GuikitFormsTest, LobbyScreensShowTheListSwitchesAndTheFrameBar) {
    GuiLobbyItem row{};
    row.lobbyId = 11;
    std::strcpy(row.lobbyName, "Lobby One");
    row.count = 2;
    IGuiLobbyList* list = gui->getLobbyList();
    list->addItem(&row);
    // The two switches are set to opposite values so that a form that mixed them up would fail.
    list->setListEnabled(false);
    list->setButtonsEnabled(true);
    guikit::Screen& s = gui->screen();
    EXPECT_EQ(s.get("lobbylist.11"), "Lobby One (2)");
    EXPECT_EQ(s.get("lobbylist.enabled"), "0");
    EXPECT_EQ(s.get("lobbylist.buttons"), "1");
    // Clearing removes the row's entry but keeps the count, which then reads 0.
    list->clearLobbies();
    EXPECT_FALSE(s.has("lobbylist.11"));
    EXPECT_EQ(s.get("lobbylist.count"), "0");

    gui->getFrameBar()->setFrameMode(3);
    gui->getFrameBar()->setLobbyMode(true);
    gui->getFrameBar()->setRoomMode2(false);
    gui->getLobbyTabs()->showGameCenter(true);
    gui->getFloatingForm()->close();
    gui->getMyInfo()->setCoins(500, 0);
    gui->setModeSwitch(false);
    EXPECT_EQ(s.get("framebar.mode"), "3");
    EXPECT_EQ(s.get("framebar.lobby"), "1");
    EXPECT_EQ(s.get("framebar.room2"), "0");
    EXPECT_EQ(s.get("lobbytabs.gamecenter"), "1");
    EXPECT_EQ(s.get("floating.closed"), "1");
    EXPECT_EQ(s.get("myinfo.coins"), "500,0");
    EXPECT_EQ(s.get("switch.mode"), "0");

    // The lobby's layout and VIP pages, my record with the month's gold on
    // both panels, the room manager back to empty.
    std::vector<char> record(GuiUserInfoField::kSize, 0);
    int32_t id = 700001;
    std::memcpy(&record[GuiUserInfoField::kUserId], &id, sizeof id);
    std::strcpy(&record[GuiUserInfoField::kDisplayName], "Singer");
    auto* info = reinterpret_cast<const GuiUserInfo*>(record.data());
    gui->getChat()->setLayout(2);
    gui->getRoomList()->setVipMode(true);
    gui->getFamilyPanel()->setVipMode(false);
    // The same record and the same gold go to two panels. Checking both prefixes shows that each
    // panel keeps its own text.
    gui->getMyInfo()->setUserInfo(info, 120);
    gui->getUserInfoBar()->setUserInfo(info, 120);
    gui->getUserInfoBar()->setCoins(500, 0);
    // Called twice on purpose: the entry counts the resets, so 2 is expected, and a mere on/off
    // mark would not pass.
    gui->getRoomManager()->reset();
    gui->getRoomManager()->reset();
    expectShown({{"chat.layout", "2"},
                 {"roomlist.vip", "1"},
                 {"familypanel.vip", "0"},
                 {"myinfo.id", "700001"},
                 {"myinfo.monthgold", "120"},
                 {"userbar.name", "Singer"},
                 {"userbar.monthgold", "120"},
                 {"userbar.coins", "500,0"},
                 {"roommanager.reset", "2"}});
}

}  // namespace

// This test stands outside the unnamed namespace but can still use its fixture, because names from
// that namespace are visible in the rest of the same source file.
TEST_F(GuikitFormsTest, StageSongAndTipFormsShowWhatTheStageSets) {
    // A reference, not a copy, so each get below sees what the calls before it have changed.
    guikit::Screen& s = gui->screen();
    StageScoreRecord score{};
    std::strcpy(score.songName, "Song");
    std::strcpy(score.nickName, "\xD5\xFD");
    const int32_t levels[] = {5, 4, 3, 2, 1};
    std::memcpy(score.levels, levels, sizeof levels);
    score.total = 90;
    score.release1 = 7;
    score.release2 = 8;
    gui->getStage()->setMicRemainTime(195);
    // The shown text is built as song, singer, then the total followed by the five levels, then
    // the two release values, then the flag: "90 5 4 3 2 1", "7 8" and "1".
    gui->getStage()->showScore(&score, true);
    // An empty result list is shown as "0", which differs from having no entry at all; clearStage
    // below must remove the entry itself.
    gui->getStage()->showResultList(nullptr, 0);
    EXPECT_EQ(s.get("stage.micremain"), "195");
    EXPECT_EQ(s.get("stage.score"), "Song | \xE6\xAD\xA3 | 90 5 4 3 2 1 | 7 8 | 1");
    EXPECT_EQ(s.get("stage.resultlist"), "0");
    gui->getStage()->clearStage();
    EXPECT_FALSE(s.has("stage.score"));
    EXPECT_FALSE(s.has("stage.resultlist"));
    // A turn as the renderer is told of it, and the queue in its order.
    gui->getStage()->showLyricLine(1, "\xD5\xFD");
    // Scores are shown with one decimal. 87.25 is exactly halfway and comes out as 87.2, since the
    // value is exact in binary and the tie goes to the even digit. Use another number if the test
    // should not depend on rounding.
    gui->getStage()->showSentenceGrade(1, 4, 87.25f, -1.0f);
    EXPECT_EQ(s.get("stage.lyric"), "1 | \xE6\xAD\xA3");
    EXPECT_EQ(s.get("stage.sentence"), "1 | grade 4 | score 87.2 | lyric -1.0");
    IGuiRoomControl* room = gui->getRoomControl();
    room->addMicOrderRow(7, nullptr);
    room->addMicOrderRow(9, nullptr);
    // Adding 7 again neither doubles the row nor moves it: the queue stays "7 9". The rows have
    // null data here because the shown queue needs only the ids.
    room->addMicOrderRow(7, nullptr);
    EXPECT_EQ(s.get("roomcontrol.queue"), "7 9");
    room->removeMicOrderRow(7, true);
    EXPECT_EQ(s.get("roomcontrol.queue"), "9");
    room->clearMicOrderRows();
    EXPECT_EQ(s.get("roomcontrol.queue"), "empty");

    gui->getPlayerVideo()->setSinger("Singer", 12);
    // The six states are shown as six digits in the order of the arguments, so the single 1 in
    // third place gives "001000".
    gui->getPlayerVideo()->setButtonStates(0, 0, 1, 0, 0, 0);
    EXPECT_EQ(s.get("singervideo.singer"), "Singer (12)");
    EXPECT_EQ(s.get("singervideo.buttonstates"), "001000");
    gui->getPlayerVideo()->setSinger(nullptr, 0);
    gui->getPlayerVideo()->closeVideoView();
    EXPECT_FALSE(s.has("singervideo.singer"));
    EXPECT_EQ(s.get("singervideo.view"), "closed");

    // A song's id is text in its entry and in removeSong, but a number in setDownloadProgress. "2"
    // and 2 mean the same song here.
    SongListEntry a{}, b{};
    std::strcpy(a.idText, "1");
    std::strcpy(b.idText, "2");
    gui->getSong()->addSong(&a);
    gui->getSong()->addSong(&b);
    gui->getSong()->setDownloadProgress(2, 40);
    // After song 1 is taken out, "songs" reads "2", which is the id of the song that is left and
    // not a count; a count would be 1.
    gui->getSong()->removeSong("1");
    gui->getSong()->confirmQueue();
    EXPECT_EQ(s.get("songs"), "2");
    EXPECT_EQ(s.get("songs.progress.2"), "40");
    EXPECT_EQ(s.get("songs.confirmed"), "1");
    // The text shows the form, the message and the seconds. The empty third argument and the last
    // one leave no trace in it.
    gui->getTip()->showTip("FormRoomManagerPanel", "busy", "", 1.5f, 0x100);
    EXPECT_EQ(s.get("tip"), "FormRoomManagerPanel | busy | 1.5");
    // Starts at 5 so that the 0 checked below must have been written by the call, which sets the
    // count even though it returns false.
    int count = 5;
    EXPECT_FALSE(gui->getResultListSource()->getResultList(nullptr, &count));
    EXPECT_EQ(count, 0);
    gui->showLyricView(true);
    EXPECT_EQ(s.get("lyricview"), "1");
}

TEST_F(GuikitFormsTest, RoomFormsShowWhatTheRoomStatesSet) {
    guikit::Screen& s = gui->screen();
    const int32_t servers[] = {0x0302010A, 0};  // 10.1.2.3, and an address that was not one
    gui->getStage()->setAvServerList(-2, servers, 2, 1);
    gui->getStage()->setRoomMode(true);
    EXPECT_EQ(s.get("stage.avservers"), "-2 | 10.1.2.3 0.0.0.0 | 1");
    EXPECT_EQ(s.get("stage.roommode"), "1");

    IGuiMasterVideo* host = gui->getMasterVideo();
    host->showHundredSeatLayout();
    host->setCaption("\xD5\xFD", 12);  // code page 936
    // Only two of the four digits in "hostvideo.buttons" become 1; buttons that were never enabled
    // stay 0.
    host->enableDownMic(true);
    host->enableButton4(true);
    EXPECT_EQ(s.get("hostvideo.layout"), "hundred");
    EXPECT_EQ(s.get("hostvideo.caption"), "\xE6\xAD\xA3 (12)");
    EXPECT_EQ(s.get("hostvideo.buttons"), "1010");
    // An empty caption removes the number as well: the entry reads as an empty text and not as "
    // (0)".
    host->setCaption("", 0);
    EXPECT_EQ(s.get("hostvideo.caption"), "");

    // One window per private microphone's holder; closing one leaves the other.
    IGuiPrivateVideo* mine = gui->openPrivateVideo(11);
    ASSERT_NE(mine, nullptr);
    // Opening a window for the same holder again must return the window already there, otherwise
    // one holder would have two windows writing to the same entries.
    EXPECT_EQ(gui->openPrivateVideo(11), mine);
    mine->setCaption("Anna", 11);
    mine->setKickEnabled(true);
    gui->openPrivateVideo(12)->setCaption("Bob", 12);
    EXPECT_EQ(s.get("privatevideo.11.caption"), "Anna (11)");
    EXPECT_EQ(s.get("privatevideo.11.buttons"), "1000");
    // Closing takes away all the entries under this holder's id, the buttons as well as the
    // caption. The pointer mine is not used after this.
    gui->closePrivateVideo(11);
    EXPECT_FALSE(s.has("privatevideo.11.caption"));
    EXPECT_FALSE(s.has("privatevideo.11.buttons"));
    EXPECT_EQ(s.get("privatevideo.12.caption"), "Bob (12)");
    gui->closeAllPrivateVideos();
    EXPECT_FALSE(s.has("privatevideo.12.caption"));

    // The first two numbers appear as "7/9" after the name and the id, although they come first in
    // the call.
    gui->getRoomHeader()->setRoom(7, 9, 501, "Room A");
    gui->getRoomHeader()->setMemberFlag(true);
    gui->getRoomControl()->setHundredSeatMode(true);
    gui->getRoomControl()->setUserValues(2, 1);
    gui->getChat()->setLobbyMode(false);
    gui->getRecentEnterRoom()->addRoom(501, "Room A");
    gui->getRoomPswConfirm()->show("10.0.0.9", 9200, 502, "Room B");
    gui->getNoticeForm()->showStatus("wait", 0, -1);
    gui->getGiveGifts()->hide();
    gui->beforeLogoutNotice(true);
    EXPECT_EQ(s.get("roomheader"), "Room A (501) 7/9");
    EXPECT_EQ(s.get("roomheader.member"), "1");
    EXPECT_EQ(s.get("roomcontrol.mode"), "hundred");
    EXPECT_EQ(s.get("roomcontrol.uservalues"), "2,1");
    EXPECT_EQ(s.get("chat.mode"), "room");
    EXPECT_EQ(s.get("recentrooms.501"), "Room A");
    EXPECT_EQ(s.get("roompassword"), "Room B (502) at 10.0.0.9:9200");
    EXPECT_EQ(s.get("notice.status"), "wait (0,-1)");
    EXPECT_EQ(s.get("givegifts"), "hidden");
    EXPECT_EQ(s.get("logoutnotice"), "1");
    // Closing the notice deletes its entry, while hiding the gift shop above leaves an entry
    // reading "hidden". A check for a closed form has to use the right one of the two.
    gui->getNoticeForm()->close();
    EXPECT_FALSE(s.has("notice.status"));
}

TEST_F(GuikitFormsTest, ATurnShowsOnTheStageTheVideoWindowsTheSetupAndTheSongInfo) {
    guikit::Screen& s = gui->screen();
    StageSongInfoRecord info{};
    std::strcpy(info.songName, "Song");
    std::strcpy(info.nickName, "\xD5\xFD");
    gui->getStage()->setStageInfo(&info);
    gui->getSongInfoView()->setStageInfo(&info);
    gui->getStage()->setDisplayMode(1, true);
    // Only the text is shown; the 299 seconds (4 x 60 + 59) are passed beside it and do not appear
    // in the entry.
    gui->getStage()->setRemainingTime("04:59", 299);
    EXPECT_EQ(s.get("stage.info"), "Song | \xE6\xAD\xA3");
    EXPECT_EQ(s.get("songinfo"), "Song | \xE6\xAD\xA3");
    EXPECT_EQ(s.get("stage.displaymode"), "1 1");
    EXPECT_EQ(s.get("stage.remaining"), "04:59");

    // Only the size is filled in, and the frames below come without pixels. The shown entry needs
    // no more than the header: the size, and after it the number of frames drawn.
    GuiBitmapHeader h{};
    h.width = 640;
    h.height = 480;
    gui->getMasterVideo()->setButtonStates(0, 1, 1, 1, 1, 1);
    gui->getMasterVideo()->drawFrame(nullptr, &h, nullptr, 16);
    gui->getMasterVideo()->drawFrame(nullptr, &h, nullptr, 16);
    gui->getPlayerVideo()->setVideoState(true, 1);
    gui->getPlayerVideo()->showNetStatistics(2, "up 3%");
    gui->getSetup()->setMicValue(42);
    // The preview has a count of its own. It reads 1 although the host's window has already drawn
    // two frames of the same size.
    gui->getSetup()->drawPreviewFrame(nullptr, &h);
    EXPECT_EQ(s.get("hostvideo.buttonstates"), "011111");
    EXPECT_EQ(s.get("hostvideo.frame"), "640x480, 2");
    EXPECT_EQ(s.get("singervideo.video"), "1 1");
    EXPECT_TRUE(gui->getPlayerVideo()->isVideoOpen());
    EXPECT_EQ(s.get("singervideo.netstatistics"), "2 | up 3%");
    EXPECT_EQ(s.get("setup.micvalue"), "42");
    EXPECT_EQ(s.get("setup.preview"), "640x480, 1");
}

namespace {

// The RGB pixels of a PNG file, and its size.
std::vector<uint8_t> readPng(const std::string& path, int* w, int* h) {
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // On failure the result is empty and w and h are left alone, so a caller that set them to 0
    // sees the failure in its size check.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    // The format has to be chosen before the buffer is made, because PNG_IMAGE_SIZE depends on it:
    // 4 x 2 pixels of three bytes give 24 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A stride of 0 means rows packed without gaps, top row first. The test's fixed offsets into
    // the pixels rely on this.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return {};
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    return rgb;
}

TEST(VideoShots, AVideoWindowsFramesAreSavedAsPicturesEverySoOften) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/guikit_shots_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    ::setenv("GUIKIT_VIDEO_SHOTS", folder, 1);
    ::setenv("GUIKIT_VIDEO_EVERY", "3600", 1);
    std::FILE* out = std::tmpfile();
    {
        // The app gets its own block so that it is gone before the next one starts with another
        // interval, and before the stream it writes to is closed.
        guikit::GuiApp gui(out);
        // A 4 x 2 bitmap, bottom row first: the bottom row red, the top row
        // blue but its last pixel green.
        GuiBitmapHeader h{};
        h.width = 4;
        h.height = 2;
        h.bitCount = 24;
        // Each pixel is stored as blue, green, red. {0, 0, 255} is therefore red here, while the
        // pixels read back from the PNG are in the order red, green, blue.
        std::vector<uint8_t> bitmap;
        for (int x = 0; x < 4; ++x)
            bitmap.insert(bitmap.end(), {0, 0, 255});
        // The second row in memory is the top row of the picture: blue for x = 0 to 2 and green
        // for x = 3. The odd pixel at the end would reveal a picture mirrored left to right.
        for (int x = 0; x < 4; ++x)
            bitmap.insert(bitmap.end(), {uint8_t(x == 3 ? 0 : 255), uint8_t(x == 3 ? 255 : 0), 0});
        // Three frames come at once, but with 3600 seconds between pictures only the first is
        // saved; the missing second file is checked below.
        for (int i = 0; i < 3; ++i)
            gui.getMasterVideo()->drawFrame(bitmap.data(), &h, nullptr, 16);
        const std::string first = std::string(folder) + "/hostvideo-1.png";
        EXPECT_EQ(gui.screen().get("hostvideo.shot"), first);
        int w = 0, rows = 0;
        const std::vector<uint8_t> rgb = readPng(first, &w, &rows);
        ASSERT_EQ(w, 4);
        ASSERT_EQ(rows, 2);
        EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3), (std::vector<uint8_t>{0, 0, 255}))
            << "the top row first, blue";
        // Bytes 9 to 11 are the fourth pixel of the top row (3 x 3 = 9), the green one. Byte 12
        // starts the bottom row, which must be red; a picture saved upside down would have red at
        // byte 0.
        EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 9, rgb.begin() + 12), (std::vector<uint8_t>{0, 255, 0}));
        EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + 12, rgb.begin() + 15), (std::vector<uint8_t>{255, 0, 0}));
        EXPECT_FALSE(std::ifstream(std::string(folder) + "/hostvideo-2.png").good()) << "one an hour";
    }
    ::setenv("GUIKIT_VIDEO_EVERY", "0", 1);
    {
        guikit::GuiApp gui(out);
        GuiBitmapHeader h{};
        h.width = 2;
        h.height = 2;
        h.bitCount = 24;
        const std::vector<uint8_t> grey(12, 128);
        // With an interval of 0 each of the two frames is saved, so the shot entry names the
        // second file. The window's own name begins the file name.
        gui.getPlayerVideo()->drawFrame(grey.data(), &h, nullptr, 16);
        gui.getPlayerVideo()->drawFrame(grey.data(), &h, nullptr, 16);
        EXPECT_EQ(gui.screen().get("singervideo.shot"), std::string(folder) + "/singervideo-2.png");
        // The depth changes but the size does not, so a shot entry that still names the second
        // file shows that the depth is what ruled the third frame out.
        h.bitCount = 32;
        gui.getPlayerVideo()->drawFrame(grey.data(), &h, nullptr, 16);
        EXPECT_EQ(gui.screen().get("singervideo.shot"), std::string(folder) + "/singervideo-2.png")
            << "a frame of another depth is not pictured";
    }
    ::unsetenv("GUIKIT_VIDEO_SHOTS");
    ::unsetenv("GUIKIT_VIDEO_EVERY");
    std::fclose(out);
    std::system((std::string("rm -rf ") + folder).c_str());
}

}  // namespace
