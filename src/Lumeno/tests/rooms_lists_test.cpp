// The lobby's room lists and families through the game machine: rows and
// their pictures in the room-icon folder, downloads, groups, the filter, the
// notices of the lobby, and my own room's row in both rooms.
#include "rooms/RoomFixture.h"

#include "lobby/RoomData.h"
#include "net/DownloadUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace roomtest;

// Declared outside the unnamed namespace on purpose: inside it, the name would mean a separate
// variable of this file and would not link to the program's own.
extern int g_nRecentRoomsRefreshPending;

namespace {

constexpr int32_t kRoom = 501;

// Gives the tests a real icon folder on disk, so whether a picture is found depends on files the
// test has created, and offers short ways into a room and back.
class RoomListsTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        icons = folder() + "icons";
        std::filesystem::create_directories(icons);
        // The path is widened byte by byte, which gives the right characters only for a plain
        // ASCII path.
        app()->media.DirRoomIcon = std::u16string(icons.begin(), icons.end());
        // Marks a refresh of the recent rooms as still due, so that the first row update has one
        // to carry out.
        g_nRecentRoomsRefreshPending = 1;
    }
    // The stream is a temporary that is closed at the end of the statement, so the file is
    // complete before the next event looks for it.
    void touch(const std::string& name) { std::ofstream(icons + "/" + name) << "jpg"; }
    std::string icon(const std::string& name) const { return icons + "/" + name; }
    static ::Net::_tNetRoomInfo listed(int32_t id, int32_t kind, const std::string& logo) {
        ::Net::_tNetRoomInfo r = roomOf(id, kind);
        r.logo = logo;
        return r;
    }
    // Into a room from the lobby, by its login answer.
    void enterRoom(int32_t id, int32_t kind) {
        // The record goes into the plug-in's rooms and into my room before the login answer
        // arrives, so all three agree. The trace and the posts of entering are then dropped, and a
        // test sees only what it causes itself.
        const ::Net::_tNetRoomInfo room = roomOf(id, kind);
        data.rooms[id] = room;
        data.myRoom = room;
        (*game)->eventNetOnLoginRoom(0, 0, "", room, ::Net::_tNetPlayerInfo());
        take();
        hostlink::clearPosted();
    }
    // Switches the state directly, without a logout exchange with the server, and discards the
    // lines of the change.
    void backToLobby() {
        state()->setState<CStateLobbyNew>();
        game->rattleOn();
        take();
    }
    std::string icons;
    // No test hands this object to the code under test, yet the downloads that the events start
    // are read back from it.
    CDownloadUtil downloads;
};

TEST(RoomPictureName, IsTheLastPartUnlessItNamesNoFile) {
    // Slash and backslash both separate. An empty last part, one or two dots, and a control byte
    // such as 0x01 or 0x7f give no name. The length limit applies to the last part alone: 255
    // bytes pass, 256 do not.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a/b\\c.jpg", "c.jpg"},
        {"http://host/pics/7_x.jpg", "7_x.jpg"},
        {"plain.png", "plain.png"},
        {"", ""},
        {"dir/", ""},
        {"a/.", ""},
        {"a\\..", ""},
        {"a/b\x01.jpg", ""},
        {"a/b\x7f.jpg", ""},
        {std::string(255, 'p'), std::string(255, 'p')},
        {"x/" + std::string(256, 'p'), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roomdata::pictureFileName(c.first), c.second) << "[" << c.first << "]";
}

TEST(RoomRankingPeriod, YearAndMonthOfTheDate) {
    EXPECT_EQ(roomdata::rankingPeriod("2012-05-31"), "2012年05月");
    EXPECT_EQ(roomdata::rankingPeriod("2012-05"), "2012年05月");
    // The month must have two digits, while the day may be missing. A text that does not fit gives
    // an empty period.
    EXPECT_EQ(roomdata::rankingPeriod("2012-5"), "");
    EXPECT_EQ(roomdata::rankingPeriod(""), "");
}

