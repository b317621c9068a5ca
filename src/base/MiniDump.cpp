#include "base/MiniDump.h"

#include "platform/Path.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

CMiniDump::IListener* CMiniDump::mpListener = nullptr;
bool CMiniDump::mbFulldump = false;
uint32_t CMiniDump::msId = 0;

CMiniDump::IListener::~IListener() {}

CMiniDump& CMiniDump::operator=(const CMiniDump&) { return *this; }

// Everything below that runs in the signal handler sticks to async-signal-safe
// calls (open, read, write, backtrace_symbols_fd once backtrace is loaded) and
// fixed buffers; only the listener call builds a std::string.
namespace {

const int kGuarded[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

using SigactionFn = int (*)(int, const struct sigaction*, struct sigaction*);
using SignalFn = sighandler_t (*)(int, sighandler_t);

SigactionFn g_realSigaction = nullptr;
SignalFn g_realSignal = nullptr;
volatile bool g_handlerLocked = false;

char g_programPath[PATH_MAX];
char g_base[PATH_MAX];  // dump names start with this
long g_gmtOffset = 0;   // seconds east of UTC, as last seen outside the handler
int g_dumping = 0;      // thread id of the thread writing a crash dump

void resolveLibc() {
    if (!g_realSigaction)
        g_realSigaction = reinterpret_cast<SigactionFn>(dlsym(RTLD_NEXT, "sigaction"));
    if (!g_realSignal)
        g_realSignal = reinterpret_cast<SignalFn>(dlsym(RTLD_NEXT, "signal"));
}

[[maybe_unused]] bool isGuarded(int sig) {
    for (int s : kGuarded)
        if (s == sig)
            return true;
    return false;
}

void refreshGmtOffset() {
    time_t now = time(nullptr);
    struct tm lt {};
    if (localtime_r(&now, &lt))
        g_gmtOffset = lt.tm_gmtoff;
}

// Program path lower-cased in its file name (folders stay as they are: the
// file system tells cases apart), without its last ".exe".
void setBase(const char* path) {
    size_t n = strnlen(path, sizeof g_programPath - 1);
    memcpy(g_programPath, path, n);
    g_programPath[n] = 0;
    memcpy(g_base, path, n + 1);
    char* name = strrchr(g_base, '/');
    for (char* p = name ? name + 1 : g_base; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
    char* last = nullptr;
    for (char* p = strstr(g_base, ".exe"); p; p = strstr(p + 1, ".exe"))
        last = p;
    if (last)
        memmove(last, last + 4, strlen(last + 4) + 1);
}

void ensureBase() {
    if (!g_base[0])
        setBase(plat::exePath().c_str());
}

// A small text builder over a fixed buffer.
struct Text {
    char* buf;
    size_t cap;
    size_t len = 0;
    Text(char* b, size_t c) : buf(b), cap(c) { buf[0] = 0; }
    Text& str(const char* s) {
        while (*s && len + 1 < cap)
            buf[len++] = *s++;
        buf[len] = 0;
        return *this;
    }
    Text& num(unsigned long long v, int width = 0, unsigned base = 10) {
        char tmp[32];
        int n = 0;
        do {
            tmp[n++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v && n < 32);
        while (n < width && n < 32)
            tmp[n++] = '0';
        while (n && len + 1 < cap)
            buf[len++] = tmp[--n];
        buf[len] = 0;
        return *this;
    }
    Text& snum(long long v) {
        if (v < 0) {
            str("-");
            return num(static_cast<unsigned long long>(-(v + 1)) + 1);
        }
        return num(static_cast<unsigned long long>(v));
    }
    Text& hex(uintptr_t v) { return str("0x").num(v, 0, 16); }
};

struct Civil {
    long long year;
    unsigned month, day, hour, minute, second;
};

Civil localNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    long long t = static_cast<long long>(ts.tv_sec) + g_gmtOffset;
    long long days = t / 86400, rest = t % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // days since 1970-01-01 to a civil date
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(days - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = doy - (153 * mp + 2) / 5 + 1;
    c.month = mp < 10 ? mp + 3 : mp - 9;
    c.year = static_cast<long long>(yoe) + era * 400 + (c.month <= 2);
    c.hour = static_cast<unsigned>(rest / 3600);
    c.minute = static_cast<unsigned>(rest / 60 % 60);
    c.second = static_cast<unsigned>(rest % 60);
    return c;
}

void buildName(char* out, size_t cap) {
    ensureBase();
    uint32_t id = __atomic_fetch_add(&CMiniDump::msId, 1u, __ATOMIC_RELAXED);
    Civil c = localNow();
    Text t(out, cap);
    t.str(g_base).str("_").num(static_cast<unsigned long long>(c.year), 4).num(c.month, 2).num(c.day, 2);
    t.str("_").num(c.hour, 2).num(c.minute, 2).num(c.second, 2);
    t.str("_").num(static_cast<unsigned long long>(getpid())).str("_").num(id).str(".dmp");
}

void writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

void writeText(int fd, const char* s) { writeAll(fd, s, strlen(s)); }

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

void writeHeader(int fd, int sig, const siginfo_t* info, const void* context) {
    char buf[1024];
    Text t(buf, sizeof buf);
    t.str("Crash dump of ").str(g_programPath).str("\n");
    Civil c = localNow();
    t.str("time: ").num(static_cast<unsigned long long>(c.year), 4).str("-").num(c.month, 2).str("-");
    t.num(c.day, 2).str(" ").num(c.hour, 2).str(":").num(c.minute, 2).str(":").num(c.second, 2).str("\n");
    t.str("process: ").num(static_cast<unsigned long long>(getpid()));
    t.str(", thread: ").num(static_cast<unsigned long long>(syscall(SYS_gettid))).str("\n");
    if (sig == 0) {
        t.str("reason: on request\n");
    } else {
        t.str("reason: signal ").snum(sig).str(" (").str(signalName(sig)).str(")");
        if (info) {
            t.str(", code ").snum(info->si_code);
            t.str(", address ").hex(reinterpret_cast<uintptr_t>(info->si_addr));
        }
        t.str("\n");
    }
    if (context) {
        const auto* uc = static_cast<const ucontext_t*>(context);
        (void)uc;
#if defined(__x86_64__)
        t.str("registers: rip ").hex(static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]));
        t.str(" rsp ").hex(static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]));
        t.str(" rbp ").hex(static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RBP])).str("\n");
