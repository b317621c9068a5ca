// The relay's rules on datagrams from hand-made endpoints (rooms by number,
// forwarding, members' state, probe echoes with the upstream loss, expiry),
// and the relay on its socket with a test delay.
#include "Relay.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using avrelay::Endpoint;

// One datagram the core sent, kept both parsed and raw. `msg` holds pointers into `bytes`, so the
// two stay together: moving a Sent keeps the byte buffer in place, while the `msg` of a copy would
// still point into the source's bytes.
struct Sent {
    Endpoint to;
    avwire::Message msg;
    std::vector<uint8_t> bytes;
};

// A loopback endpoint in network byte order, as Endpoint demands. In the rule tests no socket
// stands behind the port; it only has to differ between senders.
Endpoint at(uint16_t port) {
    Endpoint e;
    e.ip = htonl(INADDR_LOOPBACK);
    e.port = htons(port);
    return e;
}

// Drives the core without socket, thread or clock: the helpers build a datagram and hand it over
// with a made-up time, and whatever the core sends in answer lands in `sent`, in sending order,
// until take() fetches it.
class RelayRules : public ::testing::Test {
protected:
    RelayRules()
        : core([this](const Endpoint& to, const uint8_t* d, size_t n) {
              // The entry is made first and filled in place, so that read() parses the copy that
              // is kept. Parsing `d` itself would leave pointers into the caller's buffer, which
              // the relay stamps anew for each receiver.
              sent.emplace_back();
              Sent& s = sent.back();  // the message points into its own bytes
              s.to = to;
              s.bytes.assign(d, d + n);
              // Also a check in every test here: whatever the core sends must parse.
              EXPECT_TRUE(avwire::read(s.bytes.data(), n, &s.msg));
          }) {}

    // `seq` is the sender's own numbering. The tests pass it by hand, so they decide whether the
    // relay sees a gap.
    avwire::Header head(uint32_t room, int32_t user, uint32_t seq) {
        avwire::Header h;
        h.room = room;
        h.user = user;
        h.seq = seq;
        return h;
    }
    // The write call is an argument of onDatagram: it fills `b` and returns the length, so the
    // buffer is complete before the core reads it. The same pattern serves all the helpers below.
    void hello(const Endpoint& from, uint32_t room, int32_t user, uint32_t seq, bool audio = true,
               bool video = true, int64_t now = 0) {
        uint8_t b[64];
        avwire::Hello h;
        h.audioOn = audio;
        h.videoOn = video;
        core.onDatagram(from, b, avwire::writeHello(b, sizeof b, head(room, user, seq), h), now);
    }
    // Sent at time 0, with four distinct record bytes that a test can recognise after forwarding.
    void audio(const Endpoint& from, uint32_t room, int32_t user, uint32_t seq) {
        uint8_t b[256];
        const uint8_t record[4] = {9, 8, 7, 6};
        avwire::Audio a;
        a.rate = 16000;
        a.record = record;
        a.recordBytes = sizeof record;
        core.onDatagram(from, b, avwire::writeAudio(b, sizeof b, head(room, user, seq), a), 0);
    }
    // A whole picture in a single part: `parts` is 1, and `pictureBytes` and `dataBytes` are both
    // 40.
    void videoPart(const Endpoint& from, uint32_t room, int32_t user, uint32_t seq) {
        uint8_t b[avwire::kMaxVideoDatagram];
        const uint8_t picture[40] = {3};
        avwire::Video v;
        v.picture = 5;
        v.parts = 1;
        v.pictureBytes = sizeof picture;
        v.width = 176;
        v.height = 144;
        v.data = picture;
        v.dataBytes = sizeof picture;
        core.onDatagram(from, b, avwire::writeVideo(b, sizeof b, head(room, user, seq), v), 0);
    }
    // `user` in the header is the one who asks, `of` the member whose pictures are wanted.
    void keyRequest(const Endpoint& from, uint32_t room, int32_t user, uint32_t seq, int32_t of) {
        uint8_t b[64];
        avwire::KeyRequest k;
        k.user = of;
        core.onDatagram(from, b, avwire::writeKeyRequest(b, sizeof b, head(room, user, seq), k), 0);
    }
    // Hands over what was sent since the last call and leaves the list empty; tests also call it
    // just to discard the datagrams of their setup. A swap moves no element, so the messages'
    // pointers stay valid.
    std::vector<Sent> take() {
        std::vector<Sent> s;
        s.swap(sent);
        return s;
    }

