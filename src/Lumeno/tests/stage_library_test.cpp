// The local song library on a temporary folder: listing, queueing, deleting
// and looking up songs; its downloads through the real download manager
// against nginx and the loopback raw HTTP server on 127.0.0.1. What the
// library raises reaches a watching game state.
#include "rooms/RoomFixture.h"
#include "webservice/Support.h"

#include "newdownloader/IManager.h"
#include "stage/SongStorage.h"
#include "stage/StageText.h"
#include "store/GameInfo.h"

#include "platform/FileName.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using roomtest::kMe;
using topfakes::take;
using topfakes::Trace;

constexpr int32_t kOther = 700005;
const std::string kSep = kSongSeparator;

// The game events the library raises, as lines of the shared trace.
class CStateSongWatch : public StateMachine::Link<CStateSongWatch, CStateGameNew> {
public:
    static constexpr int kStateId = 9;
    static constexpr char kStateName[] = "CStateSongWatch";
    void entry() override {}
    void exit() override {}
    void init() override {}
    // The order of the fields here is the order in the expected lines. For "waitMic 2 7 1 3 4 0 0
    // -2000001 -1 0 Song" the values set by entryOf() come first: speed 2, song 7, fade 1 and the
    // range 3 to 4.
    void eventSongStorageOnWaitMic(const Net::_tNetSongInfo& s) override {
        topfakes::note("waitMic " + std::to_string(s.songType) + " " + std::to_string(s.songId) + " " +
                       std::to_string(s.extra1) + " " + std::to_string(s.extra2) + " " + std::to_string(s.extra3) +
                       " " + std::to_string(s.isPk) + " " + std::to_string(s.extra4) + " " + std::to_string(s.bk) +
                       " " + std::to_string(s.level) + " " + std::to_string(s.extra5) + " " + s.songName);
    }
    void eventGuiSongOnRefresh(const std::string& path) override { topfakes::note("refresh " + path); }
};

// Keeps the order of the trace, so comparing the result with a list checks both the number and the
// order of the matching lines.
std::vector<std::string> lines(const Trace& t, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : t)
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

// Holds a song library on a temporary folder with fake forms, network and chat around it. The
// library is not made in SetUp, so a test can fill the folder first and then call make().
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace is shared by all tests of the program; taking it here drops what an earlier
        // test left.
        take();
        game = createGameMachine();
        // The watching state has to be current before the library raises anything, since the
        // events are delivered to the machine's current state.
        game->request(CStateSongWatch::obtainInstance(*game), &StateMachine::defaultInitializer());
        game->rattleOn();
        info.netGameInfo = &data;
        data.me.playerIdx = kMe;
        std::filesystem::create_directories(songs);
    }
    void TearDown() override {
        // The library goes before the state machine, because its events end there.
        library.reset();
        delete game;
    }
    // Replaces a library made earlier. The library is handed pointers to the fixture's members, so
    // they have to live longer than it does.
    void make(CDownloadMgrBinding& b) {
        library = std::make_unique<CSongStorage>(&gui, &net, &info, &chat, songs, b);
    }
    void make() { make(binding); }
    std::string put(const std::string& name, const std::string& bytes) {
        const std::string path = songs + "/" + name;
        websupport::writeFile(path, bytes);
        return path;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(songs + "/" + name); }
    // Frames until `done` (a few seconds at most).
    bool framesUntil(const std::function<bool()>& done) {
        // Each try runs one frame before it asks, so the condition is checked after at least one
        // update. Nothing of the library advances between the tries.
        return websupport::waitUntil([&] {
            library->update(16);
            return done();
        });
    }
    // The fields get small, mostly different values, so a mix-up shows in the trace. The entry
    // starts zeroed and the copy stops one byte short, so a label that is too long still ends in a
    // zero.
    static SongQueueEntry entryOf(int32_t id, const std::string& label, int32_t mediaSize, int32_t dataSize) {
        SongQueueEntry e{};
        e.musicSpeed = 2;
        e.songId = id;
        e.fadeOff = 1;
        e.rangeStart = 3;
        e.rangeEnd = 4;
        e.playerParam = 5;
        e.mediaSize = mediaSize;
        e.dataSize = dataSize;
        std::strncpy(e.label, label.c_str(), sizeof e.label - 1);
        return e;
    }

    testsupport::RecordingLog log;
    websupport::TempFolder temp;
    // Built from the temporary folder, so it must stay declared after it; members are initialised
    // in the order of their declaration.
    std::string songs = temp.file("songs");
    roomtest::RoomGui gui;
    roomtest::RoomNet net;
    roomtest::NetData data;
    topfakes::Chat chat;
    CGameInfo info{nullptr, temp.path()};
    CDownloadMgrBinding binding{"Fetchkit"};
    // Declared after everything it is given, so it would also be destroyed before them if TearDown
    // did not reset it.
    std::unique_ptr<CSongStorage> library;
    GameMachine* game = nullptr;
};