TEST_F(RoomListsTest, RowsByKindWithTheirPicturesFoundOrFetched) {
    // Only this picture exists at the start. The defaults are created later, between two equal
    // updates, to show that the file's presence decides what the row gets.
    touch("c.jpg");
    toLobby();
    // Added rows: kind codes, no picture yet; other kinds are not listed.
    (*game)->eventNetAddRoomListItem(listed(1, Net::kHundredSeatRoom, "http://p/a/b\\c.jpg"));
    (*game)->eventNetAddRoomListItem(listed(2, Net::kPracticeRoom, ""));
    (*game)->eventNetAddRoomListItem(listed(3, 1, ""));
    (*game)->eventNetAddRoomListItem(listed(0, Net::kHundredSeatRoom, ""));
    // Must stop the test on failure, because the index operator below would insert an empty row
    // and hide that it was missing.
    ASSERT_EQ(gui.roomList.rows.count(1), 1u);
    // The lists use their own class codes: 2 for a hundred-seat room, 4 for a practice room. The
    // filter selects by the same codes.
    EXPECT_EQ(gui.roomList.rows[1].roomClass, 2);
    EXPECT_STREQ(gui.roomList.rows[1].picture, "");
    EXPECT_EQ(gui.greenList.rows.at(2).roomClass, 4);
    // Kind 1 belongs to neither list. The sum is zero only if both counts are.
    EXPECT_EQ(gui.roomList.rows.count(3) + gui.greenList.rows.count(3), 0u);
    EXPECT_TRUE(has(take(), "log error-game  : Add room list error: Invalid room index."));

    // Updates: a local file is used, no download; a default only when it is
    // there; a missing file is fetched; an address that names no file is not.
    (*game)->eventNetUpdateRoomListItem(listed(1, Net::kHundredSeatRoom, "http://p/a/b\\c.jpg"));
    // The name is cut at the backslash, so the address leads to c.jpg, which is in the folder.
    EXPECT_EQ(gui.roomList.rows[1].picture, icon("c.jpg"));
    (*game)->eventNetUpdateRoomListItem(listed(4, Net::kHundredSeatRoom, ""));
    EXPECT_STREQ(gui.roomList.rows[4].picture, "");
    touch("room_logo_default.jpg");
    (*game)->eventNetUpdateRoomListItem(listed(4, Net::kHundredSeatRoom, ""));
    EXPECT_EQ(gui.roomList.rows[4].picture, icon("room_logo_default.jpg"));
    (*game)->eventNetUpdateRoomListItem(listed(5, Net::kHundredSeatRoom, "http://p/x/.."));
    // The last part is two dots and names no file, so the row falls back to the default and no
    // download starts.
    EXPECT_EQ(gui.roomList.rows[5].picture, icon("room_logo_default.jpg"));
    (*game)->eventNetUpdateRoomListItem(listed(6, Net::kHundredSeatRoom, "http://p/pic.jpg"));
    (*game)->eventNetUpdateRoomListItem(listed(7, Net::kHundredSeatRoom, "http://q/pic.jpg"));
    // Rooms 6 and 7 have different addresses but the same file name, so there are two downloads
    // with one place to save to.
    ASSERT_EQ(downloads.downloads().size(), 2u);
    EXPECT_EQ(downloads.downloads().begin()->second.savePath, icon("pic.jpg"));
    EXPECT_EQ(downloads.downloads().begin()->second.kind, roomdata::kRoomPicture);
    // The default picture exists by now, but a row whose picture is still being fetched stays
    // empty. The address is remembered meanwhile.
    EXPECT_STREQ(gui.roomList.rows[6].picture, "");
    EXPECT_EQ(box()->gameInfo->roomPictures[6], "http://p/pic.jpg");
    // Practice rooms: the record's text, or the default when it is there.
    (*game)->eventNetUpdateRoomListItem(listed(2, Net::kPracticeRoom, "http://p/g.jpg"));
    // A practice room's address is shown as it stands, without a download. Once the default file
    // exists, it wins over the address.
    EXPECT_STREQ(gui.greenList.rows[2].picture, "http://p/g.jpg");
    touch("greenroom_logo_default.jpg");
    (*game)->eventNetUpdateRoomListItem(listed(2, Net::kPracticeRoom, "http://p/g.jpg"));
    EXPECT_EQ(gui.greenList.rows[2].picture, icon("greenroom_logo_default.jpg"));
    // The recent rooms were refreshed once, at the first update.
    const Trace t = take();
    EXPECT_EQ(std::count(t.begin(), t.end(), "recent.refresh"), 1);

    // The download ends: both rooms it was started for show the file, not a
    // room read from the name; a failed one shows the default picture (the
    // room keeps its address).
    data.rooms[6] = listed(6, Net::kHundredSeatRoom, "http://p/pic.jpg");
    data.rooms[7] = listed(7, Net::kHundredSeatRoom, "http://q/pic.jpg");
    (*game)->eventDownloadFinished(3, roomdata::kRoomPicture, icon("pic.jpg"), "");
    // Here 3 reports a failure and 2, further down, a success. The single event names the shared
    // save path, so it settles both rooms at once.
    EXPECT_EQ(gui.roomList.rows[6].picture, icon("room_logo_default.jpg"));
    EXPECT_EQ(gui.roomList.rows[7].picture, icon("room_logo_default.jpg"));
    // Keeping the address after a failure lets the next update of the row start the download
    // again.
    EXPECT_EQ(box()->gameInfo->roomPictures[6], "http://p/pic.jpg");
    (*game)->eventNetUpdateRoomListItem(listed(6, Net::kHundredSeatRoom, "http://p/pic.jpg"));
    (*game)->eventDownloadFinished(2, roomdata::kRoomPicture, icon("pic.jpg"), "");
    EXPECT_EQ(gui.roomList.rows[6].picture, icon("pic.jpg"));
    // Only a success replaces the remembered address with the local path.
    EXPECT_EQ(box()->gameInfo->roomPictures[6], icon("pic.jpg"));
    // Success and failure both remove their entries, so nothing is left waiting.
    EXPECT_TRUE(box()->gameInfo->pictureDownloads.empty());

    (*game)->eventNetDeleteRoomListItem(6, Net::kHundredSeatRoom);
    (*game)->eventNetDeleteRoomListItem(2, Net::kPracticeRoom);
    EXPECT_EQ(gui.roomList.rows.count(6), 0u);
    // Deleting takes the room out of the searchable store as well as the visible list. Room 2 was
    // the only practice room, so the store is empty.
    EXPECT_EQ(box()->greenRoomSearch->size(), 0u);
}

