// The transport against the relay on 127.0.0.1: members see each other, the
// sender's frames reach the users subscribed to it with their records, the
// voice plays what came, probes measure the relay; and against a relay the
// test plays itself, the net rate's packing.
#include "LinkTestKit.h"
#include "Link.h"
#include "Relay.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using namespace linktest;

struct OutOfBand {
    int user, delayMs;
    std::vector<uint8_t> record;
};

// The status listener the test hands to a link: what the link reported.
class Reports final : public StatusReports {
public:
    void OnOutOfBandData(int user, int, int, int delayMs, const void* data, int length, int, int) override {
        std::lock_guard<std::mutex> g(m);
        const auto* b = static_cast<const uint8_t*>(data);
        records.push_back({user, delayMs, std::vector<uint8_t>(b, b + length)});
        cv.notify_all();
    }
    // Hides the base's await to wait at most 3 s by default instead of 5 s; it takes the same
    // lock, so a caller must not hold m.
    bool await(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
        return StatusReports::await(done, limit);
    }

    std::vector<OutOfBand> records;
};

// Each test gets a relay of its own and a Playout that plays nothing. Links are locals of the
// tests, so they are released before the relay and the Playout, which they use, are destroyed.
class Transport : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(relay.start(avrelay::RelayServer::Options(), &error)) << error;
    }
    // The video block is all zeros, so its width of 0 makes the room one without video. Joining
    // shows at the relay only later, which is why the tests go on to awaitMembers.
    bool join(LinkPtr& link, Reports& reports, int own, uint32_t room, int rate = 16000) {
        const auto r = roomRecord("127.0.0.1", relay.port(), own, room);
        const auto v = std::vector<uint8_t>(avlink::kVideoBlockBytes, 0);
        const auto a = audioBlock(rate);
        return link->Init(&reports, r.data(), v.data(), a.data());
    }
    // Looks every 10 ms, 300 times, so it gives up after about 3 s. The count must be exact, which
    // also lets a test wait for a room to empty.
    bool awaitMembers(uint32_t room, size_t n) {
        for (int i = 0; i < 300; ++i) {
            if (relay.members(room).size() == n)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    avrelay::RelayServer relay;
    avlink::Playout quiet{false};  // voices filled, nothing played
};

TEST_F(Transport, TheStateOfTheMembersOneWatchesIsReported) {
    Reports ra, rb;
    LinkPtr a(quiet), b(quiet), c(quiet);
    ASSERT_TRUE(join(a, ra, 1, 7));
    ASSERT_TRUE(awaitMembers(7, 1));
    ASSERT_TRUE(join(b, rb, 2, 7));
    ASSERT_TRUE(awaitMembers(7, 2));
    ASSERT_TRUE(a->InstertOutput(2));  // a watches b as b joins
    // Voices on; no pictures go out (nobody sends, and the rooms carry no video).
    ASSERT_TRUE(ra.await([&] { return ra.hasStatus(2, 1, 0); })) << "a learns of b";
    ASSERT_TRUE(b->InstertOutput(1));  // b has been told of a already, or is about to be
    ASSERT_TRUE(rb.await([&] { return rb.hasStatus(1, 1, 0); })) << "b learns of a";
    Reports rc;
    // c joins unwatched before b's two changes, so a wrong report about c would have time to
    // arrive before the last check.
    ASSERT_TRUE(join(c, rc, 3, 7));
    ASSERT_TRUE(awaitMembers(7, 3));
    b->EnableInputAudio(0);
    EXPECT_TRUE(ra.await([&] { return ra.hasStatus(2, 0, 0); })) << "b's voice went off";
    b->Close();
    // The leaving reports the same values as the voice going off did, so hasStatus would be true
    // at once; only the second such report shows that b left.
    EXPECT_TRUE(ra.await([&] { return ra.countStatus(2, 0, 0) == 2; })) << "b left";
    EXPECT_EQ(relay.members(7), (std::vector<int32_t>{1, 3}));
    std::lock_guard<std::mutex> g(ra.m);
    for (const StatusCall& s : ra.statuses)
        EXPECT_NE(s.user, 3) << "nobody watches c";
}

TEST_F(Transport, TheSendersFramesReachWhoeverSubscribedWithTheirRecords) {
    Reports ra, rb, rc;
    LinkPtr a(quiet), b(quiet), c(quiet);
    ASSERT_TRUE(join(a, ra, 1, 7));
    ASSERT_TRUE(join(b, rb, 2, 7));
    ASSERT_TRUE(join(c, rc, 3, 7));
    ASSERT_TRUE(awaitMembers(7, 3));
    // 743 frames x 2 channels x 2 bytes = 2972, about the 46 ms that 2048 frames last at 44.1 kHz
    // (2048 x 16000 / 44100 = 743.04).
    EXPECT_EQ(a->GetInputAudioSampleSize(), 2972) << "743 frames of 16 kHz stereo";
    ASSERT_TRUE(b->InstertOutput(1));
    EXPECT_FALSE(b->InstertOutput(2)) << "not oneself";
    EXPECT_FALSE(a->SendAudio(nullptr, 0, nullptr, 0)) << "no input inserted";
    ASSERT_TRUE(a->InstertInput());

    std::vector<int16_t> pcm(743 * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 1000 / 16000));
    std::vector<uint8_t> record(196);
    for (int k = 0; k < 5; ++k) {
        // Byte 0 of record k is k, so one byte is enough to see which record came and in what
        // order.
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<uint8_t>(i + k);
        ASSERT_TRUE(a->SendAudio(pcm.data(), static_cast<int>(pcm.size() * 2), record.data(), 196));
    }
    ASSERT_TRUE(rb.await([&] { return rb.records.size() == 5; }));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(rb.records[k].user, 1);
        ASSERT_EQ(rb.records[k].record.size(), 196u);
        EXPECT_EQ(rb.records[k].record[0], k) << "record " << k << " in order";
        EXPECT_GE(rb.records[k].delayMs, 23) << "at least one block of the output";
    }
    // The five frames of 46 ms each are sent without a pause, far faster than they play, so audio
    // piles up ahead of the later ones.
    EXPECT_GT(rb.records[4].delayMs, rb.records[0].delayMs) << "the later frames wait behind the earlier ones";
    // That nothing comes cannot be waited for; the pause gives a stray record time to reach c.
    std::this_thread::sleep_for(50ms);
    std::lock_guard<std::mutex> g(rc.m);
    EXPECT_TRUE(rc.records.empty()) << "c listens to nobody";

    EXPECT_TRUE(a->DeleteInput());
    EXPECT_FALSE(a->SendAudio(pcm.data(), 4, record.data(), 196));
}

