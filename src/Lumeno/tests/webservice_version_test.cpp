// The resource version query against a loopback version service, and the
// version-update library's notice reaching the login state as its event.
#include "net/VersionQuery.h"

#include "topstate/GameFixture.h"
#include "webservice/Support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class VersionQuery : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    loophttp::RawServer server;
    CVersionQuery query;
};

TEST_F(VersionQuery, AnswersByTheReply) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        int result;
        int newVersion;
        const char* url;
        const char* md5;
    };
    // The caller holds version 7. The result is 0 when the version after the call differs from
    // that, lower ones included, and -1 when it is equal or the reply cannot be used. The values
    // come from the root's first child element whatever its name, so "package" with 9 wins over
    // the later "item" with 1.
    const Case cases[] = {
        {"same version", 200, R"(<root><item version="7" url="http://h/p.zip" md5="m1"/></root>)", -1, 7,
         "http://h/p.zip", "m1"},
        {"lower version", 200, R"(<root><item version="5" url="http://h/p.zip" md5="m1"/></root>)", 0, 5,
         "http://h/p.zip", "m1"},
        {"higher, other child name", 200,
         R"(<?xml version="1.0"?><root><package version="9" url="u9" md5="m9"/><item version="1"/></root>)", 0, 9,
         "u9", "m9"},
        {"error page, not XML", 404, "Not Found: the page is gone", -1, -100, "", ""},
        {"no root", 200, R"(<top><item version="9" url="u"/></top>)", -1, -100, "", ""},
        {"root without child", 200, "<root>text</root>", -1, -100, "", ""},
        // A missing version keeps the caller's, which differs here; a
        // missing url keeps the caller's (empty: the updater loads nothing).
        {"no version", 200, R"(<root><item url="u" md5="m"/></root>)", 0, -100, "u", "m"},
        {"no url", 200, R"(<root><item version="9" md5="m"/></root>)", 0, 9, "", "m"},
        {"empty body", 200, "", -1, -100, "", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "/ver" + std::to_string(n++);
        server.reply(path, c.status, c.body);
        std::string url, md5;
        // No reply here contains -100, so finding it afterwards proves that the call left the
        // value alone. In the "no version" case it is also what makes the result 0, since -100
        // differs from 7.
        int newVersion = -100;
        EXPECT_EQ(query.check(url, md5, server.url(path + "?v=%d"), 7, newVersion), c.result) << c.name;
        EXPECT_EQ(newVersion, c.newVersion) << c.name;
        EXPECT_EQ(url, c.url) << c.name;
        EXPECT_EQ(md5, c.md5) << c.name;
    }
}

TEST_F(VersionQuery, AsksWithTheVersionInPlaceOfTheFirstNumberOnly) {
    server.reply("*", 200, R"(<root><item version="8" url="u" md5="m"/></root>)");
    // Only the first "%d" becomes the version. A second one, and "%s", "%%" and "%n", go out
    // unchanged, so the address must not be handed to a printf-style function as its format.
    const std::pair<std::string, std::string> cases[] = {
        {"/res/%d/list.xml", "/res/7/list.xml"},
        {"/res?v=%d&name=%s&p=%%&n=%n", "/res?v=7&name=%s&p=%%&n=%n"},
        {"/res?v=%d&again=%d", "/res?v=7&again=%d"},
        {"/res?fixed=1", "/res?fixed=1"},
    };
    for (const auto& [format, target] : cases) {
        // Emptied for each case so that the size check proves one request per query.
        server.log().clear();
        std::string url, md5;
        int newVersion = 0;
        EXPECT_EQ(query.check(url, md5, server.url(format), 7, newVersion), 0) << format;
        ASSERT_EQ(server.log().size(), 1u) << format;
        EXPECT_EQ(server.log().all()[0].target, target) << format;
        EXPECT_EQ(server.log().all()[0].header("User-Agent"), "ZIDUDA(0.9/;p)") << format;
    }
    // The kept reply ends with a line end that the server did not send, so code comparing it must
    // allow for the extra two characters.
    EXPECT_EQ(query.lastReply(), std::string(R"(<root><item version="8" url="u" md5="m"/></root>)") + "\r\n");
}

TEST(VersionReply, LeavesWhatTheReplyLacksAsTheCallerSetIt) {
    int version = 3;
    std::string url = "old", md5 = "old";
    // The three variables are both input and output: only attributes present in the reply
    // overwrite them, which is why version and url stay as they were.
    EXPECT_TRUE(CVersionQuery::parseReply(R"(<root><x md5="new"/></root>)", version, url, md5));
    EXPECT_EQ(version, 3);
    EXPECT_EQ(url, "old");
    EXPECT_EQ(md5, "new");
    // The number is read past leading blanks up to the first character that is not a digit, so "
    // 12abc" gives 12. An attribute that is present but empty does overwrite: url changes from
    // "old" to "".
    EXPECT_TRUE(CVersionQuery::parseReply(R"(<root><x version=" 12abc" url=""/></root>)", version, url, md5));
    EXPECT_EQ(version, 12);
    EXPECT_EQ(url, "");
    EXPECT_TRUE(CVersionQuery::parseReply(R"(<root><x version="99999999999"/></root>)", version, url, md5));
    // A number too large for an int is held at the largest int instead of wrapping round.
    EXPECT_EQ(version, 2147483647);
    // The elements are never closed, so this is not well-formed XML and the whole reply is
    // rejected.
    EXPECT_FALSE(CVersionQuery::parseReply("<root><x version='1'>", version, url, md5));
}

class VersionListener : public topfakes::GameFixture {};

TEST_F(VersionListener, LibraryNoticeRaisesTheVersionResult) {
    const std::string ini = folder() + "Verpatch.ini";
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the game starts. Result is the number expected in the trace, and Frames is the frame on
    // which it should arrive.
    std::ofstream(ini) << "[Verpatch]\nResult=3\nFrames=2\n";
    // Set before start() so that the library finds the settings however early it looks for them.
    setenv("VERPATCH_INI", ini.c_str(), 1);
    start();
    ASSERT_NE(box()->versionUpdate, nullptr);
    (*game)->eventGuiLoginOnCheckVersion();
    (*game)->eventMainUpdate(20);
    // Taking the trace after each frame keeps the frames apart: no notice on the first, one on the
    // second and no repeat on the third.
    const topfakes::Trace first = topfakes::take();
    EXPECT_EQ(std::count(first.begin(), first.end(), "login.setVersionState 3"), 0);
    // The library answers on the second frame after the start, through
    // the listener.
    (*game)->eventMainUpdate(20);
    const topfakes::Trace second = topfakes::take();
    EXPECT_EQ(std::count(second.begin(), second.end(), "login.setVersionState 3"), 1);
    (*game)->eventMainUpdate(20);
    const topfakes::Trace third = topfakes::take();
    EXPECT_EQ(std::count(third.begin(), third.end(), "login.setVersionState 3"), 0);
    // The environment belongs to the whole process, so the variable is removed to keep it from
    // reaching later tests.
    unsetenv("VERPATCH_INI");
}

}  // namespace
