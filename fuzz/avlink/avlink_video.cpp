// The transport's video reader: each input is a run of datagrams (a 16-bit
// length before each), read by a link of room 7 (user 1) with a 176 x 144
// video block that watches users 2 and 3; every video part among them is
// also put back together by a reassembler of its own, whose pictures must
// agree with their parts. The link decodes with the codec factory beside
// the fuzz target.
#include "Link.h"
#include "QuietListener.h"

#include <cstddef>
#include "QuietOutput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class Quiet final : public avlink::QuietListener {
public:
    void OnVideoFrame(int, const void* data, int length) override {
        if (length != 176 * 144 * 3)
            std::abort();
        sum_ += static_cast<const uint8_t*>(data)[length - 1];
    }

private:
    unsigned sum_ = 0;
};

// The link of one input. Its decoding thread ends with it, before the
// codec factory and the log go at exit (a link left running decoded into a
// factory already gone).
struct RoomLink {
    RoomLink() : link(*new avlink::Link(playout(), camera())) {
        avlink::RoomRecord room;
        room.address = "127.0.0.1";
        room.port = 27600;
        room.ownIndex = 1;
        room.room = 7;
        const int32_t block[8] = {0, 176, 144, 15, 24, 0, 0, 0};
        link.attach(&listener, room, avlink::VideoBlock::parse(block));
        link.InstertOutput(2);
        link.InstertOutput(3);
    }
    ~RoomLink() { link.Release(); }
    RoomLink(const RoomLink&) = delete;
    RoomLink& operator=(const RoomLink&) = delete;

    static avlink::Playout& playout() {
        static avlink::Playout p(false);
        return p;
    }
    static avlink::Camera& camera() {
        static avlink::Camera c("/nonexistent");
        return c;
    }

    Quiet listener;
    avlink::Link& link;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzfiles::quietStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One decoder object stays open so that the decoder library stays loaded
    // (the link's decoders load and let it go with each user they decode).
    static avlink::DecoderPtr keeper = [] {
        avlink::DecoderPtr d = avlink::Codecs::shared().decoder();
        if (d)
            d->Open(176, 144);
        return d;
    }();
    static int64_t now = 1000000;
    RoomLink room;
    avlink::Reassembler whole(avwire::kMaxVideoPictureBytes);
    while (size >= 2) {
        const size_t n = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
        data += 2;
        size -= 2;
        const size_t take = n < size ? n : size;
        room.link.onDatagram(data, take, now += 1000);
        avwire::Message m;
        if (avwire::read(data, take, &m) && m.header.kind == avwire::Kind::Video) {
            const avlink::Reassembler::Outcome out = whole.take(m.video);
            if (out.whole && (whole.bytes().size() != m.video.pictureBytes || whole.picture() != m.video.picture))
                std::abort();
        }
        data += take;
        size -= take;
    }
    return 0;
}