TEST_F(Transport, WhileTheOwnVoiceIsOffOnlyTheRecordsGo) {
    Reports ra, rb;
    LinkPtr a(quiet), b(quiet);
    ASSERT_TRUE(join(a, ra, 1, 7, 44100));
    ASSERT_TRUE(join(b, rb, 2, 7));
    ASSERT_TRUE(awaitMembers(7, 2));
    ASSERT_TRUE(b->InstertOutput(1));
    ASSERT_TRUE(a->InstertInput());
    a->EnableInputAudio(0);
    ASSERT_TRUE(rb.await([&] { return rb.hasStatus(1, 0, 0); }));
    std::vector<int16_t> pcm(2048 * 2, 1000);
    std::vector<uint8_t> record(196, 5);
    ASSERT_TRUE(a->SendAudio(pcm.data(), 8192, record.data(), 196));
    ASSERT_TRUE(rb.await([&] { return rb.records.size() == 1; }));
    EXPECT_EQ(rb.records[0].delayMs, 23) << "no audio came ahead of it";
    a->EnableInputAudio(1);
    ASSERT_TRUE(a->SendAudio(pcm.data(), 8192, record.data(), 196));
    ASSERT_TRUE(a->SendAudio(pcm.data(), 8192, record.data(), 196));
    ASSERT_TRUE(rb.await([&] { return rb.records.size() == 3; }));
    // The third record waits behind the audio sent with the second: 23 + 46 = 69. That 46 ms stays
    // below the 60 ms prebuffer, so none of it has been played yet.
    EXPECT_EQ(rb.records[2].delayMs, 23 + 2048 * 1000 / 44100) << "one frame of 44.1 kHz audio ahead";
}

