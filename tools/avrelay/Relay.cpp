/*
 * Forwards datagrams between the members of numbered rooms over UDP. RelayCore keeps the rooms,
 * members and flows and touches no socket: it is given the time with each call and answers through
 * its Send callback. RelayServer owns the socket and a thread that passes received datagrams and
 * regular ticks to the core; its transmit() is that callback and can imitate loss and delay. The
 * mutex guards what other threads also use: the core, the stop flag and the loss count. The queue
 * of held datagrams belongs to the thread until stop() has joined it.
 */
#include "Relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace avrelay {

namespace {

// Longest wait between two expiry checks, so a silent member can stay about this much longer than
// kExpireMs.
constexpr int kTickMs = 500;

// From the steady clock, so that setting the system time neither expires members nor holds
// datagrams back.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

RelayCore::RelayCore(Send send) : send_(std::move(send)) {}

// Rebuilds the flat list that audio and video are sent along. It copies endpoints and flow
// pointers, so it must run whenever a member joins, leaves or changes its endpoint.
void RelayCore::Room::retarget() {
    targets.clear();
    for (const auto& kv : members)
        targets.push_back({kv.first, kv.second.flow, kv.second.at});
}

// Finds the member only if the datagram came from the endpoint that the member last said hello
// from. `room` is set only on success.
RelayCore::Member* RelayCore::memberOf(const avwire::Header& h, const Endpoint& from, Room** room) {
    auto r = rooms_.find(h.room);
    if (r == rooms_.end())
        return nullptr;
    auto m = r->second.members.find(h.user);
    if (m == r->second.members.end() || !(m->second.at == from))
        return nullptr;
    *room = &r->second;
    return &m->second;
}

// An endpoint without a flow gets nothing, as there is no counter to stamp from.
void RelayCore::sendTo(const Endpoint& to, uint8_t* datagram, size_t length) {
    auto it = flows_.find(to);
    if (it != flows_.end())
        sendTo(it->second, to, datagram, length);
}

// The sequence number belongs to the receiving endpoint, not to a room or sender, so it rises by
// one with every datagram sent there. The number is written into the caller's buffer.
void RelayCore::sendTo(Flow& flow, const Endpoint& to, uint8_t* datagram, size_t length) {
    if (!length)
        return;
    avwire::stampRelaySeq(datagram, ++flow.relaySeq);
    send_(to, datagram, length);
}

// A null member reports the user as absent, with audio and video off.
void RelayCore::sendStatus(const Endpoint& to, uint32_t room, int32_t user, const Member* member) {
    uint8_t buf[64];
    avwire::Header h;
    h.room = room;
    h.user = user;
    avwire::Status s;
    s.user = user;
    s.present = member != nullptr;
    s.audioOn = member && member->audioOn;
    s.videoOn = member && member->videoOn;
    sendTo(to, buf, avwire::writeStatus(buf, sizeof buf, h, s));
}

void RelayCore::broadcastStatus(uint32_t room, const Room& members, int32_t user, const Member* member) {
    for (const auto& kv : members.members)
        if (kv.first != user)
            sendStatus(kv.second.at, room, user, member);
}

// Joins a room or refreshes a membership. Each accepted hello is answered with a welcome, so a
// client whose answer got lost can simply repeat it.
void RelayCore::hello(const Endpoint& from, Flow& flow, const avwire::Message& msg, int64_t now) {
    const avwire::Header& h = msg.header;
    auto r = rooms_.find(h.room);
    auto it = r != rooms_.end() ? r->second.members.find(h.user) : std::map<int32_t, Member>::iterator();
    // The room is tested first: without one, `it` belongs to no map and must not be compared.
    const bool fresh = r == rooms_.end() || it == r->second.members.end();
    if (fresh) {
        // Tested before anything is created, so a refused user leaves no empty room behind. No
        // answer is sent.
        if (memberCount_ >= kMaxMembers)
            return;
        ++memberCount_;
        r = rooms_.emplace(h.room, Room()).first;
        it = r->second.members.emplace(h.user, Member()).first;
    }
    Room& room = r->second;
    Member& m = it->second;
    // Both flags compare with the old values and must be worked out before the assignments below.
    const bool changed = fresh || m.audioOn != msg.hello.audioOn || m.videoOn != msg.hello.videoOn;
    const bool moved = fresh || !(m.at == from) || m.flow != &flow;
    m.at = from;  // a member that comes back from another port takes its place
    m.flow = &flow;
    m.audioOn = msg.hello.audioOn;
    m.videoOn = msg.hello.videoOn;
    m.lastSeen = now;
    if (moved)
        room.retarget();

    uint8_t buf[64];
    avwire::Header w = h;
    avwire::Welcome welcome;
    welcome.members = static_cast<uint32_t>(room.members.size());
    sendTo(flow, from, buf, avwire::writeWelcome(buf, sizeof buf, w, welcome));
    // A newcomer learns of each member already there. The others hear of this user only when
    // something changed, so repeated hellos cause no extra traffic for them.
    if (fresh)
        for (const auto& kv : room.members)
            if (kv.first != h.user)
                sendStatus(from, h.room, kv.first, &kv.second);
    if (changed)
        broadcastStatus(h.room, room, h.user, &m);
}

void RelayCore::leave(uint32_t roomNumber, int32_t user) {
    auto r = rooms_.find(roomNumber);
    if (r == rooms_.end() || !r->second.members.erase(user))
        return;
    --memberCount_;
    r->second.retarget();
    // Sent after the erase, with a null member, so the remaining members see the user as absent.
    // The room is removed last because the broadcast still reads it.
    broadcastStatus(roomNumber, r->second, user, nullptr);
    if (r->second.members.empty())
        rooms_.erase(r);
}

void RelayCore::onDatagram(const Endpoint& from, const uint8_t* data, size_t length, int64_t now) {
    avwire::Message msg;
    // Unreadable datagrams are dropped before they can take up a flow.
    if (!avwire::read(data, length, &msg))
        return;
    auto flow = flows_.find(from);
    if (flow == flows_.end()) {
        if (flows_.size() >= kMaxFlows)
            return;
        flow = flows_.emplace(from, Flow()).first;
    }
    // Noted for every kind of message, before membership is checked; the probe answer reports the
    // loss worked out from it.
    flow->second.up.note(msg.header.seq);
    flow->second.lastSeen = now;

    const avwire::Header& h = msg.header;
    // A member's own datagrams only: nobody speaks for another endpoint's user.
    Room* room = nullptr;
    // Also sets `room` when it finds the member, so `room` may be used only after a result that is
    // not null.
    auto member = [&]() -> Member* { return memberOf(h, from, &room); };
    switch (h.kind) {
        case avwire::Kind::Hello: hello(from, flow->second, msg, now); return;
        case avwire::Kind::Leave:
            if (member())
                leave(h.room, h.user);
            return;
        case avwire::Kind::Audio:
        case avwire::Kind::Video: {
            Member* self = member();
            if (!self)
                return;
            self->lastSeen = now;
            // One copy, stamped for each receiver in turn (the stamp is all
            // that differs between them).
            forward_.assign(data, data + length);
            for (const Target& t : room->targets)
                if (t.user != h.user) {
                    avwire::stampRelaySeq(forward_.data(), ++t.flow->relaySeq);
                    send_(t.at, forward_.data(), length);
                }
            return;
        }
        case avwire::Kind::KeyRequest: {
            // To the member whose pictures are asked for, and nobody else.
            Member* self = member();
            // A request for one's own pictures is dropped, as is one from an endpoint that is not
            // a member.
            if (!self || msg.keyRequest.user == h.user)
                return;
            self->lastSeen = now;
            auto to = room->members.find(msg.keyRequest.user);
            if (to == room->members.end())
                return;
            forward_.assign(data, data + length);
            sendTo(*to->second.flow, to->second.at, forward_.data(), length);
            return;
        }
        // Answered for any endpoint with a flow, member or not; a member's probe also keeps it
        // from expiring.
        case avwire::Kind::Probe: {
            uint8_t buf[64];
            avwire::ProbeEcho echo;
            echo.sentUs = msg.probe.sentUs;
            echo.upLoss = flow->second.up.percent();
            if (Member* self = member())
                self->lastSeen = now;
            sendTo(flow->second, from, buf, avwire::writeProbeEcho(buf, sizeof buf, h, echo));
            return;
        }
        case avwire::Kind::Welcome:
        case avwire::Kind::Status:
        case avwire::Kind::ProbeEcho: return;  // a client never sends these
    }
}

void RelayCore::tick(int64_t now) {
    // Collected first, because leave() erases from the maps that this loop walks through.
    std::vector<std::pair<uint32_t, int32_t>> silent;
    for (const auto& r : rooms_)
        for (const auto& m : r.second.members)
            if (now - m.second.lastSeen >= kExpireMs)
                silent.emplace_back(r.first, m.first);
    for (const auto& s : silent)
        leave(s.first, s.second);
    // Must come after the members are removed, since they point to flows. Whatever renews a member
    // renews its flow with the same time, so a flow due here has no member left.
    for (auto it = flows_.begin(); it != flows_.end();)
        it = now - it->second.lastSeen >= kExpireMs ? flows_.erase(it) : std::next(it);
}

std::vector<int32_t> RelayCore::members(uint32_t room) const {
    std::vector<int32_t> users;
    auto r = rooms_.find(room);
    if (r != rooms_.end())
        for (const auto& m : r->second.members)
            users.push_back(m.first);
    return users;
}

// The core sends only from calls made under the mutex, so transmit() runs with it held and must
// not lock it again.
RelayServer::RelayServer()
    : core_([this](const Endpoint& to, const uint8_t* data, size_t length) { transmit(to, data, length); }) {}

RelayServer::~RelayServer() { stop(); }

bool RelayServer::start(const Options& options, std::string* error) {
    // The message is built before stop(), whose calls could overwrite errno.
    auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        stop();
        return false;
    };
    // Already running: the new options are not taken over.
    if (fd_ >= 0)
        return true;
    options_ = options;
    random_.seed(options.lossSeed);
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd_ < 0 || wakeFd_ < 0)
        return fail("socket");
    // 2 MiB for each direction, to ride out bursts. The system may grant less, and the relay then
    // works with that.
    const int big = 1 << 21;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(options.port);
    if (::inet_pton(AF_INET, options.address.c_str(), &a.sin_addr) != 1) {
        // inet_pton does not set errno for a malformed address.
        errno = EINVAL;
        return fail("address");
    }
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return fail("bind");
    // Reads the port back, since port 0 lets the system choose one.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    stop_ = false;
    thread_ = std::thread(&RelayServer::run, this);
    return true;
}

