// One transport object: a UDP flow to the relay named by the room record,
// joined to one room (or, for a server test, only measuring the relay).
// It sends the sound module's frames with their out-of-band records while
// its input is inserted, plays the users it subscribed to through the
// process's playout, and reports the room's members and their records to
// its status listener. With a video block that gives a picture size, it
// also sends the own camera's pictures while its input is inserted and its
// own video is on (shown back through OnVideoData), and hands the pictures
// of the users it subscribed to, decoded and at the block's size, to
// OnVideoFrame. The state of the users it subscribed to (OnUserStatus: in
// the room, voice on, pictures going out) is reported as it changes, and
// once when the subscription begins; a user who is in several of the
// process's rooms is reported by the objects that watch that user only.
//
// Thread contract: the room slots come from one thread at a time (the
// facade's, or a speed-test worker for its own probe); SendAudio and
// GetInputAudioSampleSize from the sound module's processing thread; the
// object's I/O thread reads the relay and calls the status listener (never
// while it holds a lock the other threads take, except the subscription lock
// while it feeds a voice); the video sender's worker codes the own pictures
// and calls OnVideoData, the video decoders' worker decodes the others' and
// calls OnVideoFrame. No video work runs on the I/O thread beyond putting
// parts together, so video never holds up the audio.
#pragma once

#include "Camera.h"
#include "Codecs.h"
#include "Playout.h"
#include "VideoCounters.h"
#include "VideoReceive.h"
#include "VideoSend.h"
#include "Wire.h"
#include "avlink/IAvlink.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace avlink {

// What the transport reads of the 160-byte room record.
struct RoomRecord {
    std::string address;  // bytes 0..99, zero-terminated
    uint16_t port = 0;    // int at 100, 1..65535
    int32_t ownIndex = 0;
    uint32_t room = 0;
    bool serverTest = false;  // a code at 112: the object only measures the relay

    // False for a record without a zero-terminated address, with an empty
    // one, or with a port outside 1..65535.
    static bool parse(const void* record, RoomRecord* out);
};

// The packing of GetNetRate: round trip in ms in bits 16..31 (at least 1 once
// measured), upstream loss in percent in bits 8..15, downstream loss in
// bits 0..7; 0 before the first probe came back.
int packNetRate(uint32_t roundTripMs, uint8_t upLoss, uint8_t downLoss);

class Link final : public IAvlink {
public:
    explicit Link(Playout& playout = Playout::shared(), Camera& camera = Camera::shared(),
                  Codecs& codecs = Codecs::shared());

    bool SetWaveIn(int value) override;
    bool Init(IAvStatusListener* listener, const void* roomRecord, const void* videoBlock,
              const void* audioBlock) override;
    void SwitchServer(const void* roomRecord) override;
    void SetParamA(int value) override;
    void SetParamB(int value) override;
    int GetNetRate() override;
    bool InstertInput() override;
    bool DeleteInput() override;
    bool InstertOutput(int userIndex) override;
    bool DeleteOutput(int userIndex) override;
    void EnableInputVideo(int on) override;
    void EnableInputAudio(int on) override;
    void EnableOutputVideo(int userIndex, int on) override;
    void EnableOutputAudio(int userIndex, int on) override;
    int GetInputAudioSampleSize() override;
    bool SendAudio(const void* pcm, int bytes, const void* record, int recordBytes) override;
    void Close() override;
    void Release() override;
    void SetOption(uint8_t option) override;

    // One datagram from the relay (the I/O thread; a test or fuzz harness
    // may feed it directly to an object that was never initialised).
    void onDatagram(const uint8_t* data, size_t length, int64_t nowUs);
    // Sets the listener, the room and its video without a socket (for such
    // harnesses).
    void attach(IAvStatusListener* listener, const RoomRecord& room, const VideoBlock& video = VideoBlock());
    // A camera frame (kCameraWidth x kCameraHeight, Pictures.h) as the own
    // camera gives it, from the room slots' thread: a harness's camera.
    void feedCameraFrame(const uint8_t* bitmap, int64_t captureUs);
    VideoStats videoStats() const { return counters_.snapshot(); }
    const VideoBlock& videoBlock() const { return video_; }