TEST_F(Transport, ProbesMeasureTheRelay) {
    avrelay::RelayServer slow;
    avrelay::RelayServer::Options options;
    options.delayMs = 40;
    ASSERT_TRUE(slow.start(options));
    Reports r;
    LinkPtr probe(quiet);
    // Unlike the records of join, this one carries a code, and the link then measures the relay
    // without entering room 1, as the last check shows.
    const auto record = roomRecord("127.0.0.1", slow.port(), 123, 1, "840392");
    const auto video = std::vector<uint8_t>(32, 0), audio = audioBlock(16000);
    EXPECT_EQ(probe->GetNetRate(), 0) << "nothing measured yet";
    ASSERT_TRUE(probe->Init(&r, record.data(), video.data(), audio.data()));
    int rate = 0;
    for (int i = 0; i < 100 && !rate; ++i) {
        std::this_thread::sleep_for(10ms);
        rate = probe->GetNetRate();
    }
    // The round trip in ms sits in the upper 16 bits and the losses in the lower two bytes. The
    // upper limit is wide so that a busy machine still passes.
    EXPECT_GE(rate >> 16, 40) << "the round trip waits out the relay's delay";
    EXPECT_LT(rate >> 16, 1000);
    EXPECT_EQ(rate & 0xFFFF, 0) << "nothing lost";
    EXPECT_TRUE(slow.members(1).empty()) << "a server test joins no room";
}

TEST_F(Transport, RecordsWithoutARelayOrAPortAreRefused) {
    Reports r;
    const auto video = std::vector<uint8_t>(32, 0), audio = audioBlock(16000);
    // The record holds the port as a 32-bit int, so 65536 can be written there though it would
    // turn into 0 in a 16-bit port.
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
    } cases[] = {
        {"empty address", roomRecord("", 27600, 1, 7)},
        {"port 0", roomRecord("127.0.0.1", 0, 1, 7)},
        {"port 65536", roomRecord("127.0.0.1", 65536, 1, 7)},
        {"no terminator in 100 bytes", roomRecord("127.0.0.1", 27600, 1, 7)},
        {"a name that does not resolve", roomRecord("no-such-host.invalid", 27600, 1, 7)},
    };
    // roomRecord copies at most 99 characters and so leaves a zero at the end; the 100 address
    // bytes are filled by hand to lose it. The index ties this to the fourth case.
    std::memset(cases[3].record.data(), 'a', 100);
    for (const Case& c : cases) {
        LinkPtr link(quiet);
        EXPECT_FALSE(link->Init(&r, c.record.data(), video.data(), audio.data())) << c.name;
    }
}