#elif defined(__aarch64__)
        t.str("registers: pc ").hex(static_cast<uintptr_t>(uc->uc_mcontext.pc));
        t.str(" sp ").hex(static_cast<uintptr_t>(uc->uc_mcontext.sp)).str("\n");
#endif
    }
    t.str("backtrace:\n");
    writeText(fd, buf);
    void* frames[64];
    int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, fd);
}

// Calls `line` for each line of /proc/self/maps (cut at the buffer's size).
template <class F>
void forEachMapLine(F line) {
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buf[8192];
    size_t have = 0;
    for (;;) {
        ssize_t n = read(fd, buf + have, sizeof buf - 1 - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            have += static_cast<size_t>(n);
        size_t start = 0;
        for (size_t i = 0; i < have; ++i)
            if (buf[i] == '\n') {
                buf[i] = 0;
                line(buf + start);
                start = i + 1;
            }
        if (start == 0 && have == sizeof buf - 1) {  // overlong line: give what fits
            buf[have] = 0;
            line(buf);
            start = have;
        }
        memmove(buf, buf + start, have - start);
        have -= start;
        if (n <= 0)
            break;
    }
    if (have) {
        buf[have] = 0;
        line(buf);
    }
    close(fd);
}

void writeMaps(int fd) {
    writeText(fd, "memory map:\n");
    forEachMapLine([fd](const char* l) {
        writeText(fd, l);
        writeText(fd, "\n");
    });
}

uintptr_t parseHex(const char*& p) {
    uintptr_t v = 0;
    for (;; ++p) {
        char c = *p;
        if (c >= '0' && c <= '9')
            v = v * 16 + static_cast<uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = v * 16 + static_cast<uintptr_t>(c - 'a' + 10);
        else
            return v;
    }
}

// The full dump's memory section: every private readable and writable region
// (stacks, heap, data), each as a line "region <start>-<end> <perms> <name>"
// followed by its raw bytes. Regions above 64 MiB (reserved address space,
// such as a sanitizer's shadow) are listed but left out, and the whole section
// stops after 512 MiB. Pages that can't be read are written as zeros.
void writeMemory(int fd) {
    constexpr uintptr_t kRegionMax = 64u << 20;
    constexpr uintptr_t kTotalMax = 512u << 20;
    uintptr_t total = 0;
    writeText(fd, "memory:\n");
    forEachMapLine([&](const char* l) {
        const char* p = l;
        uintptr_t start = parseHex(p);
        if (*p++ != '-')
            return;
        uintptr_t end = parseHex(p);
        if (*p++ != ' ' || strlen(p) < 4)
            return;
        const char* perms = p;
        if (perms[0] != 'r' || perms[1] != 'w' || perms[3] != 'p')
            return;
        const char* name = strchr(l, '/');
        if (!name)
            name = strchr(l, '[');
        if (name && strncmp(name, "[v", 2) == 0)  // [vvar], [vsyscall]
            return;
        char head[512];
        Text t(head, sizeof head);
        t.str("region ").hex(start).str("-").hex(end).str(" ");
        t.str(perms[0] == 'r' ? "r" : "-").str(perms[1] == 'w' ? "w" : "-").str(" ").str(name ? name : "");
        uintptr_t size = end - start;
        bool skipped = size > kRegionMax || total + size > kTotalMax;
        t.str(skipped ? " (left out)\n" : "\n");
        writeText(fd, head);
        if (skipped)
            return;
        total += size;
        static const char zeros[4096] = {};
        for (uintptr_t a = start; a < end; a += 4096) {
            size_t chunk = static_cast<size_t>(end - a < 4096 ? end - a : 4096);
            ssize_t n;
            // The raw system call: the bytes are read by the kernel, which
            // reports pages it can't read instead of faulting, and no
            // sanitizer looks at them on the way.
            do
                n = syscall(SYS_write, fd, reinterpret_cast<const void*>(a), chunk);
            while (n < 0 && errno == EINTR);
            if (n < 0 && errno == EFAULT)
                writeAll(fd, zeros, chunk);
            else if (n < 0)
                return;
        }
    });
}

// Dumps hold the process's memory: readable by their owner only.
int createDumpFile(const char* path) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
        fchmod(fd, 0600);
    return fd;
}

}  // namespace

