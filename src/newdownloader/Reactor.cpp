/*
 * Runs one poll() cycle at a time over a map from descriptor to socket and interest bits. RunOnce
 * copies the map into fds_ and polled_ before it waits, so the OnWrite and OnRead callbacks may
 * add or remove map entries while the results are worked through. wake() ends a wait by raising an
 * eventfd counter that drainWake clears, and waitLimitMs gives the timeout with which idleCheck
 * comes round on time.
 */
#include "newdownloader/Reactor.h"

#include "base/Log.h"
#include "newdownloader/TcpSocket.h"
#include "platform/Sync.h"

#include <cerrno>

#include <sys/eventfd.h>
#include <unistd.h>

namespace HttpDownloader {

Reactor::Reactor(TickClock clock) : clock_(std::move(clock)) { wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

Reactor::~Reactor() {
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

uint32_t Reactor::systemTick() { return plat::tickCount(); }

void Reactor::AddInfo2Map(CTCPSocket* s, Set set) {
    if (!s || s->handle() < 0)
        return;
    auto it = socketMap_.find(s->handle());
    if (it == socketMap_.end()) {
        socketMap_.emplace(s->handle(), Entry{s, set});
        LOG_AT(LOG_INFO, "Reactor::AddInfo2Map :socket = %d is inserted in socket map successfully !",
               s->handle());
    } else {
        it->second.sets |= set;
        LOG_AT(LOG_INFO, "Reactor::AddInfo2Map : socket= %d is exist in socket map yet !", s->handle());
    }
}

void Reactor::DelWriteInfo(CTCPSocket* s) {
    if (!s)
        return;
    auto it = socketMap_.find(s->handle());
    if (it == socketMap_.end())
        return;
    // Reading and writing (3) becomes reading (1) and the entry stays; writing alone (2) becomes 0
    // and the entry goes.
    it->second.sets &= ~static_cast<unsigned>(kWriteSet);
    if (it->second.sets == 0) {
        socketMap_.erase(it);
        LOG_AT(LOG_INFO, "Reactor::DelInfo2Map : delete socket = %d from socket map !", s->handle());
    }
}

void Reactor::DelInfo2Map(CTCPSocket* s) {
    if (!s)
        return;
    // The key is the handle, so the socket must still hold it here. The pointer test spares an
    // entry that another socket has under the same number.
    auto it = socketMap_.find(s->handle());
    if (it == socketMap_.end() || it->second.socket != s)
        return;
    socketMap_.erase(it);
    LOG_AT(LOG_INFO, "Reactor::DelInfo2Map : delete socket = %d from socket map !", s->handle());
}

int Reactor::waitLimitMs() const {
    if (socketMap_.empty())
        return -1;
    if (!checked_)
        return 0;
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFF00 to 0x100 gives 512, leaving
    // 488 ms to wait.
    const uint32_t since = now() - lastIdleCheck_;
    return since >= kIdleCheckMs ? 0 : static_cast<int>(kIdleCheckMs - since);
}

void Reactor::wake() {
    const uint64_t one = 1;
    // A full counter already wakes the worker; nothing else can fail here.
    ssize_t n = write(wakeFd_, &one, sizeof one);
    (void)n;
}

void Reactor::drainWake() {
    // Reading resets the counter to 0, however many wakes were added up; left unread, it would end
    // the next poll at once.
    uint64_t count = 0;
    ssize_t n = read(wakeFd_, &count, sizeof count);
    (void)n;
}

int Reactor::RunOnce(int timeoutMs) {
    fds_.clear();
    polled_.clear();
    fds_.push_back(pollfd{wakeFd_, POLLIN, 0});
    for (const auto& [fd, entry] : socketMap_) {
        short events = 0;
        if (entry.sets & kReadSet)
            events |= POLLIN;
        if (entry.sets & kWriteSet)
            events |= POLLOUT;
        fds_.push_back(pollfd{fd, events, 0});
        polled_.push_back(entry.socket);
    }
    const int ready = poll(fds_.data(), fds_.size(), timeoutMs);
    // An interrupted wait skips the dispatch, as ready is -1, but still reaches the idle check.
    if (ready < 0 && errno != EINTR)
        return -1;
    if (ready > 0) {
        if (fds_[0].revents & POLLIN)
            drainWake();
        for (size_t i = 1; i < fds_.size(); ++i) {
            const short got = fds_[i].revents;
            if (got == 0)
                continue;
            CTCPSocket* s = polled_[i - 1];
            const int fd = fds_[i].fd;
            // A callback may close or re-register sockets: each step checks
            // that the socket still watches what it is handed.
            auto watching = [&](unsigned set) {
                auto it = socketMap_.find(fd);
                return it != socketMap_.end() && it->second.socket == s && (it->second.sets & set);
            };
            // poll reports POLLERR and POLLHUP unasked; passing them on lets the callback fetch
            // the error itself, such as a refused connect.
            if ((got & (POLLOUT | POLLERR | POLLHUP)) && watching(kWriteSet))
                s->OnWrite();
            if ((got & (POLLIN | POLLERR | POLLHUP)) && watching(kReadSet))
                s->OnRead();
        }
    }
    const uint32_t t = now();
    if (!checked_) {
        checked_ = true;
        lastIdleCheck_ = t;
    } else if (t - lastIdleCheck_ >= kIdleCheckMs) {
        // Counting restarts from now, so a cycle 5 seconds late runs one check, not five.
        lastIdleCheck_ = t;
        idleCheck();
    }
    return 0;
}

void Reactor::idleCheck() {
    const uint32_t t = now();
    // OnTimeout can erase map entries, which would break a loop over the map itself.
    idleCopy_.clear();
    for (const auto& [fd, entry] : socketMap_)
        idleCopy_.push_back(entry.socket);
    for (CTCPSocket* s : idleCopy_) {
        // Still watched: an earlier time-out of this pass may have closed it.
        auto it = socketMap_.find(s->handle());
        if (it == socketMap_.end() || it->second.socket != s)
            continue;
        const uint32_t last = s->lastActive();
        // Silence of exactly 600000 ms is still allowed, 600001 is not.
        if (last != 0 && t - last > kIdleTimeoutMs)
            s->OnTimeout();
    }
}

}  // namespace HttpDownloader
