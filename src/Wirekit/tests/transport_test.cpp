// The transport against the loopback server over real sockets on 127.0.0.1:
// tunnel events, frames on the wire, malformed input, the request queue,
// keep-alives and time-outs with an injected clock.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Cipher.h"
#include "Frame.h"
#include "LoopServer.h"
#include "RequestBase.h"
#include "Wire.h"
#include "WireClient.h"
#include "platform/Path.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The same text serves twice: it is sent to the client inside the key message and set as the key
// on the server's side of the connection. Both ends must hold equal keys, or later enciphered
// frames cannot be read.
const char kSessionKey[] = "0123456789abcdef";
// Fixed keys fill 16 bytes exactly, so the 13 letters here are followed by three zero bytes.
const uint8_t kLobbyFixed[16] = {'L', 'o', 'b', 'b', 'y', 'K', 'e', 'y', 'T', 'e', 'x', 't', '1', 0, 0, 0};
const uint8_t kRoomFixed[16] = {'R', 'o', 'o', 'm', 'K', 'e', 'y', 'T', 'e', 'x', 't', '1', '2', '3', '4', 0};

// Test-only commands, numbers no server uses.
constexpr uint16_t kCmdLobbyKey = 9990, kCmdRoomKey = 9991, kCmdEcho = 9994;
// Goes in as the first value of each request the tests build by hand.
constexpr int kTestCode = 199;

// Records the calls it gets as short texts.
struct Recorder : ResponseBase {
    // Guards events and threads: the network thread appends while the test thread reads. Code that
    // touches either list directly has to take it too.
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> events;

    // add() appends here in step with events, so equal indexes belong together until a test clears
    // events alone.
    std::vector<std::thread::id> threads;

    void add(const std::string& e) {
        {
            // The inner block releases the lock before the notify, so a woken waiter does not run
            // straight into a held mutex.
            std::lock_guard<std::mutex> g(m);
            events.push_back(e);
            threads.push_back(std::this_thread::get_id());
        }
        cv.notify_all();
    }
    // Searches the whole history, so an event that came before the call counts at once. A test
    // that expects the same text a second time must clear events in between. Returns false when
    // the time runs out.
    bool waitFor(const std::string& e, int ms = wiretest::kEventWaitMs) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, std::chrono::milliseconds(ms),
                           [&] { return std::find(events.begin(), events.end(), e) != events.end(); });
    }
    // Tells only what has arrived so far. To show that something did not happen, a test first has
    // to give the network thread time to do it.
    size_t count(const std::string& e) {
        std::lock_guard<std::mutex> g(m);
        return size_t(std::count(events.begin(), events.end(), e));
    }
    // Returns a copy, so the caller can search it without the lock while new events come in.
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> g(m);
        return events;
    }

    void OnConnectAuth() override { add("auth connected"); }
    void OnConnectLobby() override { add("lobby connected"); }
    void OnConnectRoom() override { add("room connected"); }
    void OnConnectChannellist() override { add("channel connected"); }
    void OnConnectLobbyTimeout() override { add("lobby timeout"); }
    void OnConnectLobbyError(int e) override { add("lobby connect error " + std::to_string(e)); }
    void OnAuthClose() override { add("auth closed"); }
    void OnLobbyClose() override { add("lobby closed"); }
    void OnRoomClose() override { add("room closed"); }
    void OnAuthTunnelError(int e) override { add("auth tunnel error " + std::to_string(e)); }
    void OnLobbyTunnelError(int e) override { add("lobby tunnel error " + std::to_string(e)); }
    void OnRoomTunnelError(int e) override { add("room tunnel error " + std::to_string(e)); }
    // Joins both numbers into the text, so a result of -1 with code 9999 reads "confirm token -1
    // 9999".
    void OnConfirmToken(int ret, int code) override {
        add("confirm token " + std::to_string(ret) + " " + std::to_string(code));
    }
};

