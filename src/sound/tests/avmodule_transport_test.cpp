// The A/V modules on the real transport (libAvlink.so, loaded by name as the
// module loads it) and relays on 127.0.0.1: a member of the room hears the
// sender and gets its records with the user data, the net rate and a server
// probe measure a slow relay, a record the transport cannot use is refused.
#include "Link.h"
#include "Relay.h"
#include "SoundFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using namespace sonmod;
using soundtest::block;

constexpr uint32_t kRoom = 7;
constexpr int kSender = 1, kListener = 2;

// A room record on 127.0.0.1; with a code, a server probe's request.
std::vector<uint8_t> roomRecord(int port, int own, const char* code = "") {
    std::vector<uint8_t> r = soundtest::roomRecord();
    std::memcpy(&r[100], &port, 4);
    std::memcpy(&r[104], &own, 4);
    std::memcpy(&r[108], &kRoom, 4);
    std::memcpy(&r[112], code, std::strlen(code));
    return r;
}

// What the listening member was handed: the records of the users it listens to.
class Records final : public IAvStatusListener {
public:
    void OnUserStatus(int, int, int) override {}
    void OnVideoData(const void*, int) override {}
    void OnVideoFrame(int, const void*, int) override {}
    void OnGradeValue(int, int) override {}
    void OnOutOfBandData(int user, int, int, int, const void* data, int length, int, int) override {
        std::lock_guard<std::mutex> g(m);
        const auto* b = static_cast<const uint8_t*>(data);
        if (user == kSender)
            records.emplace_back(b, b + length);
        cv.notify_all();
    }
    void OnReserved(int, int) override {}
    void setMode(int) override {}

    bool await(size_t n) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, 3s, [&] { return records.size() >= n; });
    }

    std::mutex m;
    std::condition_variable cv;
    std::vector<std::vector<uint8_t>> records;
};

class AvModulesOverTheTransport : public soundtest::SoundFixture {
protected:
    // The fixture's set-up but for the recording transport, which is not here.
    void SetUp() override {
        soundConfig().setMode441(true);
        soundConfig().usePlayerSharedMemory = false;
        soundConfig().softwareMix = true;
        makeManager();
        std::string error;
        ASSERT_TRUE(relay.start(avrelay::RelayServer::Options(), &error)) << error;
    }
    void TearDown() override {
        if (listener)
            listener->Release();
        SoundFixture::TearDown();
    }
    // The module's room on `port`, at 16 kHz, sending.
    void enter(int port) {
        ASSERT_EQ(manager->InitAvModule(&status), 0);
        const auto room = roomRecord(port, kSender), video = std::vector<uint8_t>(32, 0),
                   audio = soundtest::audioBlock(16000);
        ASSERT_EQ(manager->GetPartAvModule()->EnterRoom(room.data(), video.data(), audio.data()), 0);
        ASSERT_TRUE(manager->GetPartAvModule()->InstertInput());
    }
    // A second member of the room that listens to the module's user.
    void listen() {
        listener = new avlink::Link(quiet);
        const auto room = roomRecord(relay.port(), kListener), video = std::vector<uint8_t>(32, 0),
                   audio = soundtest::audioBlock(16000);
        ASSERT_TRUE(listener->Init(&records, room.data(), video.data(), audio.data()));
        for (int i = 0; i < 300 && relay.members(kRoom).size() < 2; ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(relay.members(kRoom).size(), 2u);
        ASSERT_TRUE(listener->InstertOutput(kSender));
    }

    avrelay::RelayServer relay;
    avlink::Playout quiet{false};  // the listener's voices, mixed by hand
    avlink::Link* listener = nullptr;
    Records records;
};

TEST_F(AvModulesOverTheTransport, AMemberHearsTheTalkingMicrophoneAndGetsTheRecordsWithTheUserData) {
    enter(relay.port());
    listen();
    const std::vector<uint8_t> userData(92, 7);
    ASSERT_EQ(manager->SendOutboundData(0, userData.data(), 92), 0);
    ASSERT_EQ(manager->startSend(MICUSE_TALK), 0);
    for (int i = 0; i < 4; ++i)
        capture(block(2048, 1000, -1000));
    ASSERT_TRUE(records.await(4));
    {
        std::lock_guard<std::mutex> g(records.m);
        for (const auto& r : records.records) {
            ASSERT_EQ(r.size(), 196u);
            EXPECT_EQ(std::vector<uint8_t>(r.begin() + 104, r.end()), userData)
                << "the user data behind 104 bytes";
        }
    }
    // 4 frames of 46 ms are past the 60 ms prebuffer: the listener's voice
    // plays the level sent, through 16 kHz and back to 44.1 kHz.
    std::vector<int32_t> mix(avlink::kPlayBlockFrames * 2, 0);
    quiet.mix(mix.data(), avlink::kPlayBlockFrames);
    for (int i = 512; i < avlink::kPlayBlockFrames; i += 128) {
        EXPECT_NEAR(mix[2 * i], 1000, 60) << "left at frame " << i;
        EXPECT_NEAR(mix[2 * i + 1], -1000, 60) << "right at frame " << i;
    }
}

TEST_F(AvModulesOverTheTransport, TheNetRateAndAServerProbeMeasureASlowRelay) {
    avrelay::RelayServer slow;
    avrelay::RelayServer::Options options;
    options.delayMs = 40;
    ASSERT_TRUE(slow.start(options));
    enter(slow.port());
    IPartAvModule* av = manager->GetPartAvModule();
    const auto request = roomRecord(slow.port(), 123, "840392");
    IAvlink* probe = av->CreateRoomTestObject(request.data());
    ASSERT_NE(probe, nullptr);
    int rate = 0, probeRate = 0;
    for (int i = 0; i < 300 && (!rate || !probeRate); ++i) {
        std::this_thread::sleep_for(10ms);
        rate = av->GetNetRate();
        probeRate = av->GetRoomTestObjectNetRate(probe);
    }
    av->DeleteRoomTestObject(probe);
    for (int r : {rate, probeRate}) {
        EXPECT_GE(r >> 16, 40) << "the round trip waits out the relay's delay: " << r;
        EXPECT_LT(r >> 16, 1000) << r;
        EXPECT_EQ(r & 0xFFFF, 0) << "nothing lost: " << r;
    }
    EXPECT_EQ(slow.members(kRoom), (std::vector<int32_t>{kSender})) << "the probe joins no room";
}

TEST_F(AvModulesOverTheTransport, ARecordWithoutAPortIsRefusedAndTheModuleHasNoRoom) {
    ASSERT_EQ(manager->InitAvModule(&status), 0);
    IPartAvModule* av = manager->GetPartAvModule();
    const auto room = roomRecord(0, kSender), video = std::vector<uint8_t>(32, 0),
               audio = soundtest::audioBlock(16000);
    EXPECT_EQ(av->EnterRoom(room.data(), video.data(), audio.data()), -1);
    EXPECT_FALSE(av->InstertInput());
    EXPECT_EQ(av->GetNetRate(), 0);
    const auto request = roomRecord(0, 123, "840392");
    EXPECT_EQ(av->CreateRoomTestObject(request.data()), nullptr) << "and the refused probe is released";
}

}  // namespace
