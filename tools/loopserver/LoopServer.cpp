#include "LoopServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <random>

#include "Cipher.h"
#include "Frame.h"

namespace loop {
namespace {

uint32_t padRandom() {
    static thread_local std::mt19937 rng(12345);
    return rng();
}

void put16(std::vector<uint8_t>& v, size_t at, size_t n) {
    v[at] = uint8_t(n >> 8);
    v[at + 1] = uint8_t(n);
}

std::vector<uint8_t> plainBody(uint16_t command, uint32_t seq, const Body& body) {
    Body b;
    b.u16(command).u32(seq).raw(body.bytes().data(), body.bytes().size());
    return b.bytes();
}

}  // namespace

void keyBytes(const std::string& text, uint8_t out[16]) {
    std::memset(out, 0, 16);
    std::memcpy(out, text.data(), text.size() < 16 ? text.size() : 16);
}

// ---- Body ---------------------------------------------------------------------

Body& Body::u8(uint8_t v) {
    data_.push_back(v);
    return *this;
}
Body& Body::u16(uint16_t v) {
    data_.insert(data_.end(), {uint8_t(v >> 8), uint8_t(v)});
    return *this;
}
Body& Body::u32(uint32_t v) {
    data_.insert(data_.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    return *this;
}
Body& Body::str(const std::string& s) {
    u16(uint16_t(s.size()));
    return raw(s.data(), s.size());
}
Body& Body::raw(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    data_.insert(data_.end(), p, p + n);
    return *this;
}

// ---- Conn ---------------------------------------------------------------------

void Conn::sendRaw(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> g(io_);
    size_t off = 0;
    while (fd_ >= 0 && off < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            ::close(fd_);
            fd_ = -1;
            return;
        }
        off += size_t(n);
    }
}

void Conn::sendAuth(uint16_t command, uint32_t seq, const Body& body) {
    std::vector<uint8_t> f(4, 0);
    auto b = plainBody(command, seq, body);
    f.insert(f.end(), b.begin(), b.end());
    put16(f, 0, f.size());
    sendRaw(f);
}

void Conn::sendFixed(uint16_t command, uint32_t seq, const Body& body) {
    auto b = plainBody(command, seq, body);
    std::vector<uint8_t> f(3 + b.size() + 16);
    size_t n = wk::fixedKeyEncipher(b.data(), b.size(), f.data() + 3, f.size() - 3, server_.fixedKey(), padRandom);
    f.resize(3 + n);
    put16(f, 0, f.size());
    f[2] = 0x46;  // not examined by the client
    sendRaw(f);
}

void Conn::sendSession(uint16_t command, uint32_t seq, const Body& body) {
    auto b = plainBody(command, seq, body);
    std::vector<uint8_t> f(b.size() + 16);
    size_t n = wk::wrapEnciphered(b.data(), b.size(), key_, f.data(), f.size());
    f.resize(n);
    sendRaw(f);
}

void Conn::sendCompressed(uint16_t command, uint32_t seq, const Body& body) {
    auto b = plainBody(command, seq, body);
    std::vector<uint8_t> f(65535);
    size_t n = wk::wrapCompressed(b.data(), b.size(), f.data(), f.size());
    f.resize(n);
    sendRaw(f);
}

void Conn::send(uint16_t command, uint32_t seq, const Body& body) {
    if (server_.role() == Role::Auth)
        sendAuth(command, seq, body);
    else if (hasKey_ && server_.role() != Role::Channel)
        sendSession(command, seq, body);
    else
        sendFixed(command, seq, body);
}

void Conn::drop() {
    std::lock_guard<std::mutex> g(io_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void Conn::setSessionKey(const std::string& key) {
    keyBytes(key.substr(0, std::min<size_t>(key.find('\0'), 16)), key_);
    hasKey_ = true;
}

// ---- Server -------------------------------------------------------------------

Server::Server(Role role, Scenario scenario, const uint8_t fixedKey[16])
    : role_(role), scenario_(std::move(scenario)) {
    std::memcpy(fixed_, fixedKey, 16);
}

Server::~Server() { stop(); }

bool Server::start(uint16_t port) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return false;
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listenFd_, 16) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(a.sin_port);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

void Server::stop() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> g(lock_);
        running_ = false;
    }
    uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
    }
    thread_.join();
    for (auto& c : conns_)
        c->drop();
    conns_.clear();
    ::close(listenFd_);
    ::close(wakeFd_);
    listenFd_ = wakeFd_ = -1;
    changed_.notify_all();
}

void Server::after(int ms, std::function<void()> fn) {
    timers_.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), std::move(fn));
}

void Server::post(const std::function<void(Conn&)>& fn) {
    std::unique_lock<std::mutex> g(lock_);
    if (!running_)
        return;
    posted_.push_back(fn);
    uint64_t ticket = ++postedCount_;
    uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
    }
    changed_.wait_for(g, std::chrono::seconds(5), [&] { return postedDone_ >= ticket || !running_; });
}

