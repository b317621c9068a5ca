// The headless list forms: rows placed before another row or at the end,
// refreshed in place, taken out and cleared, as the console and a script's
// expect see them; the setup form handing back what it was given and what
// the user chose on it, and the queue view handing back what it was given.
#include "HeadlessGui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A row as the program lays it out: the id first, the name at `nameAt`.
struct Row {
    // Zero filled to 1024 bytes, so the name has its terminator and the fields that are not set
    // read as 0.
    std::vector<char> bytes;
    // Most rows use the default place of the name; a room member's row keeps it elsewhere, so the
    // caller passes the offset. The name with its terminator has to fit between that offset and
    // the end of the buffer.
    Row(int32_t id, const char* name, int nameAt = GuiRowField::kName) : bytes(1024, 0) {
        std::memcpy(bytes.data() + GuiRowField::kId, &id, sizeof id);
        std::strcpy(bytes.data() + nameAt, name);
    }
    // The pointer is good only while the Row lives. Most calls below pass a temporary, which is
    // gone at the end of the statement, so a form has to copy what it goes on showing.
    template <class T>
    const T* as() const {
        return reinterpret_cast<const T*>(bytes.data());
    }
};

class GuikitListsTest : public HeadlessGuiTest {
protected:
    bool play(const std::string& script) { return playText(script + "end\n"); }
    // The caller names the concrete form and the interface is deduced from the pointer. The cast
    // to a reference throws std::bad_cast if the object is another form, so a wrong type ends the
    // test and does not read foreign memory.
    template <class Form, class Interface>
    std::vector<int32_t> order(Interface* form) {
        return dynamic_cast<Form&>(*form).rows().ids();
    }
};

