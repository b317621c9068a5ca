// The facade over the real transport and relays: the speed test on relays at
// 127.0.0.1 and 127.0.0.2, then the rooms entered on the best of them; and
// two clients in one room, in two processes: A sings a WAV through the file
// microphone in front of its camera (the camera library's test pattern), B
// hears it on its file output, gets A's records and sees A's pictures,
// coded and decoded by the codec factory, in its singer window.
#include "AvFixture.h"
#include "Relay.h"
#include "SpeedTest.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/audio/WavFile.h"
#include "platform/audio/tests/AudioTestFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

avrelay::RelayServer::Options relayAt(const char* address, int delayMs) {
    avrelay::RelayServer::Options o;
    o.address = address;
    o.delayMs = delayMs;
    return o;
}

// Waits up to `limit` for `done`.
template <class F>
bool waitFor(F done, std::chrono::milliseconds limit = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class OverTheTransport : public avtest::FacadeFixture {
protected:
    void SetUp() override {
        makeInSetUp = false;
        recordedTransport = false;
        FacadeFixture::SetUp();
    }
};

TEST_F(OverTheTransport, TheSpeedTestFindsTheNearestRelayAndTheRoomsAreEnteredThere) {
    make();
    avrelay::RelayServer far, near;
    std::string error;
    // Far enough apart that a loaded machine's jitter cannot swap them.
    ASSERT_TRUE(far.start(relayAt("127.0.0.1", 180), &error)) << error;
    ASSERT_TRUE(near.start(relayAt("127.0.0.2", 20), &error)) << error;
    const uint16_t nobody = 9;  // discard: no relay there
    const std::vector<Av::AvServerItem> servers = {
        {"127.0.0.3", nobody}, {"127.0.0.3", 10},          {"127.0.0.1", far.port()},
        {"127.0.0.1", 9999},   {"127.0.0.2", near.port()}, {"127.0.0.4", 1},
    };
    av->testAvServerSpeed(77, servers);
    Av::AVServerSpeedTest& test = Av::AVServerSpeedTest::get();
    auto readings = [&] { return test.readings(); };
    ASSERT_TRUE(waitFor([&] {
        const auto r = readings();
        return r.size() == 3 && r[1].speed && r[2].speed;
    })) << "the probes at the even positions measure their relays";
    auto r = readings();
    EXPECT_EQ(r[0].address + ":" + std::to_string(r[0].port), "127.0.0.3:9");
    EXPECT_EQ(r[1].port, far.port());
    EXPECT_EQ(r[2].port, near.port());

    // A probe started at second t ends at the first poll at or after t + 3.
    clock->seconds = 1002;
    std::this_thread::sleep_for(300ms);
    for (const auto& p : readings())
        EXPECT_FALSE(p.done) << p.address;
    clock->seconds = 1003;
    ASSERT_TRUE(waitFor([&] {
        const auto now = readings();
        return std::all_of(now.begin(), now.end(), [](const auto& p) { return p.done && !p.probing; });
    }));
    r = readings();
    EXPECT_EQ(r[0].speed, 0) << "no relay: no reading";
    EXPECT_GE(r[1].speed, 180);
    EXPECT_GE(r[2].speed, 20);
    ASSERT_LT(r[2].speed, r[1].speed);

    Av::AvEnterResult result;
    result.text = "before|";
    const Av::AvRoomEntry info{7, 3, 0};
    av->enterRoomWithAvIpAndPort(result, servers, info);
    EXPECT_EQ(result.bestIndex, 4);
    auto part = [](const std::string& a, int port, int speed) {
        return "ip:" + a + " port:" + std::to_string(port) + "(speed:" + std::to_string(speed) + " down_lost:0)||";
    };
    EXPECT_EQ(result.text, "before|" + part("127.0.0.3", 9, 0) + part("127.0.0.3", 9, 0) +
                               part("127.0.0.1", far.port(), r[1].speed) +
                               part("127.0.0.1", far.port(), r[1].speed) +
                               part("127.0.0.2", near.port(), r[2].speed) + part("127.0.0.4", 1, 0));
    EXPECT_TRUE(av->isInRoom());
    for (uint32_t room : {7u, 701u, 702u})
        EXPECT_TRUE(waitFor([&] { return near.members(room) == std::vector<int32_t>{3}; })) << room;
    EXPECT_TRUE(far.members(7).empty());

    Av::AvEnterResult none;
    const std::vector<Av::AvServerItem> empty;
    av->enterRoomWithAvIpAndPort(none, empty, info);
    EXPECT_TRUE(log.has("enter room with AV ip port error 0."));
}

// The left channel of a WAV file as floats.
std::vector<float> leftChannel(const std::string& path) {
    const auto file = audiotest::readFile(path);
    plat::audio::WavInfo info;
    if (!plat::audio::parseWavHeader(file.data(), file.size(), file.size(), &info, nullptr))
        return {};
    std::vector<float> out;
    for (size_t at = info.dataOffset; at + 4 <= info.dataOffset + info.dataBytes; at += 4) {
        int16_t v;
        std::memcpy(&v, &file[at], 2);
        out.push_back(v / 32768.0f);
    }
    return out;
}

double correlation(const float* a, const float* b, size_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

double rms(const float* a, size_t n) {
    double s = 0;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<double>(a[i]) * a[i];
    return std::sqrt(s / static_cast<double>(n));
}

// Box-averaged by `factor`.
std::vector<float> decimate(const std::vector<float>& x, size_t factor) {
    std::vector<float> out(x.size() / factor);
    for (size_t i = 0; i < out.size(); ++i) {
        float s = 0;
        for (size_t k = 0; k < factor; ++k)
            s += x[i * factor + k];
        out[i] = s / static_cast<float>(factor);
    }
    return out;
}

// The lag of b behind a near `guess` (in samples) for the window of a at
// `from`, searched ±`span`; the best correlation through `best`.
long bestLag(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t n, long guess,
             long span, double* best) {
    long lag = guess;
    *best = -2;
    for (long l = guess - span; l <= guess + span; ++l) {
        if (l < 0 || from + static_cast<size_t>(l) + n > b.size())
            continue;
        const double c = correlation(&a[from], &b[from + static_cast<size_t>(l)], n);
        if (c > *best) {
            *best = c;
            lag = l;
        }
    }
    return lag;
}

// `x` without its runs of digital silence of at least `run` samples after its
// first sound: what an output plays while a voice fills up again (the silence
// before the first sound stays, the time the sound took to come). The number
// of runs left out before the last sound through `gaps`.
std::vector<float> withoutDropouts(const std::vector<float>& x, size_t run, int* gaps) {
    std::vector<float> out;
    *gaps = 0;
    size_t at = 0;
    while (at < x.size()) {
        size_t end = at;
        while (end < x.size() && x[end] == 0.0f)
            ++end;
        if (at > 0 && end - at >= run) {
            *gaps += end < x.size();
        } else {
            out.insert(out.end(), x.begin() + static_cast<long>(at), x.begin() + static_cast<long>(end));
        }
        if (end < x.size())
            out.push_back(x[end]);
        at = end + 1;
    }
    return out;
}

class Peers : public OverTheTransport {};

TEST_F(Peers, TwoClientsInARoomHearEachOther) {
    audiotest::TempDir dir;
    const std::string mic = dir.file("a_mic.wav"), heard = dir.file("b_out.wav");
    // Three seconds of sweeps well inside the transport's 16 kHz band, twice
    // as loud in the last.
    const std::string sox = "sox -q -n -r 44100 -c 2 -b 16 ";
    const std::string quiet = dir.file("quiet.wav"), loud = dir.file("loud.wav");
    if (std::system((sox + quiet + " synth 2.0 sine 300-1500 vol 0.25 2>/dev/null").c_str()) != 0 ||
        std::system((sox + loud + " synth 1.0 sine 1500-300 vol 0.5 2>/dev/null").c_str()) != 0 ||
        std::system(("sox -q " + quiet + " " + loud + " " + mic + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "sox makes the test audio";
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_OUT", heard.c_str(), 1);
    ::setenv("LUMENO_AUDIO_PACE", "realtime", 1);
    make();
    avrelay::RelayServer relay;
    ASSERT_TRUE(relay.start(relayAt("127.0.0.1", 0)));
    Av::AvBlock block = avtest::block(176, 144);
    block[7] = 16000;
    av->setVideoSize(false, block.data(), block.data(), block.data());
    ASSERT_TRUE(av->switchAvServer("127.0.0.1", static_cast<short>(relay.port())));
    const Av::AvRoomEntry info{7, 1, 0};
    av->enterRoomWithInfo(info);
    ASSERT_TRUE(av->isInRoom());
    ASSERT_TRUE(av->openVj1(2));  // B listens to A in the singer window
    ASSERT_TRUE(waitFor([&] { return relay.members(7).size() == 1; }));

    const std::string peer = plat::exePath().substr(0, plat::exePath().rfind('/')) + "/avhub_peer";
    ::setenv("VIDSET_TEST_PATTERN", "RGB24:30", 1);  // A's camera (B sends no pictures)
    const int pid =
        plat::startProcess({peer, std::to_string(relay.port()), "7", "2", mic, dir.file("a_out.wav"), "3.4"});
    ::unsetenv("VIDSET_TEST_PATTERN");
    ASSERT_GT(pid, 0);
    const auto end = std::chrono::steady_clock::now() + 6s;
    bool aLeft = false;
    while (std::chrono::steady_clock::now() < end && !aLeft) {
        av->update(10);
        std::this_thread::sleep_for(10ms);
        aLeft = relay.members(7).size() == 1 && !events.userData.empty();
    }
    ASSERT_TRUE(plat::waitProcess(pid));
    // What was queued last: A's video state, off again after its camera ran.
    auto offAgain = [&] {
        std::lock_guard<std::mutex> g(events.m);
        const auto on = std::find(events.lines.rbegin(), events.lines.rend(), "onSingerVideoState 1 0");
        return on != events.lines.rend() && std::find(events.lines.rbegin(), on, "onSingerVideoState 0 0") != on;
    };
    const bool stateOff = waitFor(
        [&] {
            av->update(10);
            return offAgain();
        },
        5000ms);
    EXPECT_TRUE(stateOff) << "A's video state off after A left, within 5 s";
    av->leaveRoom();  // the output file is closed with its subscription

    // B got A's records: the user data A set, and A's record numbers in order.
    ASSERT_GE(events.userData.size(), 30u);
    int32_t message[3];
    std::memcpy(message, events.userData.back().data, sizeof message);
    EXPECT_EQ(message[0], 12);
    EXPECT_EQ(message[1], 1001);
    EXPECT_EQ(message[2], 4242);
    std::vector<int> times;
    int pictures = 0;
    std::vector<std::string> videoStates;
    for (const std::string& line : events.take()) {
        if (line.rfind("onSingerPlayTime ", 0) == 0)
            times.push_back(std::stoi(line.substr(17)));
        pictures += line.rfind("onSingerVideoFrame ", 0) == 0 && line.find(" 176x144") != std::string::npos;
        if (line.rfind("onSingerVideoState ", 0) == 0)
            videoStates.push_back(line);
    }
    ASSERT_GE(times.size(), 30u);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));

    // B saw A: about 15 pictures a second for most of A's 3.4 s, the test
    // pattern's eight colour bars in them; A's video state went on once
    // (after an off as A came in, before its camera ran) and off when A
    // took its camera out and left (one state or two, as they came).
    EXPECT_GE(pictures, 25);
    const auto on = std::find(videoStates.begin(), videoStates.end(), "onSingerVideoState 1 0");
    ASSERT_NE(on, videoStates.end());
    EXPECT_EQ(std::count(videoStates.begin(), videoStates.end(), "onSingerVideoState 1 0"), 1);
    EXPECT_NE(on + 1, videoStates.end()) << "and off again";
    EXPECT_TRUE(std::all_of(on + 1, videoStates.end(),
                            [](const std::string& l) { return l == "onSingerVideoState 0 0"; }));
    const std::vector<uint8_t>& frame = events.lastFrame["onSingerVideoFrame"];
    ASSERT_EQ(frame.size(), 176u * 144 * 3);
    const uint8_t bars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
    for (int bar = 0; bar < 8; ++bar) {
        // Two points 10 pixels apart in each 22-pixel bar: the moving marker
        // (about 4 pixels wide at this size) hides one at most.
        int matching = 0;
        for (int dx : {6, 16}) {
            const uint8_t* p = &frame[(72u * 176 + bar * 22 + dx) * 3];
            matching += std::abs(p[0] - bars[bar][0]) <= 40 && std::abs(p[1] - bars[bar][1]) <= 40 &&
                        std::abs(p[2] - bars[bar][2]) <= 40;
        }
        EXPECT_GE(matching, 1) << "bar " << bar;
    }

    // B heard A: the sweep, late by the way through, in step and at its level.
    // When A's audio comes later than the output's prebuffer (a busy machine
    // holds A, the relay or B up), B's output runs dry and plays silence until
    // the voice has filled up again; that silence is left out, and an output
    // that keeps running dry is a fault of its own.
    const std::vector<float> a = leftChannel(mic);
    int gaps = 0;
    const std::vector<float> b = withoutDropouts(leftChannel(heard), 32, &gaps);
    EXPECT_LE(gaps, 3) << "B's output ran dry in the middle of A's audio";
    ASSERT_EQ(a.size(), 3u * 44100);
    ASSERT_GT(b.size(), a.size() / 2);
    const size_t kCoarse = 8;
    const std::vector<float> a8 = decimate(a, kCoarse), b8 = decimate(b, kCoarse);
    const size_t from8 = 44100 / 2 / kCoarse, n8 = 44100 / kCoarse;  // 0.5 s to 1.5 s of A
    ASSERT_GT(b8.size(), from8 + n8);
    double coarse = 0;
    const long lag8 =
        bestLag(a8, b8, from8, n8, static_cast<long>(b8.size() / 2), static_cast<long>(b8.size() / 2), &coarse);
    EXPECT_GT(coarse, 0.8) << "found at " << lag8 * kCoarse << " samples";
    long lag = lag8 * static_cast<long>(kCoarse);
    const size_t window = 44100 / 4;
    for (size_t from = 44100 / 2; from + window <= 2 * 44100 + 44100 / 2; from += window) {
        double c = 0;
        lag = bestLag(a, b, from, window, lag, 64, &c);
        ASSERT_LE(from + static_cast<size_t>(lag) + window, b.size());
        EXPECT_GT(c, 0.9) << "window at " << from;
        const double ratio = rms(&b[from + static_cast<size_t>(lag)], window) / rms(&a[from], window);
        EXPECT_GT(ratio, 0.8) << "window at " << from;
        EXPECT_LT(ratio, 1.25) << "window at " << from;
    }
}

}  // namespace