std::vector<Message> Server::received() {
    std::lock_guard<std::mutex> g(lock_);
    return received_;
}

bool Server::waitReceived(size_t n, int timeoutMs) {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return received_.size() >= n; });
}

size_t Server::accepted() {
    std::lock_guard<std::mutex> g(lock_);
    return accepted_;
}

bool Server::waitAccepted(size_t n, int timeoutMs) {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return accepted_ >= n; });
}

void Server::run() {
    for (;;) {
        {
            std::lock_guard<std::mutex> g(lock_);
            if (!running_)
                return;
        }
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        for (auto& c : conns_)
            if (c->open())
                fds.push_back({c->fd(), POLLIN, 0});
        // Until the next timer is due, at most a second.
        long long waitMs = 1000;
        for (const auto& t : timers_) {
            const auto left = t.first - std::chrono::steady_clock::now();
            const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
            waitMs = std::max(0LL, std::min(waitMs, ms));
        }
        if (poll(fds.data(), fds.size(), int(waitMs)) < 0)
            continue;
        runTimers();
        if (fds[1].revents) {
            uint64_t n;
            if (read(wakeFd_, &n, sizeof n) < 0) {
            }
            std::vector<std::function<void(Conn&)>> todo;
            {
                std::lock_guard<std::mutex> g(lock_);
                todo.swap(posted_);
            }
            Conn* newest = nullptr;
            for (auto& c : conns_)
                if (c->open())
                    newest = c.get();
            for (auto& fn : todo)
                if (newest)
                    fn(*newest);
            {
                std::lock_guard<std::mutex> g(lock_);
                postedDone_ += todo.size();
            }
            changed_.notify_all();
        }
        if (fds[0].revents & POLLIN) {
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                int one = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                conns_.push_back(std::make_unique<Conn>(*this, fd));
                if (scenario_.onAccept)
                    scenario_.onAccept(*conns_.back());
                {
                    std::lock_guard<std::mutex> g(lock_);
                    ++accepted_;
                }
                changed_.notify_all();
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            for (auto& c : conns_)
                if (c->fd() == fds[i].fd)
                    handleBytes(*c);
        }
    }
}

void Server::runTimers() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::function<void()>> due;
    for (size_t i = 0; i < timers_.size();) {
        if (timers_[i].first <= now) {
            due.push_back(std::move(timers_[i].second));
            timers_.erase(timers_.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (auto& fn : due)
        fn();
}

void Server::handleBytes(Conn& c) {
    uint8_t buf[16384];
    ssize_t n = recv(c.fd(), buf, sizeof buf, 0);
    if (n <= 0) {
        c.drop();
        if (scenario_.onClose)
            scenario_.onClose(c);
        return;
    }
    c.rx_.insert(c.rx_.end(), buf, buf + n);
    size_t off = 0;
    while (c.open() && c.rx_.size() - off >= 2) {
        size_t f = size_t(c.rx_[off]) << 8 | c.rx_[off + 1];
        if (f < 3) {  // unusable length: nothing more can be framed
            c.drop();
            return;
        }
        if (c.rx_.size() - off < f)
            break;
        Message m = parse(c, c.rx_.data() + off, f);
        off += f;
        {
            std::lock_guard<std::mutex> g(lock_);
            received_.push_back(m);
        }
        changed_.notify_all();
        if (scenario_.onMessage)
            scenario_.onMessage(c, m);
        auto it = scenario_.handlers.find(m.command);
        if (m.ok && it != scenario_.handlers.end())
            it->second(c, m);
    }
    if (c.open())
        c.rx_.erase(c.rx_.begin(), c.rx_.begin() + long(off));
}

Message Server::parse(Conn& c, const uint8_t* frame, size_t len) {
    Message m;
    m.frame.assign(frame, frame + len);
    std::vector<uint8_t> body;
    if (role_ == Role::Auth) {
        if (len < 10) {
            m.ok = false;
            return m;
        }
        body.assign(frame + 4, frame + len);
    } else if (frame[2] == wk::kTypeEnciphered || frame[2] == wk::kTypeCompressed) {
        m.type = frame[2];
        std::vector<uint8_t> out(wk::kBodyCapacity);
        long b = wk::unwrapBody(frame, len, c.key_, fixed_, out.data());
        if (b < 0) {
            m.ok = false;
            return m;
        }
        body.assign(out.begin(), out.begin() + b);
    } else {
        body.assign(frame + 2, frame + len);
    }
    if (body.size() < 6) {
        m.ok = false;
        return m;
    }
    m.command = uint16_t(body[0] << 8 | body[1]);
    m.seq = uint32_t(body[2]) << 24 | uint32_t(body[3]) << 16 | uint32_t(body[4]) << 8 | body[5];
    m.fields.assign(body.begin() + 6, body.end());
    return m;
}

}  // namespace loop