TEST_F(RoomListsTest, GroupsAndTheFilterWithAndWithoutTexts) {
    toLobby();
    (*game)->eventNetAddRoomGroup(3, "Group", 1, {});
    (*game)->eventNetAddRoomGroup(3, "Group", 1, {1, 2});
    (*game)->eventNetUpdataRoomGroup(3, "Group", 0, {});
    (*game)->eventNetDeleteRoomGroup(3);
    // Four events give three lines: adding a group without rooms is dropped, while an update
    // without rooms goes through as a null list with count 0.
    EXPECT_EQ(only(take(), {"roomList."}),
              (Trace{"roomList.addRoomGroup 3 Group 1 [1,2] 2", "roomList.updateRoomGroup 3 Group 0 null [] 0",
                     "roomList.deleteRoomGroup 3"}));

    // The rebuilt list falls back to this file, not to the room_logo_default.jpg that the row
    // updates use.
    touch("default.jpg");
    for (int32_t id : {11, 12})
        (*game)->eventNetAddRoomListItem(listed(id, Net::kHundredSeatRoom, ""));
    // Without texts the rows stay and pass by kind code only.
    int kind = 4;
    std::vector<std::string> words;
    std::map<int32_t, _tRoomGroupItem> groups;
    (*game)->eventLobbyUpdateRoomPictures(reinterpret_cast<intptr_t>(&kind), reinterpret_cast<intptr_t>(&words),
                                          reinterpret_cast<intptr_t>(&groups));
    // Class 4 hides both rooms, which are of class 2, but the store keeps them. That is how the
    // next call with 2 can bring them back without asking the plug-in.
    EXPECT_TRUE(gui.roomList.rows.empty());
    EXPECT_EQ(box()->roomSearch->size(), 2u);
    kind = 2;
    (*game)->eventLobbyUpdateRoomPictures(reinterpret_cast<intptr_t>(&kind), reinterpret_cast<intptr_t>(&words),
                                          reinterpret_cast<intptr_t>(&groups));
    EXPECT_EQ(gui.roomList.rows.size(), 2u);
    // With texts the list is built again from the plug-in's rooms, pictures
    // found locally, ordinary rooms only.
    struct Rooms : NetData {
        void getRoomList(std::vector<::Net::_tNetRoomInfo>& out) override { out = list; }
        std::vector<::Net::_tNetRoomInfo> list;
    } plugin;
    // One room for each outcome: 21 passes, 22 is a practice room, and 23 gets a name without the
    // searched word. The lower-case word still finds a name such as Room21.
    plugin.list = {listed(21, Net::kHundredSeatRoom, ""), listed(22, Net::kPracticeRoom, ""),
                   listed(23, Net::kHundredSeatRoom, "")};
    plugin.list[2].roomName = "Other";
    box()->gameInfo->netGameInfo = &plugin;
    words = {"room"};
    take();
    (*game)->eventLobbyUpdateRoomPictures(reinterpret_cast<intptr_t>(&kind), reinterpret_cast<intptr_t>(&words),
                                          reinterpret_cast<intptr_t>(&groups));
    EXPECT_TRUE(has(take(), "roomList.prepareRefresh"));
    ASSERT_EQ(gui.roomList.rows.size(), 1u);
    EXPECT_EQ(gui.roomList.rows.begin()->first, 21);
    EXPECT_EQ(gui.roomList.rows[21].picture, icon("default.jpg"));
    EXPECT_EQ(box()->roomSearch->size(), 2u);
    // The plug-in object lives on this test's stack, so the pointer must go back to the fixture's
    // data before the object is destroyed.
    box()->gameInfo->netGameInfo = &data;
}

