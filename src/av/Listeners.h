// The facade's listener objects: what the sound module, the A/V transport
// and the camera report from their own threads is copied into queues here,
// each under its own lock, and update() drains them on the main thread.
//
// Thread contract (each class repeats its own): the report slots run on the
// reporting threads, the take/return members on the main thread; no code
// path holds two queue locks at once, except OnVideoFrame, which holds the
// configuration lock with one pool lock.
#pragma once

#include "AvClock.h"
#include "IAv.h"
#include "avlink/IAvlink.h"
#include "sonmod/P2PDataStruct.h"
#include "sonmod/PartAudio.h"
#include "sonmod/PartGrade.h"
#include "sonmod/PartPlayer.h"
#include "video/vidset/IVideoSetting.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace Av {

class CGradeListener;

// What a room's listener reads of the facade: where the events go and who is
// who in the room. Thread contract: read on the transport's threads, so the
// indexes are the facade's atomics.
class RoomOwner {
public:
    virtual IAvListener* listener() const = 0;
    virtual CGradeListener* gradeListener() const = 0;
    virtual int ownIndex() const = 0;
    virtual int vjIndex() const = 0;
    virtual int singerIndex() const = 0;

protected:
    ~RoomOwner() = default;
};

// A double-ended queue under its own lock; a push beyond `limit` (0: none)
// drops the oldest entry.
template <class T>
class LockedQueue {
public:
    explicit LockedQueue(size_t limit = 0) : limit_(limit) {}
    void push(const T& v) {
        std::lock_guard<std::mutex> g(m_);
        q_.push_back(v);
        if (limit_ && q_.size() > limit_)
            q_.pop_front();
    }
    // The oldest entry, taken out.
    bool takeOldest(T* out) {
        std::lock_guard<std::mutex> g(m_);
        if (q_.empty())
            return false;
        *out = q_.front();
        q_.pop_front();
        return true;
    }
    // The newest entry; the queue is cleared.
    bool takeNewest(T* out) {
        std::lock_guard<std::mutex> g(m_);
        if (q_.empty())
            return false;
        *out = q_.back();
        q_.clear();
        return true;
    }
    size_t size() {
        std::lock_guard<std::mutex> g(m_);
        return q_.size();
    }
    // Runs f(deque&) under the lock.
    template <class F>
    auto with(F&& f) {
        std::lock_guard<std::mutex> g(m_);
        return f(q_);
    }

private:
    std::mutex m_;
    std::deque<T> q_;
    const size_t limit_;
};

// The bitmap info of an uncompressed RGB frame of that size.
BitmapInfo bitmapInfoFor(int width, int height, int bitsPerPixel);

// A frame buffer of a pool and the user whose picture it holds.
struct VideoFrameRecord {
    std::unique_ptr<uint8_t[]> pixels;
    BitmapInfo info{};
    int32_t user = 0;
};

// Six preallocated frame records, a free pool and a ready queue of them, each
// under its own lock; no allocation per frame.
class FramePool {
public:
    static constexpr int kFrames = 6;

    // Frees every record and makes six of `bytes` zeroed bytes (the caller
    // holds its configuration lock, and no record is out).
    void rebuild(int width, int height, int bitsPerPixel);
    int frameBytes() const { return frameBytes_; }
    // The oldest free record, or null (a reporting thread, under the
    // configuration lock).
    VideoFrameRecord* takeFree();
    void pushReady(VideoFrameRecord* r);
    // The oldest ready record, or null; then back to the free pool (main thread).
    VideoFrameRecord* takeReady();
    void returnFree(VideoFrameRecord* r);

private:
    // A ring of at most kFrames record pointers.
    struct Ring {
        VideoFrameRecord* at[kFrames] = {};
        int first = 0, count = 0;
        void push(VideoFrameRecord* r);
        VideoFrameRecord* pop();
    };

    std::unique_ptr<VideoFrameRecord[]> records_;
    int frameBytes_ = 0;
    std::mutex freeLock_, readyLock_;
    Ring free_, ready_;
};

// The grade queues. Thread contract: OnRealtimeGrade and OnTotalGrade on the
// sound module's processing thread; the grade value and pair slots on the
// transport's threads (through the video listeners); the take members on
// the main thread. Each queue has its own lock.
class CGradeListener final : public IAvGradeListener {
public:
    static constexpr size_t kRealtimeKept = 32;
    static constexpr size_t kSentenceKept = 8;
    static constexpr size_t kTotalKept = 2;
    static constexpr size_t kGradeValueKept = 32;
    static constexpr size_t kGradePairKept = 32;
    // Pacing: with a pacing value below kCatchUpBelow, records kDropOverdueMs
    // or more overdue are dropped while a newer one waits; a record is taken
    // once it is due within kDueWithinMs.
    static constexpr float kCatchUpBelow = 15.0f;
    static constexpr int32_t kDropOverdueMs = 72;
    static constexpr int32_t kDueWithinMs = 16;

    // A grade of the module's record words 0..13, from a frame `delayMs`
    // before it is heard; the sentence record too when a sentence ended.
    void pushGrade(const P2PGradeWords& g, int32_t delayMs);
    void OnRealtimeGrade(const GradeRecord* g) override {
        if (g)
            pushGrade(g->words, 0);
    }
    void OnTotalGrade(const float* block) override;
    void OnGradeValue(int value) override { PushGradeValue(value); }
    void OnGradePair(int user, int value) override { PushGradePair(user, value); }
    void PushGradeValue(int value) override { gradeValues_.push(value); }
    void PushGradePair(int user, int value) override { gradePairs_.push({user, value}); }
    void pushOwnLevels(const uint8_t* levels16);
    void pushRemoteLevels(int32_t user, const uint8_t* levels16);

