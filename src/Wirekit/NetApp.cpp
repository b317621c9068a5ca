#include "NetApp.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include "Cipher.h"
#include "platform/Path.h"
#include "platform/Sync.h"

namespace wk {
namespace {

constexpr size_t kMaxSockets = 64;
constexpr size_t kQueueLimit = 1000;
constexpr int kSweepTimerId = 4;
constexpr int64_t kSweepInterval = 3;
constexpr int64_t kPendingLimit = 60;
constexpr size_t kRecvChunk = 16384;
constexpr int kTurnWaitMs = 20;
constexpr uint32_t kStopGraceMs = 3000;

struct SystemClock : Clock {
    uint32_t tickMs() override { return plat::tickCount(); }
    int64_t seconds() override { return int64_t(std::time(nullptr)); }
};
SystemClock g_systemClock;

// Which callback each tunnel reports through.
struct TunnelSlots {
    void (ResponseBase::*connected)();
    void (ResponseBase::*timeout)();
    void (ResponseBase::*connectError)(int);
    void (ResponseBase::*closed)();
    void (ResponseBase::*tunnelError)(int);
};
const TunnelSlots& slotsOf(int kind) {
    static const TunnelSlots auth{&ResponseBase::OnConnectAuth, &ResponseBase::OnConnectAuthTimeout,
                                  &ResponseBase::OnConnectAuthError, &ResponseBase::OnAuthClose,
                                  &ResponseBase::OnAuthTunnelError};
    static const TunnelSlots lobby{&ResponseBase::OnConnectLobby, &ResponseBase::OnConnectLobbyTimeout,
                                   &ResponseBase::OnConnectLobbyError, &ResponseBase::OnLobbyClose,
                                   &ResponseBase::OnLobbyTunnelError};
    static const TunnelSlots room{&ResponseBase::OnConnectRoom, &ResponseBase::OnConnectRoomTimeout,
                                  &ResponseBase::OnConnectRoomError, &ResponseBase::OnRoomClose,
                                  &ResponseBase::OnRoomTunnelError};
    static const TunnelSlots channel{&ResponseBase::OnConnectChannellist,
                                     &ResponseBase::OnConnectChannellistTimeout,
                                     &ResponseBase::OnConnectChannellistError, &ResponseBase::OnChannellistClose,
                                     &ResponseBase::OnChannellistTunnelError};
    switch (kind) {
        case kAuth: return auth;
        case kLobby: return lobby;
        case kRoom: return room;
        default: return channel;
    }
}

bool inSet(const std::vector<int>& s, int fd) { return std::find(s.begin(), s.end(), fd) != s.end(); }
void dropFrom(std::vector<int>& s, int fd) { s.erase(std::remove(s.begin(), s.end(), fd), s.end()); }

int frameSink(void* ctx, const uint8_t* frame, size_t length) {
    auto* t = static_cast<Tunnel*>(ctx);
    return NetApp::instance().decodeFrame(*t, frame, length);
}

}  // namespace

Tunnel::Tunnel(int k, const char* n, int timer) : kind(k), name(n), timerId(timer) {}

NetApp& NetApp::instance() {
    static NetApp app;
    return app;
}

NetApp::NetApp()
    : lobby_(kLobby, "lobby", 1),
      room_(kRoom, "room", 2),
      auth_(kAuth, "auth", 0),
      channel_(kChannel, "channel", 3) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// At unload a client that was never stopped is stopped here, so that its
// thread does not outlive the objects it uses.
NetApp::~NetApp() {
    running_ = false;
    wake();
    if (thread_.joinable())
        thread_.join();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

Tunnel& NetApp::tunnel(int kind) {
    switch (kind) {
        case kAuth: return auth_;
        case kLobby: return lobby_;
        case kRoom: return room_;
        default: return channel_;
    }
}

uint32_t NetApp::tickMs() {
    Clock* c = clock.load();
    return (c ? c : &g_systemClock)->tickMs();
}
int64_t NetApp::seconds() {
    Clock* c = clock.load();
    return (c ? c : &g_systemClock)->seconds();
}

// ---- thread ---------------------------------------------------------------

int NetApp::start() {
    std::lock_guard<std::mutex> g(startLock_);
    if (wakeFd_ < 0)
        return -1;
    if (started_) {
        if (!restartAllowed.load() || thread_.joinable())
            return -1;
    }
    started_ = true;
    restartAllowed = false;
    running_ = true;
    try {
        thread_ = std::thread([this] { threadMain(); });
    } catch (...) {
        running_ = false;
        return -1;
    }
    return 0;
}

void NetApp::stop() {
    std::lock_guard<std::mutex> g(startLock_);
    running_ = false;
    wake();
    if (thread_.joinable())
        thread_.join();
}

void NetApp::setupLog() {
#if defined(WIREKIT_HAVE_LOG)
    std::string exe = plat::exePath();
    size_t slash = exe.rfind('/');
    if (exe.empty() || slash == std::string::npos)
        return;
    LogState* log = logInstance();
    // The installation folder is spelt "Media" everywhere else; file names are
    // case-sensitive here.
    logSetFolder(log, exe.substr(0, slash + 1) + "../../Media/Karavo/UserData/log/");
    logSetModule(log, "wirekit");
    logSetOutputs(log, LOG_TO_FILE);
    logSetPrefixes(log, LOG_PREFIX_TIME | LOG_PREFIX_SOURCE);
    logSetLevelMask(log, LOG_INFO | LOG_WARNING | LOG_ERROR);
#endif
}

int NetApp::threadMain() {
    setupLog();
    tokenPresent = false;
    lastKeepAlive_ = 0;
    lastTimerCheck_ = 0;
    if (!keysSet)
        loadFixedKeys();
    schedule(kSweepTimerId, kSweepInterval);
    uint32_t stopSeen = 0;
    bool stopping = false;
    for (;;) {
        // Wake-ups: drain the request queue.
        uint64_t n;
        if (read(wakeFd_, &n, sizeof n) == ssize_t(sizeof n))
            handleRequests();

        keepAliveCheck();

        bool stopNow = !running_.load();
        if (stopNow && !stopping) {
            stopping = true;
            stopSeen = plat::tickCount();
        }

        fd_set rd, wr;
        FD_ZERO(&rd);
        FD_ZERO(&wr);
        int maxFd = wakeFd_;
        FD_SET(wakeFd_, &rd);
        for (int fd : readSet_)
            FD_SET(fd, &rd), maxFd = std::max(maxFd, fd);
        for (int fd : writeSet_)
            FD_SET(fd, &wr), maxFd = std::max(maxFd, fd);
        bool idle = readSet_.empty() && writeSet_.empty();
        if (idle && stopping)
            return 0;

        timeval tv{0, (stopping ? 0 : kTurnWaitMs) * 1000};
        int ready = select(maxFd + 1, &rd, &wr, nullptr, &tv);
        if (ready < 0) {
            WK_LOG(LOG_ERROR, "%d", errno);
            ready = 0;
            FD_ZERO(&rd);
            FD_ZERO(&wr);
        }
        if (idle)
            continue;  // no timers while no socket is registered
        int socketsReady = ready - (FD_ISSET(wakeFd_, &rd) ? 1 : 0);
        if (stopping && (socketsReady <= 0 || plat::tickCount() - stopSeen > kStopGraceMs))
            return 0;

        std::vector<std::pair<int, Tunnel*>> snapshot(handlers_.begin(), handlers_.end());
        for (auto& [fd, t] : snapshot) {
            (void)t;
            if (FD_ISSET(fd, &rd)) {
                auto it = handlers_.find(fd);
                if (it != handlers_.end())
                    handleInput(*it->second);
            }
            if (FD_ISSET(fd, &wr)) {
                auto it = handlers_.find(fd);
                if (it != handlers_.end())
                    handleOutput(*it->second);
            }
        }
        timerCheck();
    }
}

void NetApp::wake() {
    uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
        // The counter is saturated: the thread is awake anyway.
    }
}

// ---- queue ----------------------------------------------------------------

int NetApp::push(QueuedRequest&& q) {
    {
        std::lock_guard<std::mutex> g(queueLock_);
        if (queue_.size() - queueHead_ > kQueueLimit)
            return -1;
        queue_.push_back(std::move(q));
    }
    wake();
    return 0;
}

size_t NetApp::queued() {
    std::lock_guard<std::mutex> g(queueLock_);
    return queue_.size() - queueHead_;
}

void NetApp::dropQueued() {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.clear();
    queueHead_ = 0;
}

void NetApp::dropPending() { pending_.clear(); }

void NetApp::handleRequests() {
    for (;;) {
        QueuedRequest q;
        {
            std::lock_guard<std::mutex> g(queueLock_);
            if (queueHead_ == queue_.size()) {
                queue_.clear();
                queueHead_ = 0;
                return;
            }
            q = std::move(queue_[queueHead_++]);
            if (queueHead_ > 256 && queueHead_ * 2 > queue_.size()) {
                queue_.erase(queue_.begin(), queue_.begin() + long(queueHead_));
                queueHead_ = 0;
            }
        }
        bool stopDrain = false;
        handleRequest(q, stopDrain);
        if (stopDrain)
            return;
    }
}

void NetApp::handleRequest(QueuedRequest& q, bool& stopDrain) {
    if (RequestHandler fn = findRequestHandler(q.code)) {
        if (fn(q) != 0)
            stopDrain = true;
        return;
    }
    if (auto* r = dynamic_cast<Request*>(q.block.get()))
        r->send();
}

void NetApp::keepAliveCheck() {
    uint32_t now = tickMs();
    if (int32_t(now - lastKeepAlive_) / 1000 <= 15)
        return;
    lastKeepAlive_ = now;
    if (room_.tokenLogged) {
        Request r({73, kRoom, 1004, Send::Enciphered, 512});
        if (r.queue() == 0)
            WK_LOG(LOG_DEBUG, "send room keep alive!");
    }
    if (lobby_.tokenLogged) {
        Request r({13, kLobby, 4, Send::Auto, 64, Seq::Zero});
        if (r.queue() == 0)
            WK_LOG(LOG_DEBUG, "send lobby keep alive!");
    }
}

uint32_t NetApp::nextSeq() {
    if (seq_ >= 100000000u)
        seq_ = 1;
    return ++seq_;
}

// ---- pending ----------------------------------------------------------------

void NetApp::insertPending(std::unique_ptr<PendingRecord> rec) {
    uint32_t s = rec->seq;
    pending_[s] = std::move(rec);
}

PendingRecord* NetApp::findPending(uint32_t seq) {
    auto it = pending_.find(seq);
    return it == pending_.end() ? nullptr : it->second.get();
}

std::unique_ptr<PendingRecord> NetApp::takePending(uint32_t seq) {
    auto it = pending_.find(seq);
    if (it == pending_.end())
        return nullptr;
    auto rec = std::move(it->second);
    pending_.erase(it);
    return rec;
}

void NetApp::sweepPending() {
    int64_t now = seconds();
    std::vector<uint32_t> expired;
    for (auto& [s, rec] : pending_)
        if (now - rec->sentAt > kPendingLimit)
            expired.push_back(s);
    for (uint32_t s : expired) {
        auto rec = takePending(s);  // a report may not reach it again
        if (rec && !(rec->tunnel == kRoom && room_.closed))
            expirePending(*rec);
    }
}

// ---- reactor ----------------------------------------------------------------

bool NetApp::registerRead(Tunnel& t) {
    if (t.fd < 0)
        return false;
    if (!inSet(readSet_, t.fd)) {
        if (readSet_.size() >= kMaxSockets || t.fd >= FD_SETSIZE)
            return false;
        readSet_.push_back(t.fd);
    }
    handlers_[t.fd] = &t;
    return true;
}

bool NetApp::registerWrite(Tunnel& t) {
    if (t.fd < 0)
        return false;
    if (!inSet(writeSet_, t.fd)) {
        if (writeSet_.size() >= kMaxSockets || t.fd >= FD_SETSIZE)
            return false;
        writeSet_.push_back(t.fd);
    }
    handlers_[t.fd] = &t;
    return true;
}

void NetApp::unregisterRead(Tunnel& t) {
    dropFrom(readSet_, t.fd);
    if (!inSet(writeSet_, t.fd))
        handlers_.erase(t.fd);
}

void NetApp::unregisterWrite(Tunnel& t) {
    dropFrom(writeSet_, t.fd);
    if (!inSet(readSet_, t.fd))
        handlers_.erase(t.fd);
}

void NetApp::removeHandler(Tunnel& t) {
    dropFrom(readSet_, t.fd);
    dropFrom(writeSet_, t.fd);
    handlers_.erase(t.fd);
}

void NetApp::schedule(int timerId, int64_t interval) { timers_[timerId] = Timer{interval, seconds()}; }

void NetApp::cancelTimer(int timerId) { timers_.erase(timerId); }

void NetApp::timerCheck() {
    int64_t now = seconds();
    if (lastTimerCheck_ != 0 && now <= lastTimerCheck_)
        return;
    std::map<int, Timer> copy = timers_;
    for (auto& [id, timer] : copy) {
        if (now - timer.last > timer.interval) {
            auto it = timers_.find(id);
            if (it != timers_.end())
                it->second.last = now;
            handleTimeout(id);
        }
    }
    lastTimerCheck_ = now;
}

void NetApp::handleTimeout(int timerId) {
    if (timerId == kSweepTimerId) {
        sweepPending();
        return;
    }
    Tunnel& t = tunnel(timerId == 0 ? kAuth : timerId == 1 ? kLobby : timerId == 2 ? kRoom : kChannel);
    if (!t.connecting) {
        cancelTimer(timerId);
        return;
    }
    t.connecting = false;
    t.rx.Clear();
    t.tx.Clear();
    t.closed = true;
    removeHandler(t);
    cancelTimer(timerId);
    ::close(t.fd);
    t.fd = -1;
    onConnectTimeout(t);
}

// ---- tunnels ----------------------------------------------------------------

int NetApp::connect(Tunnel& t, const char* host, uint16_t port, int timeout) {
    if (t.connected || t.connecting)
        return 0;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return -1;
    std::memset(t.host, 0, sizeof t.host);
    std::strncpy(t.host, host, 20);
    t.port = port;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (inet_pton(AF_INET, t.host, &addr.sin_addr) != 1)
        addr.sin_addr.s_addr = INADDR_NONE;
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        ::close(fd);
        return -1;
    }
    // A peer that stops answering without a close ends the tunnel with an
    // error (see setUnansweredLimitMs).
    const unsigned unanswered = unansweredLimitMs.load();
    if (::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unanswered, sizeof unanswered) != 0)
        WK_LOG(LOG_ERROR, "no limit on unanswered data, fd=%d, error=%d", fd, errno);
    t.fd = fd;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        int err = errno;
        ::close(fd);
        onConnectError(t, err);
        t.fd = -1;
        return -1;
    }
    registerWrite(t);
    schedule(t.timerId, int64_t(timeout));
    t.connecting = true;
    return 0;
}

