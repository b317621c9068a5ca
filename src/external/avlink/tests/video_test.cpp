// The transport's video against the relay on 127.0.0.1, through the real
// codec factory (libVicodec.so beside the test, over libHevenc.so and
// libHevdec.so): a picture arrives as it was sent within the codec's loss;
// under loss the pictures recover at key frames asked for; the video state
// follows the own camera; a late joiner is served; and, fed by hand, what a
// receiver refuses and counts. The camera is the test's own (frames fed
// through feedCameraFrame) but in the last test, the camera library's test
// pattern.
#include "Link.h"
#include "LinkTestKit.h"
#include "Log.h"
#include "Relay.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// libx265 3.5 (under the codec factory that codes the senders' pictures)
// keeps some of what x265_encoder_open allocates past x265_encoder_close:
// its leaks, which the leak checker is not to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

using namespace linktest;
using Bitmap = std::vector<uint8_t>;

constexpr int kW = avlink::kCameraWidth, kH = avlink::kCameraHeight;
constexpr int kCodeBits = 10;
constexpr int kCodeBlock = kW / kCodeBits;  // 32 pixels wide, 24 high, along the top

// A camera frame: a soft gradient, a square that moves with `k`, and `k`
// written along the top in ten black or white blocks, so that a receiver
// can tell which frame it shows.
Bitmap picture(int k) {
    Bitmap b(avlink::bitmapBytes(kW, kH));
    for (int y = 0; y < kH; ++y) {
        const int top = kH - 1 - y;  // rows are stored bottom first
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &b[(static_cast<size_t>(y) * kW + x) * 3];
            const int sx = 40 + (k * 6) % 200;
            const bool square = x >= sx && x < sx + 60 && top >= 90 && top < 150;
            if (top < 24) {
                const bool one = (k >> (x / kCodeBlock)) & 1;
                p[0] = p[1] = p[2] = one ? 235 : 16;
            } else if (square) {
                p[0] = 40, p[1] = 200, p[2] = 230;
            } else {
                p[0] = static_cast<uint8_t>(60 + x / 3);
                p[1] = static_cast<uint8_t>(50 + top / 2);
                p[2] = static_cast<uint8_t>(120 + (x + top) / 8);
            }
        }
    }
    return b;
}

// The number written along the top of a bitmap of `w` x `h`.
int codeOf(const uint8_t* b, int w, int h) {
    int k = 0;
    const int row = h - 1 - 12 * h / kH;
    for (int bit = 0; bit < kCodeBits; ++bit) {
        const int x = (bit * kCodeBlock + kCodeBlock / 2) * w / kW;
        const uint8_t* p = &b[(static_cast<size_t>(row) * w + x) * 3];
        if ((p[0] + p[1] + p[2]) / 3 > 128)
            k |= 1 << bit;
    }
    return k;
}

double psnr(const Bitmap& a, const Bitmap& b) {
    double se = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        se += d * d;
    }
    return se == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * a.size() / se);
}

// What a link reported: statuses, the own window's frames, others' frames
// (the code each carries) and records.
class Reports final : public StatusReports {
public:
    void OnVideoData(const void* data, int length) override {
        std::lock_guard<std::mutex> g(m);
        const auto* b = static_cast<const uint8_t*>(data);
        own.assign(b, b + length);
        ++ownFrames;
        cv.notify_all();
    }
    void OnVideoFrame(int user, const void* data, int length) override {
        if (hold) {
            std::unique_lock<std::mutex> g(m);
            held = true;
            cv.notify_all();
            cv.wait(g, [&] { return !hold; });
        }
        std::lock_guard<std::mutex> g(m);
        const auto* b = static_cast<const uint8_t*>(data);
        last[user].assign(b, b + length);
        codes[user].push_back(codeOf(b, width, height));
        cv.notify_all();
    }
    void OnOutOfBandData(int user, int, int, int, const void*, int, int, int) override {
        std::lock_guard<std::mutex> g(m);
        ++records[user];
        cv.notify_all();
    }