// ---- the list ------------------------------------------------------------------------

TEST_F(LibraryTest, CompletePairsAreListedByName) {
    // Three of the five songs are listed: number 2 lacks its data file, and number 4 is left out
    // because its media extension is in capitals.
    put("1" + kSep + "x" + kSep + "Song" + kSep + "Singer.vsk", "m");
    put("1" + kSep + "x" + kSep + "Song" + kSep + "Singer.dat", "d");
    put("2" + kSep + "x" + kSep + "Alone" + kSep + "Nobody.vsk", "m");  // no data file
    put("3" + kSep + "Solo.vsk", "m");                                  // one part
    put("3" + kSep + "Solo.dat", "d");
    put("4" + kSep + "x" + kSep + "Caps" + kSep + "C.VSK", "m");  // extension in capitals
    put("4" + kSep + "x" + kSep + "Caps" + kSep + "C.dat", "d");
    put("5" + kSep + "x" + kSep + "Abc" + kSep + "Extra.more.vsk", "m");
    put("5" + kSep + "x" + kSep + "Abc" + kSep + "Extra.more.dat", "d");
    make();
    int count = -1;
    // A call without a buffer returns 1 and only writes the count; the call with a buffer then
    // returns 0 and fills it.
    EXPECT_EQ(library->getSongList(nullptr, &count), 1);
    ASSERT_EQ(count, 3);
    SongListEntry list[3];
    EXPECT_EQ(library->getSongList(list, &count), 0);
    auto row = [](const SongListEntry& e) { return std::string(e.idText) + "|" + e.songName + "|" + e.extra; };
    // The order is by song name, not by number or file name: the empty name of song 3 comes first,
    // then Abc, then Song.
    EXPECT_EQ(row(list[0]), "3||");
    // The last part is cut at its first dot, so "Extra.more" is shown as "Extra".
    EXPECT_EQ(row(list[1]), "5|Abc|Extra");
    EXPECT_EQ(row(list[2]), "1|Song|Singer");
    // A buffer for fewer entries gets no more than it holds.
    SongListEntry one[1];
    count = 1;
    EXPECT_EQ(library->getSongList(one, &count), 0);
    EXPECT_EQ(count, 1);
}

TEST(SongNames, BaseNamesAndLabels) {
    const SongListEntry none = songname::parseBaseName("no separator");
    EXPECT_STREQ(none.idText, "");
    // A long song name is cut on a whole character within 259 bytes.
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "\xB8\xE8";  // one two-byte character
    // The name is 401 bytes long. One single byte and 129 two-byte characters make exactly 259, so
    // the limit is used up in full.
    const SongListEntry cut = songname::parseBaseName("9" + kSep + "x" + kSep + "a" + longName + kSep + "e");
    EXPECT_EQ(std::strlen(cut.songName), 259u);
    // Without the single byte, the limit of 259 would fall inside a character: 129 of them make
    // 258 bytes, and half of the next one must not be kept.
    const SongListEntry even = songname::parseBaseName("9" + kSep + "x" + kSep + longName + kSep + "e");
    EXPECT_EQ(std::strlen(even.songName), 258u);

    // A label becomes part of a file name, so an empty one, a leading dot, either kind of slash,
    // two dots in a row and control characters are all refused.
    for (const char* bad : {"", ".hidden", "a/b", "a\\b", "a..b", "tab\there", "del\x7f"})
        EXPECT_FALSE(songname::labelIsSafe(bad)) << bad;
    EXPECT_TRUE(songname::labelIsSafe("x" + kSep + "Song" + kSep + "Singer"));
}

// ---- queueing, deleting, looking up ---------------------------------------------------

