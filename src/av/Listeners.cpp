/*
 * Reports arriving on other threads are copied into grade queues, status and user-data queues, and
 * frame rings, where update's calls find them later. A video frame moves as a pointer from the
 * free ring to the ready ring and back, so its pixels are copied once, on the reporting thread. An
 * out-of-band call is cut into fixed-size records whose parts go to the grade listener, the
 * user-data queue and, for the play time, straight to the room's listener. Grade records carry
 * their queueing tick and delay, and the take methods compare these with the current tick to
 * release each one when it is due.
 */
#include "Listeners.h"

#include "AvLog.h"

#include <cstring>

namespace Av {

namespace {

// Kept as int to compare with the signed lengths of the reports: a negative length then counts as
// too short instead of becoming a huge unsigned number.
constexpr int kRecordBytes = static_cast<int>(sizeof(P2PDataStruct));
// Consecutive records of one call stand for consecutive frames this far apart.
constexpr int32_t kRecordSpacingMs = 46;
constexpr int kPreviewWidth = 320, kPreviewHeight = 240, kPreviewBits = 24;

// Copies through memcpy because a record may start at any byte, where a cast pointer could be
// misaligned. The caller must make sure that offset + sizeof(T) stays inside the buffer.
template <class T>
T at(const uint8_t* p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

}  // namespace

BitmapInfo bitmapInfoFor(int width, int height, int bitsPerPixel) {
    BitmapInfo info{};
    info.header.size = sizeof(BitmapInfoHeader);
    info.header.width = width;
    info.header.height = height;
    info.header.planes = 1;
    info.header.bitCount = static_cast<uint16_t>(bitsPerPixel);
    info.header.compression = 0;
    // Rows are counted without padding: 320 x 240 at 24 bits gives 230400 bytes.
    // FramePool::rebuild uses the same formula, so the header and the buffer agree.
    info.header.sizeImage = static_cast<uint32_t>(bitsPerPixel * width * height / 8);
    return info;
}

void FramePool::Ring::push(VideoFrameRecord* r) {
    if (count == kFrames)
        return;  // cannot happen: six records in all
    // The write slot follows from first and count: with first 4 and count 3 it is 7 % 6 = slot 1.
    at[(first + count) % kFrames] = r;
    ++count;
}

VideoFrameRecord* FramePool::Ring::pop() {
    if (!count)
        return nullptr;
    VideoFrameRecord* r = at[first];
    first = (first + 1) % kFrames;
    --count;
    return r;
}

void FramePool::rebuild(int width, int height, int bitsPerPixel) {
    // Both locks are held until the end, so no take or return sees new rings with old buffers.
    // Replacing records_ frees the old pixels, which is why no record may be out at this point.
    std::lock_guard<std::mutex> f(freeLock_);
    std::lock_guard<std::mutex> r(readyLock_);
    free_ = Ring();
    ready_ = Ring();
    frameBytes_ = bitsPerPixel * width * height / 8;
    records_.reset(new VideoFrameRecord[kFrames]);
    for (int i = 0; i < kFrames; ++i) {
        // At least one byte is allocated, so a record has a buffer even for an empty frame size.
        records_[i].pixels.reset(new uint8_t[frameBytes_ > 0 ? frameBytes_ : 1]());
        records_[i].info = bitmapInfoFor(width, height, bitsPerPixel);
        free_.push(&records_[i]);
    }
}

VideoFrameRecord* FramePool::takeFree() {
    std::lock_guard<std::mutex> g(freeLock_);
    return free_.pop();
}

void FramePool::pushReady(VideoFrameRecord* r) {
    std::lock_guard<std::mutex> g(readyLock_);
    ready_.push(r);
}

VideoFrameRecord* FramePool::takeReady() {
    std::lock_guard<std::mutex> g(readyLock_);
    return ready_.pop();
}

void FramePool::returnFree(VideoFrameRecord* r) {
    std::lock_guard<std::mutex> g(freeLock_);
    free_.push(r);
}

// The subtraction is unsigned, so it stays right when the tick counter wraps; the cast then gives
// a signed distance. Queued at 1000 with delay 92, a record yields -16 at tick 1076, 0 at 1092 and
// 8 at 1100.
int32_t CGradeListener::overdue(uint32_t now, uint32_t queuedAt, int32_t delayMs) {
    return static_cast<int32_t>(now - queuedAt - static_cast<uint32_t>(delayMs));
}

void CGradeListener::pushGrade(const P2PGradeWords& g, int32_t delayMs) {
    const uint32_t now = avClock().tickMs();
    RealtimeGradeRecord r{};
    r.playTime = static_cast<uint32_t>(g.gradedTimeMs);
    r.pitch = g.currentPitch;
    r.sentenceIndex = g.sentenceIndex;
    r.score = g.realtimeScore;
    r.sentenceScore = g.pitchStepValue;
    r.delay = delayMs;
    r.queuedAt = now;
    realtime_.push(r);
    // A sentence score of -1 or below queues the realtime record alone; a score of 0 still counts
    // as a finished sentence. Both records share one tick and delay, so they fall due together.
    if (g.sentenceScore > -1.0f) {
        SentenceGradeRecord s{};
        s.sentenceIndex = g.finishedSentenceIndex;
        s.score = g.sentenceScore;
        s.grade = g.sentenceLevel;
        s.secondValue = g.sentenceSecondValue;
        s.delay = delayMs;
        s.queuedAt = now;
        s.evaluationValue = g.lyricScore;
        s.evaluationState = g.sentenceSwitchResult;
        sentence_.push(s);
    }
}

// Only the first float of the block is read.
void CGradeListener::OnTotalGrade(const float* block) {
    if (block)
        totals_.push(block[0]);
}

// Exactly 16 bytes are read, so the caller must supply that many. The queue has no limit and
// shrinks only when takeOwnLevels clears it.
void CGradeListener::pushOwnLevels(const uint8_t* levels16) {
    Levels l;
    std::memcpy(l.levels, levels16, sizeof l.levels);
    ownLevels_.push(l);
}

void CGradeListener::pushRemoteLevels(int32_t user, const uint8_t* levels16) {
    RemoteLevelRecord r;
    r.user = user;
    std::memcpy(r.levels, levels16, sizeof r.levels);
    remoteLevels_.push(r);
}

bool CGradeListener::takeRealtime(float pacing, uint32_t now, RealtimeGradeRecord* out) {
    return realtime_.with([&](std::deque<RealtimeGradeRecord>& q) {
        // Catching up never empties the queue. With records queued at 1000 with delays 0 and 46,
        // at tick 1100 the first is 100 ms overdue and dropped, and the second, 54 ms overdue, is
        // returned.
        if (pacing < kCatchUpBelow)
            while (q.size() >= 2 && overdue(now, q.front().queuedAt, q.front().delay) >= kDropOverdueMs)
                q.pop_front();
        if (q.empty() || overdue(now, q.front().queuedAt, q.front().delay) < -kDueWithinMs)
            return false;
        *out = q.front();
        q.pop_front();
        return true;
    });
}

// Unlike takeRealtime, this gives no early window and skips nothing: sentences come out one per
// call, in order, once their full delay has passed.
bool CGradeListener::takeSentence(uint32_t now, SentenceGradeRecord* out) {
    return sentence_.with([&](std::deque<SentenceGradeRecord>& q) {
        if (q.empty() || overdue(now, q.front().queuedAt, q.front().delay) < 0)
            return false;
        *out = q.front();
        q.pop_front();
        return true;
    });
}

// Ignores the due time and leaves the record queued, so a later takeRealtime can still return it.
bool CGradeListener::peekRealtime(RealtimeGradeRecord* out) {
    return realtime_.with([&](std::deque<RealtimeGradeRecord>& q) {
        if (q.empty())
            return false;
        *out = q.front();
        return true;
    });
}

std::atomic<int> CVideoListener::s_shortCalls{0};

CVideoListener::CVideoListener(const RoomOwner* owner) : owner_(owner) {}

CVideoListener::~CVideoListener() = default;

void CVideoListener::configure(int width, int height, int bitsPerPixel) {
    // OnVideoFrame holds this lock from its size check to pushReady, so a rebuild cannot free the
    // buffer it is copying into.
    std::lock_guard<std::mutex> g(configLock_);
    if (width == width_ && height == height_ && bitsPerPixel == bits_)
        return;
    width_ = width;
    height_ = height;
    bits_ = bitsPerPixel;
    pool_.rebuild(width, height, bitsPerPixel);
}

void CVideoListener::OnUserStatus(int user, int audio, int video) { status_.push({user, audio != 0, video != 0}); }

void CVideoListener::OnVideoFrame(int user, const void* data, int length) {
    std::lock_guard<std::mutex> g(configLock_);
    if (!data)
        return;
    // Only an exact match is accepted, since the copy below fills the whole buffer. Before the
    // first configure the free ring is empty, so even a zero-length frame is not stored.
    if (length != pool_.frameBytes()) {
        AV_LOG(ERROR_AV_TAG, "视频帧数据大小错误，丢弃该数据");
        return;
    }
    VideoFrameRecord* r = pool_.takeFree();
    if (!r)
        return;  // all six in use
    std::memcpy(r->pixels.get(), data, static_cast<size_t>(length));
    r->user = user;
    pool_.pushReady(r);
}

void CVideoListener::OnGradeValue(int value, int) {
    if (CGradeListener* grades = owner_->gradeListener())
        grades->OnGradeValue(value);
}

void CVideoListener::OnOutOfBandData(int user, int value, int, int delayMs, const void* data, int length, int,
                                     int) {
    // The pair is queued before the length and sender checks, so it is kept for every user, even
    // when the call carries no usable record.
    CGradeListener* grades = owner_->gradeListener();
    if (grades)
        grades->OnGradePair(user, value);
    if (length < kRecordBytes) {
        const int calls = s_shortCalls.fetch_add(1);
        // fetch_add returns the count before this call, so the calls numbered 0, 10, 20 are
        // logged, whichever listener they reach.
        if (calls % 10 == 0)
            AV_LOG(ERROR_AV_TAG, "带外数据长度太小 i=[", calls, "] buffer_length=[", length, "].");
        return;
    }
    if (!data || !grades)
        return;
    const int own = owner_->ownIndex();
    if (user == own)
        return;
    const int singer = owner_->singerIndex();
    const int vj = owner_->vjIndex();
    // Index 0 means nobody, so user 0 must not match an empty singer or vj place. The vj's records
    // pass too but yield only levels; if one user is both, the singer's handling applies.
    const bool fromSinger = singer != 0 && user == singer;
    if (!fromSinger && (vj == 0 || user != vj))
        return;
    // The transport's buffer is read, never written.
    const auto* bytes = static_cast<const uint8_t*>(data);
    IAvListener* listener = owner_->listener();
    // Only whole records are read; a shorter tail is ignored.
    for (int k = 0, o = 0; o + kRecordBytes <= length; ++k, o += kRecordBytes) {
        const uint8_t* rec = bytes + o;
        grades->pushRemoteLevels(user, rec + offsetof(P2PDataStruct, levels));
        if (!fromSinger)
            continue;
        // This call runs at once on the transport's thread, without the delay that the queued
        // grade gets.
        if (listener)
            listener->onSingerPlayTime(at<int32_t>(rec, offsetof(P2PDataStruct, sequence)));
        const P2PGradeWords words = at<P2PGradeWords>(rec, offsetof(P2PDataStruct, grade));
        // Later records in a call are due later: with delayMs 100, three records get 100, 146 and
        // 192.
        grades->pushGrade(words, delayMs + kRecordSpacingMs * k);
        UserDataBlock block{};
        std::memcpy(block.data, rec + offsetof(P2PDataStruct, userData), kP2PUserDataBytes);
        block.length = kP2PUserDataBytes;
        userData_.push(block);
    }
}

// The size is set once here and never changes, so OnCameraFrame needs no configuration lock.
CSetupVideoListener::CSetupVideoListener() { pool_.rebuild(kPreviewWidth, kPreviewHeight, kPreviewBits); }

void CSetupVideoListener::OnCameraFrame(const unsigned char* data, int32_t size) {
    if (!data || size != pool_.frameBytes()) {
        AV_LOG(ERROR_AV_TAG, "本地视频帧数据大小错误，丢弃该数据");
        return;
    }
    // With no free record the new frame is dropped, and the ready ones keep their order.
    VideoFrameRecord* r = pool_.takeFree();
    if (!r)
        return;
    std::memcpy(r->pixels.get(), data, static_cast<size_t>(size));
    pool_.pushReady(r);
}

}  // namespace Av
