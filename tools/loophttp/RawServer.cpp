#include "LoopHttp.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <strings.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loophttp {

namespace {

constexpr size_t kMaxRequestHead = 1 << 20;

bool sendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

// Whether the client has closed its side (or the connection broke).
bool peerClosed(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return false;
    char c;
    const ssize_t k = recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return k == 0 || (k < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Parses the head of `raw` (up to and including the blank line).
Request parseHead(const std::string& raw) {
    Request r;
    r.raw = raw;
    size_t lineEnd = raw.find("\r\n");
    const std::string first = raw.substr(0, lineEnd);
    size_t a = first.find(' ');
    size_t b = a == std::string::npos ? std::string::npos : first.find(' ', a + 1);
    r.method = first.substr(0, a);
    if (a != std::string::npos)
        r.target = first.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (b != std::string::npos)
        r.version = first.substr(b + 1);
    while (lineEnd != std::string::npos) {
        const size_t start = lineEnd + 2;
        lineEnd = raw.find("\r\n", start);
        if (lineEnd == std::string::npos || lineEnd == start)
            break;
        const std::string line = raw.substr(start, lineEnd - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos)
            r.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
    }
    return r;
}

}  // namespace

Script& Script::send(std::string bytes) {
    steps_.push_back(Step{Step::kSend, std::move(bytes), 0, 0});
    return *this;
}

Script& Script::sendSegments(std::string bytes, size_t segment, int pauseUs) {
    steps_.push_back(Step{Step::kSend, std::move(bytes), segment, pauseUs});
    return *this;
}

Script& Script::pause(int ms) {
    steps_.push_back(Step{Step::kPause, std::string(), 0, ms * 1000});
    return *this;
}

Script& Script::stall() {
    steps_.push_back(Step{Step::kStall, std::string(), 0, 0});
    return *this;
}

std::string Script::response(int status, const std::string& body,
                             const std::vector<std::pair<std::string, std::string>>& headers, bool withLength) {
    std::string text = "HTTP/1.1 " + std::to_string(status) + " Reply\r\n";
    bool chunked = false;
    for (const auto& [name, value] : headers) {
        text += name + ": " + value + "\r\n";
        chunked = chunked || strcasecmp(name.c_str(), "Transfer-Encoding") == 0;
    }
    if (withLength && !chunked)
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

std::string Script::chunked(const std::string& body, size_t chunk) {
    std::string text;
    char size[32];
    for (size_t at = 0; at < body.size(); at += chunk) {
        const size_t n = std::min(chunk, body.size() - at);
        snprintf(size, sizeof size, "%zx\r\n", n);
        text += size;
        text.append(body, at, n);
        text += "\r\n";
    }
    return text + "0\r\n\r\n";
}

RawServer::RawServer() = default;

RawServer::~RawServer() { stop(); }

bool RawServer::start() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return false;
    const int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 64) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread(&RawServer::acceptLoop, this);
    return true;
}

void RawServer::stop() {
    {
        std::lock_guard<std::mutex> g(lock_);
        if (stopping_ || listenFd_ < 0)
            return;
        stopping_ = true;
        for (int fd : openFds_)
            shutdown(fd, SHUT_RDWR);
    }
    released_.notify_all();
    shutdown(listenFd_, SHUT_RDWR);
    if (acceptor_.joinable())
        acceptor_.join();
    close(listenFd_);
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> g(lock_);
        threads.swap(connections_);
    }
    for (std::thread& t : threads)
        t.join();
}

std::string RawServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void RawServer::on(const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> g(lock_);
    handlers_.emplace_back(path, std::move(handler));
}

void RawServer::onSequence(const std::string& path, std::vector<Script> scripts) {
    auto shared = std::make_shared<std::vector<Script>>(std::move(scripts));
    auto next = std::make_shared<size_t>(0);
    auto guard = std::make_shared<std::mutex>();
    on(path, [shared, next, guard](const Request&) {
        std::lock_guard<std::mutex> g(*guard);
        const size_t i = std::min(*next, shared->size() - 1);
        ++*next;
        return (*shared)[i];
    });
}

void RawServer::reply(const std::string& path, int status, const std::string& body,
                      const std::vector<std::pair<std::string, std::string>>& headers) {
    const Script script = Script().send(Script::response(status, body, headers));
    on(path, [script](const Request&) { return script; });
}

void RawServer::release() {
    {
        std::lock_guard<std::mutex> g(lock_);
        releasedAll_ = true;
    }
    released_.notify_all();
}

RawServer::Handler RawServer::handlerFor(const std::string& path) {
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& [p, h] : handlers_)
        if (p == path)
            return h;
    for (const auto& [p, h] : handlers_)
        if (p == "*")
            return h;
    return [](const Request&) { return Script().send(Script::response(404, "not found")); };
}

void RawServer::acceptLoop() {
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        std::lock_guard<std::mutex> g(lock_);
        if (stopping_) {
            close(fd);
            return;
        }
        openFds_.push_back(fd);
        connections_.emplace_back(&RawServer::serve, this, fd);
    }
}

void RawServer::serve(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::string raw;
    char buf[4096];
    size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos && raw.size() < kMaxRequestHead) {
        const ssize_t k = recv(fd, buf, sizeof buf, 0);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            break;
        raw.append(buf, static_cast<size_t>(k));
        headEnd = raw.find("\r\n\r\n");
    }
    if (headEnd != std::string::npos) {
        Request request = parseHead(raw.substr(0, headEnd + 4));
        const size_t length = static_cast<size_t>(atol(request.header("Content-Length").c_str()));
        // The body, and for a form the CR LF some clients add after it.
        while (raw.size() < headEnd + 4 + length) {
            const ssize_t k = recv(fd, buf, sizeof buf, 0);
            if (k <= 0)
                break;
            raw.append(buf, static_cast<size_t>(k));
        }
        request.body = raw.substr(headEnd + 4, length);
        request.raw = raw;
        captureForm(request);
        Handler handler = handlerFor(request.path());
        log_.add(request);
        play(fd, handler(request));
    }
    std::lock_guard<std::mutex> g(lock_);
    for (auto it = openFds_.begin(); it != openFds_.end(); ++it)
        if (*it == fd) {
            openFds_.erase(it);
            break;
        }
    close(fd);
}

void RawServer::play(int fd, const Script& script) {
    for (const Script::Step& step : script.steps()) {
        switch (step.kind) {
            case Script::Step::kSend: {
                const size_t segment = step.segment ? step.segment : step.bytes.size();
                for (size_t at = 0; at < step.bytes.size(); at += segment) {
                    if (!sendAll(fd, step.bytes.data() + at, std::min(segment, step.bytes.size() - at)))
                        return;
                    if (step.pauseUs > 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(step.pauseUs));
                }
                break;
            }
            case Script::Step::kPause: std::this_thread::sleep_for(std::chrono::microseconds(step.pauseUs)); break;
            case Script::Step::kStall: {
                std::unique_lock<std::mutex> g(lock_);
                while (!releasedAll_ && !stopping_) {
                    released_.wait_for(g, std::chrono::milliseconds(20));
                    g.unlock();
                    const bool gone = peerClosed(fd);
                    g.lock();
                    if (gone)
                        return;
                }
                break;
            }
        }
    }
}

}  // namespace loophttp
