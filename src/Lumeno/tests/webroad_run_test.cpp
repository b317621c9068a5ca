// The web side of the community as one user meets it (scripts/web.sh on
// this build): the loopback game servers, the web world (nginx for the
// files, the web services over https with the test authority the program is
// given in its configuration file, a server that cuts its answers) and the
// log server, with the real program, updater and log uploader. Each road
// ends on its summary; every step of it must be reached, and what the
// servers received is checked here as well.
#include "base/MD5.h"
#include "common/FrameMedia.h"
#include "startup_support.h"
#include "support/ScriptRun.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace startup_test;

namespace {

// A program run's limit; the sanitizers' build is slower to start and end.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRunLimitS = 240;
#else
constexpr int kRunLimitS = 120;
#endif
// A road runs the program three or four times, one run after the other.
constexpr int kRoadLimitS = 5 * kRunLimitS;

struct Road : testsupport::RoadResult {
    std::string file(const std::string& name) const { return readFile(out + "/" + name); }
};

// Runs scripts/web.sh with the road `name` into `out` (no display here, and
// the program's own settings only) and reads its summary. The road must
// have reached every step.
Road run(const std::string& name, const std::string& out) {
    waitForUpdaterCopies();
    Road road;
    road.out = out;
    testsupport::ScriptRun script(std::string(LUMENO_SOURCE_DIR) + "/scripts/web.sh",
                                  {"WEB_BUILD=" + GetExeFolder() + "..", "WEB_OUT=" + out, "WEB_ROADS=" + name,
                                   "WEB_LIMIT=" + std::to_string(kRunLimitS)},
                                  {"DISPLAY=", "WEB_", "GUIKIT_", "LUMENO_"}, out + ".log");
    EXPECT_TRUE(script.started());
    road.status = script.finish(kRoadLimitS);
    road.printed = script.printed();
    road.summary = testsupport::ScriptRun::summary(out + "/summary");
    EXPECT_EQ(road.status, 0) << road.printed;
    EXPECT_TRUE(road.value("failure").empty()) << road.printed;
    return road;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines of `text` that hold `part`.
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The lines of `text` that start with `head` and end with `tail`.
int linesWith(const std::string& text, const std::string& head, const std::string& tail) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        n += line.rfind(head, 0) == 0 && line.size() >= tail.size() &&
             line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    return n;
}

TEST(WebRoad, TheUserUpdatesTheProgramAndMeetsPicturesShopResourcesAndTheLogUpload) {
    TempDir dir;
    const Road road = run("main", dir.path + "/main");
    ASSERT_EQ(road.status, 0);

    // What the web world was asked: the packages and their manifests once
    // each, the room picture, the shop's catalogues and the pictures of all
    // four (gifts, props, luxuries, stamps).
    const std::string web = road.file("web.out");
    for (const char* target : {"GET /update/2/core.zip ", "GET /update/2/core.xml ", "GET /update/2/media.zip ",
                               "GET /update/2/media.xml ", "GET /res/shop_2.zip ", "GET /rooms/501.png ",
                               "GET /shop/300001.png ", "GET /shop/400001.png "})
        EXPECT_TRUE(contains(web, std::string("files ") + target)) << target << "\n" << web;
    EXPECT_EQ(countOf(web, "files GET /update/2/core.zip "), 1) << web;
    // The shop's first version query answered too late, the second in time;
    // the resource the untrusted server holds was never asked for.
    EXPECT_EQ(countOf(web, "web GET /version/10?v=1 waits 20000 ms"), 1) << web;
    EXPECT_EQ(linesWith(web, "web GET /version/10?v=1 answered ", " after 0 ms"), 1) << web;
    EXPECT_FALSE(contains(web, "untrusted GET")) << web;
    // The password change went out twice, over https, as digests only.
    CMD5 oldDigest, newDigest;
    oldDigest.feed(std::string("secret"));
    newDigest.feed(std::string("secret2"));
    EXPECT_EQ(countOf(web, "web POST /ModifyPwd [UserId=t2&OldPwd=" + oldDigest.hex() +
                               "&NewPwd=" + newDigest.hex() + "]"),
              2)
        << web;
    EXPECT_FALSE(contains(web, "secret2")) << web;
    // The browser opened the payment page with the user's signed login: the
    // sign is the MD5 of the account, the user id and the room id.
    std::string opened = road.file("browser/opened");
    ASSERT_FALSE(opened.empty()) << road.printed;
    opened = opened.substr(0, opened.find('\n'));
    auto parameter = [&](const std::string& name) {
        const size_t at = opened.find(name + "=");
        if (at == std::string::npos)
            return std::string();
        const size_t from = at + name.size() + 1;
        return opened.substr(from, opened.find('&', from) - from);
    };
    EXPECT_EQ(parameter("idx"), "700001") << opened;
    EXPECT_EQ(parameter("target"), "501") << opened;
    CMD5 sign;
    sign.feed(parameter("id") + parameter("idx") + parameter("target"));
    EXPECT_EQ(parameter("sign"), sign.hex()) << opened;
    EXPECT_TRUE(contains(web, "web GET /pay/login.aspx?id=")) << web;
    // The cut pictures were asked for again, by ranges, and never came whole.
    EXPECT_TRUE(contains(web, "raw GET /cut/rooms/503.png (bytes=")) << web;

    // The game servers: the restarted program logged in with version 2, and
    // took the gift and the prop at their prices.
    const std::string servers = road.file("servers.out");
    EXPECT_TRUE(contains(servers, "version 2")) << servers;
    EXPECT_FALSE(contains(servers, "version 1")) << "the first run updates before it logs in\n" << servers;
    EXPECT_TRUE(contains(servers, "shop: gift 100001 x2 to 700002: gold 29800")) << servers;
    EXPECT_TRUE(contains(servers, "shop: prop 200001 x1: gold 29300")) << servers;

    // The log server kept the archive of today's module logs.
    const std::string entries = road.value("log_entries");
    EXPECT_TRUE(contains(entries, "umeno(")) << entries;
    EXPECT_TRUE(contains(entries, "etweave(")) << entries;
    EXPECT_GT(std::atoi(road.value("downloads").c_str()), 10) << road.printed;
}

TEST(WebRoad, ACutDownloadAndAKilledInstallLeaveTheOldProgramWorking) {
    TempDir dir;
    const Road road = run("broken", dir.path + "/broken");
    ASSERT_EQ(road.status, 0);
    const std::string web = road.file("web.out");
    // The cut package was asked for again from where it broke off.
    EXPECT_TRUE(contains(web, "raw GET /cut/update/3/media.zip cut after")) << web;
    EXPECT_TRUE(contains(web, "raw GET /cut/update/3/media.zip (bytes=")) << web;
    // After the killed install the program's next start found the journal
    // and undid it before it went on (its log says so first).
    const std::string before = road.file("broken-before.md5"), after = road.file("broken-again.md5");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(before, after);
    EXPECT_NE(before, road.file("broken-kill.md5")) << "the install was stopped after it had begun";
}

}  // namespace