TEST_F(RoomListsTest, NoticesOfTheLobby) {
    toLobby();
    (*game)->eventNetUpdateOnlineTime(3599, 7200);
    // Minutes are whole ones, rounded down: 3599 seconds are 59 minutes and 59 seconds. The second
    // value is stored unchanged.
    EXPECT_EQ(box()->onlineMinutes, 59);
    EXPECT_EQ(box()->onlineSeconds, 7200);
    // The percent sign is deliberate: the announcement must come out as it is and not be taken for
    // a format string.
    const std::string text = "Maintenance %s tonight";
    (*game)->eventNetSystemAnnouncement(1, &text);
    (*game)->eventNetSystemAnnouncement(2, &text);
    (*game)->eventNetLobby173(880);
    // The first argument picks the place: 1 goes to the frame bar, 2 to the lobby chat.
    EXPECT_EQ(only(take(), {"frameBar.showAnnouncement", "chat.showLobbyPromptInfo", "infoBar.setUserInfo"}),
              (Trace{"frameBar.showAnnouncement Maintenance %s tonight",
                     "chat.showLobbyPromptInfo Maintenance %s tonight", "infoBar.setUserInfo Singer 880"}));
    (*game)->eventGuiRoomListOnClicked8(4, 5);
    // The page number is passed by address in an integer, so the variable has to live until the
    // call returns.
    int page = 2;
    (*game)->eventGuiFamilyRoomListOnClicked4(reinterpret_cast<intptr_t>(&page));
    EXPECT_EQ(only(take(), {"family.", "tabs."}), (Trace{"family.roomListClicked8 4 5", "tabs.selectPage 2"}));
}

