// The room's video as the transport takes it from its video block, and the
// own camera's pictures on their way out.
#pragma once

#include "Camera.h"
#include "Codecs.h"
#include "Pictures.h"
#include "VideoCounters.h"
#include "Wire.h"
#include "avlink/IAvlink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace avlink {

// What the transport reads of the 32-byte video block (the facade builds it
// from the room's A/V parameters): the camera to send from (int at 0, its
// position in the camera library's list), the picture size (ints at 4 and
// 8), the frame rate (int at 12) and the bit rate (int at 20, in tens of
// kilobits a second). The rest (the words at 16 and 28, the byte at 24) is
// the facade's and not read.
struct VideoBlock {
    static constexpr int kMinSide = kVideoMinSide;  // one coding block of the encoder
    static constexpr int kMaxWidth = kVideoMaxWidth, kMaxHeight = kVideoMaxHeight;
    static constexpr int kMaxFramesPerSecond = 30;
    static constexpr int kDefaultFramesPerSecond = 15;
    static constexpr int kMaxRateTens = 1000;  // 10 Mbit/s

    int camera = 0;             // the camera's position in the list; 0 for a negative one
    int width = 0, height = 0;  // even; 0: the room carries no video
    int framesPerSecond = 0;    // 1..30; 15 where the block gives none
    int kilobitsPerSecond = 0;  // where the block gives none: 0.1 bit a pixel

    bool carriesVideo() const { return width > 0; }
    // The most bytes a coded picture of this size takes (the codec
    // factory's frame at its largest), within what the wire carries.
    size_t maxPictureBytes() const;
    // A size outside 32..1920 x 32..1088 or odd carries no video; a rate
    // outside its bounds takes its default.
    static VideoBlock parse(const void* block);
};

// The own pictures: the newest camera frame (the ones between dropped), at
// most the block's rate, converted to the room's size, shown in the own
// window, coded (a key frame at the encoder's interval and when one was
// asked for, at most one such every kMinKeySpacingMs), split into parts and
// sent.
//
// Thread contract: start and stop from the owner's thread; onCameraFrame
// from the camera's capture thread or the owner's; the work, and the hooks,
// on the sender's own worker thread.
class VideoSender final : public CameraSink {
public:
    static constexpr int kMinKeySpacingMs = 250;  // between key frames made on request

    struct Hooks {
        std::function<avwire::Header()> header;                      // the next datagram's, its seq counted
        std::function<void(const uint8_t*, size_t)> send;            // one datagram
        std::function<void(const uint8_t* bitmap, int bytes)> show;  // the own window's picture
    };
    VideoSender(const VideoBlock& block, Hooks hooks, std::atomic<bool>& keyWanted, VideoCounters& counters,
                Codecs& codecs);
    ~VideoSender();

    // Opens the encoder and starts the worker; false when there is no encoder.
    bool start();
    void stop();
    void onCameraFrame(const uint8_t* bitmap, int64_t captureUs) override;

private:
    bool due(int64_t captureUs);
    void run();
    void sendPicture(size_t bytes, bool key, uint32_t captureMs);

    const VideoBlock block_;
    const Hooks hooks_;
    std::atomic<bool>& keyWanted_;
    VideoCounters& counters_;
    Codecs& codecs_;

    std::mutex m_;
    std::condition_variable cv_;
    bool fresh_ = false, stop_ = false;
    std::vector<uint8_t> latest_;  // the newest frame (under m_)
    int64_t latestUs_ = 0;
    bool haveDue_ = false;
    int64_t dueUs_ = 0;  // the next frame is taken from then on
    std::thread thread_;

    // The worker's.
    EncoderPtr encoder_;
    PictureConverter toCodec_, toWindow_;
    std::vector<uint8_t> frame_, i420_, window_, coded_;
    uint32_t picture_ = 0;
    bool madeKey_ = false;
    int64_t keyMadeUs_ = 0;  // capture time of the last key frame made on request
    uint8_t datagram_[avwire::kMaxVideoDatagram];
};

}  // namespace avlink
