/*
 * Measures servers on one worker thread. setServers swaps in a new probe list and raises a wake
 * flag; the worker then opens a transport test object per probe and polls until their time is up.
 * buildResult and readings take whatever has been measured so far, finished or not. The probe
 * list, the flags and the sound module pointer share one lock, which the worker releases only
 * inside its timed waits. The sound module has to be set before the servers, because starting,
 * polling and deleting a probe go through it.
 */
#include "SpeedTest.h"

#include "AvClock.h"
#include "AvLog.h"
#include "Records.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace Av {

namespace {

// Guards the pointer, not the object: a reference from get() is valid only until shutdown().
std::mutex g_instanceLock;
std::unique_ptr<AVServerSpeedTest> g_instance;

constexpr const char* kReadingFormat = "ip:%s port:%d(speed:%d down_lost:%d)||";

std::string reading(const std::string& address, int port, int speed, int downLost) {
    // snprintf cuts a reading at 159 characters, so a long address shortens the text instead of
    // overrunning the buffer.
    char text[160];
    std::snprintf(text, sizeof text, kReadingFormat, address.c_str(), port, speed, downLost);
    return text;
}

}  // namespace

AVServerSpeedTest& AVServerSpeedTest::get() {
    std::lock_guard<std::mutex> g(g_instanceLock);
    if (!g_instance)
        g_instance = std::make_unique<AVServerSpeedTest>();
    return *g_instance;
}

void AVServerSpeedTest::shutdown() {
    // Declared outside the locked block, so the destructor, which joins the worker, runs after the
    // instance lock is released.
    std::unique_ptr<AVServerSpeedTest> gone;
    {
        std::lock_guard<std::mutex> g(g_instanceLock);
        gone = std::move(g_instance);
    }
}

// worker_ is the last member declared, so the lock, flags and list that run() uses exist before
// the thread starts.
AVServerSpeedTest::AVServerSpeedTest() : worker_(&AVServerSpeedTest::run, this) {}

AVServerSpeedTest::~AVServerSpeedTest() {
    {
        // Changed under the lock so the worker cannot test the flag, miss the notification and
        // then sleep on.
        std::lock_guard<std::mutex> g(lock_);
        running_ = false;
    }
    cv_.notify_all();
    // Joined without the lock, since the worker must take it again to come out of its wait.
    worker_.join();
    std::lock_guard<std::mutex> g(lock_);
    clearProbes();
}

void AVServerSpeedTest::setSoundModule(ISoundModuleManager* sound) {
    std::lock_guard<std::mutex> g(lock_);
    sound_ = sound;
}

void AVServerSpeedTest::setServers(int value, const std::vector<AvServerItem>& servers) {
    {
        std::lock_guard<std::mutex> g(lock_);
        value_ = value;
        clearProbes();
        // Five entries give probes for 0, 2 and 4 at most.
        for (size_t i = 0; i < servers.size(); i += 2) {
            if (servers[i].address.empty() || servers[i].port == 0)
                continue;
            Probe p;
            p.address = servers[i].address;
            p.port = servers[i].port;
            probes_.push_back(p);
        }
        // Also interrupts polling of the previous list, whose handles have just been deleted.
        wake_ = true;
    }
    cv_.notify_all();
}

void AVServerSpeedTest::clearProbes() {
    IPartAvModule* av = sound_ ? sound_->GetPartAvModule() : nullptr;
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "AvSound object is null 1.");
    } else {
        for (Probe& p : probes_) {
            if (p.handle && av)
                av->DeleteRoomTestObject(p.handle);
            p.handle = nullptr;
        }
    }
    probes_.clear();
}

// Returns the number of probes, or -1 without an A/V module; run() goes back to waiting on 0 and
// on -1.
int AVServerSpeedTest::startProbes() {
    IPartAvModule* av = sound_ ? sound_->GetPartAvModule() : nullptr;
    if (!av) {
        AV_LOG(ERROR_AV_TAG, "AvSound object is null 0.");
        return -1;
    }
    for (Probe& p : probes_) {
        const RoomRecord request = buildProbeRequest(p.address, p.port, value_);
        p.handle = av->CreateRoomTestObject(request.data());
        p.startSeconds = avClock().calendarSeconds();
    }
    return static_cast<int>(probes_.size());
}

