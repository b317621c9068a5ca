// The resource update on loopback: the items' version service on a
// scripted loopback server, the packages served by the system's nginx and fetched
// by the real download manager, unpacked and swapped into temporary
// installation folders; the reloads go to a recording shop.
#include "net/Unzipper.h"
#include "net/Update.h"
#include "shop/ShopFixture.h"
#include "topstate/Fakes.h"
#include "webservice/Support.h"

#include "TestZip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using testzip::ZipEntry;

constexpr int kAnyType = 11;  // the service answers types 0 to kAnyType

// Used for installed folders, packages and expected snapshots alike, so the three can be compared
// byte for byte.
std::string versionXml(int version) {
    return "<resource><version property=\"" + std::to_string(version) + "\"/></resource>";
}

// The items' version service: "/q<type>" answers what is set for the type
// (nothing set: 404 with no body); a held type answers once released.
class VersionService {
public:
    // The handlers are in place before the server starts. A constructor cannot use ASSERT, so the
    // outcome is kept in `started` and checked by the fixture's SetUp().
    VersionService() {
        for (int type = 0; type <= kAnyType; ++type)
            server.on("/q" + std::to_string(type),
                      [this, type](const loophttp::Request&) { return answer(type); });
        started = server.start();
    }
    // Order matters: an answer() waiting for a held type would not return unless released, and
    // stopping the server could then hang on it.
    ~VersionService() {
        release();
        server.stop();
    }

    // The reply naming `version` and the package at `url`.
    void set(int type, int version, const std::string& url, const std::string& md5 = "") {
        std::string reply = "<root><item version=\"" + std::to_string(version) + "\" url=\"" + url + "\"";
        if (!md5.empty())
            reply += " md5=\"" + md5 + "\"";
        // The tests call this while server threads may be inside answer(), so the map is written
        // under the lock. A reply stays set until the next call for the same type and serves
        // repeated queries.
        std::lock_guard<std::mutex> g(lock_);
        replies_[type] = reply + "/></root>";
    }
    // Affects queries answered from now on; one already answered is not called back.
    void hold(int type) {
        std::lock_guard<std::mutex> g(lock_);
        held_[type] = true;
    }
    // Frees every held type at once; there is no release for a single one.
    void release() {
        std::lock_guard<std::mutex> g(lock_);
        held_.clear();
        changed_.notify_all();
    }
    // The query address of `type`, the local version in place of "%d".
    std::string url(int type) const { return server.url("/q" + std::to_string(type)) + "?v=%d"; }
    // Queries of `type` that reached the service (held ones too).
    int arrived(int type) const {
        std::lock_guard<std::mutex> g(lock_);
        auto it = arrived_.find(type);
        return it == arrived_.end() ? 0 : it->second;
    }

    // Declared first and therefore destroyed after the lock and the maps that its handlers use,
    // which is why the destructor has to stop it explicitly.
    loophttp::RawServer server;
    bool started = false;

private:
    loophttp::Script answer(int type) {
        std::unique_lock<std::mutex> g(lock_);
        // Counted before the wait, so a test can see that a held query has arrived while it still
        // hangs.
        ++arrived_[type];
        changed_.wait(g, [&] { return !held_[type]; });
        // Looked up after the wait: a reply set while the query was held is the one it gets.
        auto it = replies_.find(type);
        return loophttp::Script().send(it == replies_.end() ? loophttp::Script::response(404, "")
                                                            : loophttp::Script::response(200, it->second));
    }

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::map<int, std::string> replies_;
    std::map<int, bool> held_;
    std::map<int, int> arrived_;
};

// The GUI root's gift form, showing one page or the other.
struct GiftsForm : IGuiGifts {
    void updateUserInfo(const GuiUserInfo*) override {}
    bool isGiftTab() override { return page == 1; }
    bool isLuxuryTab() override { return page == 2; }
    // 1 is the gift page, 2 the luxury page; any other value is a page that is neither.
    int page = 0;
};
struct GuiWithGifts : topfakes::Gui {
    // By default there is no gift form, so a test that wants one has to set withGifts.
    IGuiGifts* getGifts() override { return withGifts ? &gifts : nullptr; }
    bool withGifts = false;
    GiftsForm gifts;
};