// Test decoders: a key message that token-logs the tunnel, and an echo.
int onKey(wk::Incoming& m) {
    std::string key;
    if (!m.in.ReadStdString(key))
        return -1;
    // The key is set before the event is recorded. A test that has seen "lobby key" or "room key"
    // can therefore queue enciphered requests at once; in the other order it could get ahead of
    // the key.
    wk::setSessionKey(m.tunnel, key.data(), key.size());
    if (auto* r = static_cast<Recorder*>(wk::response()))
        r->add(m.tunnel == wk::kLobby ? "lobby key" : "room key");
    return 0;
}
int onEcho(wk::Incoming& m) {
    std::string text;
    // A string that runs past the body gives -1, which the transport turns into a tunnel error.
    // The malformed-frame test depends on this path.
    if (!m.in.ReadStdString(text))
        return -1;
    if (auto* r = static_cast<Recorder*>(wk::response()))
        r->add("echo " + text);
    return 0;
}
// These objects register their handlers when they are constructed at start-up, before a test runs.
// One handler may serve several tables: onKey tells lobby from room by the tunnel in the message.
wk::DecoderRegistrar regLobbyKey(wk::Table::Lobby, {kCmdLobbyKey}, onKey);
wk::DecoderRegistrar regRoomKey(wk::Table::Room, {kCmdRoomKey}, onKey);
wk::DecoderRegistrar regLobbyEcho(wk::Table::Lobby, {kCmdEcho}, onEcho);
wk::DecoderRegistrar regAuthEcho(wk::Table::Auth, {kCmdEcho}, onEcho);
constexpr uint16_t kCmdRoomProbe = 9996;
// Leaves the body unread and returns 0, so the empty bodies sent by the dispatch test are enough.
int onRoomFull(wk::Incoming&) {
    static_cast<Recorder*>(wk::response())->add("room full handler");
    return 0;
}
int onRoomQuery(wk::Incoming&) {
    static_cast<Recorder*>(wk::response())->add("room query handler");
    return 0;
}
// The probe command is in both room tables, while the echo command is in the full table only. So
// the probe shows which table is asked first, and the echo shows whether an unlisted command falls
// through to the full one.
wk::DecoderRegistrar regRoomFull(wk::Table::Room, {kCmdRoomProbe, kCmdEcho}, onRoomFull);
wk::DecoderRegistrar regRoomQuery(wk::Table::RoomQuery, {kCmdRoomProbe}, onRoomQuery);

std::string hex(const Bytes& b) {
    std::string s;
    // Two hex digits and the closing zero take three bytes, so a byte always fits.
    char t[4];
    for (uint8_t x : b)
        std::snprintf(t, sizeof t, "%02x", x), s += t;
    return s;
}

class Transport : public wiretest::WireClient<Recorder> {
protected:
    Transport() : WireClient(kLobbyFixed, kRoomFixed) {}

    // Connects the lobby tunnel and token-logs it with kSessionKey.
    loop::Server& loggedLobby() {
        loop::Server& s = server(loop::Role::Lobby);
        // 0 means that the connect was queued; whether it succeeded comes later as an event. The
        // cast to short keeps the port's 16 bits, though a port above 32767 turns negative.
        EXPECT_EQ(rb().ConnectLobby("127.0.0.1", short(s.port()), 5), 0);
        EXPECT_TRUE(rec.waitFor("lobby connected"));
        // The client can see its connect succeed before the server has accepted, and the job
        // posted next needs the accepted connection.
        EXPECT_TRUE(s.waitAccepted(1, wiretest::kEventWaitMs));
        s.post([](loop::Conn& c) {
            // The key message goes out under the fixed key, as the client has no session key until
            // it has read this message. Only then does the server side switch over.
            c.sendFixed(kCmdLobbyKey, 1, loop::Body().str(kSessionKey));
            c.setSessionKey(kSessionKey);
        });
        // From here both ends hold the session key, so callers may send enciphered requests
        // straight away.
        EXPECT_TRUE(rec.waitFor("lobby key"));
        return s;
    }
    // Advances the clock until the network thread has acted, one step a turn.
    void advanceSeconds(int64_t s) { clock.sec += s; }
};

// Finds a port with no listener: binding to port 0 makes the kernel choose a free one, getsockname
// reads it back, and closing the socket leaves nothing there to accept a connect.
uint16_t unusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

