// The datagrams between the A/V transport (libAvlink.so) and its relay
// (tools/avrelay), over UDP. Every datagram is one message: a 20-byte header
// and the payload of its kind, all fields little-endian.
//
// Header: magic "AL" (0x4C41, u16), version (u8), kind (u8), room number
// (u32), user index (i32; the sender's, or the user a relay message is
// about), seq (u32; the sender's own counter of the datagrams of this flow,
// one up per datagram), relaySeq (u32; stamped by the relay per receiver,
// one up per datagram it sends to that receiver; 0 from a client).
//
// A client counts the gaps in relaySeq (its downstream loss); the relay
// counts the gaps in each client's seq (the client's upstream loss, sent
// back in every probe echo).
//
// Video: one coded picture (the codec factory's frame: its 12-byte header,
// the H.265 payload and its 2-byte trailer) goes out in parts, each one
// datagram of at most kMaxVideoDatagram bytes, so that it fits the path's
// packets whole:
//   offset  size  field
//   0       20    header (kind 8, the sender's user index)
//   20      4     picture: the sender's count of its pictures, one up per
//                 picture (the parts of one picture share it)
//   24      2     part: 0 .. parts - 1
//   26      2     parts: ceil(picture bytes / kVideoPartBytes)
//   28      4     picture bytes: the whole coded picture, 1 .. kMaxVideoPictureBytes
//   32      2     width, 34 2 height: the picture's size in pixels
//   36      1     flags: bit 0 a key frame (decodable on its own); the rest 0
//   37      3     zero
//   40      4     capture time: ms on the sender's steady clock, its low 32 bits
//   44      n     the part: bytes [part x kVideoPartBytes, ...) of the picture,
//                 kVideoPartBytes of them, the rest in the last part
// A receiver that lost a part (or a whole picture) waits for the next key
// frame and asks the sender for one with a key request (kind 9), which the
// relay hands to that sender alone.
//
// To add a kind: a row in AVWIRE_KINDS, its payload struct, a member of
// Message, a writer and a case in read() (Wire.cpp); the relay and the
// transport then handle it in their onDatagram.
#pragma once

#include <cstddef>
#include <cstdint>