// Ties the two servers and the temporary folders to one CUpdate. A test lays out installed files,
// packages and version replies first and then calls start(), because the update begins its queries
// as soon as it is constructed. From there on it works in the background, so the tests wait for
// conditions instead of reading states at once.
class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace of the fakes is shared by the tests; taking it empties it of what an earlier
        // one left.
        topfakes::take();
        ASSERT_TRUE(versions.started);
        std::string error;
        ASSERT_TRUE(nginx.start(&error)) << error;
    }
    void TearDown() override {
        // A query still held is let go before the stop. `update` is null when a test failed before
        // start(), or has already reset it.
        versions.release();
        if (update)
            update->stop();
    }

    CUpdate::Setup setup() {
        CUpdate::Setup s;
        s.configFolder = config;
        s.settingFile = "update.xml";
        s.binding = &binding;
        // Short, so that the waits in these tests are not ruled by the polling.
        s.pollPeriod = std::chrono::milliseconds(2);
        return s;
    }
    // The setting file's line of an item: download folder "down", unpack
    // folder "res<type>", version file "ver.xml".
    std::string item(int type) const {
        return "<Item type=\"" + std::to_string(type) + "\" url=\"" + versions.url(type) +
               "\" localpath=\"down\" unzippath=\"res" + std::to_string(type) + "\" filename=\"ver.xml\"/>";
    }
    // The setting's relative "res<type>" is resolved against the configuration folder, not the
    // working directory.
    std::string installFolder(int type) const { return config + "/res" + std::to_string(type); }
    // The installed version file of `type`, and further installed files.
    void installed(int type, int version, const std::map<std::string, std::string>& files = {}) {
        websupport::writeFile(installFolder(type) + "/ver.xml", versionXml(version));
        for (const auto& f : files)
            websupport::writeFile(installFolder(type) + "/" + f.first, f.second);
    }
    // A package of `type` with its version file and `entries`, served by
    // nginx; its address.
    std::string package(int type, int version, std::vector<ZipEntry> entries = {}) {
        // The version file comes with the package: after an installation the item's version is the
        // one in here, not the number the service announced.
        entries.insert(entries.begin(), ZipEntry{"ver.xml", versionXml(version)});
        // Type and version make the name unique, such as "p1v3.zip"; some tests look for the file
        // under that name.
        const std::string name = "p" + std::to_string(type) + "v" + std::to_string(version) + ".zip";
        testzip::makeZip(www + "/" + name, entries);
        return nginx.url("/" + name);
    }
    void start(const std::string& items) {
        // Written before the constructor runs, which is what sets off the reading of this file.
        websupport::writeFile(config + "/update.xml", "<UpdateConfig>" + items + "</UpdateConfig>");
        update = std::make_unique<CUpdate>(nullptr, &gui, &shop, setup());
    }
    CUpdate::UpdateItem itemOf(int type) const {
        CUpdate::UpdateItem out;
        // For an absent type the test fails softly and the caller goes on with a default item.
        EXPECT_TRUE(update->item(type, out)) << type;
        return out;
    }
    // Waits until `type` was queried `queries` times and is idle again.
    bool idleAfter(int type, int queries) {
        // Needs both conditions: arrival alone comes before the answer has been handled, and idle
        // alone may be left from the round before. The count is cumulative, so a second round is
        // waited for with 2, not 1.
        return websupport::waitUntil([&] {
            CUpdate::UpdateItem out;
            return versions.arrived(type) >= queries && update->item(type, out) &&
                   out.status == CUpdate::StatusIdle;
        });
    }
    bool finishedAre(const std::vector<int>& types) {
        // The list must match in content and order. It holds items until processFinished() takes
        // them out.
        return websupport::waitUntil([&] { return update->finished() == types; });
    }
    // Requests the package server saw.
    size_t packageRequests(size_t atLeast = 0) const { return nginx.accessLines(atLeast).size(); }

    websupport::SharedLog log;
    websupport::TempFolder folder;
    // Built from `folder`, which must therefore stay declared above it; likewise nginx below takes
    // `www`.
    const std::string config = folder.file("Config");
    const std::string www = folder.file("www");
    VersionService versions;
    loophttp::Nginx nginx{www};
    CDownloadMgrBinding binding{"Fetchkit"};
    GuiWithGifts gui;
    topfakes::Shop shop;
    // Declared last so that it is destroyed first: it holds plain pointers to the binding, the GUI
    // and the shop.
    std::unique_ptr<CUpdate> update;
};

}  // namespace