// Returns 1 when there is nothing left to poll and 0 to be called again. The done count is taken
// before the loop, so the 1 comes one poll after the last probe ended.
int AVServerSpeedTest::poll() {
    if (probes_.empty())
        return 1;
    IPartAvModule* av = sound_ ? sound_->GetPartAvModule() : nullptr;
    if (!av) {
        AV_LOG(ERROR_AV_TAG, "AvSound object is null 2.");
        return 1;
    }
    const size_t doneBefore =
        static_cast<size_t>(std::count_if(probes_.begin(), probes_.end(), [](const Probe& p) { return p.done; }));
    for (Probe& p : probes_) {
        if (p.done)
            continue;
        // One word holds three readings: 0x00320A05 is speed 50, second rate 10 and loss 5. Speed
        // 0 counts as no answer yet, and its other bytes are ignored.
        const uint32_t v = static_cast<uint32_t>(av->GetRoomTestObjectNetRate(p.handle));
        const uint16_t speed = static_cast<uint16_t>(v >> 16);
        if (speed) {
            // Speed and loss keep their highest value, so servers are compared by their slowest
            // round trip; the second rate keeps the latest.
            p.speed = std::max(p.speed, speed);
            p.downLost = std::max(p.downLost, static_cast<uint8_t>(v & 0xFF));
            p.secondRate = static_cast<uint8_t>(v >> 8 & 0xFF);
        }
        if (avClock().calendarSeconds() - p.startSeconds >= kProbeSeconds) {
            av->DeleteRoomTestObject(p.handle);
            p.handle = nullptr;
            p.done = true;
        }
    }
    return doneBefore == probes_.size() ? 1 : 0;
}

void AVServerSpeedTest::run() {
    std::unique_lock<std::mutex> g(lock_);
    while (running_) {
        cv_.wait_for(g, std::chrono::milliseconds(kWaitMs), [&] { return wake_ || !running_; });
        if (!running_ || !wake_)
            continue;
        // Cleared before probing, so a list set during a poll wait raises it again and the next
        // outer wait returns at once.
        wake_ = false;
        if (startProbes() <= 0)
            continue;
        // Polls until every probe is done, or a new list replaced them.
        while (running_ && poll() != 1)
            if (cv_.wait_for(g, std::chrono::milliseconds(kPollMs), [&] { return wake_ || !running_; }))
                break;
    }
}

void AVServerSpeedTest::buildResult(const std::vector<AvServerItem>& servers, AvEnterResult* out) {
    std::lock_guard<std::mutex> g(lock_);
    // Index 0 stands when no server has answered. Speeds 0, 80 and 35 give index 2, and on a tie
    // the earlier entry stays.
    out->bestIndex = 0;
    uint16_t best = 0;
    for (size_t i = 0; i < servers.size(); ++i) {
        const AvServerItem& s = servers[i];
        // Matched by address alone, so an entry that was not probed itself shows the port and
        // figures of a probe with the same address.
        auto p =
            std::find_if(probes_.begin(), probes_.end(), [&](const Probe& r) { return r.address == s.address; });
        if (p == probes_.end()) {
            out->text += reading(s.address, s.port, 0, 0);
            continue;
        }
        out->text += reading(p->address, p->port, p->speed, p->downLost);
        if (p->speed != 0 && (best == 0 || p->speed < best)) {
            best = p->speed;
            out->bestIndex = static_cast<int32_t>(i);
        }
    }
}

std::vector<AVServerSpeedTest::Reading> AVServerSpeedTest::readings() {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<Reading> r;
    for (const Probe& p : probes_)
        r.push_back({p.address, p.port, p.done, p.handle != nullptr, p.speed, p.downLost, p.secondRate});
    return r;
}

}  // namespace Av
