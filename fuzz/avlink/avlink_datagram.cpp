// The transport's reader: each input is one datagram from the relay, read by
// a link of room 7 (user 1) that listens to users 2 and 3 and plays them into
// voices no device reads.
#include "Link.h"

#include <cstddef>
#include <cstdint>

namespace {

class Quiet final : public IAvStatusListener {
public:
    void OnUserStatus(int, int, int) override {}
    void OnVideoData(const void*, int) override {}
    void OnVideoFrame(int, const void*, int) override {}
    void OnGradeValue(int, int) override {}
    void OnOutOfBandData(int, int, int, int, const void* data, int length, int, int) override {
        const auto* b = static_cast<const uint8_t*>(data);
        for (int i = 0; i < length; ++i)
            sum_ += b[i];
    }
    void OnReserved(int, int) override {}
    void setMode(int) override {}

private:
    unsigned sum_ = 0;
};

avlink::Link* link() {
    // The link's thread runs until the process ends, so nothing it uses is
    // destroyed at exit (its relay check may still call the listener then).
    static auto* playout = new avlink::Playout(false);
    static auto* listener = new Quiet;
    static avlink::Link* l = [] {
        auto* made = new avlink::Link(*playout);
        avlink::RoomRecord room;
        room.address = "127.0.0.1";
        room.port = 27600;
        room.ownIndex = 1;
        room.room = 7;
        made->attach(listener, room);
        made->InstertOutput(2);
        made->InstertOutput(3);
        made->EnableOutputAudio(3, 0);
        return made;
    }();
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int64_t now = 1000000;
    link()->onDatagram(data, size, now += 1000);
    link()->GetNetRate();
    return 0;
}