TEST_F(LibraryTest, QueueingChecksTheFilesAndTheMicrophones) {
    const std::string label = "x" + kSep + "Song" + kSep + "Singer";
    put("7" + kSep + label + ".vsk", "media");
    put("7" + kSep + label + ".dat", "dat");
    make();
    struct Case {
        const char* name;
        SongQueueEntry entry;
        std::function<void()> arrange;
        const char* prompt;
        bool confirmed;
    };
    // The files are checked first: they hold 5 and 3 bytes, and each size is wrong once. Only the
    // refusals because of a microphone or the queue also reach the form through confirmQueue.
    const Case cases[] = {
        {"no such file", entryOf(8, label, 5, 3), [] {}, "文件不存在或者文件错误。", false},
        {"media of another size", entryOf(7, label, 6, 3), [] {}, "文件不存在或者文件错误。", false},
        {"data of another size", entryOf(7, label, 5, 4), [] {}, "文件不存在或者文件错误。", false},
        {"a label leaving the folder", entryOf(7, "../" + label, 5, 3), [] {}, "文件不存在或者文件错误。", false},
        {"on the host microphone", entryOf(7, label, 5, 3), [this] { data.vj.playerIdx = kMe; },
         "本人正在管理员麦上，无法排表演麦", true},
        {"already queued", entryOf(7, label, 5, 3), [this] { info.inMicOrder = true; }, "本人已经在排表演麦上",
         true},
        {"on the stage", entryOf(7, label, 5, 3), [this] { info.singerMicOrder.playerIdx = kMe; },
         "本人正在表演麦上，无法再次排表演麦", true},
        {"second on the stage", entryOf(7, label, 5, 3), [this] { info.singerMicOrder.pkPlayerIdx = kMe; },
         "本人正在表演麦上，无法再次排表演麦", true},
    };
    for (const Case& c : cases) {
        // Each case starts from a state in which nothing stands in the way, so its refusal comes
        // from its own arrangement alone.
        data.vj.playerIdx = 0;
        info.inMicOrder = false;
        info.singerMicOrder = Net::_tNetRoomPanelMicOrderInfo();
        c.arrange();
        EXPECT_EQ(library->queueSong(c.entry), 1) << c.name;
        // take() returns the trace and empties it, so the lines seen below belong to this case
        // only.
        const Trace t = take();
        EXPECT_EQ(lines(t, "chat."), (Trace{std::string("chat.showPromptInfo ") + c.prompt})) << c.name;
        EXPECT_EQ(!lines(t, "song.confirmQueue").empty(), c.confirmed) << c.name;
        EXPECT_TRUE(lines(t, "waitMic").empty()) << c.name;
        // A refused song must leave no trace in queuedSong; -1 is its value while nothing is
        // queued.
        EXPECT_EQ(library->queuedSong.songId, -1) << c.name;
    }
    data.vj.playerIdx = 0;
    info.inMicOrder = false;
    info.singerMicOrder = Net::_tNetRoomPanelMicOrderInfo();
    // The start values of the song-select request: -1 - 2000000, -1, false.
    EXPECT_EQ(library->queueSong(entryOf(7, label, 5, 3)), 0);
    EXPECT_EQ(lines(take(), "waitMic"), (Trace{"waitMic 2 7 1 3 4 0 0 -2000001 -1 0 Song"}));
    EXPECT_EQ(library->queuedSong.songId, 7);
    EXPECT_EQ(library->queuedSong.playerParam, 5);
    EXPECT_EQ(library->queuedSong.dataPath, songs + "/7" + kSep + label + ".dat");
    library->selectRequest = {123, 9, true};
    library->queueSong(entryOf(7, label, 5, 3));
    // The request's first number is sent less 2000000: 123 becomes -1999877. The other two follow
    // as 9 and 1.
    EXPECT_EQ(lines(take(), "waitMic"), (Trace{"waitMic 2 7 1 3 4 0 0 -1999877 9 1 Song"}));
}

