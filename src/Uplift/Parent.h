// The process that started the updater: taken when the updater starts, so
// that ending it later never reaches another process (a new parent an orphan
// was handed to, or a process that reuses the id).
#pragma once

#include <cstdint>

namespace uplift {

struct ProcessIdentity {
    int pid = 0;             // 0: none
    uint64_t startTime = 0;  // clock ticks after boot, as the process table gives it
};

// The identity of process `pid`, pid 0 when it does not run (a zombie counts
// as ended).
ProcessIdentity identityOf(int pid);
// The parent of this process now; none when that is the system's first process.
ProcessIdentity parentAtStart();
// Whether `process` still runs and is the same process.
bool stillRunning(const ProcessIdentity& process);

// Ends `process` as the updater must before installing: waits up to `graceMs`
// for it to close itself, then kills it and waits up to `killWaitMs` for it
// to be gone. True when it no longer runs.
bool endProcess(const ProcessIdentity& process, int graceMs, int killWaitMs);

}  // namespace uplift
