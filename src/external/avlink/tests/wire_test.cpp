// The relay's datagrams: bytes worked out by hand, what the reader refuses,
// and the loss count over sequence numbers.
#include "Wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes header(uint8_t kind, uint32_t room, int32_t user, uint32_t seq, uint32_t relaySeq) {
    Bytes b = {0x41, 0x4C, 0x01, kind};
    for (uint32_t v : {room, static_cast<uint32_t>(user), seq, relaySeq})
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

avwire::Header head(uint32_t room, int32_t user, uint32_t seq, uint32_t relaySeq = 0) {
    avwire::Header h;
    h.room = room;
    h.user = user;
    h.seq = seq;
    h.relaySeq = relaySeq;
    return h;
}

TEST(Wire, DatagramsByHand) {
    uint8_t buf[512];
    avwire::Hello hello;
    hello.audioOn = true;
    size_t n = avwire::writeHello(buf, sizeof buf, head(7, 3, 1), hello);
    EXPECT_EQ(Bytes(buf, buf + n), cat(header(1, 7, 3, 1, 0), {1, 0, 0, 0}));

    avwire::Status status;
    status.user = -2;
    status.present = status.videoOn = true;
    n = avwire::writeStatus(buf, sizeof buf, head(701, 5, 0, 9), status);
    EXPECT_EQ(Bytes(buf, buf + n), cat(header(4, 701, 5, 0, 9), {0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 1, 0}));

    const uint8_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int16_t pcm[4] = {1, -1, 256, 0x7FFF};
    avwire::Audio audio;
    audio.rate = 16000;
    audio.record = record;
    audio.recordBytes = sizeof record;
    audio.pcm = reinterpret_cast<const uint8_t*>(pcm);
    audio.pcmBytes = sizeof pcm;
    n = avwire::writeAudio(buf, sizeof buf, head(7, 1, 0x01020304), audio);
    EXPECT_EQ(Bytes(buf, buf + n),
              cat(header(5, 7, 1, 0x01020304, 0),
                  {0x80, 0x3E, 0, 0, 2, 0, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 0, 0xFF, 0xFF, 0, 1, 0xFF, 0x7F}));
    avwire::stampRelaySeq(buf, 0x0A0B0C0D);
    EXPECT_EQ(Bytes(buf + 16, buf + 20), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));

    avwire::ProbeEcho echo;
    echo.sentUs = 0x1122334455667788ull;
    echo.upLoss = 12;
    n = avwire::writeProbeEcho(buf, sizeof buf, head(1, 9, 3, 4), echo);
    EXPECT_EQ(Bytes(buf, buf + n),
              cat(header(7, 1, 9, 3, 4), {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 12, 0, 0, 0}));

    avwire::Message m;
    ASSERT_TRUE(avwire::read(buf, n, &m));
    EXPECT_EQ(m.header.kind, avwire::Kind::ProbeEcho);
    EXPECT_EQ(m.header.user, 9);
    EXPECT_EQ(m.header.relaySeq, 4u);
    EXPECT_EQ(m.echo.sentUs, 0x1122334455667788ull);
    EXPECT_EQ(m.echo.upLoss, 12);
}

TEST(Wire, AnAudioDatagramReadsBackIntoItsRecordAndPcm) {
    uint8_t buf[2048];
    std::vector<uint8_t> record(196, 0xAB), pcm(1200, 0x11);
    avwire::Audio audio;
    audio.rate = 44100;
    audio.record = record.data();
    audio.recordBytes = record.size();
    audio.pcm = pcm.data();
    audio.pcmBytes = pcm.size();
    const size_t n = avwire::writeAudio(buf, sizeof buf, head(702, 4, 77), audio);
    ASSERT_EQ(n, 20u + 8 + 196 + 1200);
    avwire::Message m;
    ASSERT_TRUE(avwire::read(buf, n, &m));
    EXPECT_EQ(m.header.room, 702u);
    EXPECT_EQ(m.audio.rate, 44100u);
    EXPECT_EQ(Bytes(m.audio.record, m.audio.record + m.audio.recordBytes), record);
    EXPECT_EQ(Bytes(m.audio.pcm, m.audio.pcm + m.audio.pcmBytes), pcm);
    EXPECT_EQ(avwire::writeAudio(buf, n - 1, head(702, 4, 77), audio), 0u) << "one byte short";
}

TEST(Wire, TheReaderRefusesWhatIsNotAWholeMessage) {
    const Bytes hello = cat(header(1, 7, 3, 1, 0), {1, 0, 0, 0});
    const Bytes audio = cat(header(5, 7, 1, 1, 0), {0x80, 0x3E, 0, 0, 2, 0, 4, 0, 1, 2, 3, 4, 9, 9, 9, 9});
    auto with = [](Bytes b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    struct Case {
        const char* name;
        Bytes datagram;
    } cases[] = {
        {"empty", {}},
        {"header only of a hello", header(1, 7, 3, 1, 0)},
        {"magic", with(hello, 0, 0x42)},
        {"version", with(hello, 2, 2)},
        {"unknown kind 0", with(hello, 3, 0)},
        {"unknown kind 8", with(hello, 3, 8)},
        {"a hello one byte long", cat(hello, {0})},
        {"a leave with a payload", cat(header(3, 7, 3, 1, 0), {0})},
        {"audio rate below 8000", with(with(audio, 20, 0x3F), 21, 0x1F)},  // 7999
        {"audio with one channel", with(audio, 24, 1)},
        {"audio record of 3 bytes", with(audio, 26, 3)},
        {"audio record longer than the datagram", with(audio, 26, 12)},
        {"audio pcm of half a frame", cat(audio, {1, 2})},
        {"echo with a loss above 100", cat(header(7, 1, 1, 1, 1), {0, 0, 0, 0, 0, 0, 0, 0, 101, 0, 0, 0})},
    };
    avwire::Message m;
    for (const Case& c : cases)
        EXPECT_FALSE(avwire::read(c.datagram.data(), c.datagram.size(), &m)) << c.name;
    EXPECT_TRUE(avwire::read(hello.data(), hello.size(), &m));
    EXPECT_TRUE(avwire::read(audio.data(), audio.size(), &m));
    EXPECT_EQ(m.audio.pcmBytes, 4u);
}

TEST(Wire, LossCountsTheGapsOfAFlow) {
    struct Case {
        const char* name;
        std::vector<uint32_t> seqs;
        int percent;
    } cases[] = {
        {"in order", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
        {"one of twenty missing", {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 5},
        {"late ones count as come", {1, 2, 4, 3, 5, 6, 8, 7, 9, 10}, 0},
        {"duplicates do not hide a loss", {1, 2, 2, 2, 5, 6, 7, 8, 9, 10}, 20},
        {"across the wrap", {0xFFFFFFFE, 0xFFFFFFFF, 0, 2, 3, 4, 5, 6, 7, 8}, 9},
        {"a restart counts afresh", {1, 2, 3, 900000, 900001, 900002, 900003, 900004, 900005, 900006, 900007}, 0},
    };
    for (const Case& c : cases) {
        avwire::LossCounter loss;
        for (uint32_t s : c.seqs)
            loss.note(s);
        EXPECT_EQ(loss.percent(), c.percent) << c.name;
    }
    avwire::LossCounter loss;
    for (uint32_t s = 1; s <= 100; ++s)
        if (s % 10)
            loss.note(s);
    loss.note(101);
    EXPECT_EQ(loss.percent(), 9) << "a whole window of 100 with 9 missing stands while the next one fills";
}

}  // namespace
