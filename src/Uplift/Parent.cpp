#include "Uplift/Parent.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace uplift {

namespace {

constexpr int kFirstProcess = 1;
constexpr int kStartTimeField = 19;  // counted from the state, the field after the name
constexpr int kPollStepMs = 20;

// The state letter and start time of `pid`; false when it has no entry.
bool readStat(int pid, char& state, uint64_t& startTime) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* f = fopen(path, "re");
    if (!f)
        return false;
    char line[1024];
    const bool got = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    if (!got)
        return false;
    // The name may hold blanks and parentheses: the fields follow its last ')'.
    const char* p = strrchr(line, ')');
    if (!p || p[1] != ' ')
        return false;
    p += 2;
    state = *p;
    for (int field = 0; field < kStartTimeField; ++field) {
        p = strchr(p, ' ');
        if (!p)
            return false;
        ++p;
    }
    startTime = strtoull(p, nullptr, 10);
    return true;
}

bool isZombie(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

int openPidFd(int pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Waits up to `ms` for the process behind `pidFd` (or, without one, `process`)
// to end.
bool waitGone(int pidFd, const ProcessIdentity& process, int ms) {
    for (int waited = 0;; waited += kPollStepMs) {
        if (!stillRunning(process))
            return true;
        if (waited >= ms)
            return false;
        if (pidFd >= 0) {
            pollfd p{pidFd, POLLIN, 0};
            ::poll(&p, 1, kPollStepMs);
        } else {
            ::usleep(kPollStepMs * 1000);
        }
    }
}

}  // namespace

ProcessIdentity identityOf(int pid) {
    char state = 0;
    uint64_t start = 0;
    if (pid <= 0 || !readStat(pid, state, start) || isZombie(state))
        return {};
    return {pid, start};
}

ProcessIdentity parentAtStart() {
    const int parent = static_cast<int>(::getppid());
    return parent == kFirstProcess ? ProcessIdentity{} : identityOf(parent);
}

bool stillRunning(const ProcessIdentity& process) {
    if (process.pid <= 0)
        return false;
    const ProcessIdentity now = identityOf(process.pid);
    return now.pid == process.pid && now.startTime == process.startTime;
}

bool endProcess(const ProcessIdentity& process, int graceMs, int killWaitMs) {
    if (!stillRunning(process))
        return true;
    // A process descriptor taken while the identity still matches names that
    // process and no later one with its id.
    const int pidFd = openPidFd(process.pid);
    bool gone = !stillRunning(process) || waitGone(pidFd, process, graceMs);
    if (!gone) {
        if (pidFd >= 0)
            syscall(SYS_pidfd_send_signal, pidFd, SIGKILL, nullptr, 0);
        else if (stillRunning(process))
            ::kill(process.pid, SIGKILL);
        gone = waitGone(pidFd, process, killWaitMs);
    }
    if (pidFd >= 0)
        ::close(pidFd);
    return gone;
}

}  // namespace uplift
