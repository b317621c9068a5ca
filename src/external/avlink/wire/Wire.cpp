/*
 * Turns messages into little-endian datagrams and back, and estimates loss from sequence numbers.
 * Every writer goes through begin(), which checks the space, writes the header and clears the
 * fixed payload before the writer fills in its fields. read() goes the other way, checking header,
 * then length, then the fields of the kind, and its audio and video pointers lead into the
 * caller's buffer. Video parts pass the same wellFormed() test in both directions. LossCounter
 * stands apart: note() takes each arriving number and percent() reports, with no locking between
 * them.
 */
#include "Wire.h"

#include <cstring>

namespace avwire {

namespace {

// The sizes come from the rows of AVWIRE_KINDS, so a new row is picked up here by itself. For
// Audio and Video the size is only the fixed head, a minimum; for the other kinds it is the whole
// payload.
size_t payloadBytes(Kind kind) {
    switch (kind) {
#define AVWIRE_KIND_BYTES(name, value, bytes) \
    case Kind::name: return bytes;
        AVWIRE_KINDS(AVWIRE_KIND_BYTES)
#undef AVWIRE_KIND_BYTES
    }
    return 0;
}

// Tests the raw byte before read() casts it to Kind, so the later switch sees only listed values.
bool knownKind(uint8_t value) {
    switch (value) {
#define AVWIRE_KIND_CASE(name, value, bytes) case value:
        // Expands to one case label per row, all falling through to the same return.
        AVWIRE_KINDS(AVWIRE_KIND_CASE)
#undef AVWIRE_KIND_CASE
        return true;
    }
    return false;
}

// Writing byte by byte keeps the order the same on any host and needs no alignment of `p`.
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) {
    // Each byte is widened before its shift; a byte of 0x80 or more promoted to int and shifted by
    // 24 would not fit a signed 32-bit value.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint64_t get64(const uint8_t* p) {
    // The low word comes first, matching put64.
    return static_cast<uint64_t>(get32(p)) | static_cast<uint64_t>(get32(p + 4)) << 32;
}

// Writes the header and zeroes the fixed payload; 0 when the datagram of
// `total` bytes does not fit.
size_t begin(uint8_t* out, size_t capacity, const Header& h, size_t total) {
    // Nothing is written on refusal. `total` must cover the header and the fixed payload of the
    // kind, since the writes below rely on this check alone.
    if (!out || total > capacity || total > kMaxDatagram)
        return 0;
    put16(out, kMagic);
    out[2] = kVersion;
    out[3] = static_cast<uint8_t>(h.kind);
    put32(out + 4, h.room);
    put32(out + 8, static_cast<uint32_t>(h.user));
    put32(out + 12, h.seq);
    put32(out + 16, h.relaySeq);
    // Clears the bytes the writers leave alone, such as the last one of a Status or the three
    // after the video flags. It has to come before the fields are written, or it would wipe them.
    std::memset(out + kHeaderBytes, 0, payloadBytes(h.kind));
    return total;
}

// Works on a copy, so the kind in the caller's header is ignored and left unchanged.
Header with(Header h, Kind kind) {
    h.kind = kind;
    return h;
}

// A part that agrees with its picture and the bounds.
bool wellFormed(const Video& v) {
    // Size, part count, index and length must all agree: a picture of 3000 bytes needs parts == 3,
    // and its part 2 must carry exactly 288 bytes. Since part < parts, a part that passes has at
    // least one byte.
    return v.pictureBytes >= 1 && v.pictureBytes <= kMaxVideoPictureBytes &&
           v.parts == videoParts(v.pictureBytes) && v.part < v.parts &&
           v.dataBytes == videoPartBytes(v.pictureBytes, v.part) && v.width >= 1 && v.width <= kMaxVideoSide &&
           v.height >= 1 && v.height <= kMaxVideoSide;
}

}  // namespace