TEST_F(UpdateTest, EachItemIsQueriedOnceAtStartAndTheSameVersionFetchesNothing) {
    for (int type : {1, 2, 3}) {
        installed(type, 4);
        // No such file is served. The equal version has to stop the item before the address is
        // used.
        versions.set(type, 4, nginx.url("/never.zip"));
    }
    start(item(1) + item(2) + item(3));
    for (int type : {1, 2, 3}) {
        ASSERT_TRUE(idleAfter(type, 1)) << type;
        EXPECT_EQ(itemOf(type).version, 4) << type;
    }
    // Twenty frames without anything finished must neither query again nor reach the shop.
    for (int frame = 0; frame < 20; ++frame)
        update->processFinished();
    for (int type : {1, 2, 3}) {
        EXPECT_EQ(versions.arrived(type), 1) << type;
        ASSERT_EQ(versions.server.log().forPath("/q" + std::to_string(type)).size(), 1u) << type;
        EXPECT_EQ(versions.server.log().forPath("/q" + std::to_string(type))[0].target,
                  "/q" + std::to_string(type) + "?v=4");
    }
    EXPECT_EQ(packageRequests(), 0u);
    EXPECT_TRUE(update->finished().empty());
    EXPECT_TRUE(topfakes::take().empty());
}

TEST_F(UpdateTest, ALowerVersionIsInstalledOverReadOnlyFilesWithWhatItAdds) {
    // Installed is 5 and the service offers 3: a version that differs is enough, it need not be
    // higher.
    installed(1, 5, {{"rights.xml", "old rights"}, {"keep.txt", "not in the package"}});
    ::chmod((installFolder(1) + "/rights.xml").c_str(), 0444);
    const std::string url = package(1, 3, {{"rights.xml", "new rights"}, {"more/added.txt", "added"}});
    // The checksum is taken from the very file nginx serves, so this also covers a package whose
    // md5 is given and matches.
    versions.set(1, 3, url, websupport::md5Hex(websupport::readFile(www + "/p1v3.zip")));
    start(item(1));
    ASSERT_TRUE(finishedAre({1}));
    ASSERT_TRUE(idleAfter(1, 1));
    EXPECT_EQ(itemOf(1).version, 3);
    EXPECT_EQ(testzip::snapshot(installFolder(1)), (std::map<std::string, std::string>{
                                                       {"ver.xml", versionXml(3)},
                                                       {"rights.xml", "new rights"},
                                                       {"keep.txt", "not in the package"},
                                                       {"more", "<folder>"},
                                                       {"more/added.txt", "added"},
                                                   }));
    // The package went once it was installed; its folder stays.
    EXPECT_EQ(testzip::snapshot(config + "/down"), (std::map<std::string, std::string>{}));
    EXPECT_EQ(packageRequests(1), 1u);
}

TEST_F(UpdateTest, TwoFinishedItemsReachTheMainThreadInTwoFrames) {
    for (int type : {5, 10}) {
        installed(type, 1);
        versions.set(type, 2, package(type, 2));
    }
    start(item(10) + item(5));
    // Only the number is waited for, as the two downloads may end in either order; the order that
    // came about is then read and followed.
    ASSERT_TRUE(websupport::waitUntil([&] { return update->finished().size() == 2; }));
    const std::vector<int> order = update->finished();
    // The four catalogues are loaded before the search, so the search runs on the new contents. It
    // is the property search because this GUI shows no gift form.
    const topfakes::Trace reload = {"shop.loadGifts " + config + "/shop_gift.xml",
                                    "shop.loadProps " + config + "/shop_gift_prop.xml",
                                    "shop.loadLuxuries " + config + "/shop_gift_luxury.xml",
                                    "shop.loadStamps " + config + "/stamp_items.xml", "shop.searchProps"};
    int invalid = 0;
    // One call handles one item. The count of error lines is cumulative: in the order 10, 5 it is
    // 0 and then 1, in the order 5, 10 it is 1 both times.
    for (int type : order) {
        update->processFinished();
        // Item 5 means nothing to the program; item 10 reloads the shop.
        if (type == 5)
            ++invalid;
        EXPECT_EQ(log.count("error-game  : Invalid update item id."), invalid) << type;
        EXPECT_EQ(topfakes::take(), type == 10 ? reload : topfakes::Trace()) << type;
    }
    EXPECT_EQ(log.count("game        : update gifts/props/luxury/stamp xml okay!"), 1);
    // A third frame finds the list empty and must repeat neither the reload nor the error.
    update->processFinished();
    EXPECT_TRUE(topfakes::take().empty());
    EXPECT_EQ(log.count("Invalid update item id."), 1);
}