    // Declared before `core`, so it is built first and destroyed last: the core's callback writes
    // into it.
    std::vector<Sent> sent;
    avrelay::RelayCore core;
};

TEST_F(RelayRules, AMemberLearnsWhoIsThereAndTheOthersLearnOfIt) {
    const Endpoint a = at(5001), b = at(5002);
    hello(a, 7, 1, 1, true, false);
    auto s = take();
    // Alone in the room, a gets only its welcome, whose count includes a itself.
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].msg.header.kind, avwire::Kind::Welcome);
    EXPECT_EQ(s[0].msg.welcome.members, 1u);

    hello(b, 7, 2, 1);
    s = take();
    // A second member causes three datagrams in this order: the welcome to b, a's state to b, then
    // b's state to a.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[0].to == b && s[0].msg.header.kind == avwire::Kind::Welcome && s[0].msg.welcome.members == 2);
    EXPECT_TRUE(s[1].to == b && s[1].msg.header.kind == avwire::Kind::Status && s[1].msg.status.user == 1 &&
                s[1].msg.status.present && s[1].msg.status.audioOn && !s[1].msg.status.videoOn);
    EXPECT_TRUE(s[2].to == a && s[2].msg.status.user == 2 && s[2].msg.status.present);
    EXPECT_EQ(s[1].msg.header.relaySeq, 2u) << "one up per datagram to b";
    EXPECT_EQ(s[2].msg.header.relaySeq, 2u) << "a's second datagram";

    hello(b, 7, 2, 2);  // a keep-alive: nothing changed
    s = take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].msg.header.kind, avwire::Kind::Welcome);

    hello(b, 7, 2, 3, false, true);  // b's voice goes off
    s = take();
    // The first is b's welcome, as for every hello; the second tells a of the change. b gets no
    // status about itself.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[1].to == a && s[1].msg.status.user == 2 && !s[1].msg.status.audioOn && s[1].msg.status.videoOn);
}