// Rounds up: 1356 bytes give 2711 / 1356 = 1 part, 1357 give 2712 / 1356 = 2. An empty picture
// gives 0.
size_t videoParts(size_t pictureBytes) { return (pictureBytes + kVideoPartBytes - 1) / kVideoPartBytes; }

size_t videoPartBytes(size_t pictureBytes, size_t part) {
    const size_t at = part * kVideoPartBytes;
    // Past the end there is nothing to send; returning here also keeps the subtraction below from
    // wrapping.
    if (at >= pictureBytes)
        return 0;
    return pictureBytes - at < kVideoPartBytes ? pictureBytes - at : kVideoPartBytes;
}

bool read(const uint8_t* data, size_t length, Message* out) {
    // The length is checked before the first byte is touched, so the header fields can be read
    // without further tests.
    if (!data || !out || length < kHeaderBytes || length > kMaxDatagram)
        return false;
    // A refusal up to here leaves `*out` as it was. Later refusals come after the reset and may
    // leave it partly filled, so use it only when the result is true.
    if (get16(data) != kMagic || data[2] != kVersion || !knownKind(data[3]))
        return false;
    *out = Message();
    Header& h = out->header;
    h.kind = static_cast<Kind>(data[3]);
    h.room = get32(data + 4);
    h.user = static_cast<int32_t>(get32(data + 8));
    h.seq = get32(data + 12);
    h.relaySeq = get32(data + 16);
    const uint8_t* p = data + kHeaderBytes;
    const size_t left = length - kHeaderBytes;
    const size_t fixed = payloadBytes(h.kind);
    const bool variable = h.kind == Kind::Audio || h.kind == Kind::Video;
    // Kinds of fixed size must match exactly, so a trailing byte is refused; Audio and Video need
    // at least their head. After this test the fixed fields at `p` lie inside the datagram.
    if (variable ? left < fixed : left != fixed)
        return false;
    switch (h.kind) {
        case Kind::Hello:
            // Any nonzero byte counts as true, though the writer sends only 0 or 1.
            out->hello.audioOn = p[0] != 0;
            out->hello.videoOn = p[1] != 0;
            return true;
        case Kind::Welcome: out->welcome.members = get32(p); return true;
        case Kind::Leave: return true;
        case Kind::Status:
            out->status.user = static_cast<int32_t>(get32(p));
            out->status.present = p[4] != 0;
            out->status.audioOn = p[5] != 0;
            out->status.videoOn = p[6] != 0;
            return true;
        case Kind::Audio: {
            Audio& a = out->audio;
            a.rate = get32(p);
            const uint16_t channels = get16(p + 4);
            a.recordBytes = get16(p + 6);
            // The record must fit in what follows the head before the pointers are formed;
            // otherwise the PCM length below would wrap to a huge value.
            if (a.rate < kMinAudioRate || a.rate > kMaxAudioRate || channels != kAudioChannels ||
                a.recordBytes > kMaxRecordBytes || a.recordBytes % kRecordAlign != 0 ||
                a.recordBytes > left - fixed)
                return false;
            // Nothing is copied: record and PCM are valid only as long as the caller's datagram
            // is.
            a.record = p + fixed;
            a.pcm = a.record + a.recordBytes;
            a.pcmBytes = left - fixed - a.recordBytes;
            // No PCM at all passes, since 0 is a whole number of frames.
            return a.pcmBytes % kAudioFrameBytes == 0;
        }
        case Kind::Probe: out->probe.sentUs = get64(p); return true;
        case Kind::ProbeEcho:
            out->echo.sentUs = get64(p);
            out->echo.upLoss = p[8];
            return out->echo.upLoss <= 100;
        case Kind::Video: {
            Video& v = out->video;
            v.picture = get32(p);
            v.part = get16(p + 4);
            v.parts = get16(p + 6);
            v.pictureBytes = get32(p + 8);
            v.width = get16(p + 12);
            v.height = get16(p + 14);
            v.key = (p[16] & kVideoKeyFrame) != 0;
            v.captureMs = get32(p + 20);
            v.data = p + fixed;
            // The data length comes from the datagram's size, not from a field; wellFormed() then
            // holds it against the picture's size and part number.
            v.dataBytes = left - fixed;
            // Flag bits other than the key frame are refused. The three bytes after the flags are
            // not looked at.
            return (p[16] & ~kVideoKeyFrame) == 0 && wellFormed(v);
        }
        case Kind::KeyRequest:
            out->keyRequest.user = static_cast<int32_t>(get32(p));
            out->keyRequest.lastPicture = get32(p + 4);
            return true;
    }
    return false;
}