TEST_F(RoomListsTest, FamiliesShowLocalPicturesAndFetchTheOthers) {
    // The logo is there under its own name, and for the poster there is only a default. No default
    // logo is ever created, which the failed logo download below relies on.
    touch("9_logo.jpg");
    touch("family_poster_default.jpg");
    toLobby();
    ::Net::_tNetFamilyInfo family;
    family.familyIdx = 9;
    family.familyText1 = "Clan";
    family.familyText4 = "http://p/9_logo.jpg";
    family.userCount = 4;
    family.roomIdxs = {501, 502};
    (*game)->eventNetAddFamilyListItem(family);
    // The logo is found locally and the poster has no address yet, so there is nothing to fetch.
    EXPECT_TRUE(downloads.downloads().empty());
    family.familyText3 = "http://p/9_poster.jpg";
    (*game)->eventNetUpdateFamilyListItem(family);
    ASSERT_EQ(downloads.downloads().size(), 1u);
    EXPECT_EQ(downloads.downloads().begin()->second.kind, roomdata::kFamilyPoster);
    const std::string logo = icon("9_logo.jpg");
    // Each event reaches both lists. While the poster is being fetched the forms get its address,
    // unlike a hundred-seat room's row, which stays empty.
    EXPECT_EQ(
        only(take(), {"roomList.", "greenList."}),
        (Trace{
            "roomList.updateFamily 9 Clan [" + logo + "] [" + icon("family_poster_default.jpg") + "] 4 rooms 2",
            "greenList.updateFamily 9 Clan [" + logo + "] [" + icon("family_poster_default.jpg") + "] 4 rooms 2",
            "roomList.updateFamily 9 Clan [" + logo + "] [http://p/9_poster.jpg] 4 rooms 2",
            "greenList.updateFamily 9 Clan [" + logo + "] [http://p/9_poster.jpg] 4 rooms 2"}));
    // The poster arrives: the forms get the folder's path, the store keeps
    // the address.
    (*game)->eventDownloadFinished(2, roomdata::kFamilyPoster, icon("9_poster.jpg"), "");
    // This row is built from the stored record, so the logo appears as its address again although
    // the file is in the folder. The poster's path is written relative to the program and not as
    // the test's own folder.
    EXPECT_TRUE(has(take(),
                    "roomList.updateFamily 9 Clan [http://p/9_logo.jpg] [../Karavo/Roomicon/9_poster.jpg] "
                    "4 rooms 2"));
    EXPECT_EQ(box()->gameInfo->families[9].familyText3, "http://p/9_poster.jpg");
    // A poster that cannot be fetched shows the default one; a logo without
    // a default picture to fall back on changes nothing.
    roomdata::startPictureDownload(box()->gameInfo.get(), "http://p/9_poster.jpg", icon("9_poster.jpg"),
                                   roomdata::kFamilyPoster, 9);
    (*game)->eventDownloadFinished(3, roomdata::kFamilyPoster, icon("9_poster.jpg"), "");
    EXPECT_TRUE(has(take(), "roomList.updateFamily 9 Clan [http://p/9_logo.jpg] [" +
                                icon("family_poster_default.jpg") + "] 4 rooms 2"));
    roomdata::startPictureDownload(box()->gameInfo.get(), "http://p/9_logo.jpg", icon("9_logo.jpg"),
                                   roomdata::kFamilyLogo, 9);
    (*game)->eventDownloadFinished(3, roomdata::kFamilyLogo, icon("9_logo.jpg"), "");
    // Neither list gets a line, so the logo that is already shown stays.
    EXPECT_TRUE(only(take(), {"roomList.", "greenList."}).empty());
    EXPECT_TRUE(box()->gameInfo->pictureDownloads.empty());
    // A count changes only the count; one for an unknown family is dropped.
    (*game)->eventNetUpdateFamilyPlayerNumber(9, 12);
    (*game)->eventNetUpdateFamilyPlayerNumber(77, 3);
    Trace t = take();
    // The count update looks for the local logo again, so the full path is back, and only the
    // number has changed from 4 to 12.
    EXPECT_TRUE(
        has(t, "roomList.updateFamilyPlayerNumber 9 Clan [" + logo + "] [http://p/9_poster.jpg] 12 rooms 2"));
    EXPECT_EQ(only(t, {"roomList.updateFamilyPlayerNumber"}).size(), 1u);
    EXPECT_TRUE(has(t, "log error-game  : Update Family Player-Number error: unknown family 77."));
    // The unknown family 77 must not leave an empty record with index 0 behind.
    EXPECT_EQ(box()->gameInfo->families.count(0), 0u);
    (*game)->eventNetDeleteFamilyListItem(40);
    (*game)->eventNetDeleteFamilyListItem(0);
    t = take();
    // Family 40 was never added, yet its deletion is passed on to both lists. Index 0 is refused
    // and only logged.
    EXPECT_EQ(only(t, {"roomList.deleteFamily", "greenList.deleteFamily"}),
              (Trace{"roomList.deleteFamily 40", "greenList.deleteFamily 40"}));
    EXPECT_TRUE(has(t, "log error-game  : Delete family error: Invalid family index."));
}