// May be called repeatedly, and after a start that failed halfway. The thread is joined before the
// descriptors are closed, because it polls and reads them.
void RelayServer::stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> g(m_);
            stop_ = true;
        }
        const uint64_t one = 1;
        // Wakes the poll in run(), which would otherwise notice the flag only when its wait ends.
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (fd_ >= 0)
        ::close(fd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    fd_ = wakeFd_ = -1;
    held_.clear();
}

std::vector<int32_t> RelayServer::members(uint32_t room) {
    std::lock_guard<std::mutex> g(m_);
    return core_.members(room);
}

uint64_t RelayServer::lost() {
    std::lock_guard<std::mutex> g(m_);
    return lost_;
}

// Only audio, video and key requests can be lost; joining, status and probes always pass. The
// length is tested first because the kind is read from the header's fourth byte.
bool RelayServer::lose(const uint8_t* data, size_t length) {
    if (options_.lossPercent <= 0 || length < avwire::kHeaderBytes)
        return false;
    const auto kind = static_cast<avwire::Kind>(data[3]);
    if (kind != avwire::Kind::Audio && kind != avwire::Kind::Video && kind != avwire::Kind::KeyRequest)
        return false;
    // The draw lies from 0 up to but not including 100, so 100 percent loses every such datagram
    // and 25 about a quarter.
    if (std::uniform_real_distribution<double>(0.0, 100.0)(random_) >= options_.lossPercent)
        return false;
    ++lost_;
    return true;
}

