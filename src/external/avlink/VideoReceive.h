// Others' pictures on their way in: put back together from their parts,
// decoded on a worker of their own and handed on as bitmaps of the room's
// size.
#pragma once

#include "Codecs.h"
#include "Pictures.h"
#include "VideoCounters.h"
#include "VideoSend.h"
#include "Wire.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace avlink {

// The parts of one user's pictures, put back together. A picture is lost
// when a part of a later one comes before it is whole, or when it never
// came (the numbers skip it); late parts of a picture whole or given up,
// and parts that came twice, are dropped. A key frame numbered below the
// last one seen starts the count again (the sender started afresh).
//
// Thread contract: one thread at a time (the link's I/O thread, under the
// subscription lock).
class Reassembler {
public:
    struct Outcome {
        bool whole = false;    // the part made its picture whole (below)
        uint32_t lost = 0;     // pictures found lost before it
        bool refused = false;  // the part disagrees with the picture's other parts, or is too big
    };
    explicit Reassembler(size_t maxPictureBytes) : max_(maxPictureBytes) {}

    Outcome take(const avwire::Video& part);
    // Forgets the picture under way and the last whole one.
    void reset();

    // The picture the last take made whole.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    uint32_t picture() const { return picture_; }
    bool key() const { return key_; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t captureMs() const { return captureMs_; }

private:
    void begin(const avwire::Video& part);
    // The picture is done with, whole or given up; the ones skipped count as lost.
    void account(uint32_t picture, bool whole, Outcome& out);

    const size_t max_;
    bool underWay_ = false;
    bool haveAccounted_ = false;
    uint32_t accounted_ = 0;  // the last picture whole or given up
    uint32_t picture_ = 0;
    uint16_t parts_ = 0, have_ = 0;
    uint32_t pictureBytes_ = 0;
    bool key_ = false;
    int width_ = 0, height_ = 0;
    uint32_t captureMs_ = 0;
    std::vector<bool> got_;
    std::vector<uint8_t> bytes_;
};

// One user's video as counted where it comes in; the decoder's worker
// writes the summary lines from it.
struct UserVideoCounts {
    std::atomic<uint32_t> whole{0}, lost{0}, skipped{0}, keyRequests{0};
};

// The whole pictures of every user an object listens to, decoded in order
// of arrival on one worker and handed on as bitmaps of the room's size. At
// most kQueued wait; a picture that comes when they are full pushes out the
// oldest with the rest of its user's waiting pictures (and itself, when it
// is that user's and no key frame), and that user then waits for a key
// frame. Every few seconds, and
// when a user is forgotten, a summary line per user goes to the log.
//
// Thread contract: push from the link's I/O thread, forget from it or the
// owner's, stop from the owner's; the hooks run on the worker, `deliver`
// never after forget (of that user) or stop returned.
class VideoDecoders {
public:
    static constexpr size_t kQueued = 4;
    static constexpr int kSummaryMs = 5000;

    struct Hooks {
        std::function<void(int user, const uint8_t* bitmap, int bytes)> deliver;
        std::function<void(int user)> failed;  // the user's pictures cannot be decoded until a key frame
    };
    VideoDecoders(const VideoBlock& window, Hooks hooks, VideoCounters& counters, Codecs& codecs);
    ~VideoDecoders();

    // Queues the picture `whole` holds; the user whose pictures were pushed
    // out, or 0.
    int push(int user, const Reassembler& whole, std::shared_ptr<UserVideoCounts> counts);
    void forget(int user);
    void stop();

private:
    struct Job {
        int user = 0;
        uint32_t epoch = 0;
        int width = 0, height = 0;
        uint32_t captureMs = 0;
        std::vector<uint8_t> bytes;
        std::shared_ptr<UserVideoCounts> counts;
    };
    struct User {
        DecoderPtr decoder;
        int width = 0, height = 0;
        std::vector<uint8_t> i420, bitmap;
        PictureConverter toWindow;
        std::shared_ptr<UserVideoCounts> counts;
        uint32_t decoded = 0, failed = 0;  // in the summary's window
        int64_t sinceMs = 0;               // its start
        uint32_t wholeAtSince = 0;
        std::vector<int> delaysMs;  // capture to hand-over, in the window
        // Since the user was first decoded here.
        int64_t firstMs = 0;
        uint32_t allDecoded = 0, allFailed = 0;
        std::vector<int> allDelaysMs;
    };

    void run();
    // Under m_: the user's waiting pictures go, their buffers kept.
    void dropJobsOf(int user);
    void decode(Job& job);
    // The window's line, then a new window; at the end the line of it all.
    void summarise(int user, User& u, int64_t nowMs, bool end);

    const VideoBlock window_;
    const Hooks hooks_;
    VideoCounters& counters_;
    Codecs& codecs_;

    std::mutex m_;  // the queue, the epochs and the spare buffers
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    std::vector<std::vector<uint8_t>> spare_;
    std::map<int, uint32_t> epochs_;  // one up per forget
    std::vector<int> forgotten_;      // for the worker to let go
    bool stop_ = false;
    std::thread thread_;
    std::mutex deliverLock_;  // held by the worker through the epoch check and the delivery

    std::map<int, User> users_;  // the worker's
};

}  // namespace avlink
