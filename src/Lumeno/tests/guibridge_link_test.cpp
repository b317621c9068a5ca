// Web links go to the desktop's opener as one argument; nothing else does.
#include "common/LinkOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LinkOpener, OnlyWebLinksReachTheOpenerAsOneArgument) {
    std::vector<std::vector<std::string>> started;
    LinkSpawner saved = linkSpawner();
    linkSpawner() = [&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return 42;
    };
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.org/a?b=c&d=e", true},
        {"HTTPS://example.org", true},
        {"https://", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-h", false},
        {"", false},
        {"http://a b", false},
        {"http://a\nb", false},
        {"http://a;$(reboot)", true},  // one argument: no shell ever reads it
    };
    for (const Case& c : cases) {
        started.clear();
        EXPECT_EQ(openLink(c.link), c.opens) << c.link;
        if (c.opens)
            EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", c.link}})) << c.link;
        else
            EXPECT_TRUE(started.empty()) << c.link;
    }
    linkSpawner() = [](const std::vector<std::string>&) { return -1; };
    EXPECT_FALSE(openLink("http://example.org"));  // the opener did not start
    linkSpawner() = saved;
}

}  // namespace