TEST_F(UpdateTest, TheShopsSearchFollowsThePageTheGiftFormShows) {
    struct Case {
        const char* name;
        bool form;
        int page;
        const char* search;
    };
    // The last case sets the gift page but hides the form, so the page must not be asked for and
    // the property search is the fallback.
    const Case cases[] = {
        {"gift page", true, 1, "shop.eventGuiShopOnGiftSearch"},
        {"luxury page", true, 2, "shop.eventGuiShopOnLuxurySearch"},
        {"another page", true, 0, "shop.searchProps"},
        {"no gift form", false, 1, "shop.searchProps"},
    };
    installed(10, 1);
    // No reply is set yet, so the first query gets a 404 and the item goes idle without a
    // download.
    start(item(10));
    ASSERT_TRUE(idleAfter(10, 1));
    // Also serves as the number of queries: one was made at the start, and each case adds one to
    // both. The first case thus offers version 2 and waits for the second query.
    int version = 1;
    for (const Case& c : cases) {
        ++version;
        versions.set(10, version, package(10, version));
        update->requestUpdate(10);
        ASSERT_TRUE(finishedAre({10})) << c.name;
        gui.withGifts = c.form;
        gui.gifts.page = c.page;
        // Drops earlier calls so that the trace holds this one reload: four loads and the search,
        // five in all.
        topfakes::take();
        update->processFinished();
        const topfakes::Trace trace = topfakes::take();
        ASSERT_EQ(trace.size(), 5u) << c.name;
        EXPECT_EQ(trace.back(), c.search) << c.name;
        ASSERT_TRUE(idleAfter(10, version)) << c.name;
    }
}

TEST_F(UpdateTest, TheRealShopReloadsItsCataloguesAndSendsTheSearchOfItsPageAgain) {
    GameMachine* game = createGameMachine();
    game->request(shoptest::CStateShopWatch::obtainInstance(*game), &StateMachine::defaultInitializer());
    game->rattleOn();
    // The record of events is shared, so it is cleared once the game machine is running and before
    // the shop does anything.
    shoptest::seen() = shoptest::Seen();
    auto gifts = [](const std::string& items) { return "<shopgift>" + items + "</shopgift>"; };
    auto gift = [](int id) { return "<item><index>" + std::to_string(id) + "</index><type>1</type></item>"; };
    websupport::writeFile(config + "/shop_gift.xml", gifts(gift(1)));
    websupport::writeFile(config + "/ver.xml", versionXml(1));
    guikit::GuiApp root(nullptr);
    CShop::Setup none;
    none.idlePause = std::chrono::milliseconds(1);
    auto realShop = std::make_unique<CShop>(&root, nullptr, nullptr, nullptr, none);
    // The shop starts with gift 1 alone; finding gift 2 later proves that the file was read again
    // after the swap.
    realShop->loadGifts(config + "/shop_gift.xml");
    static_cast<guikit::GiftsForm*>(root.getGifts())->showTab(guikit::GiftsForm::Tab::Gift);
    // The catalogues' package unpacks into the configuration folder itself.
    versions.set(10, 2, package(10, 2, {{"shop_gift.xml", gifts(gift(1) + gift(2))}}));
    // Here unzippath is "." instead of a "res" folder, so the package's shop_gift.xml replaces the
    // one the shop loads. That is also why ver.xml was written straight into the configuration
    // folder.
    websupport::writeFile(config + "/update.xml",
                          "<UpdateConfig><Item type=\"10\" url=\"" + versions.url(10) +
                              "\" localpath=\"down\" unzippath=\".\" filename=\"ver.xml\"/>"
                              "</UpdateConfig>");
    update = std::make_unique<CUpdate>(nullptr, &root, realShop.get(), setup());
    ASSERT_TRUE(finishedAre({10}));
    update->processFinished();
    ASSERT_NE(realShop->findGift(2), nullptr);
    // The shop's finished tasks have to be pumped by the caller, so the wait does it on each try;
    // a plain wait would see no event.
    ASSERT_TRUE(websupport::waitUntil([&] {
        realShop->processFinishedTasks();
        return !shoptest::seen().events.empty();
    }));
    // Both ids in the one search show that it used the reloaded catalogue and the page shown.
    EXPECT_EQ(shoptest::seen().events, std::vector<std::string>{"gifts 1,2"});
    // Taken down from the user to the used: the update points to the shop, and the shop belongs to
    // a running game. Left to the fixture, the update would outlive the shop and the GUI root,
    // which are locals here.
    update->stop();
    update.reset();
    realShop.reset();
    delete game;
}