    size_t frames(int user) { return codes[user].size(); }
    void release() {
        std::lock_guard<std::mutex> g(m);
        hold = false;
        cv.notify_all();
    }

    int width = kW, height = kH;  // of the frames handed on
    std::atomic<bool> hold{false};
    bool held = false;
    Bitmap own;
    int ownFrames = 0;
    std::map<int, Bitmap> last;
    std::map<int, std::vector<int>> codes;
    std::map<int, int> records;
};

// A video block of the facade's layout: the size at 4 and 8, the frame rate
// at 12, 24 bits per pixel at 16, the bit rate in tens of kbit/s at 20.
std::vector<uint8_t> videoBlock(int w, int h, int fps, int rateTens) {
    std::vector<uint8_t> v(avlink::kVideoBlockBytes, 0);
    const int32_t words[8] = {0, w, h, fps, 24, rateTens, 0, 0};
    std::memcpy(v.data(), words, sizeof words);
    return v;
}

// Waits up to `limit` for `done`, which reads what other threads change.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A folder of the test's own, removed at the end.
struct TempDir {
    TempDir() {
        char t[] = "/tmp/avlink_video_XXXXXX";
        path = ::mkdtemp(t);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Video : public ::testing::Test {
protected:
    void SetUp() override { start(avrelay::RelayServer::Options()); }
    void start(const avrelay::RelayServer::Options& options) {
        relay.stop();
        std::string error;
        ASSERT_TRUE(relay.start(options, &error)) << error;
    }
    bool join(LinkPtr& link, Reports& reports, int own, const std::vector<uint8_t>& video) {
        const auto r = roomRecord("127.0.0.1", relay.port(), own, 7);
        const auto a = audioBlock(16000);
        return link->Init(&reports, r.data(), video.data(), a.data());
    }
    // a (user 1) sends, b (user 2) watches a.
    bool enter(LinkPtr& a, Reports& ra, LinkPtr& b, Reports& rb, const std::vector<uint8_t>& video) {
        return join(a, ra, 1, video) && join(b, rb, 2, video) && awaitMembers(2) && b->InstertOutput(1) &&
               a->InstertInput();
    }
    bool awaitMembers(size_t n) {
        return waitFor([&] { return relay.members(7).size() == n; });
    }
    // Feeds frame k as captured at k / 15 s and waits for it to go out.
    bool send(LinkPtr& link, int k) {
        const uint64_t before = link->videoStats().picturesSent;
        link->feedCameraFrame(picture(k).data(), int64_t{k} * 1000000 / 15);
        return waitFor([&] { return link->videoStats().picturesSent > before; });
    }

    avrelay::RelayServer relay;
    avlink::Playout quiet{false};
    avlink::Camera noCamera{"/nonexistent"};  // no camera library there: the test feeds the frames
};

TEST_F(Video, APictureArrivesAsItWasSentWithinTheCodecsLoss) {
    Reports ra, rb;
    LinkPtr a(quiet, noCamera), b(quiet, noCamera);
    // 320 x 240 at 15 a second and 1 Mbit/s: close to one bit a pixel, at
    // which the encoder keeps a still picture well above 35 dB.
    const auto video = videoBlock(kW, kH, 15, 100);
    ASSERT_TRUE(enter(a, ra, b, rb, video));
    const Bitmap still = picture(5);
    for (int k = 0; k < 8; ++k) {
        a->feedCameraFrame(still.data(), int64_t{k} * 1000000 / 15);
        ASSERT_TRUE(rb.await([&] { return rb.frames(1) == static_cast<size_t>(k) + 1; })) << "frame " << k;
    }
    std::lock_guard<std::mutex> g(rb.m);
    ASSERT_EQ(rb.last[1].size(), still.size());
    EXPECT_GT(psnr(still, rb.last[1]), 35.0);
    EXPECT_EQ(rb.codes[1].front(), 5);
    EXPECT_EQ(ra.own, still) << "the own window shows the camera's frame as it is";
    const avlink::VideoStats s = b->videoStats();
    EXPECT_EQ(s.picturesDecoded, 8u);
    EXPECT_EQ(s.picturesLost + s.malformed + s.refused + s.decodeFailures, 0u);
}

TEST_F(Video, UnderFivePercentLossThePicturesRecoverWithinAKeyFrameInterval) {
    avrelay::RelayServer::Options lossy;
    lossy.lossPercent = 5;
    lossy.lossSeed = 20240601;
    start(lossy);
    Reports ra, rb;
    LinkPtr a(quiet, noCamera), b(quiet, noCamera);
    const auto video = videoBlock(kW, kH, 15, 9);  // the song room's settings
    ASSERT_TRUE(enter(a, ra, b, rb, video));
    constexpr int kFrames = 200;
    const int interval = 24;  // the codec factory's key-frame interval at 15 frames a second
    for (int k = 0; k < kFrames; ++k) {
        ASSERT_TRUE(send(a, k)) << "frame " << k;
        // Each frame is looked at before the next (the relay's thread may be slow on a busy machine).
        rb.await([&] { return !rb.codes[1].empty() && rb.codes[1].back() == k; }, 50ms);
    }
    rb.await([&] { return !rb.codes[1].empty() && rb.codes[1].back() == kFrames - 1; }, 2000ms);
    // A loss among the last frames recovers as any other, once frames go on:
    // at most a key-frame interval more, until one of them is shown.
    auto recovered = [&] { return !rb.codes[1].empty() && rb.codes[1].back() >= kFrames - 3; };
    for (int k = kFrames; k < kFrames + interval; ++k) {
        {
            std::lock_guard<std::mutex> g(rb.m);
            if (recovered())
                break;
        }
        ASSERT_TRUE(send(a, k)) << "frame " << k;
        rb.await([&] { return !rb.codes[1].empty() && rb.codes[1].back() == k; }, 50ms);
    }
    rb.await(recovered, 2000ms);
    std::vector<bool> shown(kFrames, false);
    {
        std::lock_guard<std::mutex> g(rb.m);
        for (int code : rb.codes[1])
            if (code >= 0 && code < kFrames)
                shown[static_cast<size_t>(code)] = true;
    }
    int run = 0, longest = 0, count = 0;
    for (int k = 0; k < kFrames; ++k) {
        run = shown[static_cast<size_t>(k)] ? 0 : run + 1;
        longest = std::max(longest, run);
        count += shown[static_cast<size_t>(k)];
    }
    const avlink::VideoStats s = b->videoStats();
    EXPECT_GT(s.picturesLost, 0u) << "the relay lost some (" << relay.lost() << " datagrams)";
    EXPECT_GT(s.keyRequestsSent, 0u);
    EXPECT_GT(a->videoStats().keyFramesMade, 0u) << "key frames made on request";
    EXPECT_LE(longest, interval) << "the picture froze for " << longest << " frames";
    {
        std::lock_guard<std::mutex> g(rb.m);
        EXPECT_TRUE(recovered()) << "it froze for good";
    }
    EXPECT_GT(count, kFrames * 3 / 4) << count << " of " << kFrames << " shown";
    EXPECT_EQ(s.decodeFailures, 0u) << "only whole chains of pictures reach the decoder";
}

TEST_F(Video, TheVideoStateFollowsTheOwnCameraAndItsPicturesStopWithIt) {
    Reports ra, rb;
    LinkPtr a(quiet, noCamera), b(quiet, noCamera);
    const auto video = videoBlock(176, 144, 15, 0);
    rb.width = 176, rb.height = 144;
    ASSERT_TRUE(join(a, ra, 1, video));
    ASSERT_TRUE(join(b, rb, 2, video));
    ASSERT_TRUE(awaitMembers(2));
    ASSERT_TRUE(b->InstertOutput(1));
    ASSERT_TRUE(rb.await([&] { return rb.hasStatus(1, 1, 0); })) << "no pictures yet";
    ASSERT_TRUE(a->InstertInput());
    ASSERT_TRUE(send(a, 1));
    ASSERT_TRUE(rb.await([&] { return rb.hasStatus(1, 1, 1); })) << "pictures go out";
    ASSERT_TRUE(rb.await([&] { return rb.frames(1) == 1; }));
    EXPECT_EQ(rb.last[1].size(), avlink::bitmapBytes(176, 144)) << "at the agreed size";
    EXPECT_EQ(ra.own.size(), avlink::bitmapBytes(176, 144)) << "the own window too";

    a->EnableInputVideo(0);
    ASSERT_TRUE(rb.await([&] { return rb.statuses.back().user == 1 && rb.statuses.back().video == 0; }))
        << "the camera went off";
    const uint64_t sent = a->videoStats().picturesSent;
    a->feedCameraFrame(picture(2).data(), 2 * 1000000 / 15);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(a->videoStats().picturesSent, sent) << "nothing goes out";
    EXPECT_EQ(rb.frames(1), 1u);

    a->EnableInputVideo(1);
    ASSERT_TRUE(send(a, 3));
    ASSERT_TRUE(rb.await([&] { return rb.frames(1) == 2; })) << "back on, at a key frame";
    EXPECT_EQ(rb.codes[1].back(), 3);
    a->DeleteInput();
    ASSERT_TRUE(rb.await([&] { return rb.statuses.back().video == 0; })) << "the input taken out";
}

TEST_F(Video, ALateJoinerAsksForAKeyFrameAndGetsPicturesAtOnce) {
    Reports ra, rb;
    LinkPtr a(quiet, noCamera), b(quiet, noCamera);
    const auto video = videoBlock(kW, kH, 15, 0);
    ASSERT_TRUE(join(a, ra, 1, video));
    ASSERT_TRUE(join(b, rb, 2, video));
    ASSERT_TRUE(awaitMembers(2));
    ASSERT_TRUE(a->InstertInput());
    for (int k = 0; k < 30; ++k)  // past the first key frame
        ASSERT_TRUE(send(a, k));
    ASSERT_TRUE(b->InstertOutput(1));
    // The next pictures are no key frames (the next one due is 48): b sees
    // them, cannot use them and asks; the picture after the request is one.
    int k = 30;
    for (; k < 48 && rb.frames(1) == 0; ++k) {
        ASSERT_TRUE(send(a, k));
        waitFor([&] { return a->videoStats().keyRequestsTaken >= 1 || rb.frames(1) > 0; }, 2000ms);
    }
    ASSERT_TRUE(rb.await([&] { return rb.frames(1) >= 1; })) << "a picture by frame " << k;
    EXPECT_GE(rb.codes[1].front(), 30);
    EXPECT_LT(rb.codes[1].front(), 48) << "before the key frame the interval brings";
    EXPECT_GE(a->videoStats().keyFramesMade, 1u) << "made on request";
    EXPECT_GE(b->videoStats().keyRequestsSent, 1u);
}

TEST_F(Video, AMemberThatKeepsAskingForKeyFramesGetsOneEveryQuarterSecondAtMost) {
    Reports ra, rb;
    LinkPtr a(quiet, noCamera), b(quiet, noCamera);
    ASSERT_TRUE(enter(a, ra, b, rb, videoBlock(kW, kH, 15, 0)));
    // User 3, a socket of the test's own in the room, asks before every picture.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(relay.port());
    uint8_t buf[64];
    avwire::Header h;
    h.room = 7;
    h.user = 3;
    auto say = [&](size_t n) { ::sendto(fd, buf, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to); };
    h.seq = 1;
    say(avwire::writeHello(buf, sizeof buf, h, avwire::Hello()));
    ASSERT_TRUE(awaitMembers(3));
    avwire::KeyRequest k;
    k.user = 1;
    constexpr int kFrames = 30;  // two seconds of pictures
    for (int f = 0; f < kFrames; ++f) {
        h.seq = static_cast<uint32_t>(f + 2);
        say(avwire::writeKeyRequest(buf, sizeof buf, h, k));
        const uint64_t asked = a->videoStats().keyRequestsTaken;
        waitFor([&] { return a->videoStats().keyRequestsTaken > asked; }, 1000ms);
        ASSERT_TRUE(send(a, f));
    }
    ::close(fd);
    const uint64_t made = a->videoStats().keyFramesMade;
    EXPECT_GE(a->videoStats().keyRequestsTaken, static_cast<uint64_t>(kFrames) - 1);
    EXPECT_LE(made, 2000u / avlink::VideoSender::kMinKeySpacingMs + 1);
    EXPECT_GE(made, 2000u / avlink::VideoSender::kMinKeySpacingMs - 1);
}

TEST_F(Video, AudioKeepsGoingWhileTheVideoIsHeldUp) {
    Reports ra, rb;
    LinkPtr a(quiet, noCamera), b(quiet, noCamera);
    const auto video = videoBlock(kW, kH, 15, 0);
    ASSERT_TRUE(enter(a, ra, b, rb, video));
    rb.hold = true;  // b's listener keeps the first picture it is given
    for (int k = 0; k < 6; ++k)
        ASSERT_TRUE(send(a, k));
    ASSERT_TRUE(rb.await([&] { return rb.held; })) << "b's decoder is held up in the listener";
    std::vector<int16_t> pcm(743 * 2, 100);
    std::vector<uint8_t> record(196, 1);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(a->SendAudio(pcm.data(), static_cast<int>(pcm.size() * 2), record.data(), 196));
        ASSERT_TRUE(send(a, 6 + i)) << "pictures keep going out too";
    }
    EXPECT_TRUE(rb.await([&] { return rb.records[1] == 40; })) << "b got " << rb.records[1] << " of 40 records";
    EXPECT_TRUE(rb.hold) << "while its video was held up";
    rb.release();
    EXPECT_TRUE(rb.await([&] { return rb.frames(1) >= 1; }));
    EXPECT_GT(b->videoStats().picturesWhole, 10u);
}

TEST_F(Video, LeavingInTheMiddleOfAPictureLeavesNothingBehind) {
    Reports ra, rb;
    LinkPtr a(quiet, noCamera), b(quiet, noCamera);
    const auto video = videoBlock(kW, kH, 15, 200);  // big pictures: many parts each
    ASSERT_TRUE(enter(a, ra, b, rb, video));
    std::atomic<bool> stop{false};
    std::thread camera([&] {
        for (int k = 0; !stop; ++k) {
            a->feedCameraFrame(picture(k).data(), int64_t{k} * 1000000 / 15);
            std::this_thread::sleep_for(1ms);
        }
    });
    ASSERT_TRUE(rb.await([&] { return rb.frames(1) >= 3; }));
    b->DeleteOutput(1);  // mid-stream: parts of a picture under way, pictures queued
    const size_t seen = rb.frames(1);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(rb.frames(1), seen) << "nothing is handed on after the user was let go";
    ASSERT_TRUE(b->InstertOutput(1));
    ASSERT_TRUE(rb.await([&] { return rb.frames(1) > seen; })) << "watched again from a key frame";
    b.release();  // leaves the room mid-frame
    ASSERT_TRUE(awaitMembers(1));
    stop = true;
    camera.join();
    a.release();
}

// A link fed by hand: room 7, user 1, watching user 2, with a 176 x 144 video block.
class FedByHand : public ::testing::Test {
protected:
    void SetUp() override {
        avlink::setLogFolder(dir.path);
        avlink::RoomRecord room;
        room.address = "127.0.0.1";
        room.port = 1;
        room.ownIndex = 1;
        room.room = 7;
        link->attach(&reports, room, avlink::VideoBlock::parse(videoBlock(176, 144, 15, 0).data()));
        link->InstertOutput(2);
        reports.width = 176, reports.height = 144;
    }
    void TearDown() override {
        link->Release();
        avlink::setLogFolder("");
    }
    // The parts of picture `number` of user 2: a real key frame of w x h.
    std::vector<std::vector<uint8_t>> parts(uint32_t number, int w, int h) {
        avlink::EncoderPtr enc = avlink::Codecs::shared().encoder();
        EXPECT_TRUE(enc && enc->Open());
        enc->SetParams(w, h, 15, 200);
        EXPECT_EQ(enc->Start(), 0);
        Bitmap frame = picture(static_cast<int>(number));
        std::vector<uint8_t> i420(avlink::i420Bytes(w, h)), coded(avlink::bitmapBytes(w, h) + 14);
        avlink::PictureConverter c;
        EXPECT_TRUE(c.bitmapToI420(frame.data(), kW, kH, i420.data(), w, h));
        const int32_t n = enc->Encode(i420.data(), coded.data());
        EXPECT_GT(n, 14);
        avwire::Video v;
        v.picture = number;
        v.pictureBytes = static_cast<uint32_t>(n);
        v.parts = static_cast<uint16_t>(avwire::videoParts(static_cast<size_t>(n)));
        v.width = static_cast<uint16_t>(w);
        v.height = static_cast<uint16_t>(h);
        v.key = true;
        std::vector<std::vector<uint8_t>> out;
        for (uint16_t p = 0; p < v.parts; ++p) {
            v.part = p;
            v.data = coded.data() + p * avwire::kVideoPartBytes;
            v.dataBytes = avwire::videoPartBytes(static_cast<size_t>(n), p);
            std::vector<uint8_t> d(avwire::kMaxVideoDatagram);
            avwire::Header hd;
            hd.room = 7;
            hd.user = 2;
            d.resize(avwire::writeVideo(d.data(), d.size(), hd, v));
            out.push_back(d);
        }
        return out;
    }
    void feed(const std::vector<uint8_t>& d) { link->onDatagram(d.data(), d.size(), now += 1000); }

