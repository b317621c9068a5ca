// logmirror: prints the last lines a program logged into its shared log
// mirror, oldest first, and optionally follows new ones.
//
//   logmirror [-l] [-f MS] NAME
//
// NAME is the program's name without extension (the block "Global<NAME>.mem").
// -l   prefixes each line with its level and a tab, and ends it with a line end.
// -f   then waits for new lines, at most MS milliseconds each time, and prints
//      them as they come; it ends when a wait runs out.
#include "base/log/LogMirror.h"
#include "platform/SharedMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void usage() { fprintf(stderr, "usage: logmirror [-l] [-f MS] NAME\n"); }

void printSlot(const LogMirrorSlot& slot, bool withLevel) {
    // Copy first: the writer may be filling the slot meanwhile.
    LogMirrorSlot copy;
    memcpy(&copy, &slot, sizeof copy);
    size_t len = strnlen(copy.text, sizeof copy.text);
    if (copy.level == 0 && len == 0)
        return;
    if (withLevel) {
        printf("%u\t", copy.level);
        fwrite(copy.text, 1, len, stdout);
        if (len == 0 || copy.text[len - 1] != '\n')
            putchar('\n');
    } else {
        fwrite(copy.text, 1, len, stdout);
    }
}

// Prints the slots from `from` up to, not including, `to`; the whole ring
// starting at `from` when `all` is set.
void printRange(const LogMirrorBlock* b, uint32_t from, uint32_t to, bool all, bool withLevel) {
    for (uint32_t k = from, n = 0; all ? n < kLogMirrorSlots : k != to; k = (k + 1) % kLogMirrorSlots, ++n)
        printSlot(b->slots[k], withLevel);
    fflush(stdout);
}

uint32_t nextSlot(const LogMirrorBlock* b) {
    return __atomic_load_n(&b->next, __ATOMIC_ACQUIRE) % kLogMirrorSlots;
}

}  // namespace

int main(int argc, char** argv) {
    bool withLevel = false;
    long follow = -1;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (strcmp(argv[i], "-l") == 0) {
            withLevel = true;
        } else if (strcmp(argv[i], "-f") == 0 && i + 1 < argc) {
            char* end = nullptr;
            follow = strtol(argv[++i], &end, 10);
            if (*end || follow < 0 || follow > 24L * 3600 * 1000) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }
    if (i + 1 != argc || !argv[i][0]) {
        usage();
        return 2;
    }
    const std::string name = argv[i];

    plat::SharedMemory block;
    if (!block.open(logMirrorBlockName(name), kLogMirrorSize, false)) {
        fprintf(stderr, "logmirror: no log mirror \"%s\"\n", logMirrorBlockName(name).c_str());
        return 1;
    }
    plat::NamedEvent event;
    if (follow >= 0 && !event.open(logMirrorEventName(name), false)) {
        fprintf(stderr, "logmirror: no log mirror event \"%s\"\n", logMirrorEventName(name).c_str());
        return 1;
    }
    const auto* b = static_cast<const LogMirrorBlock*>(block.data());
    if (follow >= 0)
        event.wait(0);  // a signal left from lines already in the block
    uint32_t last = nextSlot(b);
    printRange(b, last, last, true, withLevel);
    if (follow < 0)
        return 0;
    while (event.wait(static_cast<uint32_t>(follow))) {
        uint32_t now = nextSlot(b);
        printRange(b, last, now, false, withLevel);
        last = now;
    }
    return 0;
}