namespace avwire {

constexpr uint16_t kMagic = 0x4C41;
constexpr uint8_t kVersion = 1;
constexpr size_t kHeaderBytes = 20;
// The largest UDP payload over IPv4.
constexpr size_t kMaxDatagram = 65507;

// Audio travels as 16-bit stereo PCM at the sender's rate, within these bounds.
constexpr uint32_t kMinAudioRate = 8000;
constexpr uint32_t kMaxAudioRate = 96000;
constexpr uint16_t kAudioChannels = 2;
constexpr size_t kAudioFrameBytes = 4;
constexpr size_t kAudioPayloadHeadBytes = 8;  // rate, channels, record bytes
// Records are made of 32-bit words, so the PCM after them stays aligned.
constexpr size_t kMaxRecordBytes = 1024;
constexpr size_t kRecordAlign = 4;

// Video parts: a datagram of at most kMaxVideoDatagram bytes (within the
// usual 1500-byte packet less its IPv4 and UDP headers, with room to spare
// for a tunnel), so kVideoPartBytes of a picture each.
constexpr size_t kMaxVideoDatagram = 1400;
constexpr size_t kVideoHeadBytes = 24;
constexpr size_t kVideoPartBytes = kMaxVideoDatagram - kHeaderBytes - kVideoHeadBytes;  // 1356
constexpr size_t kMaxVideoPictureBytes = 1u << 20;
constexpr uint16_t kMaxVideoSide = 2048;  // width and height, in pixels
constexpr uint8_t kVideoKeyFrame = 0x01;

// The parts a picture of `pictureBytes` goes out in, and the bytes of one.
size_t videoParts(size_t pictureBytes);
size_t videoPartBytes(size_t pictureBytes, size_t part);

// kind name, value, payload bytes after the header (audio: at least)
#define AVWIRE_KINDS(X) \
    X(Hello, 1, 4)      /* a client is in the room: its audio and video state; keep-alive */ \
    X(Welcome, 2, 4)    /* the relay's answer to each Hello: members of the room */ \
    X(Leave, 3, 0)      /* a client leaves the room */ \
    X(Status, 4, 8)     /* the relay tells a client about another member */ \
    X(Audio, 5, 8)      /* a frame of a member's audio with its out-of-band record */ \
    X(Probe, 6, 8)      /* a client measures the relay */ \
    X(ProbeEcho, 7, 12) /* the relay's answer to a probe */ \
    X(Video, 8, 24)     /* a part of a member's coded picture (at least) */ \
    X(KeyRequest, 9, 8) /* a member asks another for a key frame */

enum class Kind : uint8_t {
#define AVWIRE_KIND_ENUM(name, value, bytes) name = value,
    AVWIRE_KINDS(AVWIRE_KIND_ENUM)
#undef AVWIRE_KIND_ENUM
};

struct Header {
    Kind kind = Kind::Hello;
    uint32_t room = 0;
    int32_t user = 0;
    uint32_t seq = 0;
    uint32_t relaySeq = 0;
};

// Byte 4: audio on, byte 5: video on, two zero bytes.
struct Hello {
    bool audioOn = false;
    bool videoOn = false;
};

// u32 members in the room, the receiver included.
struct Welcome {
    uint32_t members = 0;
};

// i32 user, then present, audio on, video on (u8 each), one zero byte. A
// member who left is sent with present 0.
struct Status {
    int32_t user = 0;
    bool present = false;
    bool audioOn = false;
    bool videoOn = false;
};

// u32 rate, u16 channels (2), u16 record bytes (whole 32-bit words), the
// record, then the PCM (whole stereo frames; none while the sender's audio
// is off).
struct Audio {
    uint32_t rate = 0;
    const uint8_t* record = nullptr;
    size_t recordBytes = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmBytes = 0;
};

// u64 microseconds on the sender's clock.
struct Probe {
    uint64_t sentUs = 0;
};

// The probe's u64 sent back, the sender's upstream loss in percent (u8),
// three zero bytes.
struct ProbeEcho {
    uint64_t sentUs = 0;
    uint8_t upLoss = 0;
};

// One part of a picture (the layout at the top).
struct Video {
    uint32_t picture = 0;
    uint16_t part = 0;
    uint16_t parts = 0;
    uint32_t pictureBytes = 0;
    uint16_t width = 0, height = 0;
    bool key = false;
    uint32_t captureMs = 0;
    const uint8_t* data = nullptr;  // the part's bytes
    size_t dataBytes = 0;
};

// i32 user whose pictures are asked for, u32 the last picture the asker
// has whole (0: none).
struct KeyRequest {
    int32_t user = 0;
    uint32_t lastPicture = 0;
};

// A datagram as read: the header and the payload of its kind (pointers
// into the datagram).
struct Message {
    Header header;
    Hello hello;
    Welcome welcome;
    Status status;
    Audio audio;
    Probe probe;
    ProbeEcho echo;
    Video video;
    KeyRequest keyRequest;
};

// Reads one datagram. False for anything that is not a whole, well-formed
// message of a known kind (wrong magic or version, short payload, audio
// outside the bounds above, PCM that is not whole frames, a video part that
// does not agree with its picture's size and parts, or a picture or a size
// beyond the bounds above).
bool read(const uint8_t* data, size_t length, Message* out);

// Writers: each fills `out` (of `capacity` bytes) and returns the bytes of the
// datagram, or 0 when it does not fit.
size_t writeHello(uint8_t* out, size_t capacity, const Header& header, const Hello& hello);
size_t writeWelcome(uint8_t* out, size_t capacity, const Header& header, const Welcome& welcome);
size_t writeLeave(uint8_t* out, size_t capacity, const Header& header);
size_t writeStatus(uint8_t* out, size_t capacity, const Header& header, const Status& status);
size_t writeAudio(uint8_t* out, size_t capacity, const Header& header, const Audio& audio);
size_t writeProbe(uint8_t* out, size_t capacity, const Header& header, const Probe& probe);
size_t writeProbeEcho(uint8_t* out, size_t capacity, const Header& header, const ProbeEcho& echo);
size_t writeVideo(uint8_t* out, size_t capacity, const Header& header, const Video& video);
size_t writeKeyRequest(uint8_t* out, size_t capacity, const Header& header, const KeyRequest& request);

// Rewrites the relaySeq of a datagram written above (at least a header).
void stampRelaySeq(uint8_t* datagram, uint32_t relaySeq);

// The loss of a flow, from the sequence numbers of the datagrams that
// arrived: lost = expected - received over a window of kLossWindow expected
// datagrams. Late datagrams count as received; duplicates never lift the
// received count above the expected one; a jump of more than kLossRestart
// starts the count afresh (the sender restarted).
class LossCounter {
public:
    static constexpr uint32_t kLossWindow = 100;
    static constexpr uint32_t kLossMinSample = 10;
    static constexpr uint32_t kLossRestart = 1u << 16;

    void note(uint32_t seq);
    // 0..100: the current window once it holds kLossMinSample datagrams,
    // else the last whole window (or the current one before there was any).
    uint8_t percent() const;
    bool started() const { return started_; }

private:
    static uint8_t ratio(uint32_t expected, uint32_t received);

    bool started_ = false;
    bool haveLast_ = false;
    uint32_t highest_ = 0;
    uint32_t expected_ = 0;
    uint32_t received_ = 0;
    uint8_t last_ = 0;
};

}  // namespace avwire
