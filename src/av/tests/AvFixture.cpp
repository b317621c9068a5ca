/*
 * Ties the facade's tests to the recording transport: it loads the library by name, obtains the
 * recorder through an exported function and answers questions about each transport object from
 * what was recorded. The fixture resets the record, selects null audio and installs the test clock
 * before it makes the facade, and destroys the facade before it removes the clock.
 */
#include "AvFixture.h"

#include "SpeedTest.h"
#include "platform/Library.h"

#include <cstdlib>
#include <cstring>

namespace avtest {

AvlinkRecorder& recorder() {
    static plat::Library lib;  // the library the module loads, kept loaded for the record
    static AvlinkRecorder* r = [] {
        EXPECT_TRUE(lib.open("Avlink")) << lib.error();
        auto fn = lib.function<AvlinkRecorderFn>(kAvlinkRecorderSymbol);
        EXPECT_NE(fn, nullptr) << "libAvlink.so beside the tests is not the recording fake";
        return fn ? fn() : nullptr;
    }();
    return *r;
}

IAvStatusListener* transportListener(size_t object) {
    AvlinkRecorder& r = recorder();
    std::lock_guard<std::mutex> g(r.m);
    for (const AvlinkInit& i : r.inits)
        if (static_cast<size_t>(i.object) == object)
            return static_cast<IAvStatusListener*>(i.listener);
    return nullptr;
}

std::vector<std::string> callsOn(size_t object) {
    std::vector<std::string> out;
    // Init is left out, so a test sees only the commands that followed it.
    for (const AvlinkCall& c : recorder().callList())
        if (static_cast<size_t>(c.object) == object && c.name != "Init")
            out.push_back(c.name + " " + std::to_string(c.arg));
    return out;
}

int32_t roomNumberOf(size_t object) {
    AvlinkRecorder& r = recorder();
    std::lock_guard<std::mutex> g(r.m);
    for (const AvlinkInit& i : r.inits) {
        // The number fills bytes 108 to 111, so a shorter record cannot hold it; memcpy avoids
        // assuming alignment.
        if (static_cast<size_t>(i.object) != object || i.room.size() < 112)
            continue;
        int32_t n;
        std::memcpy(&n, &i.room[108], 4);
        return n;
    }
    return -1;
}

Av::AvBlock block(int width, int height, int32_t firstWord) {
    Av::AvBlock b{};
    // Distinct filler, 103 for word 3 up to 112 for word 12, makes swapped words visible.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<int32_t>(100 + i);
    b[0] = firstWord;
    b[1] = width;
    b[2] = height;
    return b;
}

void FacadeFixture::SetUp() {
    if (recordedTransport)
        recorder().reset();
    ::setenv("LUMENO_AUDIO", "null", 1);
    Av::setAvClock(clock);
    if (makeInSetUp)
        make();
}

void FacadeFixture::TearDown() {
    av.reset();
    Av::setSoundModuleMaker(nullptr);
    Av::setAvClock(nullptr);
}

void FacadeFixture::make() { av = std::make_unique<Av::CAvImpl>(&events); }

void FacadeFixture::enter(int roomId, int own) {
    const Av::AvBlock main = block(176, 144), vj = block(176, 144), priv = block(176, 144);
    av->setVideoSize(true, main.data(), vj.data(), priv.data());
    const Av::AvRoomEntry info{roomId, own, 55};
    av->enterRoomWithInfo(info);
    ASSERT_TRUE(av->isInRoom());
    // Drops the events of entering, so a test starts with an empty list.
    events.take();
}

}  // namespace avtest