TEST_F(LibraryTest, DeletingSparesTheSongInUseAndTakesEveryEntryOfAnId) {
    const std::string a = "x" + kSep + "A" + kSep + "1";
    const std::string b = "x" + kSep + "B" + kSep + "2";
    // Two songs share the id 7 and differ in their labels, which gives three entries together with
    // song 8.
    for (const std::string& label : {a, b}) {
        put("7" + kSep + label + ".vsk", "m");
        put("7" + kSep + label + ".dat", "d");
    }
    put("8" + kSep + a + ".vsk", "m");
    put("8" + kSep + a + ".dat", "d");
    make();
    ASSERT_EQ(library->songs().size(), 3u);
    // My queue entry's song is in use.
    struct TableValue : roomtest::NetData {
        // The table answers 8 for the own player, which makes song 8 the one in use without
        // anything being on the stage.
        int32_t getTableValue(int32_t id) override { return id == kMe ? 8 : 0; }
    } table;
    table.me.playerIdx = kMe;
    info.netGameInfo = &table;
    EXPECT_EQ(library->deleteSong(8, a), 1);
    EXPECT_EQ(lines(take(), "tip."), (Trace{"tip.showTip FormRoomManagerPanel 这个歌曲正在使用！ [] 1.5 256"}));
    EXPECT_TRUE(exists("8" + kSep + a + ".vsk"));
    // As the singer, the song on the stage is in use.
    info.singerMicOrder.playerIdx = kMe;
    // The id alone decides here: the song on the stage is 7, so a song of that id cannot be
    // deleted while this player sings.
    info.singerMicOrder.songId = 7;
    EXPECT_EQ(library->deleteSong(7, a), 1);
    info.singerMicOrder = Net::_tNetRoomPanelMicOrderInfo();
    // A label that leaves the folder deletes nothing.
    put("7.dat", "outside");
    EXPECT_EQ(library->deleteSong(8, "../7"), 1);
    EXPECT_TRUE(exists("7.dat"));
    take();

    EXPECT_EQ(library->deleteSong(7, a), 0);
    EXPECT_EQ(lines(take(), "song."), (Trace{"song.removeSong 7"}));
    // Both entries of id 7 leave the list, although a single removeSong is reported and only the
    // files of the given label are deleted. The files of the other label stay on the disk.
    EXPECT_EQ(library->songs().size(), 1u);
    EXPECT_FALSE(exists("7" + kSep + a + ".vsk"));
    EXPECT_FALSE(exists("7" + kSep + a + ".dat"));
    EXPECT_TRUE(exists("7" + kSep + b + ".vsk"));
}

TEST_F(LibraryTest, TheStageSongIsLookedForByIdInTheFolder) {
    put("12" + kSep + "x" + kSep + "Found" + kSep + "S.dat", "four");
    // The id 120 begins with 12 as well; a search that compared only the leading digits could take
    // this file for song 12.
    put("120" + kSep + "x" + kSep + "Other" + kSep + "S.dat", "other");
    make();
    EXPECT_EQ(library->findSongData(12, 2), 0);
    EXPECT_EQ(library->stageSong.songName, "Found");
    EXPECT_EQ(library->stageSong.dataSize, 4);
    // Only the data file is looked for here, so the player's parameter has no value from a queue
    // entry and stays -1. The speed is the second argument of the call.
    EXPECT_EQ(library->stageSong.playerParam, -1);
    EXPECT_EQ(library->stageSong.musicSpeed, 2);
    EXPECT_EQ(library->findSongData(13, 4), 1);
    // A song that is not found still leaves its id in stageSong, with an empty path. That is how a
    // download that follows knows which song the stage waits for.
    EXPECT_EQ(library->stageSong.songId, 13);
    EXPECT_TRUE(library->stageSong.dataPath.empty());
}

// Songs are stored under UTF-8 names; a song an earlier version stored
// under the code page's bytes is listed, queued, looked up and deleted too.
TEST_F(LibraryTest, SongsUnderUtf8AndUnderOldCodePageNamesAreBothFound) {
    // U+4E2D U+6587: D6 D0 CE C4 in code page 936.
    const std::string song = "\xD6\xD0\xCE\xC4";
    const std::string fresh = "x" + kSep + song + kSep + "New";
    const std::string old = "x" + kSep + "Old" + kSep + "S";
    // The names of song 5 are converted for the disk, those of song 6 are written with their bytes
    // as they are. Callers pass both labels in the code page's bytes.
    put(plat::diskName("5" + kSep + fresh + ".vsk"), "media");
    put(plat::diskName("5" + kSep + fresh + ".dat"), "dat");
    put("6" + kSep + old + ".vsk", "media");
    put("6" + kSep + old + ".dat", "dat");
    make();
    ASSERT_EQ(library->songs().size(), 2u);
    EXPECT_STREQ(library->songs()[0].songName, "Old");
    EXPECT_EQ(std::string(library->songs()[1].songName), song);
    EXPECT_EQ(std::string(library->songs()[1].extra), "New");
    for (const auto& [id, label] : {std::pair<int32_t, std::string>{5, fresh}, {6, old}}) {
        EXPECT_EQ(library->queueSong(entryOf(id, label, 5, 3)), 0) << id;
        // The path holds the name under which the file was really found, so it is the converted
        // one for song 5 and the unconverted one for song 6.
        EXPECT_EQ(library->queuedSong.mediaPath,
                  songs + "/" + (id == 5 ? plat::diskName("5" + kSep + fresh) : "6" + kSep + old) + ".vsk")
            << id;
        EXPECT_EQ(library->findSongData(id, 1), 0) << id;
        // Queueing and looking up by id must arrive at the same data file, whichever way its name
        // is stored.
        EXPECT_EQ(library->stageSong.dataPath, library->queuedSong.dataPath) << id;
    }
    EXPECT_EQ(library->stageSong.songName, "Old");
    take();
    EXPECT_EQ(library->deleteSong(6, old), 0);
    EXPECT_FALSE(exists("6" + kSep + old + ".vsk"));
    EXPECT_FALSE(exists("6" + kSep + old + ".dat"));
    EXPECT_EQ(library->deleteSong(5, fresh), 0);
    // An empty folder shows that deleting song 5 by its code page label reached the converted
    // names of both files.
    EXPECT_TRUE(std::filesystem::is_empty(songs));
}