TEST_F(RoomListsTest, AFamilyLogoInAFolderDeeperThan260BytesKeepsItsWholePath) {
    // Two levels of 150 characters bring the path above 300 bytes, while each folder name stays
    // below the 255 bytes that common file systems allow. The member is replaced too, so touch and
    // icon follow the new folder.
    icons = folder() + std::string(150, 'd') + "/" + std::string(150, 'e');
    std::filesystem::create_directories(icons);
    app()->media.DirRoomIcon = std::u16string(icons.begin(), icons.end());
    touch("9_logo.jpg");
    toLobby();
    ::Net::_tNetFamilyInfo family;
    family.familyIdx = 9;
    family.familyText1 = "Clan";
    family.familyText4 = "http://p/9_logo.jpg";
    (*game)->eventNetAddFamilyListItem(family);
    const Trace rows = only(take(), {"roomList.updateFamily"});
    ASSERT_EQ(rows.size(), 1u);
    // Looking for both brackets proves that the path is whole: one cut short would lack its end
    // before the closing bracket.
    EXPECT_NE(rows[0].find("[" + icon("9_logo.jpg") + "]"), std::string::npos) << rows[0];
    EXPECT_TRUE(downloads.downloads().empty()) << "the picture was found";
}

// ---- my own room's row ---------------------------------------------------------------

std::string avConfig(int width) { return avConfigText("", width); }

TEST_F(RoomListsTest, MyRoomsNewAvConfigurationByMyPartInTheRoom) {
    enum Part { kSinger, kHostMic, kPrivateMic, kListener };
    struct Case {
        const char* name;
        Part part;
        Trace gives;
    };
    const std::vector<Case> cases = {
        {"singer", kSinger, {"net.sendRoomScore 0 0 0 0 0 0 0", "av.singerStopSong"}},
        {"host microphone", kHostMic, {"net.giveupVjMic"}},
        {"private microphone", kPrivateMic, {"net.closePrivateVjMic"}},
        {"listener", kListener, {}},
    };
    // Grows by 16 in each case, giving 176, 192, 208 and 224, so no case repeats an earlier
    // configuration and ends in the branch for an unchanged one.
    int width = 160;
    toLobby();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterRoom(kRoom, Net::kHundredSeatRoom);
        if (c.part == kSinger)
            box()->gameInfo->singerMicOrder.playerIdx = kMe;
        // Each part is recorded in a different place: the singer in the game info, the host
        // microphone in the plug-in's data, the private microphone in a list of its own.
        if (c.part == kHostMic)
            data.vj.playerIdx = kMe;
        if (c.part == kPrivateMic) {
            ::Net::_tNetPrivateMicInfo mic;
            mic.playerIdx = kMe;
            box()->gameInfo->addPrivateVjMic(mic);
        }
        ::Net::_tNetRoomInfo room = roomOf(kRoom, Net::kHundredSeatRoom);
        room.avConfig = avConfig(width += 16);
        data.myRoom = room;
        (*game)->eventNetUpdateRoomListItem(room);
        Trace expected = c.gives;
        // These four steps are the same for every part and come after the giving up, in this
        // order.
        for (const char* line :
             {"av.initByCodecType 2", "av.setVideoSize 0 1/320x240 0/", "av.reEnterRoom", "av.setAvOption 0"})
            expected.push_back(line);
        Trace got =
            only(take(), {"net.sendRoomScore", "av.singerStopSong", "net.giveupVjMic", "net.closePrivateVjMic",
                          "av.initByCodecType", "av.setVideoSize", "av.reEnterRoom", "av.setAvOption"});
        // The rest of this line is cut off before comparing. The sizes are checked through the
        // bytes posted to the host instead.
        for (std::string& line : got)
            if (line.rfind("av.setVideoSize", 0) == 0)
                line = line.substr(0, std::string("av.setVideoSize 0 1/320x240 0/").size());
        EXPECT_EQ(got, expected);
        const auto& posted = hostlink::posted();
        ASSERT_EQ(posted.size(), 2u);
        // The first post carries the new width with height 120. The second stays at 176 by 144
        // whatever the width of the case.
        EXPECT_EQ(posted[0].bytes, videoSizeBytes(0, width, 120));
        EXPECT_EQ(posted[1].bytes, videoSizeBytes(1, 176, 144));
        // The same configuration again changes nothing but the option.
        hostlink::clearPosted();
        (*game)->eventNetUpdateRoomListItem(room);
        EXPECT_EQ(only(take(), {"av.", "log game        : CStateRoomBaseNew"}),
                  (Trace{"log game        : CStateRoomBaseNew::eventNetUpdateRoomListItem - same av config.",
                         "av.setAvOption 0"}));
        // All three parts are reset whichever one was set, so the next case does not inherit a
        // microphone.
        box()->gameInfo->singerMicOrder = ::Net::_tNetRoomPanelMicOrderInfo();
        data.vj = ::Net::_tNetPlayerInfo();
        box()->gameInfo->removePrivateVjMic(kMe);
        backToLobby();
    }
}