TEST_F(Transport, ConnectAndServerClose) {
    loop::Server& auth = server(loop::Role::Auth);
    EXPECT_FALSE(rb().IsConnectAuth());
    ASSERT_EQ(rb().ConnectAuth("127.0.0.1", short(auth.port()), 5), 0);
    ASSERT_TRUE(rec.waitFor("auth connected"));
    EXPECT_TRUE(rb().IsConnectAuth());
    ASSERT_EQ(rb().ConnectAuth("127.0.0.1", short(auth.port()), 5), 0);  // already connected: nothing
    // Requests run in order on the network thread: once the frame queued after
    // the second connect has arrived, that connect has been handled, and the
    // drop below cannot overtake it (a connect still queued would reconnect).
    ASSERT_EQ(wk::Request({kTestCode, wk::kAuth, kCmdEcho, wk::Send::Plain, 32}).queue(), 0);
    ASSERT_TRUE(auth.waitReceived(1, wiretest::kEventWaitMs));
    ASSERT_TRUE(auth.waitAccepted(1, wiretest::kEventWaitMs));
    auth.post([](loop::Conn& c) { c.drop(); });
    ASSERT_TRUE(rec.waitFor("auth closed"));
    EXPECT_FALSE(rb().IsConnectAuth());
    EXPECT_EQ(rec.count("auth connected"), 1u);
    // Together with the single connect event, this shows that the second ConnectAuth opened no
    // further socket.
    EXPECT_EQ(auth.accepted(), 1u);
    // The network thread is still running and may append, so the list is read under its lock.
    std::lock_guard<std::mutex> g(rec.m);
    for (auto id : rec.threads) {
        EXPECT_NE(id, std::this_thread::get_id()) << "callbacks come on the network thread";
        EXPECT_EQ(id, rec.threads[0]);
    }
}

TEST_F(Transport, ConnectErrorsAndBadArguments) {
    // The call itself succeeds because the arguments are valid; the refusal comes from the network
    // thread as an event. Bad arguments, further down, fail in the call and return -1.
    ASSERT_EQ(rb().ConnectLobby("127.0.0.1", short(unusedPort()), 5), 0);
    EXPECT_TRUE(rec.waitFor("lobby connect error " + std::to_string(ECONNREFUSED)));
    EXPECT_FALSE(rb().IsConnectLobby());
    EXPECT_EQ(rb().ConnectLobby("localhost", 80, 5), -1) << "host names are not resolved";
    EXPECT_EQ(rb().ConnectRoom("127.0.0.1", 80, 3, 5), -1) << "room kind other than 2 or 99";
}

TEST_F(Transport, ConnectTimeOutWithInjectedClock) {
    // A listener whose accept queue is full leaves the handshake unanswered.
    int lfd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The smallest backlog, so that a few connections are enough to fill the accept queue. Nothing
    // here calls accept, so it stays full.
    ASSERT_EQ(listen(lfd, 0), 0);
    getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect that gets no answer would otherwise hang the test
        // thread.
        int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    usleep(20000);
    ASSERT_EQ(rb().ConnectLobby("127.0.0.1", short(ntohs(a.sin_port)), 5), 0);
    // Lets the network thread start the connect at the old clock value. If the clock moved first,
    // the time-out would be counted from the later time and the steps below would not fit.
    usleep(50000);
    advanceSeconds(5);  // not yet exceeded
    usleep(100000);
    EXPECT_EQ(rec.count("lobby timeout"), 0u);
    // Six seconds have now passed against a limit of five. Exactly five was not enough, so the
    // limit has to be exceeded.
    advanceSeconds(1);
    EXPECT_TRUE(rec.waitFor("lobby timeout"));
    EXPECT_FALSE(rb().IsConnectLobby());
    for (int f : fillers)
        close(f);
    close(lfd);
}

