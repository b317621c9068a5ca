// The forms about users: every getter the program relies on hands out its
// form, and the player card, the chat input, my counters, the gift
// statistics, the recorded songs, the phrases, the offline messages, the
// music players' list and the room manager's member choices show what the
// program handed them, read from records laid out byte by byte.
#include "HeadlessGui.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Adds nothing to the base fixture; a test here registers a listener itself when it needs one.
class GuikitUsersTest : public HeadlessGuiTest {};

// memcpy copies the four bytes in the machine's own order and needs no alignment. There is no
// bounds check, so at + 4 must fit the record: offset 780 in a 784-byte recording is the last that
// does.
void putInt(std::vector<char>& record, size_t at, int32_t v) { std::memcpy(record.data() + at, &v, sizeof v); }
// Copies the characters without their closing zero. The text ends properly only because the
// records are created filled with zeros and the text is shorter than its field.
void putText(std::vector<char>& record, size_t at, const char* text) {
    std::memcpy(record.data() + at, text, std::strlen(text));
}

// The table pairs each getter with its name, so one loop can check them all and still say which
// one failed.
TEST_F(GuikitUsersTest, EveryFormGetterTheProgramCallsHandsOutItsForm) {
    struct Getter {
        const char* name;
        // A lambda that captures nothing converts to this plain function pointer, which keeps the
        // table a simple constant array.
        bool (*present)(IGuiApplication&);
    };
// #g turns the getter's name into the text for the failure message, and a.g() calls it, so the two
// cannot drift apart. The macro is undefined right after the table.
#define GETTER(g) \
    { \
#g, [](IGuiApplication & a) { return a.g() != nullptr; } \
    }
    const Getter getters[] = {
        GETTER(getLogin),         GETTER(getLobbyList),       GETTER(getFriendList),
        GETTER(getMyInfo),        GETTER(getRecentEnterRoom), GETTER(getChat),
        GETTER(getSpeaker),       GETTER(getRoomList),        GETTER(getCreateGreenRoom),
        GETTER(getMsgBoxConfirm), GETTER(getOffLine),         GETTER(getMasterVideo),
        GETTER(getStage),         GETTER(getRoomControl),     GETTER(getPlayerVideo),
        GETTER(getSetSound),      GETTER(getGifts),           GETTER(getPhrase),
        GETTER(getRoomManager),   GETTER(getGiftPanel),       GETTER(getGreenRoomList),
        GETTER(getRankingList),   GETTER(getSetup),           GETTER(getStampBox),
        GETTER(getPrivateInvite), GETTER(getReplaySong),      GETTER(getPlayerList),
        GETTER(getChatInput),     GETTER(getPlayerCard),      GETTER(getMyInfoCounters),
        GETTER(getGiftStat),      GETTER(getNoticeForm),      GETTER(getTip),
    };
#undef GETTER
    for (const Getter& g : getters)
        EXPECT_TRUE(g.present(*gui)) << g.name << " hands out no form";
}

// Fills a zeroed record at the offsets the card reads, then shows it three times: as it is, with
// the flag changed, and with no record at all.
TEST_F(GuikitUsersTest, ThePlayerCardShowsTheRecordsUserNameSexAndPicture) {
    // The user-information record: id at 0, the display name at 264, the
    // male flag at 524, the avatar file at 7284; 7824 bytes.
    std::vector<char> info(7824, 0);
    putInt(info, 0, 700003);
    putText(info, 264, "\xC0\xEE\xCB\xC4");  // 李四, code page 936
    putText(info, 7284, "woman1.png");
    // The cast only gives the bytes the type the form expects; the fields are found by their
    // offsets, so the layout above must match what the form reads.
    gui->getPlayerCard()->show(reinterpret_cast<const GuiUserInfo*>(info.data()));
    guikit::Screen& s = gui->screen();
    EXPECT_EQ(s.get("playercard"), "700003 \xE6\x9D\x8E\xE5\x9B\x9B");
    EXPECT_EQ(s.get("playercard.male"), "0");
    EXPECT_EQ(s.get("playercard.avatar"), "woman1.png");
    // Changes a single byte and hands over the same buffer again, so the new "1" proves that the
    // card reads the record anew at each show.
    info[524] = 1;
    gui->getPlayerCard()->show(reinterpret_cast<const GuiUserInfo*>(info.data()));
    EXPECT_EQ(s.get("playercard.male"), "1");
    gui->getPlayerCard()->show(nullptr);
    EXPECT_EQ(s.get("playercard"), "700003 \xE6\x9D\x8E\xE5\x9B\x9B") << "no record changes nothing";
}