    TempDir dir;
    avlink::Playout quiet{false};
    avlink::Camera noCamera{"/nonexistent"};
    avlink::Link* link = new avlink::Link(quiet, noCamera);
    Reports reports;
    int64_t now = 1000000;
};

TEST_F(FedByHand, MalformedOrTruncatedVideoIsCountedAndDroppedAndTheNextPictureStillComes) {
    const auto good = parts(1, 176, 144);
    ASSERT_GE(good.size(), 1u);
    const std::vector<uint8_t>& first = good[0];
    std::vector<std::vector<uint8_t>> bad = {
        std::vector<uint8_t>(first.begin(), first.begin() + 30),  // cut in its head
        std::vector<uint8_t>(first.begin(), first.end() - 1),     // one byte short
        std::vector<uint8_t>(3, 0xFF),
    };
    std::vector<uint8_t> flipped = first;
    flipped[26] ^= 0x40;  // parts that do not cover the picture
    bad.push_back(flipped);
    for (const auto& d : bad)
        feed(d);
    EXPECT_EQ(link->videoStats().malformed, bad.size());
    for (const auto& d : good)
        feed(d);
    ASSERT_TRUE(reports.await([&] { return reports.frames(2) == 1; })) << "the good picture";
    EXPECT_EQ(reports.codes[2].front(), 1);
    EXPECT_NE(readAll(avlink::logFile()).find("dropped a malformed datagram (1 so far)"), std::string::npos);
}

TEST_F(FedByHand, PicturesLargerThanTheAgreedSizeAreRefusedWithALogLine) {
    for (const auto& d : parts(1, 320, 240))
        feed(d);
    for (const auto& d : parts(2, 176, 144))
        feed(d);
    ASSERT_TRUE(reports.await([&] { return reports.frames(2) == 1; }));
    EXPECT_EQ(reports.codes[2].front(), 2) << "only the picture of the agreed size";
    EXPECT_GE(link->videoStats().refused, 1u);
    const std::string log = readAll(avlink::logFile());
    EXPECT_NE(log.find("room 7: refused the pictures of user 2: 320x240 is larger than the agreed 176x144"),
              std::string::npos)
        << log;
}

TEST_F(FedByHand, ASmallerPictureIsScaledToTheWindow) {
    for (const auto& d : parts(3, 96, 80))
        feed(d);
    ASSERT_TRUE(reports.await([&] { return reports.frames(2) == 1; }));
    EXPECT_EQ(reports.last[2].size(), avlink::bitmapBytes(176, 144));
    EXPECT_EQ(reports.codes[2].front(), 3);
}

// The camera the user chose travels in the video block's first word; a
// position the camera list does not have opens its first camera.
TEST_F(Video, TheChosenCameraIsReadFromTheBlockAndAnUnknownOneIsTheFirst) {
    struct Case {
        int32_t word;
        int camera;
    } cases[] = {{0, 0}, {2, 2}, {-1, 0}};
    for (const Case& c : cases) {
        auto block = videoBlock(kW, kH, 15, 100);
        std::memcpy(block.data(), &c.word, 4);
        EXPECT_EQ(avlink::VideoBlock::parse(block.data()).camera, c.camera) << c.word;
    }
    ::setenv("VIDSET_TEST_PATTERN", "RGB24:30", 1);
    avlink::Camera camera;
    Reports ra, rb;
    LinkPtr a(quiet, camera), b(quiet, noCamera);
    auto video = videoBlock(kW, kH, 15, 100);
    const int32_t beyond = 3;  // the test pattern is the only camera
    std::memcpy(video.data(), &beyond, 4);
    ASSERT_TRUE(enter(a, ra, b, rb, video));
    EXPECT_TRUE(rb.await([&] { return rb.frames(1) >= 3; })) << "b saw " << rb.frames(1);
    a->DeleteInput();
    ::unsetenv("VIDSET_TEST_PATTERN");
}

// The camera library's test pattern (VIDSET_TEST_PATTERN) as the own camera.
TEST_F(Video, TheCamerasTestPatternReachesTheWatcherAndTheOwnWindow) {
    ::setenv("VIDSET_TEST_PATTERN", "RGB24:30", 1);
    avlink::Camera camera;  // the camera library beside the test
    Reports ra, rb;
    LinkPtr a(quiet, camera), b(quiet, noCamera);
    const auto video = videoBlock(kW, kH, 15, 100);
    ASSERT_TRUE(enter(a, ra, b, rb, video));
    ASSERT_TRUE(rb.await([&] { return rb.hasStatus(1, 1, 1); })) << "the camera runs";
    ASSERT_TRUE(rb.await([&] { return rb.frames(1) >= 10; })) << "b saw " << rb.frames(1);
    a->DeleteInput();
    ::unsetenv("VIDSET_TEST_PATTERN");
    // Eight colour bars, left to right, in blue, green, red, the whole height;
    // each probed at two points 20 pixels apart, of which the moving white
    // marker (8 pixels wide) hides one at most.
    const uint8_t bars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
    std::lock_guard<std::mutex> g(rb.m);
    for (const Bitmap* frame : {&rb.last[1], &ra.own}) {
        ASSERT_EQ(frame->size(), avlink::bitmapBytes(kW, kH));
        for (int bar = 0; bar < 8; ++bar) {
            int matching = 0;
            for (int dx : {10, 30}) {
                const uint8_t* p = &(*frame)[(static_cast<size_t>(kH / 2) * kW + bar * kW / 8 + dx) * 3];
                bool same = true;
                for (int c = 0; c < 3; ++c)
                    same = same && std::abs(int(p[c]) - int(bars[bar][c])) <= 24;
                matching += same;
            }
            EXPECT_GE(matching, 1) << (frame == &ra.own ? "own window" : "watcher") << ", bar " << bar;
        }
    }
    EXPECT_GE(ra.ownFrames, 10);
}

}  // namespace