TEST_F(Transport, FramesOnTheWireMatchTheLayout) {
    loop::Server& auth = server(loop::Role::Auth);
    ASSERT_EQ(rb().ConnectAuth("127.0.0.1", short(auth.port()), 5), 0);
    ASSERT_TRUE(rec.waitFor("auth connected"));
    loop::Server& lobby = loggedLobby();

    ASSERT_EQ(wk::Request({kTestCode, wk::kAuth, 9, wk::Send::Plain, 32}).queue(), 0);
    // The four lobby messages are queued in the order in which they are checked below as got[0] to
    // got[3].
    ASSERT_EQ(rb().LobbyKeepAlive(), 0);
    ASSERT_EQ(wk::Request({kTestCode, wk::kLobby, 77, wk::Send::Plain, 64}).u32(0x01020304).queue(), 0);
    Bytes field(300, 'z');
    // 2 length + 1 placeholder + 2 command + 4 seq + str: 255 bytes goes enciphered, 256 compressed.
    ASSERT_EQ(wk::Request({kTestCode, wk::kLobby, 78, wk::Send::Auto, 4096}).bytes(field.data(), 244, 300).queue(),
              0);
    // One byte more than the request before: 2 + 1 + 2 + 4 is 9, and the field adds its 2-byte
    // length and 245 bytes, which makes 256.
    ASSERT_EQ(wk::Request({kTestCode, wk::kLobby, 79, wk::Send::Auto, 4096}).bytes(field.data(), 245, 300).queue(),
              0);

    ASSERT_TRUE(auth.waitReceived(1, wiretest::kEventWaitMs));
    loop::Message a = auth.received()[0];
    // Length 10, two zero bytes, command 9 and the sequence number, high byte first. The number
    // depends on what was sent before, so it is taken from the parsed message.
    EXPECT_EQ(hex(a.frame), "000a00000009" + hex({uint8_t(a.seq >> 24), uint8_t(a.seq >> 16), uint8_t(a.seq >> 8),
                                                  uint8_t(a.seq)}));

    ASSERT_TRUE(lobby.waitReceived(4, wiretest::kEventWaitMs));
    auto got = lobby.received();
    // Keep-alive: command 4, constant 0 in the sequence position, enciphered.
    EXPECT_EQ(hex(got[0].frame), "000c540240bf5d64f5b4a0d5");
    // 2 bytes of length, 2 of command, 4 of sequence number and 4 for the u32. Command 77 is 0x4d,
    // hence the start 000c004d.
    EXPECT_EQ(got[1].frame.size(), 12u);
    EXPECT_EQ(hex(Bytes(got[1].frame.begin(), got[1].frame.begin() + 4)), "000c004d");
    EXPECT_EQ(hex(Bytes(got[1].frame.end() - 4, got[1].frame.end())), "01020304");
    // The keep-alive was sent between these two requests, yet the numbers are adjacent: it carries
    // the constant 0 and uses up no number.
    EXPECT_EQ(got[1].seq, a.seq + 1) << "one counter for every tunnel";
    EXPECT_EQ(got[2].type, 'T');
    // The 244 bytes and their 2-byte length.
    EXPECT_EQ(got[2].fields.size(), 246u);
    EXPECT_EQ(got[3].type, 'C');
    EXPECT_EQ(got[3].command, 79);
    EXPECT_EQ(got[3].fields.size(), 247u);
}

TEST_F(Transport, RequestThatDoesNotFitIsRefused) {
    // The test connects no tunnel, so the results of queue() speak of size alone and not of
    // whether the request can be sent.
    Bytes field(100, 'x');
    // 64-byte frame, 9 bytes of header for an enciphered lobby frame: 55 for fields.
    EXPECT_EQ(wk::Request({kTestCode, wk::kLobby, 77, wk::Send::Auto, 64}).bytes(field.data(), 53, 100).queue(),
              0);
    // The field takes 2 bytes of length and 54 of data, 56 in all, one more than the 55 free. With
    // 53 it fitted exactly.
    EXPECT_EQ(wk::Request({kTestCode, wk::kLobby, 77, wk::Send::Auto, 64}).bytes(field.data(), 54, 100).queue(),
              -1);
    // 10 bytes of header and 4 for the number make 14, over the 12 allowed.
    EXPECT_EQ(wk::Request({kTestCode, wk::kAuth, 77, wk::Send::Plain, 12}).u32(1).queue(), -1)
        << "auth header is 10 bytes";
    EXPECT_EQ(wk::Request({kTestCode, wk::kLobby, 77, wk::Send::Auto, 64}).str("abcdef", 3).u32(0).queue(), 0)
        << "texts are cut at their limit, not refused";
}

TEST_F(Transport, SplitAndCoalescedFramesFromTheServer) {
    loop::Server& lobby = loggedLobby();
    lobby.post([](loop::Conn& c) {
        // Two frames in one write, then one frame in three writes.
        Bytes both;
        for (const char* t : {"one", "two"}) {
            loop::Body b;
            // An enciphered body starts with the command and a 4-byte sequence number; the fields
            // that the handler reads come after them.
            b.u16(kCmdEcho).u32(0).str(t);
            uint8_t f[64];
            size_t n = wk::wrapEnciphered(b.bytes().data(), b.bytes().size(), c.sessionKey(), f, sizeof f);
            both.insert(both.end(), f, f + n);
        }
        // Both frames leave in one write, so the client has to go on parsing after the first frame
        // instead of dropping the rest of what it read.
        c.sendRaw(both);
    });
    ASSERT_TRUE(rec.waitFor("echo two"));
    loop::Body b;
    b.u16(kCmdEcho).u32(0).str("three");
    uint8_t f[64];
    size_t n = 0;
    // The frame is built inside the job because the session key belongs to the connection. The
    // loop below reads f and n straight afterwards, so it relies on post having run the job by the
    // time it returns.
    lobby.post([&](loop::Conn& c) {
        n = wk::wrapEnciphered(b.bytes().data(), b.bytes().size(), c.sessionKey(), f, sizeof f);
    });
    // The first slice is a single byte, which cuts the 2-byte length field in half; the second
    // ends inside the frame, and the third brings the rest.
    for (auto [from, to] : {std::pair<size_t, size_t>{0, 1}, {1, 7}, {7, n}}) {
        // The copies from = from and to = to are needed because lambdas could not capture
        // structured bindings before C++20.
        lobby.post([&, from = from, to = to](loop::Conn& c) { c.sendRaw(Bytes(f + from, f + to)); });
        // Gives the client time to read each piece by itself; without the pause the pieces could
        // arrive joined.
        usleep(5000);
    }
    ASSERT_TRUE(rec.waitFor("echo three"));
    auto ev = rec.snapshot();
    // A text that is missing gives the size of the list, so it sorts after the events that are
    // present.
    auto pos = [&](const std::string& e) { return std::find(ev.begin(), ev.end(), e) - ev.begin(); };
    EXPECT_LT(pos("echo one"), pos("echo two"));
    EXPECT_TRUE(rb().IsConnectLobby());
}