size_t writeHello(uint8_t* out, size_t capacity, const Header& header, const Hello& hello) {
    // The size given here has to equal the kind's row in AVWIRE_KINDS, since begin() clears that
    // many bytes and read() accepts no other length.
    const size_t n = begin(out, capacity, with(header, Kind::Hello), kHeaderBytes + 4);
    if (n) {
        out[kHeaderBytes] = hello.audioOn;
        out[kHeaderBytes + 1] = hello.videoOn;
    }
    return n;
}

size_t writeWelcome(uint8_t* out, size_t capacity, const Header& header, const Welcome& welcome) {
    const size_t n = begin(out, capacity, with(header, Kind::Welcome), kHeaderBytes + 4);
    if (n)
        put32(out + kHeaderBytes, welcome.members);
    return n;
}

size_t writeLeave(uint8_t* out, size_t capacity, const Header& header) {
    return begin(out, capacity, with(header, Kind::Leave), kHeaderBytes);
}

size_t writeStatus(uint8_t* out, size_t capacity, const Header& header, const Status& status) {
    const size_t n = begin(out, capacity, with(header, Kind::Status), kHeaderBytes + 8);
    if (n) {
        put32(out + kHeaderBytes, static_cast<uint32_t>(status.user));
        out[kHeaderBytes + 4] = status.present;
        out[kHeaderBytes + 5] = status.audioOn;
        out[kHeaderBytes + 6] = status.videoOn;
    }
    return n;
}

size_t writeAudio(uint8_t* out, size_t capacity, const Header& header, const Audio& audio) {
    // A null pointer is accepted only with a length of 0. The record limit also keeps the length
    // within its 16-bit field.
    if (audio.recordBytes > kMaxRecordBytes || audio.recordBytes % kRecordAlign != 0 ||
        (audio.recordBytes && !audio.record) || (audio.pcmBytes && !audio.pcm) ||
        audio.pcmBytes % kAudioFrameBytes != 0)
        return 0;
    const size_t total = kHeaderBytes + kAudioPayloadHeadBytes + audio.recordBytes + audio.pcmBytes;
    const size_t n = begin(out, capacity, with(header, Kind::Audio), total);
    if (n) {
        uint8_t* p = out + kHeaderBytes;
        put32(p, audio.rate);
        put16(p + 4, kAudioChannels);
        put16(p + 6, static_cast<uint16_t>(audio.recordBytes));
        // Skips the copy when empty, because memcpy must not be given a null pointer even for 0
        // bytes.
        if (audio.recordBytes)
            std::memcpy(p + kAudioPayloadHeadBytes, audio.record, audio.recordBytes);
        if (audio.pcmBytes)
            std::memcpy(p + kAudioPayloadHeadBytes + audio.recordBytes, audio.pcm, audio.pcmBytes);
    }
    return n;
}

size_t writeProbe(uint8_t* out, size_t capacity, const Header& header, const Probe& probe) {
    const size_t n = begin(out, capacity, with(header, Kind::Probe), kHeaderBytes + 8);
    if (n)
        put64(out + kHeaderBytes, probe.sentUs);
    return n;
}

size_t writeProbeEcho(uint8_t* out, size_t capacity, const Header& header, const ProbeEcho& echo) {
    const size_t n = begin(out, capacity, with(header, Kind::ProbeEcho), kHeaderBytes + 12);
    if (n) {
        put64(out + kHeaderBytes, echo.sentUs);
        // Capped because read() refuses an echo above 100.
        out[kHeaderBytes + 8] = echo.upLoss > 100 ? 100 : echo.upLoss;
    }
    return n;
}