void NetApp::close(Tunnel& t) {
    WK_LOG(LOG_INFO, "close socket, fd=%d, this=%p", t.fd, static_cast<void*>(&t));
    t.tokenLogged = false;
    std::memset(t.key, 0, sizeof t.key);
    if (t.connected || t.connecting) {
        t.connected = false;
        t.connecting = false;
        t.rx.Clear();
        t.tx.Clear();
        t.closed = true;
        removeHandler(t);
        ::close(t.fd);
        t.fd = -1;
        cancelTimer(t.timerId);
    }
}

int NetApp::addBuf(Tunnel& t, const uint8_t* data, size_t n) {
    if (!t.tx.Append(data, n)) {
        WK_LOG(LOG_ERROR, "ClientSocketBase::AddBuf Append error");
        return -1;
    }
    if (!registerWrite(t)) {
        WK_LOG(LOG_ERROR, "ClientSocketBase::AddBuf RegisterWrite error");
        return -1;
    }
    return 0;
}

void NetApp::handleOutput(Tunnel& t) {
    if (!t.connected) {
        if (!t.connecting)
            return;
        // A failed connect also reports writable here: tell the two apart.
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(t.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        if (err != 0) {
            t.connecting = false;
            t.closed = true;
            removeHandler(t);
            cancelTimer(t.timerId);
            ::close(t.fd);
            onConnectError(t, err);
            t.fd = -1;
            return;
        }
        t.connecting = false;
        t.closed = false;
        t.connected = true;
        cancelTimer(t.timerId);
        unregisterWrite(t);
        onConnected(t);
        if (t.fd >= 0) {
            registerRead(t);
            if (t.tx.Length())
                registerWrite(t);
        }
        return;
    }
    if (t.tx.Length() == 0) {
        unregisterWrite(t);
        return;
    }
    ssize_t sent = ::send(t.fd, t.tx.Data(), t.tx.Length(), MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return;
        int err = errno;
        WK_LOG(LOG_ERROR, "send error, fd=%d, this=%p, error=%d", t.fd, static_cast<void*>(&t), err);
        close(t);
        onTunnelError(t, err);
        return;
    }
    if (size_t(sent) == t.tx.Length()) {
        t.tx.Clear();
        unregisterWrite(t);
    } else {
        t.tx.Consume(size_t(sent));
    }
}

void NetApp::handleInput(Tunnel& t) {
    static thread_local uint8_t buf[kRecvChunk];
    ssize_t got = ::recv(t.fd, buf, sizeof buf, 0);
    if (got == 0) {
        close(t);
        onClosed(t);
        return;
    }
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return;
        int err = errno;
        WK_LOG(LOG_ERROR, "recv error, fd=%d, this=%p, error=%d", t.fd, static_cast<void*>(&t), err);
        close(t);
        onTunnelError(t, err);
        return;
    }
    int err = feed(t, buf, size_t(got));
    if (err != 0) {
        close(t);
        onTunnelError(t, err);
    }
}