TEST_F(UpdateTest, RequestsForAbsentTypesOrBusyItemsChangeNothing) {
    // Item 1's package never comes: it stays downloading.
    loophttp::RawServer stalled;
    stalled.on("*", [](const loophttp::Request&) { return loophttp::Script().stall(); });
    ASSERT_TRUE(stalled.start());
    installed(1, 1);
    installed(2, 1);
    versions.set(1, 2, stalled.url("/p.zip"));
    versions.set(2, 1, nginx.url("/never.zip"));
    start(item(1) + item(2));
    ASSERT_TRUE(idleAfter(2, 1));
    // Item 1 must really be downloading before it is asked for again, or the request would not
    // meet a busy item.
    ASSERT_TRUE(websupport::waitUntil([&] { return itemOf(1).status == CUpdate::StatusDownloading; }));
    update->requestUpdate(1);
    update->requestUpdate(7);
    // Made last as a marker: once item 2's second query has arrived, the two requests before it
    // have had their turn, and that they changed nothing can be checked without a fixed sleep.
    update->requestUpdate(2);
    ASSERT_TRUE(idleAfter(2, 2));
    EXPECT_EQ(itemOf(1).status, CUpdate::StatusDownloading);
    EXPECT_EQ(versions.arrived(1), 1);
    CUpdate::UpdateItem absent;
    EXPECT_FALSE(update->item(7, absent));
    // The stalled server is a local and goes before TearDown(), so the hanging download is ended
    // here first.
    update->stop();
    stalled.release();
}

TEST_F(UpdateTest, TypesZeroAndAboveTenAreLoadedButNeverQueried) {
    for (int type : {0, 11, 1})
        installed(type, 1);
    // The type "x" is no number and is read as 0.
    start("<Item type=\"x\" url=\"" + versions.url(0) +
          "\" localpath=\"down\" unzippath=\"res0\" filename=\"ver.xml\"/>" + item(11) + item(1));
    ASSERT_TRUE(idleAfter(1, 1));
    // A second round of item 1 gives the other two a further chance to be queried before their
    // counts are checked.
    update->requestUpdate(1);
    ASSERT_TRUE(idleAfter(1, 2));
    EXPECT_EQ(versions.arrived(0), 0);
    EXPECT_EQ(versions.arrived(kAnyType), 0);
    // Type 0 keeps the status it was loaded with, while type 11's version was still read from its
    // file: both are in the list, only the query is left out.
    EXPECT_EQ(itemOf(0).status, CUpdate::StatusRequested);
    EXPECT_EQ(itemOf(11).version, 1);
}

TEST_F(UpdateTest, AFailedSwapLeavesTheInstalledFilesByteForByte) {
    // The package brings a file where a folder is installed: nothing new
    // may move in, and what was backed up goes back.
    installed(1, 1, {{"a.txt", "old a"}, {"b.txt", "old b"}, {"sub/inner.txt", "in the folder"}});
    const auto before = testzip::snapshot(installFolder(1));
    // "sub" is a folder with a file in it on the installed side and a plain file in the package,
    // so this entry cannot be moved into place.
    versions.set(1, 2, package(1, 2, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"sub", "a file"}}));
    start(item(1));
    // The item is reported as finished although nothing was installed; only the log line and the
    // unchanged version tell the difference.
    ASSERT_TRUE(finishedAre({1}));
    ASSERT_TRUE(idleAfter(1, 1));
    EXPECT_EQ(testzip::snapshot(installFolder(1)), before);
    EXPECT_EQ(itemOf(1).version, 1);
    EXPECT_EQ(log.count("error-game  : _unzip_file-MoveFiles is failed!"), 1);
    EXPECT_FALSE(fs::exists(config + "/down/p1v2.zip"));
}