    // The probe and keep-alive periods.
    static constexpr int kProbeMs = 200;
    static constexpr int kHelloMs = 1000;
    static constexpr int kJoinRetryMs = 200;
    // A receiver waiting for a key frame asks again this often.
    static constexpr int kKeyRequestMs = 200;
    // A joined room's relay that has sent nothing this long (its probe
    // echoes come every kProbeMs) is taken as gone: the users one watches
    // are reported gone once, and the net rate reads everything lost until
    // the relay is heard again.
    static constexpr int kRelaySilentMs = 3000;

private:
    ~Link();

    struct Subscription {
        Voice* voice = nullptr;
        bool audioOn = true;
        bool videoOn = true;
        // The user's pictures (with a video block that gives a size).
        std::unique_ptr<Reassembler> video;
        std::shared_ptr<UserVideoCounts> counts;
        bool waitKey = true;  // a late joiner starts at a key frame
        int64_t keyAskedUs = 0;
        bool refusalLogged = false;
    };

    bool connectTo(const RoomRecord& room);
    void run();
    void stopThread();
    void wake();
    void sendHello();
    void sendProbe(int64_t nowUs);
    void sendLeave();
    // Whether the relay has fallen silent (the I/O thread).
    void checkRelay(int64_t nowUs);
    bool sendDatagram(const uint8_t* data, size_t length);
    avwire::Header header() const;
    void dropSubscriptions();
    void onVideo(const avwire::Header& h, const avwire::Video& v, int64_t nowUs);
    // Asks `user` for a key frame unless that was done within kKeyRequestMs.
    void askKey(int user, Subscription& sub, int64_t nowUs);
    void refuse(int user, Subscription& sub, const char* why, const avwire::Video& v);
    void noteMalformed();
    // Starts or stops the own pictures as the input and the own video stand.
    void updateSender();
    void updateVideoOut();

    Playout& playout_;
    Camera& camera_;
    Codecs& codecs_;
    IAvStatusListener* listener_ = nullptr;
    RoomRecord room_;  // the relay and the kind of object; the room and own index below
    std::atomic<uint32_t> roomNumber_{0};
    std::atomic<int32_t> ownIndex_{0};
    int fd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> helloNow_{false};
    std::atomic<bool> closed_{false};

    // Own state, read by the send path and the I/O thread without a lock.
    std::atomic<bool> joined_{false};
    std::atomic<int64_t> lastHeardUs_{0};  // the relay's last datagram for this room
    std::atomic<bool> relayLost_{false};   // silent for kRelaySilentMs, not heard since
    std::atomic<bool> inputInserted_{false};
    std::atomic<bool> inputAudio_{true};
    std::atomic<bool> inputVideo_{true};
    std::atomic<uint32_t> seq_{0};
    std::atomic<int> rate_{0};
    std::atomic<int> frameBytes_{0};
    std::atomic<int> waveIn_{0}, paramA_{0}, paramB_{0};
    std::atomic<uint8_t> option_{0};

    // Subscriptions and the measurements, between the I/O thread and the room slots.
    std::mutex m_;
    std::map<int, Subscription> outputs_;
    std::map<int, avwire::Status> members_;  // the room's other members as last told
    static constexpr size_t kMaxMembers = 8192;
    avwire::LossCounter down_;
    uint8_t upLoss_ = 0;
    uint32_t roundTripMs_ = 0;  // smoothed; 0 until the first echo

    // The send path's datagram (the processing thread's).
    std::mutex sendLock_;
    uint8_t sendBuf_[avwire::kMaxDatagram];

    // Video. The block and the decoders are set before the I/O thread starts.
    VideoBlock video_;
    VideoCounters counters_;
    std::unique_ptr<VideoDecoders> decoders_;
    std::atomic<bool> keyWanted_{false};   // a key request came: the sender's next picture is one
    std::atomic<bool> videoOut_{false};    // own pictures go out: the video state in every hello
    std::unique_ptr<VideoSender> sender_;  // the room slots' thread's
    bool cameraAttached_ = false, fed_ = false;
    bool noVideoLogged_ = false;  // under m_
};

}  // namespace avlink