// ---- song information -----------------------------------------------------------------

TEST(SongInfoReply, FourFieldsBetweenTheBrackets) {
    const std::string label = "x" + kSep + "Song" + kSep + "Singer";
    struct Case {
        std::string reply;
        bool parses;
        std::string label = "", url = "", md5 = "", songName = "";
        int32_t size = 0;
    };
    // The fields are label, size, address and digest, read from the last opening bracket to the
    // next closing one; in "junk[old][...]tail]" the outer texts are ignored. Commas after the
    // third belong to the digest. A size must be digits only and fit 32 signed bits, so
    // 2147483648, one above the largest value, is refused.
    const Case cases[] = {
        {"[" + label + ",12,http://h/d.dat,abc]", true, label, "http://h/d.dat", "abc", "Song", 12},
        {"junk[old][" + label + ",12,u,m]tail]", true, label, "u", "m", "Song", 12},
        {"[a,1,u,m,with,commas]", true, "a", "u", "m,with,commas", "a", 1},
        {"[x" + kSep + "One,1,u,m]", true, "x" + kSep + "One", "u", "m", "One", 1},
        {"[" + label + ",,u,m]", false},
        {"[,1,u,m]", false},
        {"[" + label + ",1,u,]", false},
        {"[" + label + ",1,u]", false},
        {"]" + label + ",1,u,m[", false},
        {label + ",1,u,m", false},
        {"[" + label + ",1x,u,m]", false},
        {"[" + label + ",-1,u,m]", false},
        {"[" + label + ",2147483648,u,m]", false},
        {"[../evil,1,u,m]", false},
        {"[.dat,1,u,m]", false},
        {"", false},
    };
    for (const Case& c : cases) {
        songname::InfoReply r;
        EXPECT_EQ(songname::parseInfoReply(c.reply, r), c.parses) << c.reply;
        // A reply wrongly refused has failed already; skipping it avoids a row of further failures
        // on fields that were never filled.
        if (!c.parses || !songname::parseInfoReply(c.reply, r))
            continue;
        EXPECT_EQ(r.label, c.label) << c.reply;
        EXPECT_EQ(r.size, c.size) << c.reply;
        EXPECT_EQ(r.url, c.url) << c.reply;
        EXPECT_EQ(r.md5, c.md5) << c.reply;
        EXPECT_EQ(r.songName, c.songName) << c.reply;
    }
}

TEST_F(LibraryTest, AReplyWhoseFileIsInPlaceFetchesNothing) {
    make();
    const std::string label = "x" + kSep + "Song" + kSep + "S";
    const std::string path = put("5" + kSep + label + ".dat", "12345");
    CSongStorageDownload::DataTask task;
    // The results are 1 when a file of the announced size is in place, 0 when it has to be fetched
    // and -1 when the reply cannot be used. The file here has 5 bytes, so a size of 5 fits and 6
    // does not.
    EXPECT_EQ(library->parseDataInfo(5, "[" + label + ",5,u,m]", task), 1);
    EXPECT_EQ(task.dataPath, path);
    EXPECT_TRUE(exists("5" + kSep + label + ".dat"));
    // Of another size: deleted, to be fetched again.
    EXPECT_EQ(library->parseDataInfo(5, "[" + label + ",6,u,m]", task), 0);
    EXPECT_FALSE(exists("5" + kSep + label + ".dat"));
    EXPECT_EQ(library->parseDataInfo(5, "[" + label + ",6,u,]", task), -1);
}

