// The relay's datagrams: bytes worked out by hand, what the reader refuses,
// and the loss count over sequence numbers.
#include "Wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Spells the 20 header bytes out without calling the writers, so a mistake in their layout cannot
// cancel itself out in a comparison.
Bytes header(uint8_t kind, uint32_t room, int32_t user, uint32_t seq, uint32_t relaySeq) {
    Bytes b = {0x41, 0x4C, 0x01, kind};
    // Each field goes out low byte first: room 701 is 0x2BD and becomes BD 02 00 00. The signed
    // user goes through uint32_t, so a negative index keeps its two's complement bits.
    for (uint32_t v : {room, static_cast<uint32_t>(user), seq, relaySeq})
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}

// `a` is taken by value and grown, so a datagram passed in can be used again by the caller.
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The kind stays at its default here, because each writer puts its own kind into a copy of the
// header.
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
    // A negative index shows the sign surviving: -2 is 0xFFFFFFFE, sent as FE FF FF FF.
    status.user = -2;
    status.present = status.videoOn = true;
    n = avwire::writeStatus(buf, sizeof buf, head(701, 5, 0, 9), status);
    EXPECT_EQ(Bytes(buf, buf + n), cat(header(4, 701, 5, 0, 9), {0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 1, 0}));

    const uint8_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The samples are copied as they lie in memory, so the expected bytes hold on a little-endian
    // host: -1 gives FF FF, 256 gives 00 01, 0x7FFF gives FF 7F. The rate 16000 is 0x3E80, sent as
    // 80 3E 00 00.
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
    // The stamp is applied to a finished datagram and changes only bytes 16 to 19.
    avwire::stampRelaySeq(buf, 0x0A0B0C0D);
    EXPECT_EQ(Bytes(buf + 16, buf + 20), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));

    avwire::ProbeEcho echo;
    // Eight different bytes, so a swapped half or a reversed order in the 64-bit field would show.
    echo.sentUs = 0x1122334455667788ull;
    echo.upLoss = 12;
    n = avwire::writeProbeEcho(buf, sizeof buf, head(1, 9, 3, 4), echo);
    EXPECT_EQ(Bytes(buf, buf + n),
              cat(header(7, 1, 9, 3, 4), {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 12, 0, 0, 0}));

    avwire::Message m;
    // `buf` still holds the probe echo just written, so this reads back the same bytes that were
    // compared above.
    ASSERT_TRUE(avwire::read(buf, n, &m));
    EXPECT_EQ(m.header.kind, avwire::Kind::ProbeEcho);
    EXPECT_EQ(m.header.user, 9);
    EXPECT_EQ(m.header.relaySeq, 4u);
    EXPECT_EQ(m.echo.sentUs, 0x1122334455667788ull);
    EXPECT_EQ(m.echo.upLoss, 12);
}

TEST(Wire, AnAudioDatagramReadsBackIntoItsRecordAndPcm) {
    uint8_t buf[2048];
    // Both sizes are multiples of 4, as the writer demands: 196 bytes are 49 words of record, 1200
    // bytes are 300 stereo frames.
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
    // The record and PCM pointers lead into `buf`, so they must be compared before the buffer is
    // written again.
    EXPECT_EQ(Bytes(m.audio.record, m.audio.record + m.audio.recordBytes), record);
    EXPECT_EQ(Bytes(m.audio.pcm, m.audio.pcm + m.audio.pcmBytes), pcm);
    // The datagram needs 1424 bytes and is offered 1423; the writer returns 0 and does not cut the
    // PCM short.
    EXPECT_EQ(avwire::writeAudio(buf, n - 1, head(702, 4, 77), audio), 0u) << "one byte short";
}