TEST_F(RelayRules, AudioGoesToTheOtherMembersOfItsRoomOnly) {
    const Endpoint a = at(5001), b = at(5002), c = at(5003), d = at(5004);
    hello(a, 7, 1, 1);
    hello(b, 7, 2, 1);
    hello(c, 7, 3, 1);
    hello(d, 701, 1, 1);  // user 1 again, in the host-microphone room
    take();
    audio(a, 7, 1, 2);
    auto s = take();
    ASSERT_EQ(s.size(), 2u);
    // Receivers come in user order, because a room's targets are kept in that order.
    EXPECT_TRUE(s[0].to == b && s[1].to == c);
    for (const Sent& f : s) {
        EXPECT_EQ(f.msg.header.kind, avwire::Kind::Audio);
        EXPECT_EQ(f.msg.header.user, 1);
        // The sender's number passes through unchanged; the relay's own count per receiver travels
        // separately in `relaySeq`.
        EXPECT_EQ(f.msg.header.seq, 2u);
        EXPECT_EQ(std::vector<uint8_t>(f.msg.audio.record, f.msg.audio.record + 4),
                  (std::vector<uint8_t>{9, 8, 7, 6}));
    }
    EXPECT_EQ(core.members(7), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(core.members(701), (std::vector<int32_t>{1}));
    EXPECT_EQ(core.roomCount(), 2u);

    // d is user 1 in room 701 only. A member is matched by room, user and endpoint together, so in
    // room 7 this datagram is dropped without an answer.
    audio(d, 7, 1, 2);         // another endpoint speaking for user 1 of room 7
    audio(at(5009), 7, 9, 1);  // somebody who never said hello
    EXPECT_TRUE(take().empty());
}

// A member who comes back from another port gets the room's media there (and
// its own from there is forwarded), and one who left gets nothing more.
TEST_F(RelayRules, MediaFollowsAMemberToItsNewPortAndStopsAtItsLeave) {
    const Endpoint a = at(5001), b = at(5002), b2 = at(5012), c = at(5003);
    hello(a, 7, 1, 1);
    hello(b, 7, 2, 1);
    hello(c, 7, 3, 1);
    // Same room and user from a new endpoint moves the member instead of adding one, so the room
    // still has three.
    hello(b2, 7, 2, 2);  // b again, from another port
    take();
    audio(a, 7, 1, 2);
    auto s = take();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].to == b2 && s[1].to == c);
    audio(b2, 7, 2, 3);
    s = take();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].to == a && s[1].to == c);
    audio(b, 7, 2, 4);  // the old port speaks for nobody now
    EXPECT_TRUE(take().empty());

    uint8_t buf[64];
    core.onDatagram(c, buf, avwire::writeLeave(buf, sizeof buf, head(7, 3, 2)), 0);
    // Discards the statuses that tell a and b2 of c's leave, so that only the audio is counted
    // next.
    take();
    audio(a, 7, 1, 3);
    s = take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].to == b2);
}

TEST_F(RelayRules, VideoGoesToTheOtherMembersAndAKeyRequestToTheMemberItNames) {
    const Endpoint a = at(5001), b = at(5002), c = at(5003);
    hello(a, 7, 1, 1);
    hello(b, 7, 2, 1);
    hello(c, 7, 3, 1);
    take();
    videoPart(a, 7, 1, 2);
    auto s = take();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].to == b && s[1].to == c);
    EXPECT_EQ(s[0].msg.header.kind, avwire::Kind::Video);
    EXPECT_EQ(s[0].msg.video.picture, 5u);

    keyRequest(c, 7, 3, 2, 1);
    s = take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].to == a) << "only the sender of the pictures is asked";
    EXPECT_EQ(s[0].msg.keyRequest.user, 1);
    EXPECT_EQ(s[0].msg.header.user, 3) << "who asks";

    // These four are dropped silently, each for its own reason; take() afterwards shows that none
    // of them caused even an error reply.
    keyRequest(c, 7, 3, 3, 9);     // nobody of that index in the room
    keyRequest(c, 7, 3, 4, 3);     // oneself
    keyRequest(b, 7, 3, 2, 1);     // another endpoint speaking for user 3
    videoPart(at(5009), 7, 1, 9);  // nor for user 1
    EXPECT_TRUE(take().empty());
}

TEST_F(RelayRules, ALeaveOrSilenceTellsTheOthers) {
    const Endpoint a = at(5001), b = at(5002);
    hello(a, 7, 1, 1, true, true, 0);
    hello(b, 7, 2, 1, true, true, 0);
    take();
    uint8_t buf[64];
    avwire::Header h;
    h.room = 7;
    h.user = 2;
    h.seq = 2;
    core.onDatagram(a, buf, avwire::writeLeave(buf, sizeof buf, h), 0);  // not b's to say
    EXPECT_TRUE(take().empty());
    core.onDatagram(b, buf, avwire::writeLeave(buf, sizeof buf, h), 0);
    auto s = take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].to == a && s[0].msg.status.user == 2 && !s[0].msg.status.present);

    hello(b, 7, 2, 3, true, true, 1000);
    take();
    // a was last heard at 0 and has been silent for 4999 ms, one short of the limit.
    core.tick(avrelay::RelayCore::kExpireMs - 1);
    EXPECT_TRUE(take().empty());
    // The limit is inclusive: a goes at exactly 5000 ms of silence, while b, heard at 1000, has
    // been silent for only 4000.
    core.tick(avrelay::RelayCore::kExpireMs);  // a silent since 0
    s = take();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].to == b && s[0].msg.status.user == 1 && !s[0].msg.status.present);
    EXPECT_EQ(core.members(7), (std::vector<int32_t>{2}));
    // Now b reaches 5000 ms too. Nobody is left to tell, and the empty room and both endpoints'
    // flows are gone with it.
    core.tick(1000 + avrelay::RelayCore::kExpireMs);
    EXPECT_EQ(core.roomCount(), 0u);
    EXPECT_EQ(core.flowCount(), 0u);
}

