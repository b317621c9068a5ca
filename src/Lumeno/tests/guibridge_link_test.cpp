// Web links go to the desktop's opener as one argument; nothing else does.
#include "common/LinkOpener.h"
#include "common/ProgramLaunch.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LinkOpener, OnlyWebLinksReachTheOpenerAsOneArgument) {
    std::vector<std::vector<std::string>> started;
    // A copy of the current spawner, put back at the end: the replacement refers to the local list
    // started, which is gone once the test returns.
    LinkSpawner saved = linkSpawner();
    linkSpawner() = [&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        // Any positive number passes for a process id here, as no process is started.
        return 42;
    };
    struct Case {
        const char* link;
        bool opens;
    };
    // The scheme is matched without regard to case, a scheme with nothing after it is refused, and
    // so is a link with a space or a line break.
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
        // Comparing the whole list checks three things at once: one start, the program's name, and
        // the link unchanged as a single argument.
        if (c.opens)
            EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", c.link}})) << c.link;
        else
            EXPECT_TRUE(started.empty()) << c.link;
    }
    linkSpawner() = [](const std::vector<std::string>&) { return -1; };
    EXPECT_FALSE(openLink("http://example.org"));  // the opener did not start
    linkSpawner() = saved;
}

// An opener that has ended is reaped, whichever way a link was opened: no
// zombie stays until the program quits (a real process stands in for
// xdg-open).
std::vector<int> g_started;
// Ignores the arguments and runs a program that ends at once. It is a plain function, which cannot
// capture, so the process ids go to g_started.
int startTrue(const std::vector<std::string>&) {
    g_started.push_back(plat::startProcess({"/bin/true"}));
    return g_started.back();
}

TEST(LinkOpener, EndedOpenersAreReaped) {
    LinkSpawner saved = linkSpawner();
    std::vector<int>& pids = g_started;
    pids.clear();
    // Both hooks lead to startTrue, so the ids of all three openings land in the same list.
    linkSpawner() = [](const std::vector<std::string>& argv) { return startTrue(argv); };
    setProgramStarter(&startTrue);
    ASSERT_GT(openWebAddress("http://example.org/register"), 0);
    setProgramStarter(nullptr);
    ASSERT_TRUE(openLink("http://example.org/one"));
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // literal.
    char page[] = "/tmp/linkpageXXXXXX";
    ASSERT_NE(::mkdtemp(page), nullptr);
    const std::string pagePath = std::string(page) + "/page.html";
    ASSERT_TRUE(openPrivateLink("http://example.org/two?pwd=x", pagePath));
    // The two refused calls must start nothing, which the count of 3 below confirms: one opening
    // by each of the three functions.
    EXPECT_FALSE(openPrivateLink("file:///etc/passwd", pagePath));
    EXPECT_FALSE(openPrivateLink("http://example.org", "relative.html"));
    linkSpawner() = saved;
    ASSERT_EQ(pids.size(), 3u);
    for (int pid : pids) {
        ASSERT_GT(pid, 0);
        const std::string proc = "/proc/" + std::to_string(pid);
        struct stat st {};
        // A zombie still has its /proc entry, so the entry vanishes only once the process is
        // reaped. The loop gives that up to 500 times 10 ms, about 5 seconds, and does not wait on
        // the pid itself, since that would do the reaping being tested.
        for (int i = 0; i < 500 && ::stat(proc.c_str(), &st) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_NE(::stat(proc.c_str(), &st), 0) << "opener " << pid << " was not reaped";
    }
    ::unlink(pagePath.c_str());
    ::rmdir(page);
}

}  // namespace