TEST(SongDownloadPercent, OverBothFilesIn64Bits) {
    // 25000000 of 30100000 bytes is 83.05, cut to 83. Multiplied by 100 the received bytes come to
    // 2500000000, which no longer fits 32 signed bits.
    EXPECT_EQ(songDownloadPercent(25000000, 0, 30000000, 100000), 83);
    // With nothing expected the total is zero, and the result must be 0 instead of a division by
    // zero.
    EXPECT_EQ(songDownloadPercent(0, 0, 0, 0), 0);
    // Receiving more than announced, 10 bytes of 5, is held at 100.
    EXPECT_EQ(songDownloadPercent(10, 0, 5, 0), 100);
    // The sum of both files, 4000000000, is itself beyond 32 signed bits, even before the
    // multiplication.
    EXPECT_EQ(songDownloadPercent(2000000000, 2000000000, 2000000000, 2000000000), 100);
}

// ---- downloads ------------------------------------------------------------------------

class DownloadTest : public LibraryTest {
protected:
    // Adds two servers to the library: nginx for files that simply arrive, and the raw server for
    // replies that stall, fail or come in pieces. The library is made last, when both are running.
    void SetUp() override {
        LibraryTest::SetUp();
        www = temp.file("www");
        std::filesystem::create_directories(www);
        nginx = std::make_unique<loophttp::Nginx>(www);
        std::string error;
        ASSERT_TRUE(nginx->start(&error)) << error;
        ASSERT_TRUE(raw.start());
        make();
        // Without a manager every download would be refused, and the tests below would wait in
        // vain.
        ASSERT_NE(library->download()->manager(), nullptr);
    }
    void TearDown() override {
        // Stalled replies are let go first, the library is destroyed while the raw server still
        // runs, and the server stops after that.
        raw.release();
        LibraryTest::TearDown();
        raw.stop();
    }
    std::string serve(const std::string& name, const std::string& bytes) {
        websupport::writeFile(www + "/" + name, bytes);
        return nginx->url("/" + name);
    }
    std::string label = "x" + kSep + "Song" + kSep + "Singer";
    std::string www;
    std::unique_ptr<loophttp::Nginx> nginx;
    loophttp::RawServer raw;
};

TEST_F(DownloadTest, ASongJoinsTheLibraryOnlyWhenBothFilesAreDone) {
    const std::string media(3000, 'm');
    const std::string mediaUrl = serve("song.vsk", media);
    // The data file arrives only once the server lets it go. Handlers keep
    // copies of their bodies: a stalled one may answer after the test's
    // body, when TearDown lets the server go.
    const std::string dat = "lyrics and pitch";
    raw.on("/song.dat", [dat](const loophttp::Request&) {
        return loophttp::Script().stall().send(loophttp::Script::response(200, dat));
    });
    // The arguments are the id, the label, then size, address and digest of the media file, and
    // the same three for the data file.
    library->startDownload(3, label, 3000, mediaUrl, websupport::md5Hex(media), int32_t(dat.size()),
                           raw.url("/song.dat"), websupport::md5Hex(dat));
    ASSERT_TRUE(framesUntil([&] { return !lines(topfakes::trace(), "song.setDownloadProgress").empty(); }));
    // The state 3 marks the media file as done while the task stays in the map, because the data
    // file is still missing.
    ASSERT_TRUE(framesUntil([&] { return library->download()->songTasks()[3].mediaState == 3; }));
    // One more frame after that state gives a library that announces songs too early the chance to
    // do so.
    library->update(16);
    EXPECT_TRUE(lines(take(), "song.addSong").empty()) << "the media file alone";
    raw.release();
    ASSERT_TRUE(framesUntil([&] { return library->download()->songTasks().empty(); }));
    const Trace t = take();
    // The names come from the label, without its first part, and the song is announced once,
    // although two files were finished.
    EXPECT_EQ(lines(t, "song.addSong"), (Trace{"song.addSong 3 Song Singer"}));
    // Stored under the names in UTF-8.
    EXPECT_EQ(websupport::readFile(songs + "/" + plat::diskName("3" + kSep + label + ".vsk")), media);
    EXPECT_EQ(websupport::readFile(songs + "/" + plat::diskName("3" + kSep + label + ".dat")), dat);
    ASSERT_EQ(library->songs().size(), 1u);
    EXPECT_STREQ(library->songs()[0].songName, "Song");
}