TEST_F(UpdateTest, AFailedDownloadEndsIdleAndAFailedUnpackStillFinishes) {
    installed(1, 1, {{"a.txt", "old a"}});
    installed(2, 1, {{"a.txt", "old a"}});
    const auto before = testzip::snapshot(installFolder(2));
    versions.set(1, 2, nginx.url("/missing.zip"));
    // Starts with the signature of a zip entry but has no valid archive behind it, so the download
    // succeeds and the unpacking fails.
    websupport::writeFile(www + "/broken.zip", "PK\3\4 this is no archive");
    versions.set(2, 2, nginx.url("/broken.zip"));
    start(item(1) + item(2));
    ASSERT_TRUE(finishedAre({2}));
    ASSERT_TRUE(idleAfter(1, 1));
    ASSERT_TRUE(idleAfter(2, 1));
    // Checked again once both items are idle, as item 1 could have joined the list after the first
    // wait.
    EXPECT_EQ(update->finished(), std::vector<int>{2});
    EXPECT_EQ(testzip::snapshot(installFolder(2)), before);
    EXPECT_EQ(websupport::readFile(installFolder(1) + "/a.txt"), "old a");
    EXPECT_FALSE(fs::exists(config + "/down/broken.zip"));
}

TEST_F(UpdateTest, PackagesThatCannotBeFetchedLeaveNothingToDo) {
    const std::string base = nginx.url("/");
    const std::string longUrl = base + std::string(1100, 'z') + ".zip";
    struct Case {
        const char* name;
        std::string url;
        std::string md5;
    };
    // Version 2 differs from the installed 1 in each case, so only the address or the checksum can
    // hold the download back. The two checksums have 31 digits, and 32 characters with a 'g' at
    // the end.
    const Case cases[] = {
        {"no url", "", ""},
        {"no slash", "p.zip", ""},
        {"empty name", base, ""},
        {"dot", base + ".", ""},
        {"dot dot", base + "..", ""},
        {"backslash", base + "sub\\p.zip", ""},
        {"md5 too short", base + "p.zip", "0123456789abcdef0123456789abcde"},
        {"md5 not hex", base + "p.zip", "0123456789abcdef0123456789abcdeg"},
        {"refused by the manager", longUrl, ""},
    };
    installed(1, 1);
    start(item(1));
    ASSERT_TRUE(idleAfter(1, 1));
    // The query at the start is the first one; each case then waits for exactly one more.
    int queries = 1;
    for (const Case& c : cases) {
        versions.set(1, 2, c.url, c.md5);
        update->requestUpdate(1);
        ASSERT_TRUE(idleAfter(1, ++queries)) << c.name;
        EXPECT_TRUE(update->finished().empty()) << c.name;
        EXPECT_FALSE(fs::exists(config + "/down/p.zip")) << c.name;
    }
    // No case got as far as the package server, not even those whose address was well formed but
    // whose checksum was not.
    EXPECT_EQ(packageRequests(), 0u);
}

TEST_F(UpdateTest, ARequestMadeDuringAPassIsKept) {
    installed(1, 1);
    installed(2, 1);
    versions.set(1, 1, nginx.url("/never.zip"));
    versions.set(2, 1, nginx.url("/never.zip"));
    start(item(1) + item(2));
    ASSERT_TRUE(idleAfter(1, 1));
    ASSERT_TRUE(idleAfter(2, 1));
    // Item 2's second query hangs while item 1 is asked for again.
    versions.hold(2);
    update->requestUpdate(2);
    // The pass must be stuck inside item 2's query before item 1 is requested; otherwise the
    // request could fall between two passes and prove nothing.
    ASSERT_TRUE(websupport::waitUntil([&] { return versions.arrived(2) == 2; }));
    update->requestUpdate(1);
    // The request is noted at once but not acted on while the pass hangs. Item 1's second query
    // after the release shows that the end of the pass did not wipe it out.
    EXPECT_EQ(itemOf(1).status, CUpdate::StatusRequested);
    versions.release();
    ASSERT_TRUE(idleAfter(2, 2));
    ASSERT_TRUE(idleAfter(1, 2));
}