size_t writeVideo(uint8_t* out, size_t capacity, const Header& header, const Video& video) {
    // Checked before anything is written or copied. A part that passes has 1 to 1356 bytes, so the
    // copy below needs no test for empty data.
    if (!wellFormed(video) || !video.data)
        return 0;
    const size_t n =
        begin(out, capacity, with(header, Kind::Video), kHeaderBytes + kVideoHeadBytes + video.dataBytes);
    if (n) {
        uint8_t* p = out + kHeaderBytes;
        put32(p, video.picture);
        put16(p + 4, video.part);
        put16(p + 6, video.parts);
        put32(p + 8, video.pictureBytes);
        put16(p + 12, video.width);
        put16(p + 14, video.height);
        p[16] = video.key ? kVideoKeyFrame : 0;
        put32(p + 20, video.captureMs);
        std::memcpy(p + kVideoHeadBytes, video.data, video.dataBytes);
    }
    return n;
}

size_t writeKeyRequest(uint8_t* out, size_t capacity, const Header& header, const KeyRequest& request) {
    const size_t n = begin(out, capacity, with(header, Kind::KeyRequest), kHeaderBytes + 8);
    if (n) {
        put32(out + kHeaderBytes, static_cast<uint32_t>(request.user));
        put32(out + kHeaderBytes + 4, request.lastPicture);
    }
    return n;
}

// Patches the header in place, so one datagram can be stamped again for each receiver. There is no
// length to check against: the caller must hold at least 20 bytes.
void stampRelaySeq(uint8_t* datagram, uint32_t relaySeq) { put32(datagram + 16, relaySeq); }

uint8_t LossCounter::ratio(uint32_t expected, uint32_t received) {
    if (!expected)
        return 0;
    const uint32_t lost = received >= expected ? 0 : expected - received;
    // Rounds down, so 1 lost of 11 is 9. The product is formed in 64 bits so that it cannot
    // overflow.
    return static_cast<uint8_t>(static_cast<uint64_t>(lost) * 100 / expected);
}

void LossCounter::note(uint32_t seq) {
    // The first number only sets the starting point; whatever came before it is not counted as
    // lost.
    if (!started_) {
        started_ = true;
        highest_ = seq;
        expected_ = received_ = 1;
        return;
    }
    // Unsigned subtraction carries across the wrap: from 0xFFFFFFFF to 0 is 1 ahead. An older
    // number gives a huge value and is sorted out by the reverse distance below.
    const uint32_t ahead = seq - highest_;
    if (ahead != 0 && ahead < kLossRestart) {
        // The whole step is expected but one datagram came: going from 3 to 6 adds 3 here and 1 to
        // received_, leaving 2 lost until they turn up late.
        expected_ += ahead;
        highest_ = seq;
        ++received_;
    } else if (ahead == 0 || highest_ - seq < kLossRestart) {
        // A duplicate or a late datagram: it arrived after all.
        if (received_ < expected_)
            ++received_;
    } else {
        // The sender started its count afresh.
        highest_ = seq;
        // The unfinished window is dropped, while the result of the last whole one is kept.
        expected_ = received_ = 1;
        return;
    }
    // A gap can carry the count past 100, so the ratio uses the real count. highest_ stays, so a
    // gap after the window closes falls into the next one. A late datagram arriving while both
    // counts are 0 changes nothing.
    if (expected_ >= kLossWindow) {
        last_ = ratio(expected_, received_);
        haveLast_ = true;
        expected_ = received_ = 0;
    }
}

uint8_t LossCounter::percent() const {
    // Right after a window closes the new one is too small to judge, one loss in two being 50
    // percent, so the last result stands until 10 are expected.
    if (expected_ >= kLossMinSample || !haveLast_)
        return ratio(expected_, received_);
    return last_;
}

}  // namespace avwire