TEST_F(Transport, SwitchingServersMovesTheMemberToTheOtherRelay) {
    avrelay::RelayServer other;
    ASSERT_TRUE(other.start(avrelay::RelayServer::Options()));
    Reports r;
    LinkPtr a(quiet);
    ASSERT_TRUE(join(a, r, 4, 701));
    ASSERT_TRUE(awaitMembers(701, 1));
    const auto moved = roomRecord("127.0.0.1", other.port(), 4, 701);
    // SwitchServer returns nothing, so the move is read from the two relays: the first must lose
    // the member and the other gain it.
    a->SwitchServer(moved.data());
    ASSERT_TRUE(awaitMembers(701, 0)) << "left the first relay";
    for (int i = 0; i < 300 && other.members(701).empty(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(other.members(701), (std::vector<int32_t>{4}));
}

TEST_F(Transport, ARelayThatStopsIsReportedOnceAsAllLost) {
    Reports ra, rb;
    LinkPtr a(quiet), b(quiet);
    ASSERT_TRUE(join(a, ra, 1, 8));
    ASSERT_TRUE(join(b, rb, 2, 8));
    ASSERT_TRUE(awaitMembers(8, 2));
    ASSERT_TRUE(b->InstertOutput(1));  // b listens to a
    ASSERT_TRUE(rb.await([&] { return rb.hasStatus(1, 1, 0); })) << "b hears a";
    // The net rate wakes nobody: the condition is looked at on entry, at a status report and at
    // the limit, so this may take the full 2 s.
    ASSERT_TRUE(rb.await([&] { return b->GetNetRate() != 0; }, 2000ms)) << "the relay measured";
    EXPECT_EQ(b->GetNetRate() & 0xFFFF, 0) << "nothing lost while it runs";
    const auto stopped = std::chrono::steady_clock::now();
    relay.stop();
    ASSERT_TRUE(rb.await([&] { return rb.hasStatus(1, 0, 0); }, 5000ms)) << "b is told a is gone";
    const auto told = std::chrono::steady_clock::now() - stopped;
    // The relay's last datagram came before the stop, so a silence counted from it may end a
    // little early; 300 ms are allowed for that.
    EXPECT_GE(told, std::chrono::milliseconds(avlink::Link::kRelaySilentMs - 300));
    EXPECT_LT(told, std::chrono::milliseconds(avlink::Link::kRelaySilentMs + 1500));
    EXPECT_EQ(b->GetNetRate() & 0xFFFF, 100 << 8 | 100) << "all lost, both ways";
    EXPECT_FALSE(rb.await([&] { return rb.countStatus(1, 0, 0) > 1; }, 1000ms)) << "told once";
}

// A relay the test plays itself: it answers the link's probes late, with a
// loss figure of its own, and numbers its datagrams with gaps.
TEST(TransportNetRate, RoundTripUpAndDownLossArePackedIntoOneValue) {
    EXPECT_EQ(avlink::packNetRate(100, 10, 3), 100 << 16 | 10 << 8 | 3);
    // A round trip of 0 makes the whole value 0, losses and all, which lets pollers take 0 for not
    // measured yet.
    EXPECT_EQ(avlink::packNetRate(0, 10, 3), 0) << "no round trip measured: nothing";
    EXPECT_EQ(avlink::packNetRate(70000, 0, 0), 0xFFFF << 16) << "held within 16 bits";

    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one; getsockname then reads it back for
    // the room record.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self), 0);
    socklen_t len = sizeof self;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len);

    avlink::Playout quiet(false);
    Reports r;
    LinkPtr link(quiet);
    const auto record = roomRecord("127.0.0.1", ntohs(self.sin_port), 5, 9);
    const auto video = std::vector<uint8_t>(32, 0), audio = audioBlock(16000);
    ASSERT_TRUE(link->Init(&r, record.data(), video.data(), audio.data()));

    uint8_t buf[2048];
    sockaddr_in from{};
    uint32_t relaySeq = 0;
    // from is taken by reference, so a reply goes to whoever sent the datagram received last; one
    // must have come first.
    auto reply = [&](size_t n) { ::sendto(fd, buf, n, 0, reinterpret_cast<sockaddr*>(&from), sizeof from); };
    avwire::Header h;
    h.room = 9;
    // The link's first datagram gives its address; then 97 welcomes numbered
    // 1..100 with three numbers left out: 3 % lost on the way down.
    {
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 2000), 1);
        socklen_t flen = sizeof from;
        ASSERT_GT(::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &flen), 0);
    }
    for (uint32_t i = 0; i < 97; ++i) {
        // The numbers run 1 to 10, then 12, and so on up to 100. Each gap has later numbers after
        // it, by which the link can tell that one is missing.
        relaySeq += (i == 10 || i == 40 || i == 70) ? 2 : 1;
        h.relaySeq = relaySeq;
        reply(avwire::writeWelcome(buf, sizeof buf, h, avwire::Welcome()));
    }
    // The next probe's echo comes back 50 ms late with an upstream loss of 10 %.
    avwire::Message m;
    // Datagrams of other kinds may be queued ahead of the probe; they are read and dropped, with
    // up to 2 s of waiting for each.
    do {
        pollfd p{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 2000), 1);
        socklen_t flen = sizeof from;
        const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &flen);
        ASSERT_GT(n, 0);
        ASSERT_TRUE(avwire::read(buf, static_cast<size_t>(n), &m));
    } while (m.header.kind != avwire::Kind::Probe);
    std::this_thread::sleep_for(50ms);
    avwire::ProbeEcho echo;
    // The link's own time stamp goes back unchanged, so the round trip is measured on one clock.
    echo.sentUs = m.probe.sentUs;
    echo.upLoss = 10;
    // Goes on from 100 without a gap, so the echo adds no loss of its own.
    h.relaySeq = ++relaySeq;
    reply(avwire::writeProbeEcho(buf, sizeof buf, h, echo));
    int rate = 0;
    for (int i = 0; i < 200 && !rate; ++i) {
        std::this_thread::sleep_for(5ms);
        rate = link->GetNetRate();
    }
    EXPECT_GE(rate >> 16, 50);
    EXPECT_LT(rate >> 16, 1000);
    EXPECT_EQ(rate >> 8 & 0xFF, 10);
    EXPECT_EQ(rate & 0xFF, 3);
    ::close(fd);
}