TEST_F(Transport, DispatchByTunnelAndConnectKind) {
    for (int kind : {2, 99}) {
        loop::Server& room = server(loop::Role::Room);
        ASSERT_EQ(rb().ConnectRoom("127.0.0.1", short(room.port()), kind, 5), 0);
        ASSERT_TRUE(room.waitAccepted(1, wiretest::kEventWaitMs));
        room.post([](loop::Conn& c) {
            c.sendFixed(kCmdRoomProbe, 0, loop::Body());
            c.sendFixed(kCmdEcho, 0, loop::Body());
        });
        if (kind == 2) {
            // For kind 2 the probe goes to the query table. The full handler's event in this round
            // comes from the echo command, which that table does not list.
            EXPECT_TRUE(rec.waitFor("room query handler"));
            EXPECT_TRUE(rec.waitFor("room full handler")) << "other commands go to the full handlers";
        } else {
            EXPECT_TRUE(rec.waitFor("room full handler"));
            // Time for a wrong second event to show up before its absence is checked.
            usleep(20000);
            EXPECT_EQ(rec.count("room query handler"), 0u);
        }
        // The disconnect is only queued, so the queue must drain before the next round connects.
        // Clearing the events then keeps this round's texts from satisfying the next round's
        // waits.
        rb().DisConnectRoom();
        waitQueueEmpty();
        std::lock_guard<std::mutex> g(rec.m);
        rec.events.clear();
    }

    // Lobby commands above 10026 (as signed 16-bit values) are ignored, not failed.
    loop::Server& lobby = server(loop::Role::Lobby);
    ASSERT_EQ(rb().ConnectLobby("127.0.0.1", short(lobby.port()), 5), 0);
    ASSERT_TRUE(lobby.waitAccepted(1, wiretest::kEventWaitMs));
    lobby.post([](loop::Conn& c) {
        c.sendFixed(10027, 0, loop::Body().u8(1));
        // As a signed 16-bit value 40000 is -25536, which is not above 10026. The tunnel has to
        // survive this number as well.
        c.sendFixed(40000, 0, loop::Body().u8(1));
        c.sendFixed(kCmdEcho, 0, loop::Body().str("after"));
    });
    // Frames on one connection are handled in order, so once this echo arrives, the two commands
    // before it have been dealt with.
    EXPECT_TRUE(rec.waitFor("echo after"));
    EXPECT_TRUE(rb().IsConnectLobby());
}