std::string CMiniDump::_buildMiniDumpFilename() {
    char name[PATH_MAX + 64];
    buildName(name, sizeof name);
    return name;
}

bool CMiniDump::_writeMiniDumpImpl(int sig, const siginfo_t* info, const void* context) {
    char name[PATH_MAX + 64];
    char full[PATH_MAX + 64];
    buildName(name, sizeof name);
    int fd = createDumpFile(name);
    if (fd < 0)
        return false;
    int fullFd = -1;
    if (mbFulldump) {
        Text(full, sizeof full).str(g_base).str("_fulldumpfile.dmp");
        fullFd = createDumpFile(full);
        if (fullFd < 0) {
            close(fd);
            return false;
        }
    }
    writeHeader(fd, sig, info, context);
    writeMaps(fd);
    if (fullFd >= 0) {
        writeHeader(fullFd, sig, info, context);
        writeMaps(fullFd);
        writeMemory(fullFd);
        close(fullFd);
    }
    close(fd);
    if (mpListener)
        mpListener->onCrash(name);
    return true;
}

void CMiniDump::_callbackException(int sig, siginfo_t* info, void* context) {
    const int saved = errno;
    const int self = static_cast<int>(syscall(SYS_gettid));
    int idle = 0;
    if (__atomic_compare_exchange_n(&g_dumping, &idle, self, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
        _writeMiniDumpImpl(sig, info, context);
    } else if (idle != self) {
        // Another thread is writing the dump and will end the process.
        for (int i = 0; i < 3000; ++i) {
            timespec ts{0, 10 * 1000 * 1000};
            nanosleep(&ts, nullptr);
        }
    }
    // Back to the system's handling: the signal comes again as soon as the
    // handler returns and ends the process as it would have without us.
    struct sigaction dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    if (g_realSigaction)
        g_realSigaction(sig, &dfl, nullptr);
    raise(sig);
    errno = saved;
}

void CMiniDump::setup(IListener* listener) {
    mpListener = listener;
    ensureBase();
    refreshGmtOffset();
    resolveLibc();
    // backtrace loads its unwinder on first use, which allocates: do it now.
    void* frames[4];
    backtrace(frames, 4);

    // An alternate stack for this thread, so that a stack overflow still
    // reaches the handler. Threads of their own run the handler on their stack.
    const size_t stackSize =
        64 * 1024 + static_cast<size_t>(sysconf(_SC_SIGSTKSZ) > 0 ? sysconf(_SC_SIGSTKSZ) : 0);
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        void* mem = mmap(nullptr, stackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mem != MAP_FAILED) {
            stack_t ss{};
            ss.ss_sp = mem;
            ss.ss_size = stackSize;
            if (sigaltstack(&ss, nullptr) != 0)
                munmap(mem, stackSize);
        }
    }

    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = &CMiniDump::_callbackException;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int s : kGuarded)
        sigaddset(&sa.sa_mask, s);
    if (g_realSigaction)
        for (int s : kGuarded)
            g_realSigaction(s, &sa, nullptr);
    _disableSetUnhandledExceptionFilter();
}

