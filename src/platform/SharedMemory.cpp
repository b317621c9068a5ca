/*
 * Maps named POSIX shared memory into the process and builds an auto-reset event on top of it.
 * NamedEvent keeps its two words in such a block, so processes that open the same name work on the
 * same state. set() stores the state and enters the kernel only if a waiter is counted; wait()
 * takes the state with a compare-and-exchange and sleeps on the futex while it is 0.
 */
#include "platform/SharedMemory.h"

#include "platform/Sync.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace plat {

namespace {

std::string shmName(const std::string& name) { return "/" + name; }

struct EventBlock {
    uint32_t state;    // 1 while set
    uint32_t waiters;  // threads blocked in wait()
};

// The operations must be passed without FUTEX_PRIVATE_FLAG, because the word is shared between
// processes.
long futex(uint32_t* word, int op, uint32_t value, const timespec* timeout) {
    return ::syscall(SYS_futex, word, op, value, timeout, nullptr, 0);
}

int64_t monotonicMs() {
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

SharedMemory::~SharedMemory() { close(); }

bool SharedMemory::open(const std::string& name, size_t size, bool create, bool prefault) {
    close();
    if (name.empty() || name.find('/') != std::string::npos || size == 0)
        return false;
    int fd = ::shm_open(shmName(name).c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    // A larger block is left at its size. Bytes added by ftruncate read as zero, so a new
    // EventBlock starts not set and without waiters.
    if (ok && static_cast<size_t>(st.st_size) < size)
        ok = create && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    const int flags = MAP_SHARED | (prefault ? MAP_POPULATE : 0);
    // The mapping outlives the descriptor, so fd is closed on success and failure alike.
    void* p = ok ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (p == MAP_FAILED)
        return false;
    data_ = p;
    size_ = size;
    return true;
}

void SharedMemory::close() {
    if (data_)
        ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

bool SharedMemory::remove(const std::string& name) { return ::shm_unlink(shmName(name).c_str()) == 0; }

bool NamedEvent::open(const std::string& name, bool create) {
    return block_.open(name, sizeof(EventBlock), create);
}

void NamedEvent::close() { block_.close(); }

void NamedEvent::set() {
    auto* b = static_cast<EventBlock*>(block_.data());
    if (!b)
        return;
    // The state is stored before the waiters are read, while wait() counts itself before the
    // kernel compares the state. Either this side sees the waiter or the waiter sees the 1;
    // swapping the steps could lose a wake-up.
    __atomic_store_n(&b->state, 1u, __ATOMIC_SEQ_CST);
    if (__atomic_load_n(&b->waiters, __ATOMIC_SEQ_CST) != 0)
        futex(&b->state, FUTEX_WAKE, 1, nullptr);
}

bool NamedEvent::wait(uint32_t ms) {
    auto* b = static_cast<EventBlock*>(block_.data());
    if (!b)
        return false;
    const int64_t deadline = monotonicMs() + ms;
    for (;;) {
        uint32_t expected = 1;
        if (__atomic_compare_exchange_n(&b->state, &expected, 0u, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return true;
        timespec rel{};
        const timespec* timeout = nullptr;
        if (ms != kInfinite) {
            int64_t left = deadline - monotonicMs();
            if (left <= 0)
                return false;
            rel.tv_sec = static_cast<time_t>(left / 1000);
            rel.tv_nsec = static_cast<long>(left % 1000) * 1000000;
            timeout = &rel;
        }
        __atomic_add_fetch(&b->waiters, 1u, __ATOMIC_SEQ_CST);
        // Returns at once if the state is no longer 0. The result is not needed, since the loop
        // tests state and deadline again after a wake, timeout or signal.
        futex(&b->state, FUTEX_WAIT, 0, timeout);
        __atomic_sub_fetch(&b->waiters, 1u, __ATOMIC_SEQ_CST);
    }
}

}  // namespace plat