// Walks through several small forms in turn; each call is followed by the value it should leave on
// the screen.
TEST_F(GuikitUsersTest, TheSelectedUserReachesTheChatInputThePlayerListAndTheGiftReceiver) {
    guikit::Screen& s = gui->screen();
    gui->getChatInput()->setUser(700003, "listener02");
    gui->getPlayerList()->selectUser(700003);
    EXPECT_EQ(s.get("chatinput"), "700003 listener02");
    EXPECT_EQ(s.get("playerlist.selected"), "700003");
    // The keys are shown joined by commas in the order given, so {1, 4} becomes "1,4".
    const int32_t keys[] = {1, 4};
    gui->getPlayerList()->setPlayers(keys, 2);
    EXPECT_EQ(s.get("playerlist.players"), "1,4");
    // A null pointer with a count of 0 is a valid empty list and replaces the earlier one with
    // empty text.
    gui->getPlayerList()->setPlayers(nullptr, 0);
    EXPECT_EQ(s.get("playerlist.players"), "");
    gui->getMyInfoCounters()->setCounters(0, 1250);
    EXPECT_EQ(s.get("myinfo.counters"), "0,1250");
    gui->getPhrase()->open(700001, false, true);
    EXPECT_EQ(s.get("phrase"), "700001 speaker");
    gui->getGifts()->renameReceiver(700003, "\xC0\xEE\xCB\xC4");
    EXPECT_EQ(s.get("gifts.receiver"), "700003 \xE6\x9D\x8E\xE5\x9B\x9B");
    // The screen holds the name in UTF-8, but the getter must return the bytes as they were passed
    // in, because the program works in code page 936.
    EXPECT_STREQ(gui->getGifts()->getReceiverName(), "\xC0\xEE\xCB\xC4") << "in the program's code page";
    gui->getGiveGifts()->setFreeGiftCount(100001, 6);
    EXPECT_EQ(s.get("givegifts.free"), "100001 6");
    gui->getOffLine()->show("hello");
    EXPECT_EQ(s.get("offline"), "hello");
    gui->getOffLine()->close();
    // Closing removes the key, so the old message cannot be taken for one still shown.
    EXPECT_FALSE(s.has("offline"));
}

// Checks that the two lists are kept apart and that a shorter hand-over leaves no rows of the
// longer one behind.
TEST_F(GuikitUsersTest, GiftStatisticsListsShowTheirRowsAndANewHandOverReplacesThem) {
    // A row: item name 0..259, id 260, first 264, text 268..527, second 528;
    // 532 bytes, the rows one after another.
    std::vector<char> rows(2 * 532, 0);
    putText(rows, 0, "Rose");
    putInt(rows, 260, 100001);
    putInt(rows, 264, 3);
    putText(rows, 268, "singer01");
    putInt(rows, 528, 20120501);
    // The second row starts at byte 532, so its id lies at 792. Its name, text and last number
    // stay zero and must show as empty, empty and 0.
    putInt(rows, 532 + 260, 300002);
    putInt(rows, 532 + 264, 1);
    const auto* first = reinterpret_cast<const GiftStatRow*>(rows.data());
    guikit::Screen& s = gui->screen();
    gui->getGiftStat()->setFirstList(first, 2);
    EXPECT_EQ(s.get("giftstat.1.count"), "2");
    // In giftstat.1.2 the first number is the list and the second the row, both counted from 1.
    EXPECT_EQ(s.get("giftstat.1.1"), "100001 Rose | 3 | singer01 | 20120501");
    // Two blanks follow the id because the separator is printed even though the name between them
    // is empty.
    EXPECT_EQ(s.get("giftstat.1.2"), "300002  | 1 |  | 0") << "an id of no catalogue keeps its name empty";
    // The same memory is passed with a count of 1, so the second list takes only the Rose row.
    gui->getGiftStat()->setSecondList(first, 1);
    EXPECT_EQ(s.get("giftstat.2.1"), "100001 Rose | 3 | singer01 | 20120501");
    // An empty hand-over must delete the old row keys as well as set the count to 0; otherwise
    // stale rows would still be found on the screen.
    gui->getGiftStat()->setFirstList(nullptr, 0);
    EXPECT_EQ(s.get("giftstat.1.count"), "0");
    EXPECT_FALSE(s.has("giftstat.1.1"));
    EXPECT_FALSE(s.has("giftstat.1.2"));
    EXPECT_EQ(s.get("giftstat.2.count"), "1") << "the other list stays";
}