TEST_F(DownloadTest, ProgressReachesTheFormInStepsOfTwoPercent) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
    raw.on("/slow.vsk", [head](const loophttp::Request&) {
        // The pause lets frames run with 10 bytes received, which is 1 percent. The next 20 make
        // 30 of 1000, so the first report is 3. After that the server stalls, so the song cannot
        // finish before it is cancelled.
        return loophttp::Script().send(head + std::string(10, 'a')).pause(400).send(std::string(20, 'b')).stall();
    });
    library->startDownload(4, label, 1000, raw.url("/slow.vsk"), "", 0, "", "");
    // 10 bytes are less than 2% of 1000: no report until the next 20.
    ASSERT_TRUE(framesUntil([&] { return !lines(topfakes::trace(), "song.setDownloadProgress").empty(); }));
    EXPECT_EQ(lines(take(), "song.setDownloadProgress"), (Trace{"song.setDownloadProgress 4 3"}));

    // Cancelled: its file goes at the next frame, the task with it.
    EXPECT_EQ(library->download()->cancelSong(4), 0);
    library->update(16);
    EXPECT_TRUE(library->download()->songTasks().empty());
    EXPECT_FALSE(exists("4" + kSep + label + ".vsk"));
}

TEST_F(DownloadTest, AFailedFileTakesTheWholeSongWithIt) {
    const std::string dat = "dat";
    // This file was there before the download began, and it must be gone as well after the
    // failure.
    put("6" + kSep + label + ".dat", "left from before");
    raw.reply("/gone.vsk", 404, "no");
    // The data file would arrive complete and with the right digest; the missing media file alone
    // makes the song fail.
    library->startDownload(6, label, 100, raw.url("/gone.vsk"), "", int32_t(dat.size()), serve("d6.dat", dat),
                           websupport::md5Hex(dat));
    ASSERT_TRUE(framesUntil([&] { return library->download()->songTasks().empty(); }));
    EXPECT_FALSE(exists("6" + kSep + label + ".vsk"));
    EXPECT_FALSE(exists("6" + kSep + label + ".dat"));
    EXPECT_TRUE(lines(take(), "song.addSong").empty());
    EXPECT_TRUE(library->songs().empty());
}

