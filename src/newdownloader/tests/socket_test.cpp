// One connection on its reactor against plain loopback sockets, and the
// file sink under a file-size limit: the system's answers the transfers must
// survive (a refused connect, a peer gone before a send, a poll interrupted
// by a signal, a write cut short by the disk).
#include "Fixture.h"
#include "newdownloader/ReceiverData.h"
#include "newdownloader/Reactor.h"
#include "newdownloader/TcpSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace HttpDownloader;

namespace {

// What the reactor handed the connection.
class RecordingSocket final : public CTCPSocket {
public:
    explicit RecordingSocket(Reactor* r) : CTCPSocket(r) {}
    int connects = 0, errors = 0;

protected:
    void _onConnect() override { ++connects; }
    int _onRecv() override {
        consume(static_cast<size_t>(recvLen()));
        return 0;
    }
    void OnError() override {
        ++errors;
        CTCPSocket::OnError();
    }
};

// A listening socket on 127.0.0.1 with a port of its own.
struct Listener {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    Listener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 4) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
};

// Runs reactor cycles until `done`, for at most two seconds.
bool cycleUntil(Reactor& r, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < until)
        r.RunOnce(10);
    return done();
}

// The connect result comes through SO_ERROR once the socket is writable: a
// refused connect is an error, never a connection.
TEST(Socket, ARefusedConnectIsAnErrorNotAConnection) {
    int port = 0;
    {
        Listener gone;  // a port nobody listens on once it closes
        port = gone.port;
    }
    ASSERT_NE(port, 0);
    Reactor reactor;
    RecordingSocket s(&reactor);
    ASSERT_EQ(s.CreateSocket(), 0);
    ASSERT_EQ(s.Connect(port, "127.0.0.1"), 0) << "a non-blocking connect is under way";
    EXPECT_TRUE(cycleUntil(reactor, [&] { return s.errors > 0; })) << "the refusal within 2 s";
    EXPECT_EQ(s.connects, 0);
    EXPECT_EQ(reactor.size(), 0u) << "the socket left the reactor";
}

// Sending to a peer that has gone fails the send; the process gets no
// SIGPIPE (whose default action would end it).
TEST(Socket, ASendToAPeerThatHasGoneFailsWithoutASignal) {
    Listener l;
    ASSERT_NE(l.port, 0);
    Reactor reactor;
    RecordingSocket s(&reactor);
    ASSERT_EQ(s.CreateSocket(), 0);
    ASSERT_EQ(s.Connect(l.port, "127.0.0.1"), 0);
    ASSERT_TRUE(cycleUntil(reactor, [&] { return s.connects > 0; })) << "the connection within 2 s";
    const int peer = accept(l.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    close(peer);
    // The first bytes reach the closed peer, whose reset makes a later send
    // fail with EPIPE.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (s.errors == 0 && s.handle() >= 0 && std::chrono::steady_clock::now() < until) {
        if (s.AddSenBuf(4, "ping") != 0)
            break;
        s.OnWrite();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(s.errors, 0) << "the send failed within 2 s";
}

std::atomic<int> g_signals{0};
void countSignal(int) { g_signals.fetch_add(1); }

// A signal that lands during the wait ends the cycle as an interruption,
// not as a failure (a failure ends the manager's worker for good).
TEST(Socket, AnInterruptedWaitIsNotAFailure) {
    struct sigaction count {
    }, saved{};
    count.sa_handler = countSignal;  // no SA_RESTART
    ASSERT_EQ(sigaction(SIGUSR1, &count, &saved), 0);
    Reactor reactor;
    const pthread_t waiting = pthread_self();
    std::atomic<bool> stop{false};
    std::thread interrupter([&] {
        while (!stop.load()) {
            pthread_kill(waiting, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // Nothing but the wake-up is watched: only a signal ends the wait early.
    const auto start = std::chrono::steady_clock::now();
    const int result = reactor.RunOnce(2000);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_LT(waited, std::chrono::milliseconds(1500)) << "a signal ended the wait";
    EXPECT_GT(g_signals.load(), 0);
    EXPECT_EQ(result, 0) << "the interrupted cycle";
    stop = true;
    interrupter.join();
    sigaction(SIGUSR1, &saved, nullptr);
}

// An idle worker waits without a time-out and without spinning: a wake from
// another thread ends that wait, and is used up by it, so the next wait lasts
// its whole time again.
TEST(Socket, AWakeEndsAnUnboundedWaitOnceAndIsUsedUp) {
    Reactor reactor;
    ASSERT_TRUE(reactor.valid());
    EXPECT_EQ(reactor.waitLimitMs(), -1) << "nothing watched: no time-out to spin on";
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        reactor.RunOnce(reactor.waitLimitMs());
        returned = true;
    });
    reactor.wake();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!returned.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(returned.load()) << "the wake did not end the wait";
    if (!returned.load())
        reactor.wake();
    worker.join();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reactor.RunOnce(100), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90))
        << "a spent wake woke again";
}

// A write the disk cuts short goes on at the offset it reached: what was
// written counts, and the piece resumes after it.
TEST(Socket, AShortFileWriteGoesOnAtItsOffset) {
    dltest::TempFolder dir;
    const std::string body = dltest::pattern(3000);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore {
    }, savedAction{};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &savedAction), 0);
    CReciverData sink(kNoMD5, dir / "f.bin", false);
    ASSERT_EQ(sink.onReceive(body.data(), 1000), 0);
    // Files may grow to 1500 bytes: the next 1500-byte piece writes 500 of them.
    struct rlimit cap = saved;
    cap.rlim_cur = 1500;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cap), 0);
    const int cut = sink.onReceive(body.data() + 1000, 1500);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &savedAction, nullptr);
    EXPECT_EQ(cut, -1);
    EXPECT_EQ(sink.resumeOffset(), 1500) << "the 500 bytes written count";
    EXPECT_EQ(dltest::readFile(sink.tempFile()), body.substr(0, 1500));
    // The attempt after it sends the body from the offset reached.
    ASSERT_EQ(sink.onReceive(body.data() + 1500, 1500), 0);
    ASSERT_TRUE(sink.finish());
    EXPECT_EQ(dltest::readFile(dir / "f.bin"), body);
}

}  // namespace