TEST_F(GuikitListsTest, RowsArePlacedRefreshedTakenOutAndCleared) {
    using Ids = std::vector<int32_t>;
    guikit::Screen& s = gui->screen();

    IGuiRoomList* rooms = gui->getRoomList();
    ASSERT_NE(rooms, nullptr);
    // The second argument is the id of the row to insert before. With 0 the row goes to the end,
    // as it does with an id that is not in the list, so the four inserts give 501, 502, 503, 504.
    rooms->insertRoom(Row(501, "Room A").as<CRoomData>(), 0);
    rooms->insertRoom(Row(503, "Room C").as<CRoomData>(), 0);
    rooms->insertRoom(Row(502, "Room B").as<CRoomData>(), 503);  // before 503
    rooms->insertRoom(Row(504, "Room D").as<CRoomData>(), 999);  // no such row: at the end
    rooms->updateRoom(Row(502, "Room B2").as<CRoomData>());      // in place
    EXPECT_EQ(order<guikit::RoomListForm>(rooms), (Ids{501, 502, 503, 504}));
    // Inserting an id that is already shown moves its row and makes no second one: 504 leaves the
    // end and lands before 501.
    rooms->insertRoom(Row(504, "Room D").as<CRoomData>(), 501);  // a shown row moves
    EXPECT_EQ(order<guikit::RoomListForm>(rooms), (Ids{504, 501, 502, 503}));
    rooms->removeRoom(501);
    rooms->removeRoom(42);  // not shown: nothing
    const char* words[] = {"abc", "12"};
    // The words are shown joined by a space, "abc 12"; the null first argument leaves no trace in
    // the text.
    rooms->showNoMatch(nullptr, words, 2);
    rooms->refreshRooms();
    EXPECT_EQ(s.get("roomlist.502"), "Room B2");
    EXPECT_FALSE(s.has("roomlist.501"));
    // The same state seen through a script. The count of 3 is 504, 502 and 503: removing 501
    // counted, removing the unlisted 42 did not. "closed" expects that the entry is gone.
    EXPECT_TRUE(
        play("expect roomlist.count = 3\n"
             "expect roomlist.503 = \"Room C\"\n"
             "expect roomlist.501 closed\n"
             "expect roomlist.nomatch = \"abc 12\"\n"
             "expect roomlist.refreshed = 1\n"));
    // Clearing drops the row entries, sets the count to 0 and leaves a mark in roomlist.cleared,
    // which lets a script tell a cleared list from one that was never filled.
    rooms->clearRooms();
    EXPECT_EQ(order<guikit::RoomListForm>(rooms), Ids{});
    EXPECT_FALSE(s.has("roomlist.502"));
    EXPECT_EQ(s.get("roomlist.count"), "0");
    EXPECT_EQ(s.get("roomlist.cleared"), "1");

    IGuiFriendList* friends = gui->getFriendList();
    friends->appendFriend(Row(700005, "Friend").as<GuiFriendItem>());
    friends->insertFriend(700005, Row(700001, "First").as<GuiFriendItem>());
    friends->insertFriend(0, Row(700005, "Friend2").as<GuiFriendItem>());  // 0: in place
    EXPECT_EQ(order<guikit::FriendListForm>(friends), (Ids{700001, 700005}));
    EXPECT_EQ(s.get("friendlist.700005"), "Friend2");
    friends->removeFriend(700001);
    EXPECT_EQ(s.get("friendlist.count"), "1");
    friends->reset();  // the empty list of the login screen
    EXPECT_FALSE(s.has("friendlist.700005"));

    IGuiRoomControl* control = gui->getRoomControl();
    // User 11 is put in both the players' and the managers' list, so that one refreshUser call can
    // be seen to reach both. Inserting 12 before 11 gives the order 12, 11.
    control->appendPlayer(Row(11, "P11").as<GuiRoomPlayerItem>());
    control->insertPlayer(11, Row(12, "P12").as<GuiRoomPlayerItem>());
    control->appendManager(Row(11, "P11").as<CRoomManageData>());
    control->refreshUser(Row(11, "P11 new").as<GuiRoomPlayerItem>());  // both lists
    control->refreshUser(Row(13, "P13").as<GuiRoomPlayerItem>());      // shown nowhere: nothing
    // This form has more than one list and so is cast here to reach players(); the order helper
    // works only for forms with a single rows().
    auto& controlForm = dynamic_cast<guikit::RoomControlForm&>(*control);
    EXPECT_EQ(controlForm.players().ids(), (Ids{12, 11}));
    EXPECT_EQ(s.get("roomplayers.11"), "P11 new");
    EXPECT_EQ(s.get("roommanagers.11"), "P11 new");
    EXPECT_FALSE(s.has("roomplayers.13"));
    control->removeManager(11);
    EXPECT_EQ(s.get("roommanagers.count"), "0");

    // The forms that place their rows themselves keep them in arrival order.
    IGuiGreenRoomList* green = gui->getGreenRoomList();
    // setRoom adds a room it does not know and refreshes one it does. The third call changes the
    // name of 8 but not its place, so the order stays 8, 7.
    green->setRoom(Row(8, "Green").as<CRoomData>());
    green->setRoom(Row(7, "Other").as<CRoomData>());
    green->setRoom(Row(8, "Green2").as<CRoomData>());
    green->showNoMatch(nullptr, "abc");
    EXPECT_EQ(order<guikit::GreenRoomListForm>(green), (Ids{8, 7}));
    EXPECT_EQ(s.get("greenroomlist.8"), "Green2");
    EXPECT_EQ(s.get("greenroomlist.nomatch"), "abc");
    IGuiPrivateInvite* invite = gui->getPrivateInvite();
    invite->addUser(Row(21, "U21").as<GuiRoomPlayerItem>());
    invite->updateUser(Row(22, "U22").as<GuiRoomPlayerItem>());  // not listed: nothing
    invite->updateUser(Row(21, "U21b").as<GuiRoomPlayerItem>());
    EXPECT_EQ(s.get("privateinvite.21"), "U21b");
    EXPECT_FALSE(s.has("privateinvite.22"));
    invite->removeUser(21);
    EXPECT_EQ(s.get("privateinvite.count"), "0");

    IGuiRoomManager* manager = gui->getRoomManager();
    // Members and applicants are separate lists with separate key prefixes; removing member 31
    // must leave applicant 32 on the screen.
    manager->addMemberItem(Row(31, "Member", GuiRowField::kMemberName).as<RoomMemberRow>());
    manager->addApplyItem(Row(32, "Applicant").as<RoomUserRow>());
    manager->removeMemberItem(31);
    EXPECT_FALSE(s.has("roommanager.member.31"));
    EXPECT_EQ(s.get("roommanager.apply.32"), "Applicant");

    std::string text = console();
    // The console keeps what was printed earlier, so names since replaced are still found. The
    // newline at the end of each text matters: it keeps "Friend" from matching the later
    // "Friend2".
    for (const char* line :
         {"guikit: roomlist.501 = Room A\n", "guikit: roomlist.502 = Room B2\n", "guikit: roomlist.501 closed\n",
          "guikit: roomlist.cleared = 1\n", "guikit: friendlist.700005 = Friend\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(GuikitListsTest, SetupFormHandsBackItsPagesWithoutDeviceArrays) {
    std::vector<char> audio(GuiAudioSettingsField::kSize, 0);
    float mic = 0.9f;
    float music = 0.5f;
    char* devices = audio.data();  // any address: the form must not hand it back
    std::memcpy(audio.data() + GuiAudioSettingsField::kMicVolume, &mic, sizeof mic);
    std::memcpy(audio.data() + GuiAudioSettingsField::kMusicVolume, &music, sizeof music);
    std::memcpy(audio.data() + GuiAudioSettingsField::kInputDevices, &devices, sizeof devices);
    std::memcpy(audio.data() + GuiAudioSettingsField::kOutputDevices, &devices, sizeof devices);
    IGuiSetup* setup = gui->getSetup();
    ASSERT_NE(setup, nullptr);
    setup->setAudioSettings(reinterpret_cast<const GuiAudioSettings*>(audio.data()));
    // Filled with ones so that a byte the form does not write is noticed. In particular the device
    // pointers would not read as null unless the form had set them.
    std::vector<char> back(GuiAudioSettingsField::kSize, 1);
    setup->getAudioSettings(reinterpret_cast<GuiAudioSettings*>(back.data()));
    char* in = devices;
    char* outDevices = devices;
    std::memcpy(&in, back.data() + GuiAudioSettingsField::kInputDevices, sizeof in);
    std::memcpy(&outDevices, back.data() + GuiAudioSettingsField::kOutputDevices, sizeof outDevices);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(outDevices, nullptr);
    // Compares only the bytes in front of the device arrays, because the pointers there are meant
    // to differ: set in the page given, null in the page handed back.
    EXPECT_EQ(std::memcmp(back.data(), audio.data(), GuiAudioSettingsField::kInputDevices), 0);
    EXPECT_EQ(gui->screen().get("setup.volumes"), "0.90,0.50");

    std::vector<char> video(kGuiVideoSettingsSize, 0);
    std::strcpy(video.data(), "/dev/video0");
    setup->setVideoSettings(reinterpret_cast<const GuiVideoSettings*>(video.data()), 0);
    std::vector<char> videoBack(kGuiVideoSettingsSize, 1);
    setup->getVideoSettings(reinterpret_cast<GuiVideoSettings*>(videoBack.data()));
    // The video page, unlike the audio page, must come back the same over its whole length; the
    // ones it was filled with prove that each byte was written.
    EXPECT_EQ(videoBack, video);
    EXPECT_EQ(gui->screen().get("setup.camera"), "/dev/video0");
}

// The setup dialog as the user works it: the lists the program hands over,
// the choices a script's field makes (refused for what the dialog does not
// offer), and the pages handed back with the choices.
TEST_F(GuikitListsTest, SetupDialogOffersTheListsAndHandsBackTheUsersChoices) {
    namespace F = GuiAudioSettingsField;
    IGuiSetup* setup = gui->getSetup();
    guikit::Screen& s = gui->screen();
    setup->open(0, false);
    EXPECT_EQ(s.get("setup"), "0");
    setup->setMyInfo("singer01", "700001", "Singer", "\xC4\xD0", 3, 0);  // "男" in code page 936
    EXPECT_EQ(s.get("setup.myinfo"), "singer01 | 700001 | Singer | \xE7\x94\xB7 | 3 | 0");

    std::vector<char> audio(F::kSize, 0);
    const int32_t preset = 0;
    const int32_t level = 100;
    std::memcpy(audio.data() + F::kReverbPreset, &preset, 4);
    std::memcpy(audio.data() + F::kDryVolume, &level, 4);
    std::memcpy(audio.data() + F::kReverbVolume, &level, 4);
    // The page is set before the devices are known and names no input. Once the lists arrive, the
    // form falls back to the first entry, "Mic A".
    setup->setAudioSettings(reinterpret_cast<const GuiAudioSettings*>(audio.data()));
    const char* inputs[] = {"Mic A", "Mic B"};
    const char* outputs[] = {"Speakers"};
    setup->setAudioDevices(inputs, 2, outputs, 1);
    EXPECT_EQ(s.get("setup.inputs"), "Mic A|Mic B");
    EXPECT_EQ(s.get("setup.outputs"), "Speakers");
    EXPECT_EQ(s.get("setup.input"), "Mic A");  // the page named none: the first
    EXPECT_EQ(s.get("setup.reverb"), "0,100,100");

    const char* cameras[] = {"Cam 0", "Cam 1"};
    setup->setCameraList(cameras, 2);
    std::vector<char> video(kGuiVideoSettingsSize, 0);
    std::strcpy(video.data(), "Cam 0");
    setup->setVideoSettings(reinterpret_cast<const GuiVideoSettings*>(video.data()), 1);
    std::vector<char> page(kGuiVideoSettingsSize, 1);
    // The result says whether the user has changed the camera, not whether the page was filled. It
    // is false here, and yet the page has been written and equals the one given.
    EXPECT_FALSE(setup->getVideoSettings(reinterpret_cast<GuiVideoSettings*>(page.data())));
    EXPECT_EQ(page, video);

    // The script makes the user's choices: the input by its name, the camera by its place in the
    // list counted from 0, the others by value. The reverb field changes only the preset, so
    // "0,100,100" becomes "1,100,100".
    EXPECT_TRUE(
        play("field setup.input \"Mic B\"\nfield setup.micvolume 0.5\nfield setup.musicvolume 0.25\n"
             "field setup.micmonitor 1\nfield setup.miceffect 1\nfield setup.reverb 1\n"
             "field setup.camera 1\n"))
        << console();
    expectShown({{"setup.input", "Mic B"},
                 {"setup.volumes", "0.50,0.25"},
                 {"setup.micmonitor", "1"},
                 {"setup.miceffect", "1"},
                 {"setup.reverb", "1,100,100"},
                 {"setup.camera", "Cam 1"}});

    std::vector<char> back(F::kSize, 0);
    setup->getAudioSettings(reinterpret_cast<GuiAudioSettings*>(back.data()));
    EXPECT_STREQ(back.data() + F::kInputDevice, "Mic B");
    EXPECT_STREQ(back.data() + F::kOutputDevice, "Speakers");
    EXPECT_EQ(back[F::kMicMonitor], 1);
    // The start values differ from the ones expected, so each of the four results must really be
    // written by the call.
    int presetIndex = -1, dry = 0, reverb = 0;
    uint8_t effectOn = 0;
    setup->getReverbSettings(&presetIndex, &effectOn, &dry, &reverb);
    EXPECT_EQ(presetIndex, 1);
    EXPECT_EQ(effectOn, 1);
    EXPECT_EQ(dry, 100);
    EXPECT_EQ(reverb, 100);
    // Now true, because the script chose another camera. The page carries the choice twice, as the
    // name at its start and as an index further on, and the two have to agree.
    EXPECT_TRUE(setup->getVideoSettings(reinterpret_cast<GuiVideoSettings*>(page.data())));
    EXPECT_STREQ(page.data(), "Cam 1");
    int32_t cameraIndex = 0;
    std::memcpy(&cameraIndex, page.data() + kGuiVideoSettingsIndex, 4);
    EXPECT_EQ(cameraIndex, 1);

    // Each line has one fault: a device not in the list, a camera index past the two offered, an
    // unknown preset, a volume that is no number, a switch that is neither 0 nor 1, an unknown
    // field, and a missing value.
    struct Case {
        const char* line;
    } refused[] = {{"field setup.input \"Mic C\"\n"},
                   {"field setup.camera 2\n"},
                   {"field setup.reverb 3\n"},
                   {"field setup.micvolume loud\n"},
                   {"field setup.miceffect 2\n"},
                   {"field setup.colour 1\n"},
                   {"field setup.input\n"}};
    const std::string failLine = "FAIL line 1: field needs NAME VALUE";
    size_t fails = 0;
    // The refusals share one message and the console keeps the old ones, so finding the text would
    // prove nothing after the first case. The occurrences are counted, and each case must add
    // exactly one.
    for (const Case& c : refused) {
        EXPECT_FALSE(play(c.line)) << c.line;
        const std::string text = console();
        size_t n = 0;
        for (size_t at = text.find(failLine); at != std::string::npos; at = text.find(failLine, at + 1))
            ++n;
        EXPECT_EQ(n, ++fails) << c.line;
    }
    // The refused choices must leave the earlier one standing; "Mic B" was chosen before them.
    EXPECT_EQ(s.get("setup.input"), "Mic B");

    setup->close();
    EXPECT_FALSE(s.has("setup"));
    EXPECT_NE(console().find("guikit: setup closed"), std::string::npos);
}

}  // namespace

namespace {

// The practice room rebuilds its queue view from the rows the view hands
// back: they must be the rows it shows, in order, byte for byte.
TEST_F(GuikitListsTest, TheQueueViewHandsBackTheRowsItShows) {
    IGuiRoomControl* control = gui->getRoomControl();
    // Each row is kept as raw bytes so that what the view returns can be compared over its full
    // length, including fields the screen does not show.
    std::vector<char> rows[3];
    const int32_t ids[3] = {700001, 700003, 700004};
    for (int i = 0; i < 3; ++i) {
        // Zeroed to the full item size before the id and the song name are written, which gives
        // the remaining bytes a known value for the comparison.
        rows[i].assign(GuiRowField::kMicOrderItemSize, 0);
        std::memcpy(rows[i].data(), &ids[i], sizeof ids[i]);
        std::snprintf(rows[i].data() + 264, 260, "song %d", i);  // the song name, after the user's
        control->addMicOrderRow(ids[i], reinterpret_cast<const GuiMicOrderItem*>(rows[i].data()));
    }
    EXPECT_EQ(gui->screen().get("roomcontrol.queue"), "700001 700003 700004");
    // With no buffer and a capacity of 0 the call only reports how many rows there are, so a
    // caller can size its buffer first.
    ASSERT_EQ(control->getMicOrderRows(nullptr, 0), 3);
    // The fill value marks bytes that were not written. The buffer has room for three rows but
    // only two are allowed below, so a third one written by mistake would overwrite the mark.
    std::vector<char> out(3 * GuiRowField::kMicOrderItemSize, 0x55);
    auto* buffer = reinterpret_cast<GuiMicOrderItem*>(out.data());
    ASSERT_EQ(control->getMicOrderRows(buffer, 2), 2) << "no more than the buffer holds";
    EXPECT_TRUE(std::equal(rows[0].begin(), rows[0].end(), out.begin()));
    EXPECT_TRUE(std::equal(rows[1].begin(), rows[1].end(), out.begin() + GuiRowField::kMicOrderItemSize));
    EXPECT_EQ(out[2 * GuiRowField::kMicOrderItemSize], 0x55) << "the third row is not written";

    // The singer gives up: the program takes every row out and adds the new
    // queue's.
    for (int32_t id : ids)
        control->removeMicOrderRow(id, false);
    // Only the last of the old rows returns. The buffer still starts with the first row from the
    // earlier read, so the comparison below passes only if the new row is written over it.
    control->addMicOrderRow(ids[2], reinterpret_cast<const GuiMicOrderItem*>(rows[2].data()));
    EXPECT_EQ(gui->screen().get("roomcontrol.queue"), "700004");
    // The capacity is 3 but a single row is left: the result is the number of rows copied, not the
    // room offered.
    ASSERT_EQ(control->getMicOrderRows(buffer, 3), 1);
    EXPECT_TRUE(std::equal(rows[2].begin(), rows[2].end(), out.begin()));
    control->clearMicOrderRows();
    EXPECT_EQ(control->getMicOrderRows(nullptr, 0), 0);
    EXPECT_EQ(gui->screen().get("roomcontrol.queue"), "empty");
}

}  // namespace
