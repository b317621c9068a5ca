// Ending the process that started the updater, and only that one.
#include "Uplift/Parent.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace uplift;

namespace {

constexpr int kEnded = 10;
constexpr int kNotEnded = 11;

// Forks a parent P that forks the "updater" U. U takes P as its parent at
// once and tells P; P then sleeps (`parentStays`) or ends; U waits until P has
// gone (or not, when it stays), then ends P as the updater would. Returns U's exit
// code and P's wait status; this process is the subreaper of both.
void runUpdater(bool parentStays, int& updaterCode, int& parentStatus) {
    int ready[2], pidPipe[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(pidPipe), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        const pid_t updater = ::fork();
        if (updater == 0) {
            const ProcessIdentity recorded = parentAtStart();
            char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            // Handed to the subreaper when P ends; a zombie P counts as ended.
            for (int i = 0; i < 100 && parentStays == false && ::getppid() == recorded.pid; ++i)
                ::usleep(10000);
            ::_exit(endProcess(recorded, 50, 2000) ? kEnded : kNotEnded);
        }
        (void)!::write(pidPipe[1], &updater, sizeof updater);
        char byte = 0;
        (void)!::read(ready[0], &byte, 1);
        if (parentStays)
            ::pause();
        ::_exit(0);
    }
    pid_t updater = 0;
    ASSERT_EQ(::read(pidPipe[0], &updater, sizeof updater), static_cast<ssize_t>(sizeof updater));
    for (int fd : {ready[0], ready[1], pidPipe[0], pidPipe[1]})
        ::close(fd);
    // U is this process's child once P has gone.
    ASSERT_EQ(::waitpid(parent, &parentStatus, 0), parent);
    int status = 0;
    ASSERT_EQ(::waitpid(updater, &status, 0), updater);
    updaterCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ParentProcess, WithASubreaperOnlyTheRealParentIsEnded) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int code = 0, status = 0;
    // The parent still runs: it is killed after the short wait.
    runUpdater(true, code, status);
    EXPECT_EQ(code, kEnded);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // The parent ended by itself: the updater's new parent, this process, is
    // left alone (the test would not go on otherwise).
    runUpdater(false, code, status);
    EXPECT_EQ(code, kEnded);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(ParentProcess, IdentitiesTellAReusedIdApart) {
    const ProcessIdentity self = identityOf(::getpid());
    EXPECT_EQ(self.pid, ::getpid());
    EXPECT_TRUE(stillRunning(self));
    EXPECT_FALSE(stillRunning({self.pid, self.startTime + 1}));
    EXPECT_FALSE(stillRunning({}));
    EXPECT_TRUE(endProcess({self.pid, self.startTime + 1}, 0, 0));  // not this process: nothing to end
    EXPECT_EQ(identityOf(-5).pid, 0);
}