// Goes through show, two additions and a second show, since show is what empties the list.
TEST_F(GuikitUsersTest, TheRecordedSongsWindowListsEachRecordingAndStartsAnewWhenShown) {
    // A recording: song 0, singer 260, time 520 (260 bytes each), score 780;
    // 784 bytes.
    std::vector<char> record(784, 0);
    putText(record, 0, "Song");
    putText(record, 260, "singer01");
    putText(record, 520, "20-15-07");
    // The score fills bytes 780 to 783, the last four of the record.
    putInt(record, 780, 87);
    IGuiReplaySong* window = gui->getReplaySong();
    // Must come before the additions, because a later show would discard them. ASSERT stops the
    // test here if the window does not open.
    ASSERT_TRUE(window->show());
    window->addRecording(reinterpret_cast<const RecordingInfo*>(record.data()));
    // The same record is added twice on purpose: duplicates are kept as separate rows, so the
    // count is 2 and row 2 has the full text.
    window->addRecording(reinterpret_cast<const RecordingInfo*>(record.data()));
    guikit::Screen& s = gui->screen();
    EXPECT_EQ(s.get("replaysong"), "open");
    EXPECT_EQ(s.get("replaysong.count"), "2");
    EXPECT_EQ(s.get("replaysong.2"), "Song | singer01 | 20-15-07 | 87");
    // Showing the window again, even though it was never closed, resets the count and removes the
    // rows.
    window->show();
    EXPECT_EQ(s.get("replaysong.count"), "0");
    EXPECT_FALSE(s.has("replaysong.1"));
}

TEST_F(GuikitUsersTest, TheRoomManagerEnablesTheMemberChoicesTheRightsAllow) {
    guikit::Screen& s = gui->screen();
    IGuiRoomManager* form = gui->getRoomManager();
    // true means refused, so the three false entries leave three choices enabled, which the screen
    // lists by their ids.
    const bool someRefused[5] = {false, true, true, false, false};
    form->setMemberChoices(someRefused, 5);
    EXPECT_EQ(s.get("roommanager.choices"), "1004 1001 1005");
    // With all five refused the form shows the word none, so a reader can tell this from a value
    // that was never set.
    const bool allRefused[5] = {true, true, true, true, true};
    form->setMemberChoices(allRefused, 5);
    EXPECT_EQ(s.get("roommanager.choices"), "none");
    form->setMemberStatistics(4, 17);
    form->setRoleChangeResult(1);
    EXPECT_EQ(s.get("roommanager.statistics"), "4,17");
    EXPECT_EQ(s.get("roommanager.rolechange"), "1");
}