TEST_F(UpdateTest, TheSongLibrarysFirstAnswerFinishesItOnce) {
    installed(9, 3);
    // The same version as installed, which for types 1 to 3 finishes nothing. Type 9 is finished
    // by its first answer all the same, without a download.
    versions.set(9, 3, nginx.url("/never.zip"));
    start(item(9));
    ASSERT_TRUE(finishedAre({9}));
    ASSERT_TRUE(idleAfter(9, 1));
    // Takes the item out of the list, so that the later check for an empty list speaks of the
    // second answer alone.
    update->processFinished();
    update->requestUpdate(9);
    ASSERT_TRUE(idleAfter(9, 2));
    EXPECT_TRUE(update->finished().empty());
    EXPECT_TRUE(topfakes::take().empty());
}

TEST_F(UpdateTest, AStopEndsAHangingQueryAndLeavesNoItems) {
    installed(1, 1);
    versions.hold(1);
    start(item(1));
    ASSERT_TRUE(websupport::waitUntil([&] { return versions.arrived(1) == 1; }));
    const auto began = std::chrono::steady_clock::now();
    // The service is still holding the query, so the stop has to break it off itself; nothing
    // releases it before TearDown().
    update->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
    CUpdate::UpdateItem out;
    EXPECT_FALSE(update->item(1, out));
    // Neither call has a result to check: after a stop, with no items left, they simply have to
    // return.
    update->requestUpdate(1);
    update->processFinished();
}

TEST_F(UpdateTest, TheFirstItemOfATypeCountsAndAMissingSettingFileGivesNone) {
    installed(1, 1);
    versions.set(1, 1, nginx.url("/never.zip"));
    // The second entry repeats type 1 with the address of type 2, so a query of type 2 would show
    // that it had been used.
    start(item(1) + "<Item type=\"1\" url=\"" + versions.url(2) + "\"/>");
    ASSERT_TRUE(idleAfter(1, 1));
    EXPECT_EQ(versions.arrived(2), 0);
    // Stopped before it is replaced: the assignment below builds the new update first and destroys
    // the old one afterwards, so the two would otherwise run side by side.
    update->stop();

    fs::remove(config + "/update.xml");
    update = std::make_unique<CUpdate>(nullptr, &gui, &shop, setup());
    ASSERT_TRUE(websupport::waitUntil(
        [&] { return log.count("error-game  : Load setting xml is error:" + config + "/update.xml") == 1; }));
    CUpdate::UpdateItem out;
    EXPECT_FALSE(update->item(1, out));
}

TEST_F(UpdateTest, WithoutADownloadManagerNoItemIsLoaded) {
    installed(1, 1);
    // A local that dies before the fixture's update, which points to it; hence the stop at the end
    // of the test.
    CDownloadMgrBinding missing("NoSuchLibrary");
    websupport::writeFile(config + "/update.xml", "<u>" + item(1) + "</u>");
    CUpdate::Setup s = setup();
    s.binding = &missing;
    update = std::make_unique<CUpdate>(nullptr, &gui, &shop, s);
    ASSERT_TRUE(websupport::waitUntil([&] { return log.count("error-game  : create downMgr failed") == 1; }));
    update->stop();
    EXPECT_EQ(versions.arrived(1), 0);
}

// ---- the setting and version files -------------------------------------------------

TEST(UpdateSetting, ItemsRunFromTheFirstItemThroughItsFollowingElements) {
    std::vector<CUpdate::UpdateItem> items;
    ASSERT_TRUE(
        CUpdate::parseSetting("<any><Other type=\"4\"/><Item type=\"1\" url=\"http://h/q?v=%d\" "
                              "localpath=\"dl\" unzippath=\"..\\Program\" filename=\"rightEx.xml\"/>"
                              "text<Extra type=\" 10x\" url=\"u\"/><!-- c --><Item/></any>",
                              items));
    // "Other" stands before the first Item and is skipped, "Extra" comes after it and counts
    // whatever its name; text and comments are passed over. " 10x" is read as 10, and the bare
    // Item gives type 0 and empty texts.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].type, 1);
    EXPECT_EQ(items[0].queryUrl, "http://h/q?v=%d");
    EXPECT_EQ(items[0].localPath, "dl");
    EXPECT_EQ(items[0].unzipPath, "..\\Program");
    EXPECT_EQ(items[0].fileName, "rightEx.xml");
    EXPECT_EQ(items[0].status, CUpdate::StatusRequested);
    EXPECT_EQ(items[1].type, 10);
    EXPECT_EQ(items[1].queryUrl, "u");
    EXPECT_EQ(items[1].localPath, "");
    EXPECT_EQ(items[2].type, 0);

    // A setting without items, even an empty text, is read successfully and gives an empty list;
    // only text that is not well formed is an error.
    for (const char* none : {"<any/>", "<any><Other/></any>", ""}) {
        items.clear();
        EXPECT_TRUE(CUpdate::parseSetting(none, items)) << none;
        EXPECT_TRUE(items.empty()) << none;
    }
    EXPECT_FALSE(CUpdate::parseSetting("<any><Item type=\"1\"></any>", items));
}