TEST_F(RoomListsTest, MyRoomsRowInEachRoomKind) {
    toLobby();
    enterRoom(kRoom, Net::kHundredSeatRoom);
    ::Net::_tNetRoomInfo room = roomOf(kRoom, Net::kHundredSeatRoom);
    room.avConfig = avConfig(160);
    room.privateMicSwitch = 1;
    room.onMicSwitch = 0;
    data.myRoom = room;
    (*game)->eventNetUpdateRoomListItem(room);
    (*game)->eventNetUpdateRoomListItem(room);
    Trace t = take();
    // The same row is sent twice. The header and the stage are set each time, but the notice about
    // free private microphones comes once, since the second row does not change the switch.
    EXPECT_EQ(only(t, {"chat.showPromptInfo", "header.setRoom", "stage.setRoomMode"}),
              (Trace{"chat.showPromptInfo 当前本房间允许自由上私麦", "header.setRoom 5 9 501 Room501",
                     "stage.setRoomMode 1", "header.setRoom 5 9 501 Room501", "stage.setRoomMode 1"}));
    EXPECT_TRUE(stateAs<CStateRoomHundredNew>()->privateMicFree());
    EXPECT_TRUE(has(t, "chatForm.setRoomRow 501"));
    // Another room's row changes neither.
    ::Net::_tNetRoomInfo other = roomOf(kRoom + 1, Net::kHundredSeatRoom);
    (*game)->eventNetUpdateRoomListItem(other);
    // Room 502 is not mine, so it touches neither the header, the stage nor the video, but it
    // still gets its row in the lobby list.
    EXPECT_EQ(only(take(), {"chat.showPromptInfo", "header.", "stage.", "av."}), Trace{});
    EXPECT_EQ(gui.roomList.rows.count(kRoom + 1), 1u);

    // The practice room shows the users its list holds.
    backToLobby();
    enterRoom(601, Net::kPracticeRoom);
    ::Net::_tNetRoomInfo practice = roomOf(601, Net::kPracticeRoom);
    practice.avConfig = avConfig(160);
    data.myRoom = practice;
    (*game)->eventNetUpdateRoomListItem(practice);
    // The first number is 0 where the hundred-seat room showed 5: it is counted from the room's
    // user list, which is empty here. The row in the practice list is corrected in the same way.
    EXPECT_TRUE(has(take(), "header.setRoom 0 9 601 Room601"));
    EXPECT_EQ(gui.greenList.rows.at(601).userCount, 0);
    EXPECT_EQ(gui.greenList.rows.at(601).counter2, 0);
}

}  // namespace
