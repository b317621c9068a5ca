/*
 * Builds a CSoundProcess on a scripted player and a fake host, puts its main A/V module in a room
 * and takes it all down again. SetUp resets the recorder the tests share, sets the sound
 * configuration and ends with an initialised manager that is in no room yet. A test then calls
 * enterRoom, or gradeAndRoom if withGrade was set before SetUp. The fixture keeps plain pointers
 * to parts it hands over as unique_ptr, so they must not be used once the manager is released.
 */
#include "SoundFixture.h"

#include "Config.h"
#include "SoundProcessThread.h"
#include "ThreadMessages.h"

#include <cstring>

namespace soundtest {

AvlinkRecorder& recorder() {
    static plat::Library lib;  // the library the module loads, kept loaded for the record
    static AvlinkRecorder* r = [] {
        // EXPECT, not ASSERT: a fatal assertion returns void, and this lambda returns a pointer.
        EXPECT_TRUE(lib.open("Avlink")) << lib.error();
        auto fn = lib.function<AvlinkRecorderFn>(kAvlinkRecorderSymbol);
        EXPECT_NE(fn, nullptr) << "libAvlink.so is not the recording fake";
        return fn ? fn() : nullptr;
    }();
    return *r;
}

std::vector<uint8_t> roomRecord() {
    std::vector<uint8_t> r(avlink::kRoomRecordBytes, 0);
    std::memcpy(r.data(), "127.0.0.1", 9);
    return r;
}

std::vector<uint8_t> audioBlock(int rate) {
    std::vector<uint8_t> a(avlink::kAudioBlockBytes, 0);
    std::memcpy(a.data() + avlink::kAudioBlockRateOffset, &rate, 4);
    return a;
}

void SoundFixture::SetUp() {
    recorder().reset();
    sonmod::soundConfig().setMode441(true);
    sonmod::soundConfig().usePlayerSharedMemory = false;
    sonmod::soundConfig().softwareMix = true;
    makeManager();
}

void SoundFixture::makeManager() {
    sonmod::PartMakers m = sonmod::defaultPartMakers();
    auto p = std::make_unique<ScriptedPlayer>();
    player = p.get();
    // p is a local captured by reference and moved out, so this maker has to run before
    // makeManager returns and yields a player only once.
    m.player = [&p] { return std::move(p); };
    host = new FakeHost;  // freed after the manager, which releases it
    m.vstHost = [h = host] { return h; };
    if (withGrade)
        m.grade = [this] {
            auto g = std::make_unique<FakeGrade>();
            gradePart = g.get();
            return std::unique_ptr<sonmod::GradePart>(std::move(g));
        };
    manager = new sonmod::CSoundProcess(std::move(m));
    ASSERT_EQ(manager->init(), 0);
    settle();
}

void SoundFixture::enterRoom(int transportRate) {
    ASSERT_EQ(manager->InitAvModule(&status), 0);
    IPartAvModule* av = manager->GetPartAvModule();
    const auto room = roomRecord(), video = std::vector<uint8_t>(32, 0), audio = audioBlock(transportRate);
    ASSERT_EQ(av->EnterRoom(room.data(), video.data(), audio.data()), 0);
    ASSERT_TRUE(av->InstertInput());
}

void SoundFixture::gradeAndRoom() {
    ASSERT_EQ(manager->InitGradeModule(reinterpret_cast<IAvGradeListener*>(this), "/tmp"), 0);
    // Set by the maker that withGrade installs; without the flag it stays null and the test stops
    // here.
    ASSERT_NE(gradePart, nullptr);
    enterRoom();
}

void SoundFixture::settle() { sonmod::CSoundProcessThread::instance().PostAndWait(sonmod::MSG_SYNC); }

void SoundFixture::fillMusic(int ms, int16_t value) {
    const int packetMs = 100;
    // With 176400 bytes per second a packet is 17640 bytes, which is 4410 stereo frames of 4
    // bytes.
    const int bytes = sonmod::soundConfig().bytesPerSecond() * packetMs / 1000;
    const std::vector<uint8_t> b = block(bytes / 4, value, value);
    // Whole packets only: 250 ms writes three, stamped 0, 100 and 200.
    for (int t = 0; t < ms; t += packetMs)
        ASSERT_TRUE(player->ring.WritePackage(b.data(), bytes, t)) << t;
}

void SoundFixture::TearDown() {
    if (stepClock)
        stepClock->release();
    if (manager)
        manager->release();
    manager = nullptr;
    delete host;
    host = nullptr;
    // The clock belongs to the module, not to this manager, so it would otherwise carry over into
    // the next test.
    sonmod::setSoundClock(nullptr);
}

}  // namespace soundtest