TEST_F(Transport, MalformedFramesCloseTheTunnel) {
    Bytes oneByteBody(32);
    uint8_t one = 7;
    // Enciphers one byte with the real lobby key, so the frame deciphers well and fails only
    // afterwards, when the body proves too short for a 2-byte command. The output starts at offset
    // 3, which leaves 29 of the 32 bytes.
    size_t n = wk::fixedKeyEncipher(&one, 1, oneByteBody.data() + 3, 29, kLobbyFixed, [] { return 0u; });
    oneByteBody.resize(3 + n);
    // Header of a fixed-key frame: the length in two bytes, counting the header itself, then the
    // type 'F'. The total is at most 32, so the high byte is 0.
    oneByteBody[0] = 0, oneByteBody[1] = uint8_t(3 + n), oneByteBody[2] = 'F';
    struct Case {
        const char* what;
        loop::Role role;
        Bytes frame;
        const char* event;
        // clang-format off
    } cases[] = {
        {"length 0", loop::Role::Lobby, {0, 0, 1, 2}, "lobby tunnel error 9000002"},
        {"length below the minimum", loop::Role::Lobby, {0, 2, 9}, "lobby tunnel error 9000002"},
        {"undecipherable", loop::Role::Lobby, {0, 12, 'T', 2, 1, 2, 3, 4, 5, 6, 7, 8}, "lobby tunnel error 9000002"},
        {"body without command", loop::Role::Lobby, oneByteBody, "lobby tunnel error 9000002"},
        {"auth frame shorter than its header", loop::Role::Auth, {0, 5, 0, 0, 0}, "auth tunnel error 9000002"},
        {"auth string past the frame", loop::Role::Auth, {0, 13, 0, 0, 0x26, 0x0a, 0, 0, 0, 1, 0, 9, 'a'},
         "auth tunnel error 9000002"},
    };
    // clang-format on
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        loop::Server& s = server(c.role);
        bool auth = c.role == loop::Role::Auth;
        if (auth)
            ASSERT_EQ(rb().ConnectAuth("127.0.0.1", short(s.port()), 5), 0);
        else
            ASSERT_EQ(rb().ConnectLobby("127.0.0.1", short(s.port()), 5), 0);
        ASSERT_TRUE(s.waitAccepted(1, wiretest::kEventWaitMs));
        ASSERT_TRUE(rec.waitFor(auth ? "auth connected" : "lobby connected"));
        Bytes frame = c.frame;
        if (std::string(c.what) == "auth string past the frame") {
            // Puts in the echo command, 9994 or 0x270a, so that the frame reaches a handler that
            // reads a string. The string claims 9 bytes while one is left, so onEcho returns -1.
            frame[4] = uint8_t(kCmdEcho >> 8), frame[5] = uint8_t(kCmdEcho);
        }
        s.post([&](loop::Conn& conn) { conn.sendRaw(frame); });
        EXPECT_TRUE(rec.waitFor(c.event));
        EXPECT_FALSE(auth ? rb().IsConnectAuth() : rb().IsConnectLobby());
        {
            // Four cases wait for the same text, so an old event left in the list would let the
            // next case pass without an error of its own.
            std::lock_guard<std::mutex> g(rec.m);
            rec.events.clear();
        }
        s.stop();
    }
}

TEST_F(Transport, QueueRefusesAboveItsLimit) {
    // With the network thread stopped nothing takes requests out, so the queue can be filled to an
    // exact count.
    rb().StopClient();
    for (int i = 0; i < 1001; ++i)
        ASSERT_EQ(rb().DisConnectAuth(), 0) << i;
    // A request is refused when more than 1000 are already waiting. The 1001st still found 1000
    // and went in.
    EXPECT_EQ(rb().DisConnectAuth(), -1) << "the 1002nd";
    EXPECT_EQ(wk::queuedCount(), 1001u);
    // StopClient otherwise bars a new start, so this has to come before StartClient.
    wk::allowRestart();
    ASSERT_EQ(rb().StartClient(), 0) << "queued requests go out once the thread runs";
    waitQueueEmpty();
    EXPECT_EQ(wk::queuedCount(), 0u);
    EXPECT_EQ(rb().StartClient(), -1) << "a second start";
}

TEST_F(Transport, KeepAlivesEverySixteenSeconds) {
    // The last check starts at 0: the first turn past 16 s checks (nothing is logged yet).
    clock.ms = 20000;
    // Lets the network thread make that first check at 20000, which fixes the point from which the
    // next 16 seconds are counted.
    usleep(60000);
    loop::Server& lobby = loggedLobby();
    loop::Server& room = server(loop::Role::Room);
    ASSERT_EQ(rb().ConnectRoom("127.0.0.1", short(room.port()), 99, 5), 0);
    ASSERT_TRUE(room.waitAccepted(1, wiretest::kEventWaitMs));
    room.post([](loop::Conn& c) {
        c.sendFixed(kCmdRoomKey, 1, loop::Body().str(kSessionKey));
        c.setSessionKey(kSessionKey);
    });
    ASSERT_TRUE(rec.waitFor("room key"));
    EXPECT_TRUE(rb().IsTokenLoginRoom());

    // The clock now reads 35999, which is 15999 ms after the last check and so one short of the
    // interval. Two more make 16001.
    clock.ms += 15999;
    usleep(100000);
    EXPECT_EQ(lobby.received().size(), 0u);
    clock.ms += 2;
    ASSERT_TRUE(lobby.waitReceived(1, wiretest::kEventWaitMs));
    ASSERT_TRUE(room.waitReceived(1, wiretest::kEventWaitMs));
    EXPECT_EQ(hex(lobby.received()[0].frame), "000c540240bf5d64f5b4a0d5");
    loop::Message r = room.received()[0];
    EXPECT_EQ(r.type, 'T');
    EXPECT_EQ(r.command, 1004);
    // Unlike the lobby's keep-alive with its constant 0, the room's carries a real sequence
    // number.
    EXPECT_GE(r.seq, 2u);

    // Not token-logged: no keep-alive.
    room.post([](loop::Conn& c) { c.drop(); });
    ASSERT_TRUE(rec.waitFor("room closed"));
    EXPECT_FALSE(rb().IsTokenLoginRoom());
    clock.ms += 16001;
    // The lobby's second keep-alive proves that the check has run, which gives the unchanged room
    // count its meaning.
    ASSERT_TRUE(lobby.waitReceived(2, wiretest::kEventWaitMs));
    EXPECT_EQ(room.received().size(), 1u);
}