int NetApp::feed(Tunnel& t, const uint8_t* data, size_t n) {
    if (!t.rx.Append(data, n)) {
        t.rx.Clear();
        return kErrRecvOverflow;
    }
    size_t minimum = t.kind == kAuth ? 10 : 3;
    return splitFrames(t.rx, minimum, frameSink, &t, &t.closed) < 0 ? kErrBadFrame : 0;
}

int NetApp::decodeFrame(Tunnel& t, const uint8_t* frame, size_t length) {
    if (t.kind == kAuth) {
        ac::BinaryReadStream in(frame, length);
        uint16_t reserved, cmd;
        uint32_t seq;
        if (!in.ReadShort(reserved)) {
            WK_LOG(LOG_ERROR, "read cmd_yewu error");
            return -1;
        }
        if (!in.ReadShort(cmd)) {
            WK_LOG(LOG_ERROR, "read cmd error");
            return -1;
        }
        if (!in.ReadInt(seq)) {
            WK_LOG(LOG_ERROR, "read seq error");
            return -1;
        }
        DecoderFn fn = findDecoder(Table::Auth, cmd);
        if (!fn)
            return 0;
        Incoming m{t.kind, cmd, seq, in};
        return fn(m);
    }

    static thread_local uint8_t body[3 + kBodyCapacity];
    const uint8_t* sessionKey = (t.kind != kChannel && t.tokenLogged) ? t.key : nullptr;
    const uint8_t* fixed = fixedKey(t.kind);
    long b = unwrapBody(frame, length, sessionKey, fixed, body + 3);
    if (b < 0) {
        WK_LOG(LOG_ERROR, "cann't decrypt");
        return -1;
    }
    size_t total = size_t(b) + 3;
    body[0] = uint8_t(total >> 8);
    body[1] = uint8_t(total);
    body[2] = 0;
    ac::BinaryReadStream in(body, total);
    in.Skip(1);
    if (b == 0) {
        WK_LOG(LOG_ERROR, t.kind == kRoom ? "skip error" : "read c error");
        return -1;
    }
    uint16_t cmd;
    uint32_t seq;
    if (!in.ReadShort(cmd)) {
        WK_LOG(LOG_ERROR, "read cmd error");
        return -1;
    }
    if (!in.ReadInt(seq)) {
        WK_LOG(LOG_ERROR, "read seq error");
        return -1;
    }
    DecoderFn fn = nullptr;
    if (t.kind == kLobby) {
        if (int16_t(cmd) > 10026)
            return 0;
        fn = findDecoder(Table::Lobby, cmd);
    } else if (t.kind == kRoom) {
        if (t.connectKind == kRoomQuery) {
            fn = findDecoder(Table::RoomQuery, cmd);
            if (!fn)
                fn = findDecoder(Table::Room, cmd);
        } else if (t.connectKind == kRoomFull) {
            fn = findDecoder(Table::Room, cmd);
        } else {
            return -1;
        }
    } else {
        fn = findDecoder(Table::Channel, cmd);
    }
    if (!fn)
        return 0;
    Incoming m{t.kind, cmd, seq, in};
    return fn(m);
}