// The media file fails while the data file is still on its way: the data
// file's transfer is stopped before its file goes, so nothing of the song
// comes back once the server answers.
TEST_F(DownloadTest, AFailedFileStopsTheOtherFilesTransfer) {
    raw.on("/late.dat", [](const loophttp::Request&) {
        return loophttp::Script().stall().send(loophttp::Script::response(200, "late data"));
    });
    const std::string dataUrl = raw.url("/late.dat");
    // The announced size of 9 is the length of "late data", so a transfer left running would be
    // accepted as complete and its file would appear.
    library->startDownload(9, label, 100, nginx->url("/missing.vsk"), "", 9, dataUrl, "");
    ASSERT_TRUE(raw.log().waitFor(1, 5000)) << "the data file's request under way";
    ASSERT_TRUE(framesUntil([&] { return library->download()->songTasks().empty(); }));
    HttpDownloader::TaskInfo info{};
    // The manager knows its tasks by their address, so asking for the data file's address tells
    // whether that transfer still exists.
    EXPECT_FALSE(library->download()->manager()->getTaskInfo(dataUrl, &info)) << "its transfer is cancelled";
    raw.release();
    // At least 100 ms of frames after the release leave time for a late write to show, under the
    // final name or under the one with the extra ending.
    for (int i = 0; i < 20; ++i) {
        library->update(16);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(exists("9" + kSep + label + ".dat"));
    EXPECT_FALSE(exists("9" + kSep + label + ".dat.startmpfile"));
    EXPECT_TRUE(library->songs().empty());
}

TEST_F(DownloadTest, SizesAlreadyReceivedStartNothingAndBadLabelsAreRefused) {
    // Both files are expected with 0 bytes, so there is nothing to request, yet the task itself is
    // accepted. The song with the bad label gets no task at all, which leaves one in the map.
    library->startDownload(7, label, 0, raw.url("/never.vsk"), "", 0, raw.url("/never.dat"), "");
    library->startDownload(8, "../" + label, 10, raw.url("/bad.vsk"), "", 10, raw.url("/bad.dat"), "");
    for (int i = 0; i < 5; ++i)
        library->update(16);
    EXPECT_EQ(library->download()->songTasks().size(), 1u);
    EXPECT_EQ(library->download()->songTasks().count(7), 1u);
    EXPECT_EQ(raw.log().size(), 0u);
}

TEST_F(DownloadTest, ALibraryGoneCancelsWhatItStillWaitedFor) {
    raw.on("/info", [](const loophttp::Request&) {
        return loophttp::Script().stall().send(loophttp::Script::response(200, std::string(60000, '[')));
    });
    library->download()->infoAddress = raw.url("/info?a=1");
    ASSERT_EQ(library->download()->downloadSongData(3), 0);
    // The request must have reached the server before the library goes, or there would be no
    // transfer under way to cancel.
    ASSERT_TRUE(raw.log().waitFor(1, 2000));
    library.reset();
    // The reply arrives after its buffer went: the manager writes nothing.
    raw.release();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Another library can be made on the same binding after the cancelled request.
    make();
}

TEST_F(DownloadTest, WithoutAManagerEveryStartIsRefused) {
    CDownloadMgrBinding missing("NoSuchLibrary");
    make(missing);
    // Taken only after make(), which has replaced the library of SetUp and its download object
    // with it.
    CSongStorageDownload& d = *library->download();
    EXPECT_EQ(d.addSongTask(CSongStorageDownload::SongTask(), 1), -1);
    EXPECT_EQ(d.downloadSongData(1), -1);
    EXPECT_EQ(d.addDataTask(CSongStorageDownload::DataTask(), 1), -1);
    library->update(16);
    EXPECT_TRUE(d.songTasks().empty());
}

TEST_F(DownloadTest, TheStagesMissingDataFileIsAskedForFetchedAndAnnounced) {
    const std::string dat = "the song's lyrics";
    const std::string datUrl = serve("fetched.dat", dat);
    serve("info.txt", "reply [" + label + "," + std::to_string(dat.size()) + "," + datUrl + "," +
                          websupport::md5Hex(dat) + "] end");
    // The address already has a query, so the song's id is appended to it as "&SongId=9", as the
    // check of nginx's log shows.
    library->download()->infoAddress = nginx->url("/info.txt?kind=song");
    // The failed look-up comes first on purpose: it makes 9 the stage's song, and the reply then
    // fills in the name and size of that song.
    EXPECT_EQ(library->findSongData(9, 1), 1);
    EXPECT_EQ(library->download()->downloadSongData(9), 0);
    const std::string path = songs + "/" + plat::diskName("9" + kSep + label + ".dat");
    ASSERT_TRUE(framesUntil([&] { return !lines(topfakes::trace(), "refresh").empty(); }));
    EXPECT_EQ(lines(take(), "refresh"), (Trace{"refresh " + path}));
    EXPECT_EQ(websupport::readFile(path), dat);
    EXPECT_EQ(library->stageSong.songId, 9);
    EXPECT_EQ(library->stageSong.songName, "Song");
    EXPECT_EQ(library->stageSong.dataSize, int32_t(dat.size()));
    bool asked = false;
    // The space at the end of the searched text closes the address in the request line, so an id
    // that merely begins with 9 would not match.
    for (const std::string& line : nginx->accessLines())
        asked = asked || line.find("GET /info.txt?kind=song&SongId=9 ") == 0;
    EXPECT_TRUE(asked);
    // The refresh may come while the task is still listed, so further frames run until it is gone.
    framesUntil([&] { return library->download()->dataTasks().empty(); });
    EXPECT_TRUE(library->download()->infoRequests().empty());

    // A user's download of the same song cancelled meanwhile spares the
    // data file the stage fetches.
    raw.on("/stall.vsk", [](const loophttp::Request&) { return loophttp::Script().stall(); });
    const std::string slowDat = "slow";
    raw.on("/slow.dat", [slowDat](const loophttp::Request&) {
        return loophttp::Script().stall().send(loophttp::Script::response(200, slowDat));
    });
    // The stage's own task writes to the same path as the user's download below. The announced 4
    // bytes are the length of "slow".
    CSongStorageDownload::DataTask stageTask;
    stageTask.dataPath = path;
    stageTask.url = raw.url("/slow.dat");
    stageTask.total = 4;
    library->download()->addDataTask(stageTask, 9);
    // The added "?user" gives this transfer an address of its own, so that cancelling it does not
    // hit the stage's transfer by address.
    library->startDownload(9, label, 100, raw.url("/stall.vsk"), "", 4, raw.url("/slow.dat?user"), "");
    library->download()->cancelSong(9);
    // Cancelling takes effect in this frame. It would normally delete the song's files, but data
    // task 9 still needs the path and has to survive.
    library->update(16);
    EXPECT_TRUE(library->download()->songTasks().empty());
    EXPECT_EQ(library->download()->dataTasks().count(9), 1u);
    raw.release();
    ASSERT_TRUE(framesUntil([&] { return !lines(topfakes::trace(), "refresh").empty(); }));
    // The file fetched earlier has been replaced by the new content, so the stage's transfer ran
    // to its end in spite of the cancelled song.
    EXPECT_EQ(websupport::readFile(path), slowDat);
}

}  // namespace