// What the room-manager form's listener receives when the user saves the
// settings page or approves the applications picked.
struct Manager : IGuiRoomManager::IListener {
    std::vector<std::string> calls;
    int onSaveRoomSettings(const RoomPanelSettings* settings, const char* nameBefore) override {
        // A missing record is noted and not read. push_back returns nothing, so the comma
        // expression supplies the 0 that the callback returns.
        if (!settings)
            return calls.push_back("settings null"), 0;
        // name 0..259, password 260..519, seven switch bytes from 520
        const char* bytes = reinterpret_cast<const char*>(settings);
        std::string switches;
        // Each switch byte is turned into a number, so the seven values appear as a run of digits
        // such as 0101010.
        for (int i = 0; i < 7; ++i)
            switches += std::to_string(int(bytes[520 + i]));
        // Name and password are read as C strings from offsets 0 and 260, so each must end with a
        // zero byte inside its field.
        calls.push_back(std::string("settings ") + bytes + " " + (bytes + 260) + " " + switches + " " +
                        nameBefore);
        return 0;
    }
    int onAuditApplications(const RoomAuditEntry* entries, int* count, bool approve) override {
        std::string ids;
        // A null list or a null count gives an entry without ids, because the condition tests both
        // before reading *count.
        for (int i = 0; entries && count && i < *count; ++i) {
            int32_t id = 0;
            // Entries lie 264 bytes apart with the id in their first four bytes: the second one is
            // read at offset 264, the third at 528.
            std::memcpy(&id, reinterpret_cast<const char*>(entries) + 264 * i, sizeof id);
            // The comma goes before each id except the first, so two entries give "700003,700004".
            ids += (i ? "," : "") + std::to_string(id);
        }
        calls.push_back("audit " + ids + (approve ? " approve" : " refuse"));
        return 0;
    }
    // From here on the callbacks only satisfy the interface. They record nothing, so a call to one
    // of them leaves no trace in calls.
    int onSaveRoomMessage(const char*, const char*) override { return 0; }
    int onRequestMyRole() override { return 0; }
    int onRequestMyRole2() override { return 0; }
    int onSendTempNotice(const char*) override { return 0; }
    int onAddRoomBlack(int) override { return 0; }
    int onDeleteRoomBlack(int) override { return 0; }
    int onRemoveMember(int, const char*) override { return 0; }
    int onSetMember(int, const char*) override { return 0; }
    int onSetAssistant(int, const char*) override { return 0; }
    int onSetHost(int, const char*) override { return 0; }
    int onSetDeputyOwner(int, const char*) override { return 0; }
    int onClickMemberItem(int, int) override { return 0; }
    int onChangeRoomIcon(const char*) override { return 0; }
    int onSearchMembers(const char*) override { return 0; }
    int onSearchApplications(const char*) override { return 0; }
    int onCollectIncome() override { return 0; }
    int onShowIncome() override { return 0; }
    int onOpenSettings() override { return 0; }
    int onOpenWeb() override { return 0; }
    int onRefreshApplications() override { return 0; }
    void onSelectPage(int8_t) override {}
    int onShowMemberLists() override { return 0; }
    int onClearSearch() override { return 0; }
};

// Drives the form through a script and checks what the listener gets, including one page rebuilt
// from what the screen shows.
TEST_F(GuikitUsersTest, AScriptSavesTheRoomSettingsPageAndAuditsApplications) {
    Manager manager;
    // The script reaches this listener by the form's number, 24.
    gui->registerListener(GUI_FORM_ROOM_MANAGER, &manager);
    // The page as the program shows it: what follows the name is saved back
    // as it stands.
    std::vector<char> page(527, 0);
    putText(page, 0, "Old");
    putText(page, 260, "pw");
    // Alternating values make a shifted or swapped switch visible: the pattern is 0,1,0,1,0,1,0.
    for (int i = 0; i < 7; ++i)
        page[520 + i] = char(i % 2);
    gui->getRoomManager()->setRoomSettings(reinterpret_cast<const RoomPanelSettings*>(page.data()), "");
    // The shown text leaves out the room's name, which is why the script below puts its own name
    // and a bar in front of it.
    EXPECT_EQ(gui->screen().get("roommanager.settings"), "pw|0|1|0|1|0|1|0");
    // ${shown:...} is replaced by the value on the screen, so the first line sends
    // "New|pw|0|1|0|1|0|1|0". The third gives a name alone, and the rest of its record arrives as
    // an empty password and seven zeros. In the audit lines the ids are followed by their count
    // and the approve flag.
    EXPECT_TRUE(
        playText("act 24 onSaveRoomSettings \"New|${shown:roommanager.settings}\" Old\n"
                 "act 24 onSaveRoomSettings \"Room A|pw|1|0|1|1|0|1|1\" Old\n"
                 "act 24 onSaveRoomSettings \"Room B\" \"Room B\"\n"
                 "act 24 onAuditApplications 700003,700004 2 true\n"
                 "act 24 onAuditApplications 700005 1 false\n"
                 "end\n"));
    EXPECT_EQ(manager.calls,
              (std::vector<std::string>{"settings New pw 0101010 Old", "settings Room A pw 1011011 Old",
                                        "settings Room B  0000000 Room B", "audit 700003,700004 approve",
                                        "audit 700005 refuse"}));
}

}  // namespace