TEST(Wire, TheReaderRefusesWhatIsNotAWholeMessage) {
    // Two datagrams that read well. Most cases below spoil one of them in a single place, so that
    // one check is responsible for the refusal.
    const Bytes hello = cat(header(1, 7, 3, 1, 0), {1, 0, 0, 0});
    const Bytes audio = cat(header(5, 7, 1, 1, 0), {0x80, 0x3E, 0, 0, 2, 0, 4, 0, 1, 2, 3, 4, 9, 9, 9, 9});
    // Offsets count from the start of the datagram: 20 is the audio rate, 24 the channels, 26 the
    // record length. The datagram is copied, so the base stays whole for the next case.
    auto with = [](Bytes b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    // The record length 12 is a multiple of 4 and passes the alignment check; it fails because
    // only 8 bytes follow the audio head. Two extra PCM bytes make 6, which is not a multiple of
    // the 4-byte frame.
    struct Case {
        const char* name;
        Bytes datagram;
    } cases[] = {
        {"empty", {}},
        {"header only of a hello", header(1, 7, 3, 1, 0)},
        {"magic", with(hello, 0, 0x42)},
        {"version", with(hello, 2, 2)},
        {"unknown kind 0", with(hello, 3, 0)},
        {"unknown kind 10", with(hello, 3, 10)},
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
    // The unspoiled bases must be accepted, or the refusals above would prove nothing about the
    // spoiled byte.
    EXPECT_TRUE(avwire::read(hello.data(), hello.size(), &m));
    EXPECT_TRUE(avwire::read(audio.data(), audio.size(), &m));
    // Of the 8 bytes after the audio head the record takes 4, which leaves one stereo frame.
    EXPECT_EQ(m.audio.pcmBytes, 4u);
}

// One part of a picture of `pictureBytes`, laid out by hand.
Bytes videoPart(uint32_t picture, uint16_t part, uint16_t parts, uint32_t pictureBytes, uint16_t w, uint16_t h,
                uint8_t flags, uint32_t captureMs, const Bytes& data) {
    // Room 7, user 1 and seq 5 are fixed here, so a comparison with a written part must use the
    // same header.
    Bytes b = header(8, 7, 1, 5, 0);
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    le(picture, 4);
    le(part, 2);
    le(parts, 2);
    le(pictureBytes, 4);
    le(w, 2);
    le(h, 2);
    b.push_back(flags);
    // The three bytes after the flags are zero and bring the capture time to payload offset 20.
    le(0, 3);
    le(captureMs, 4);
    return cat(b, data);
}

TEST(Wire, APictureGoesOutInPartsThatFitTheDatagramSize) {
    // 1400 bytes less the 20 of the header and the 24 of the video head.
    EXPECT_EQ(avwire::kVideoPartBytes, 1356u);
    EXPECT_EQ(avwire::videoParts(1), 1u);
    EXPECT_EQ(avwire::videoParts(1356), 1u);
    EXPECT_EQ(avwire::videoParts(1357), 2u);
    // Parts 0 and 1 take 2712 bytes, so part 2 holds 288; part 3 would start at 4068, past the
    // end, and holds nothing.
    EXPECT_EQ(avwire::videoPartBytes(3000, 2), 3000u - 2 * 1356);
    EXPECT_EQ(avwire::videoPartBytes(3000, 3), 0u);

    const Bytes picture = [] {
        Bytes p(3000);
        // The pattern repeats every 256 bytes, and 1356 is no multiple of that, so the parts begin
        // differently (0, 20 and 40) and data taken from the wrong part would show.
        for (size_t i = 0; i < p.size(); ++i)
            p[i] = static_cast<uint8_t>(i * 7);
        return p;
    }();
    // One byte more than a full part needs, so the 1400 expected below comes from the part and not
    // from the capacity.
    uint8_t buf[avwire::kMaxVideoDatagram + 1];
    avwire::Video v;
    v.picture = 0x01020304;
    v.part = 1;
    v.parts = 3;
    v.pictureBytes = 3000;
    v.width = 320;
    v.height = 240;
    v.key = true;
    v.captureMs = 0xA0B0C0D0;
    // `data` points at the part's own first byte, not at the start of the picture.
    v.data = picture.data() + 1356;
    v.dataBytes = 1356;
    size_t n = avwire::writeVideo(buf, sizeof buf, head(7, 1, 5), v);
    ASSERT_EQ(n, avwire::kMaxVideoDatagram) << "a whole part fills the datagram";
    EXPECT_EQ(Bytes(buf, buf + n), videoPart(0x01020304, 1, 3, 3000, 320, 240, 1, 0xA0B0C0D0,
                                             Bytes(picture.begin() + 1356, picture.begin() + 2712)));
    avwire::Message m;
    ASSERT_TRUE(avwire::read(buf, n, &m));
    EXPECT_EQ(m.header.kind, avwire::Kind::Video);
    EXPECT_EQ(m.video.picture, 0x01020304u);
    EXPECT_EQ(m.video.part, 1);
    EXPECT_TRUE(m.video.key);
    EXPECT_EQ(m.video.captureMs, 0xA0B0C0D0u);
    EXPECT_EQ(Bytes(m.video.data, m.video.data + m.video.dataBytes),
              Bytes(picture.begin() + 1356, picture.begin() + 2712));

    v.part = 2;
    v.dataBytes = 1356;  // the last part holds only the rest
    EXPECT_EQ(avwire::writeVideo(buf, sizeof buf, head(7, 1, 5), v), 0u);
    v.dataBytes = 288;
    // Part 2 starts at 2712, and its 288 bytes end exactly at the picture's 3000.
    v.data = picture.data() + 2712;
    EXPECT_EQ(avwire::writeVideo(buf, sizeof buf, head(7, 1, 5), v), 20u + 24 + 288);

    avwire::KeyRequest k;
    // The payload names the user asked for a key frame, the header the one asking. 700001 is
    // 0x0AAE61, sent as 61 AE 0A 00.
    k.user = 700001;
    k.lastPicture = 41;
    n = avwire::writeKeyRequest(buf, sizeof buf, head(7, 700002, 9), k);
    EXPECT_EQ(Bytes(buf, buf + n), cat(header(9, 7, 700002, 9, 0), {0x61, 0xAE, 0x0A, 0, 41, 0, 0, 0}));
}

TEST(Wire, AVideoPartThatDisagreesWithItsPictureIsRefused) {
    const Bytes small(100, 0x55);
    // A picture of 100 bytes fits in one part, so this datagram is 144 bytes: 44 of heads and the
    // data.
    const Bytes good = videoPart(1, 0, 1, 100, 176, 144, 1, 0, small);
    // The cut to 40 bytes leaves 20 of the 24-byte video head. The oversized picture of 1048577
    // bytes does need 774 parts and carries a full first one, so only the size limit can refuse
    // it.
    struct Case {
        const char* name;
        Bytes datagram;
    } cases[] = {
        {"cut inside the head", Bytes(good.begin(), good.begin() + 40)},
        {"one byte short", Bytes(good.begin(), good.end() - 1)},
        {"one byte over", cat(good, {0})},
        {"a part beyond the parts", videoPart(1, 1, 1, 100, 176, 144, 0, 0, small)},
        {"parts that do not cover the picture", videoPart(1, 0, 2, 100, 176, 144, 0, 0, small)},
        {"an empty picture", videoPart(1, 0, 1, 0, 176, 144, 0, 0, {})},
        {"a picture beyond 1 MiB",
         videoPart(1, 0, 774, (1u << 20) + 1, 176, 144, 0, 0, Bytes(avwire::kVideoPartBytes, 0))},
        {"width 0", videoPart(1, 0, 1, 100, 0, 144, 0, 0, small)},
        {"height above 2048", videoPart(1, 0, 1, 100, 176, 2049, 0, 0, small)},
        {"an unknown flag", videoPart(1, 0, 1, 100, 176, 144, 0x03, 0, small)},
        {"a key request one byte short", cat(header(9, 7, 2, 1, 0), {1, 0, 0, 0, 0, 0, 0})},
    };
    avwire::Message m;
    for (const Case& c : cases)
        EXPECT_FALSE(avwire::read(c.datagram.data(), c.datagram.size(), &m)) << c.name;
    EXPECT_TRUE(avwire::read(good.data(), good.size(), &m));
    EXPECT_EQ(m.video.dataBytes, 100u);
}

TEST(Wire, LossCountsTheGapsOfAFlow) {
    // Percentages round down. Across the wrap, 11 numbers are expected and 10 arrive, so 100 / 11
    // gives 9. With duplicates, 3 and 4 are missing out of 10, which gives 20.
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
        // A new counter for each case, since the highest number and the counts carry over between
        // calls.
        avwire::LossCounter loss;
        for (uint32_t s : c.seqs)
            loss.note(s);
        EXPECT_EQ(loss.percent(), c.percent) << c.name;
    }
    avwire::LossCounter loss;
    // Numbers 1 to 99 without the multiples of ten bring 90 arrivals; 100 is skipped too.
    for (uint32_t s = 1; s <= 100; ++s)
        if (s % 10)
            loss.note(s);
    // This jump over 100 raises the expected count to 101 and the arrivals to 91, which closes the
    // window: 10 x 100 / 101 rounds down to 9.
    loss.note(101);
    EXPECT_EQ(loss.percent(), 9) << "a whole window of 100 with 9 missing stands while the next one fills";
}

}  // namespace