bool CMiniDump::writeMiniDump() {
    ensureBase();
    refreshGmtOffset();
    return _writeMiniDumpImpl(0, nullptr, nullptr);
}

void CMiniDump::setCreateFulldumpFile(bool on) { mbFulldump = on; }

void CMiniDump::setProgramPath(const std::string& path) {
    setBase(path.c_str());
    refreshGmtOffset();
}

void CMiniDump::_disableSetUnhandledExceptionFilter() { g_handlerLocked = true; }

// Keeping the crash handler: this library puts its own sigaction and signal
// in front of the C library's for the whole process. Once setup has run,
// attempts to change the handling of the crash signals succeed without
// doing anything and report no previous handler; all else goes to the C
// library. Under AddressSanitizer and ThreadSanitizer their own interceptors
// of these functions come first (ThreadSanitizer's runtime calls sigaction
// before it can run instrumented code), so the library leaves them alone there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BASEKIT_NO_SIGNAL_INTERPOSE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BASEKIT_NO_SIGNAL_INTERPOSE 1
#endif
#endif

#ifndef BASEKIT_NO_SIGNAL_INTERPOSE
extern "C" BASEKIT_API int sigaction(int sig, const struct sigaction* __restrict act,
                                     struct sigaction* __restrict old) noexcept {
    resolveLibc();
    if (!g_realSigaction) {
        errno = ENOSYS;
        return -1;
    }
    if (g_handlerLocked && act && isGuarded(sig)) {
        if (old) {
            memset(old, 0, sizeof *old);
            old->sa_handler = SIG_DFL;
        }
        return 0;
    }
    return g_realSigaction(sig, act, old);
}

extern "C" BASEKIT_API sighandler_t signal(int sig, sighandler_t handler) noexcept {
    resolveLibc();
    if (!g_realSignal) {
        errno = ENOSYS;
        return SIG_ERR;
    }
    if (g_handlerLocked && isGuarded(sig))
        return SIG_DFL;
    return g_realSignal(sig, handler);
}
#endif