TEST_F(RelayRules, AProbeIsEchoedWithTheSendersUpstreamLoss) {
    const Endpoint p = at(6000);
    uint8_t buf[64];
    for (uint32_t seq = 1; seq <= 20; ++seq) {
        if (seq % 5 == 0)
            continue;  // every fifth lost on the way
        avwire::Header h;
        h.room = 1;
        h.user = 42;
        h.seq = seq;
        avwire::Probe probe;
        probe.sentUs = 1000 + seq;
        core.onDatagram(p, buf, avwire::writeProbe(buf, sizeof buf, h, probe), 0);
    }
    auto s = take();
    // Of 20 numbers, 5, 10, 15 and 20 are skipped, which leaves 16 probes and as many echoes.
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s.back().msg.header.kind, avwire::Kind::ProbeEcho);
    EXPECT_EQ(s.back().msg.echo.sentUs, 1019u);
    // The last probe is number 19, so 5, 10 and 15 count as missing; 20 doesn't, since nothing
    // after it reveals the gap. 3 of 19 is 15.8 percent, reported as the whole number 15.
    EXPECT_EQ(s.back().msg.echo.upLoss, 15) << "3 of 19 expected so far";
    EXPECT_EQ(s.back().msg.header.relaySeq, 16u);
    EXPECT_EQ(core.roomCount(), 0u) << "a probe joins nothing";
}