TEST(Voices, AVoiceWaitsForItsPrebufferThenPlaysTheResampledAudio) {
    avlink::Voice v;
    std::vector<int16_t> tone(800 * 2);  // 50 ms of 1 kHz at 16 kHz
    for (size_t i = 0; i < tone.size() / 2; ++i)
        tone[2 * i] = tone[2 * i + 1] = static_cast<int16_t>(10000 * std::sin(i * 2 * M_PI * 1000 / 16000));
    std::vector<int32_t> mix(avlink::kPlayBlockFrames * 2, 0);
    EXPECT_EQ(v.push(tone.data(), 800, 16000), 23) << "nothing ahead: one output block";
    v.mixInto(mix.data(), avlink::kPlayBlockFrames);
    EXPECT_EQ(mix, std::vector<int32_t>(mix.size(), 0)) << "50 ms is below the 60 ms prebuffer";
    const int ahead = v.push(tone.data(), 800, 16000);
    EXPECT_NEAR(ahead, 23 + 50, 3);
    const uint32_t buffered = v.buffered();
    // 50 ms twice is 4410 frames at 44.1 kHz; had the first mixInto taken a block, the count would
    // be short by it.
    EXPECT_NEAR(buffered, 4410.0, 64.0) << "100 ms at 44.1 kHz, less the resampler's delay";

    // Two blocks of 1 kHz at 44.1 kHz: about 46 zero crossings, peaks near 10000.
    std::vector<int32_t> out;
    for (int k = 0; k < 2; ++k) {
        std::fill(mix.begin(), mix.end(), 0);
        v.mixInto(mix.data(), avlink::kPlayBlockFrames);
        for (int i = 0; i < avlink::kPlayBlockFrames; ++i)
            out.push_back(mix[2 * i]);
    }
    int crossings = 0, peak = 0;
    for (size_t i = 300; i < out.size(); ++i) {
        crossings += (out[i - 1] < 0) != (out[i] < 0);
        peak = std::max(peak, std::abs(out[i]));
    }
    // A sine crosses zero twice a period: 441 frames are 10 ms, 10 periods and 20 crossings. The
    // length comes from out, so the check follows the block size.
    EXPECT_NEAR(crossings, 2.0 * 1000 * (out.size() - 300) / 44100, 3);
    EXPECT_NEAR(peak, 10000, 600);
}

}  // namespace