TEST(UpdateSetting, TheVersionIsThePropertyOfTheRootsVersionChild) {
    struct Case {
        const char* text;
        bool parsed;
        int version;
    };
    // Reading skips leading blanks and ends at the first non-digit, and a number too large for an
    // int becomes 2147483647. A missing element or attribute gives 0 and still counts as parsed;
    // only broken XML does not.
    const Case cases[] = {
        {"<r><version property=\"12\"/></r>", true, 12},
        {"<rightEx><rightdetail/><version property=\" -3\"/></rightEx>", true, -3},
        {"<r><version property=\"7abc\"/></r>", true, 7},
        {"<r><version property=\"99999999999\"/></r>", true, 2147483647},
        {"<r><version value=\"5\"/></r>", true, 0},
        {"<r><other property=\"5\"/></r>", true, 0},
        {"<r/>", true, 0},
        {"<r><version property=\"5\"></r>", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, a value no case expects, so the zeros show that the result is written even
        // when the parsing fails.
        int version = -1;
        EXPECT_EQ(CUpdate::parseVersion(c.text, version), c.parsed) << c.text;
        EXPECT_EQ(version, c.version) << c.text;
    }
}

// ---- the swap ------------------------------------------------------------------------

namespace {

// The rename every swap goes through here: call number g_failAt fails.
std::atomic<int> g_renames{0};
// Calls are counted from 1, so 0 lets them all through.
std::atomic<int> g_failAt{0};
// Handed to swapIn() as a plain function pointer, which cannot carry state; the counters are
// therefore globals and must be reset before each swap.
int failingRename(const char* from, const char* to) {
    // Only the one call with this number fails. The renames that put the backups back come later
    // and work, so it is the undoing that is tested, not a disk that stays broken.
    if (++g_renames == g_failAt) {
        errno = EIO;
        return -1;
    }
    return std::rename(from, to);
}

}  // namespace

TEST(UpdateSwap, AMoveFailingAtAnyStepLeavesTheTreeAsItWas) {
    // One file added and two installed ones replaced (one of them
    // read-only): two backups and three moves in.
    const std::vector<std::string> names = {"c.txt", "a.txt", "b.txt"};
    constexpr int kMoves = 5;
    // Round 0 is the undisturbed swap; rounds 1 to 5 break one move each, from the first backup to
    // the last move in.
    for (int failAt = 0; failAt <= kMoves; ++failAt) {
        websupport::TempFolder dir;
        websupport::writeFile(dir.file("a.txt"), "old a");
        websupport::writeFile(dir.file("b.txt"), "old b");
        ::chmod(dir.file("b.txt").c_str(), 0444);
        // Taken before the new files are written, so after a failed swap these must be gone as
        // well, not just the old ones restored.
        const auto before = testzip::snapshot(dir.path());
        std::vector<std::string> files;
        for (const std::string& n : names) {
            // swapIn() gets the final names and expects each new file beside its target under the
            // suffix kUnzipTempSuffix.
            websupport::writeFile(dir.file(n) + kUnzipTempSuffix, "new " + n);
            files.push_back(dir.file(n));
        }
        g_renames = 0;
        g_failAt = failAt;
        const bool swapped = updatefiles::swapIn(files, &failingRename);
        EXPECT_EQ(swapped, failAt == 0) << "failing move " << failAt;
        if (failAt == 0) {
            // Checked for the undisturbed run only, since a failed one stops early and adds the
            // moves that undo it.
            EXPECT_EQ(g_renames, kMoves);
            EXPECT_EQ(testzip::snapshot(dir.path()),
                      (std::map<std::string, std::string>{
                          {"a.txt", "new a.txt"}, {"b.txt", "new b.txt"}, {"c.txt", "new c.txt"}}));
        } else {
            EXPECT_EQ(testzip::snapshot(dir.path()), before) << "failing move " << failAt;
        }
    }
}