// ---- event hooks ------------------------------------------------------------

void NetApp::onConnected(Tunnel& t) {
    WK_LOG(LOG_INFO, "connect %s success, fd=%d, this=%p", t.name, t.fd, static_cast<void*>(&t));
    if (ResponseBase* r = rb.load())
        (r->*slotsOf(t.kind).connected)();
}
void NetApp::onConnectTimeout(Tunnel& t) {
    WK_LOG(LOG_ERROR, "connect %s timeout, fd=%d, this=%p", t.name, t.fd, static_cast<void*>(&t));
    if (ResponseBase* r = rb.load())
        (r->*slotsOf(t.kind).timeout)();
}
void NetApp::onConnectError(Tunnel& t, int err) {
    WK_LOG(LOG_ERROR, "connect %s error, fd=%d, this=%p, error=%d", t.name, t.fd, static_cast<void*>(&t), err);
    if (ResponseBase* r = rb.load())
        (r->*slotsOf(t.kind).connectError)(err);
}
void NetApp::onClosed(Tunnel& t) {
    WK_LOG(LOG_INFO, "%s close, fd=%d, this=%p", t.name, t.fd, static_cast<void*>(&t));
    if (ResponseBase* r = rb.load())
        (r->*slotsOf(t.kind).closed)();
}
void NetApp::onTunnelError(Tunnel& t, int err) {
    WK_LOG(LOG_ERROR, "%s tunnel error, fd=%d, this=%p, error=%d", t.name, t.fd, static_cast<void*>(&t), err);
    if (ResponseBase* r = rb.load())
        (r->*slotsOf(t.kind).tunnelError)(err);
}

}  // namespace wk

namespace wk {

int feedTunnel(int tunnel, const uint8_t* data, size_t n) {
    NetApp& app = NetApp::instance();
    Tunnel& t = app.tunnel(tunnel);
    if (!data) {
        t.rx.Clear();
        return 0;
    }
    int err = app.feed(t, data, n);
    if (err != 0) {
        t.rx.Clear();
        t.tokenLogged = false;
        std::memset(t.key, 0, sizeof t.key);
    }
    return err;
}

}  // namespace wk