// A UDP socket of the test's own on 127.0.0.1.
struct Socket {
    Socket() {
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The port stays 0, so the system picks a free one at bind.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    ~Socket() { ::close(fd); }
    void sendTo(uint16_t port, const uint8_t* d, size_t n) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ::sendto(fd, d, n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // Waits up to `ms` for one datagram. False means a timeout, a failed or empty read, or bytes
    // that don't parse. `m` points into `keep`, so it is good only until the next receive into the
    // same buffer.
    bool receive(avwire::Message* m, std::vector<uint8_t>* keep, int ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1)
            return false;
        keep->resize(avwire::kMaxDatagram);
        const ssize_t n = ::recv(fd, keep->data(), keep->size(), 0);
        return n > 0 && avwire::read(keep->data(), static_cast<size_t>(n), m);
    }
    int fd;
};

TEST(RelayServerTest, EveryDatagramWaitsOutTheTestDelay) {
    avrelay::RelayServer relay;
    avrelay::RelayServer::Options options;
    options.delayMs = 60;
    std::string error;
    ASSERT_TRUE(relay.start(options, &error)) << error;
    Socket s;
    uint8_t buf[64];
    avwire::Header h;
    h.room = 1;
    h.user = 1;
    h.seq = 1;
    avwire::Probe probe;
    probe.sentUs = 77;
    // Taken before the send, so the measured time covers the whole way there and back and can't
    // fall short of a delay that was kept.
    const auto sentAt = std::chrono::steady_clock::now();
    s.sendTo(relay.port(), buf, avwire::writeProbe(buf, sizeof buf, h, probe));
    avwire::Message m;
    std::vector<uint8_t> keep;
    ASSERT_TRUE(s.receive(&m, &keep, 2000));
    const auto waited = std::chrono::steady_clock::now() - sentAt;
    EXPECT_EQ(m.header.kind, avwire::Kind::ProbeEcho);
    EXPECT_EQ(m.echo.sentUs, 77u);
    EXPECT_GE(waited, std::chrono::milliseconds(60));

    avwire::Hello hello;
    h.room = 9;
    h.seq = 2;
    s.sendTo(relay.port(), buf, avwire::writeHello(buf, sizeof buf, h, hello));
    ASSERT_TRUE(s.receive(&m, &keep, 2000));
    EXPECT_EQ(m.header.kind, avwire::Kind::Welcome);
    // Read only after the welcome came, which proves that the relay's thread has handled the
    // hello.
    EXPECT_EQ(relay.members(9), (std::vector<int32_t>{1}));
    relay.stop();
}

TEST(RelayServerTest, TheTestLossDropsMediaButNeverTheRoomsOwnMessages) {
    avrelay::RelayServer relay;
    avrelay::RelayServer::Options options;
    options.lossPercent = 50;
    // A fixed seed repeats the same random draws from run to run.
    options.lossSeed = 7;
    std::string error;
    ASSERT_TRUE(relay.start(options, &error)) << error;
    Socket a, b;
    uint8_t buf[256];
    avwire::Header h;
    h.room = 7;
    avwire::Message m;
    std::vector<uint8_t> keep;
    uint32_t seq = 0;
    // Says hello and expects the welcome as the very next datagram on that socket, so anything
    // earlier must have been received already. A failed ASSERT leaves only this lambda, not the
    // test.
    auto say = [&](Socket& s, int32_t user) {
        h.user = user;
        h.seq = ++seq;
        s.sendTo(relay.port(), buf, avwire::writeHello(buf, sizeof buf, h, avwire::Hello()));
        ASSERT_TRUE(s.receive(&m, &keep, 2000)) << "user " << user << " is welcome";
        EXPECT_EQ(m.header.kind, avwire::Kind::Welcome);
    };
    say(a, 1);
    say(b, 2);
    // Both statuses are taken off the sockets before the audio starts; otherwise the loop below
    // would find one among b's frames.
    ASSERT_TRUE(b.receive(&m, &keep, 2000) && m.header.kind == avwire::Kind::Status) << "b learns of a";
    ASSERT_TRUE(a.receive(&m, &keep, 2000) && m.header.kind == avwire::Kind::Status) << "a learns of b";
    constexpr int kSent = 400;
    avwire::Audio audio;
    audio.rate = 16000;
    h.user = 1;
    for (int i = 0; i < kSent; ++i) {
        h.seq = ++seq;
        a.sendTo(relay.port(), buf, avwire::writeAudio(buf, sizeof buf, h, audio));
    }
    int came = 0;
    uint32_t lastRelaySeq = 0;
    // Ends after half a second without a datagram, which is taken as the end of the stream.
    while (b.receive(&m, &keep, 500)) {
        EXPECT_EQ(m.header.kind, avwire::Kind::Audio);
        lastRelaySeq = m.header.relaySeq;
        ++came;
    }
    // 200 expected, with 50 either way allowed. The standard deviation of 400 even draws is 10, so
    // the margin is five of them.
    EXPECT_NEAR(came, kSent / 2, kSent / 8) << "about half";
    // b is the only other member, so each frame sent makes one datagram that either came or was
    // counted as dropped.
    EXPECT_EQ(relay.lost(), static_cast<uint64_t>(kSent - came));
    EXPECT_GE(lastRelaySeq, static_cast<uint32_t>(came))
        << "dropped after they were numbered: a gap shows the loss";
    say(b, 2);  // the welcome always comes
}

// The failure must come back as a false result with a text that names the address. The relay is
// then destroyed without ever having run.
TEST(RelayServerTest, ABadAddressIsReported) {
    avrelay::RelayServer relay;
    avrelay::RelayServer::Options options;
    options.address = "not an address";
    std::string error;
    EXPECT_FALSE(relay.start(options, &error));
    EXPECT_NE(error.find("address"), std::string::npos) << error;
}

}  // namespace