// A network that fails without a close: in a network namespace of its own
// (the test runs itself again under "unshare -n"), the loopback link goes
// down under a logged-in lobby tunnel. The keep-alive or request in flight
// stays unanswered and the tunnel ends with a tunnel error (ETIMEDOUT), the
// failure the plug-in reconnects after, never with a plain close.
TEST_F(Transport, ACutNetworkEndsTheTunnelWithAnError) {
    // The variable separates the two runs: without it the test only starts the child and judges
    // its output, with it the part after this block does the work.
    if (!std::getenv("WIREKIT_CUT_NETWORK")) {
        if (std::system("unshare -n true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no network namespace can be made here";
        const std::string log = ::testing::TempDir() + "cut_network.log";
        // The loopback link of a new network namespace starts out down, so it is brought up before
        // the test program replaces the shell.
        const std::string command =
            "unshare -n sh -c 'ip link set lo up && WIREKIT_CUT_NETWORK=1 exec \"" + plat::exePath() +
            "\" --gtest_filter=Transport.ACutNetworkEndsTheTunnelWithAnError' >\"" + log + "\" 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << output;
        // The exit status alone is not enough, since a run that skips the test or matches none
        // also ends with 0.
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    // Shortens the wait for unanswered data to 300 ms. The setting is global to the process, so
    // the default is put back at the end.
    wk::setUnansweredLimitMs(300);
    loop::Server& lobby = loggedLobby();
    (void)lobby;
    // With the link down no packet passes either way, so the client gets neither a close nor a
    // reset and can only notice that its data stays unanswered.
    ASSERT_EQ(std::system("ip link set lo down"), 0);
    ASSERT_EQ(wk::Request({kTestCode, wk::kLobby, kCmdEcho, wk::Send::Plain, 32}).queue(), 0);
    EXPECT_TRUE(rec.waitFor("lobby tunnel error " + std::to_string(ETIMEDOUT), 10000));
    EXPECT_EQ(rec.count("lobby closed"), 0u);
    wk::setUnansweredLimitMs(wk::kDefaultUnansweredLimitMs);
}

TEST_F(Transport, PendingRoomRequestTimesOut) {
    for (bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "room closed before the sweep" : "room open");
        loop::Server& room = server(loop::Role::Room);
        ASSERT_EQ(rb().ConnectRoom("127.0.0.1", short(room.port()), 99, 5), 0);
        ASSERT_TRUE(room.waitAccepted(1, wiretest::kEventWaitMs));
        room.post([](loop::Conn& c) {
            c.sendFixed(kCmdRoomKey, 1, loop::Body().str(kSessionKey));
            c.setSessionKey(kSessionKey);
        });
        ASSERT_TRUE(rec.waitFor("room key"));
        // keep() has a record of the request held until an answer comes. No answer is sent here,
        // so only the time-out or the closing of the room can end it.
        ASSERT_EQ(
            wk::Request({kTestCode, wk::kRoom, 1001, wk::Send::Enciphered, 512}).keep(wk::PendingKind::V).queue(),
            0);
        // The request must have left before the clock moves, or its waiting time would start at
        // the later value.
        ASSERT_TRUE(room.waitReceived(1, wiretest::kEventWaitMs));
        if (closeFirst) {
            room.post([](loop::Conn& c) { c.drop(); });
            ASSERT_TRUE(rec.waitFor("room closed"));
            rb().ConnectLobby("127.0.0.1", short(unusedPort()), 5);  // a socket keeps the timers running
        }
        advanceSeconds(60);
        usleep(100000);
        EXPECT_EQ(rec.count("confirm token -1 9999"), 0u) << "60 seconds is not yet over the limit";
        advanceSeconds(4);  // the sweep runs every 3 s, so it reports between 61 and 64 s
        if (!closeFirst) {
            EXPECT_TRUE(rec.waitFor("confirm token -1 9999"));
        } else {
            usleep(200000);
            // A request whose room tunnel has closed is not reported as timed out, even though its
            // time is over.
            EXPECT_EQ(rec.count("confirm token -1 9999"), 0u);
        }
        rb().DisConnectRoom();
        waitQueueEmpty();
        std::lock_guard<std::mutex> g(rec.m);
        rec.events.clear();
    }
}

TEST_F(Transport, WrappedSequenceReplacesOldPendingRecord) {
    rb().StopClient();  // the pending map belongs to the network thread
    // Both records get sequence number 5, as happens once the counter has wrapped; the value in a
    // tells them apart.
    auto make = [](int a) {
        auto r = std::make_unique<wk::PendingRecord>();
        r->seq = 5;
        r->a = a;
        return r;
    };
    wk::keepPending(make(1));
    wk::keepPending(make(2));
    ASSERT_NE(wk::findPending(5), nullptr);
    EXPECT_EQ(wk::findPending(5)->a, 2);
    // takePending hands over the record and removes it from the map, so the lookup after it finds
    // nothing.
    EXPECT_EQ(wk::takePending(5)->a, 2);
    EXPECT_EQ(wk::findPending(5), nullptr);
    wk::allowRestart();
    ASSERT_EQ(rb().StartClient(), 0);
}

TEST_F(Transport, StopWhileConnectedEndsTheThread) {
    loop::Server& lobby = server(loop::Role::Lobby);
    ASSERT_EQ(rb().ConnectLobby("127.0.0.1", short(lobby.port()), 5), 0);
    ASSERT_TRUE(rec.waitFor("lobby connected"));
    auto t0 = std::chrono::steady_clock::now();
    rb().StopClient();
    // The thread must end promptly even with an open, idle connection, and not sit out some longer
    // wait for input.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    EXPECT_TRUE(rb().IsConnectLobby()) << "stopping does not close tunnels";
    wk::allowRestart();
    ASSERT_EQ(rb().StartClient(), 0);
}

TEST(FixedKeys, ComeFromTheEnvironmentOrTheIniBesideTheProgram) {
    std::string exe = plat::exePath();
    std::string ini = exe.substr(0, exe.rfind('/') + 1) + "wirekit.ini";
    {
        std::ofstream f(ini);
        // The lines end in \r\n on purpose: the keys checked below must come out without a
        // trailing \r.
        f << "[Keys]\r\nLobbyKey=IniLobbyKey13\r\nRoomKey=IniRoomKeyText5\r\n";
    }
    unsetenv("WIREKIT_LOBBY_KEY");
    // The room key is now set in both places with different texts, so the result shows which one
    // is preferred. The lobby key is left to the file alone.
    setenv("WIREKIT_ROOM_KEY", "EnvRoomKey12345", 1);
    EXPECT_TRUE(wk::loadFixedKeys());
    // Compared over all 16 bytes with an explicit length, because the 13 letters are padded with
    // zero bytes at which a plain C string would end.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wk::fixedKey(wk::kLobby)), 16),
              std::string("IniLobbyKey13\0\0\0", 16));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wk::fixedKey(wk::kChannel)), 16),
              std::string("IniLobbyKey13\0\0\0", 16))
        << "the channel list uses the lobby key";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wk::fixedKey(wk::kRoom)), 16),
              std::string("EnvRoomKey12345\0", 16))
        << "the environment wins";
    // Both sources have to be gone before the last load, which expects to find no key at all.
    plat::removeFile(ini);
    unsetenv("WIREKIT_ROOM_KEY");
    EXPECT_FALSE(wk::loadFixedKeys()) << "no setting: reported, keys all zero";
    EXPECT_EQ(wk::fixedKey(wk::kRoom)[0], 0);
}

// Covers the test handlers above too. The same command in different tables, such as the echo in
// Lobby, Auth and Room, does not count as taken twice.
TEST(Registrations, NoCommandOrCodeIsTakenTwice) { EXPECT_TRUE(wk::duplicateRegistrations().empty()); }

}  // namespace