    // Update's side, at tick `now`.
    bool takeRealtime(float pacing, uint32_t now, RealtimeGradeRecord* out);
    bool takeSentence(uint32_t now, SentenceGradeRecord* out);
    bool peekRealtime(RealtimeGradeRecord* out);
    bool takeTotal(float* out) { return totals_.takeNewest(out); }
    bool takeGradeValue(int* out) { return gradeValues_.takeNewest(out); }
    struct Pair {
        int32_t user, value;
    };
    bool takeGradePair(Pair* out) { return gradePairs_.takeNewest(out); }
    struct Levels {
        uint8_t levels[16];
    };
    bool takeOwnLevels(Levels* out) { return ownLevels_.takeNewest(out); }
    bool takeRemoteLevels(RemoteLevelRecord* out) { return remoteLevels_.takeNewest(out); }

    // How long past due a record queued at `queuedAt` with `delayMs` is at `now`.
    static int32_t overdue(uint32_t now, uint32_t queuedAt, int32_t delayMs);

private:
    LockedQueue<RealtimeGradeRecord> realtime_{kRealtimeKept};
    LockedQueue<SentenceGradeRecord> sentence_{kSentenceKept};
    LockedQueue<float> totals_{kTotalKept};
    LockedQueue<int> gradeValues_{kGradeValueKept};
    LockedQueue<Pair> gradePairs_{kGradePairKept};
    LockedQueue<Levels> ownLevels_;
    LockedQueue<RemoteLevelRecord> remoteLevels_;
};

// The state of one A/V room's transport: frames, user data and members'
// status. Thread contract: the IAvStatusListener slots on the transport's
// threads; configure on the main thread; the take members on the main thread.
class CVideoListener final : public IAvStatusListener {
public:
    explicit CVideoListener(const RoomOwner* owner);
    ~CVideoListener() override;

    // Rebuilds the pool for a new frame size (the same size keeps it).
    void configure(int width, int height, int bitsPerPixel);

    void OnUserStatus(int user, int audio, int video) override;
    void OnVideoData(const void* data, int length) override { OnVideoFrame(0, data, length); }
    void OnVideoFrame(int user, const void* data, int length) override;
    void OnGradeValue(int value, int unused) override;
    void OnOutOfBandData(int user, int value, int unused1, int delayMs, const void* data, int length, int unused2,
                         int unused3) override;
    void OnReserved(int, int) override {}
    void setMode(int mode) override { mode_.store(mode); }

    // Update's side.
    VideoFrameRecord* takeFrame() { return pool_.takeReady(); }
    void returnFrame(VideoFrameRecord* r) { pool_.returnFree(r); }
    bool takeUserData(UserDataBlock* out) { return userData_.takeOldest(out); }
    struct Status {
        int32_t user;
        bool audio, video;
    };
    bool takeStatus(Status* out) { return status_.takeOldest(out); }
    int mode() const { return mode_.load(); }

    // Snapshot flags (main thread).
    bool vjSnapshot = false;
    bool singerSnapshot = false;
    bool privateVjSnapshot = false;
    int privateVjSnapshotUser = 0;

    // The short out-of-band calls counted in the process (the first, and every
    // tenth after it, is logged).
    static std::atomic<int> s_shortCalls;

private:
    const RoomOwner* owner_;
    std::mutex configLock_;
    int width_ = 0, height_ = 0, bits_ = 0;
    FramePool pool_;
    LockedQueue<UserDataBlock> userData_;
    LockedQueue<Status> status_;
    std::atomic<int> mode_{0};
};

// The microphone level. Thread contract: OnMicValue on the sound module's
// processing thread, take on the main thread.
class CMicValueListener final : public IMicValueListener {
public:
    void OnMicValue(int level) override { levels_.push(level); }
    bool takeNewest(int* out) { return levels_.takeNewest(out); }

private:
    LockedQueue<int> levels_;
};

// The microphone's failed starts; nothing reads them. Thread contract: the
// processing thread writes, nobody else touches them.
class CRecordingMuteListener final : public IRecordingMuteListener {
public:
    void OnRecordingMute(int state) override {
        state_.store(static_cast<uint8_t>(state));
        changed_.store(1);
    }
    // The state when it changed since the last call (the changed mark is
    // cleared); false otherwise. Main thread.
    bool takeChange(int* state) {
        if (!changed_.exchange(0))
            return false;
        *state = state_.load();
        return true;
    }

private:
    std::atomic<uint8_t> state_{0};
    std::atomic<uint8_t> changed_{0};
};

// The song player's reports: that the song's file broke off while it played.
// Thread contract: OnPlayerStatus on the processing thread, takeBrokenOff on
// the main thread.
class CSongStatusListener final : public IPlayerStatusListener {
public:
    void OnPlayerStatus(int status, int) override {
        if (status == player::STATUS_ERROR)
            brokenOff_.store(1);
    }
    // Whether it broke off since the last call (the mark is cleared).
    bool takeBrokenOff() { return brokenOff_.exchange(0) != 0; }

private:
    std::atomic<uint8_t> brokenOff_{0};
};

// The local camera's preview frames. Thread contract: OnCameraFrame on the
// camera library's thread, take/return on the main thread.
class CSetupVideoListener final : public ICameraOutput {
public:
    CSetupVideoListener();
    void OnCameraFrame(const unsigned char* data, int32_t size) override;
    VideoFrameRecord* takeFrame() { return pool_.takeReady(); }
    void returnFrame(VideoFrameRecord* r) { pool_.returnFree(r); }

private:
    FramePool pool_;
};

}  // namespace Av