void RelayServer::transmit(const Endpoint& to, const uint8_t* data, size_t length) {
    if (lose(data, length))
        return;
    // The bytes are copied because the core reuses its buffers. The delay is the same for all, so
    // the queue stays sorted by due time and run() need only look at its front.
    if (options_.delayMs > 0)
        held_.push_back({nowMs() + options_.delayMs, to, std::vector<uint8_t>(data, data + length)});
    else
        sendNow(to, data, length);
}

void RelayServer::sendNow(const Endpoint& to, const uint8_t* data, size_t length) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Address and port stay in network byte order from reception to here, so nothing is converted.
    a.sin_addr.s_addr = to.ip;
    a.sin_port = to.port;
    ::sendto(fd_, data, length, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

void RelayServer::run() {
    // One byte more than the largest datagram, so that a longer one shows by its length instead of
    // looking like a full-sized one.
    std::vector<uint8_t> buf(avwire::kMaxDatagram + 1);
    int64_t nextTick = nowMs() + kTickMs;
    for (;;) {
        int64_t now = nowMs();
        {
            std::lock_guard<std::mutex> g(m_);
            if (stop_)
                return;
            if (now >= nextTick) {
                core_.tick(now);
                nextTick = now + kTickMs;
            }
        }
        // The held datagrams go out in order as they fall due.
        while (!held_.empty() && held_.front().due <= now) {
            sendNow(held_.front().to, held_.front().data.data(), held_.front().data.size());
            held_.pop_front();
        }
        // Sleeps until the next tick or the first held datagram, whichever is sooner. The wait is
        // kept at 0 or more, because a negative one would make poll wait without limit.
        int64_t next = nextTick;
        if (!held_.empty())
            next = std::min(next, held_.front().due);
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        ::poll(fds, 2, static_cast<int>(std::max<int64_t>(0, next - now)));
        if (fds[1].revents & POLLIN) {
            uint64_t v;
            // Resets the event counter; left set, it would make every later poll return at once.
            [[maybe_unused]] ssize_t n = ::read(wakeFd_, &v, sizeof v);
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        // Empties the socket before polling again. The lock is taken for each datagram, so
        // members() and lost() can get in between.
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n =
                ::recvfrom(fd_, buf.data(), buf.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0)
                break;
            Endpoint e;
            e.ip = from.sin_addr.s_addr;
            e.port = from.sin_port;
            std::lock_guard<std::mutex> g(m_);
            core_.onDatagram(e, buf.data(), static_cast<size_t>(n), nowMs());
        }
    }
}

}  // namespace avrelay
