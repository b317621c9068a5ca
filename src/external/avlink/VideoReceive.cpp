/*
 * Puts video pictures back together from their datagrams and decodes them on a worker thread.
 * Reassembler::take() collects one picture at a time and reports losses; a whole picture is copied
 * by VideoDecoders::push() into a bounded queue. run() takes jobs from it, and decode() turns each
 * into a window-sized bitmap for the deliver hook. The worker alone uses the per-user decoders and
 * figures until stop() has joined it, while the queue, epochs and spare buffers are under m_.
 * Forgetting a user raises its epoch, which keeps pictures already in work from being delivered.
 */
#include "VideoReceive.h"

#include "Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace avlink {

namespace {

// Limits what a single jump in picture numbers can add to the loss count.
constexpr uint32_t kMaxCountedGap = 10000;
constexpr size_t kMaxDelaySamples = 100000;  // over two hours at 15 a second

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value at `share` (0..1) of the sorted samples.
int percentile(std::vector<int>& sorted, double share) {
    if (sorted.empty())
        return -1;
    // Rounds to the nearest rank: for 20 samples the 0.95 share is 18.55, cut to index 18, and for
    // 4 samples the median is index 2.
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(share * (sorted.size() - 1) + 0.5));
    return sorted[at];
}

}  // namespace

// Reassembler ----------------------------------------------------------------

void Reassembler::reset() {
    underWay_ = false;
    haveAccounted_ = false;
    accounted_ = 0;
}

void Reassembler::account(uint32_t picture, bool whole, Outcome& out) {
    // Numbers between the last settled picture and this one were never seen complete. After 10, a
    // whole 14 adds 3 lost (11 to 13); an incomplete 14 adds 4. The first picture has nothing to
    // be compared with. The caller must pass a number newer than accounted_.
    if (haveAccounted_)
        out.lost += std::min(picture - accounted_ - 1, kMaxCountedGap);
    if (!whole)
        ++out.lost;
    haveAccounted_ = true;
    accounted_ = picture;
}

void Reassembler::begin(const avwire::Video& part) {
    underWay_ = true;
    picture_ = part.picture;
    parts_ = part.parts;
    have_ = 0;
    pictureBytes_ = part.pictureBytes;
    key_ = part.key;
    width_ = part.width;
    height_ = part.height;
    captureMs_ = part.captureMs;
    got_.assign(parts_, false);
    // Old bytes may remain here; they do not show, because the picture counts as whole only when
    // every part has been written.
    bytes_.resize(pictureBytes_);
}

Reassembler::Outcome Reassembler::take(const avwire::Video& part) {
    Outcome out;
    // Checked before begin(), so the announced size is within max_ before the buffer is sized by
    // it.
    if (part.pictureBytes > max_ || part.part >= part.parts) {
        out.refused = true;
        return out;
    }
    // The signed difference orders numbers across the wrap: after 4294967295, picture 0 is 1 ahead
    // and so newer.
    if (haveAccounted_ && static_cast<int32_t>(part.picture - accounted_) <= 0) {
        if (!part.key || part.picture == accounted_)
            return out;  // late, or twice
        reset();         // a key frame from a sender that started afresh
    }
    if (underWay_ && part.picture != picture_) {
        if (static_cast<int32_t>(part.picture - picture_) < 0)
            return out;  // a part of a picture skipped over
        // A newer picture ends the unfinished one, which is settled as lost. If the new picture
        // has a single part, the same outcome reports both this loss and a whole picture.
        account(picture_, false, out);
        underWay_ = false;
    }
    if (!underWay_) {
        begin(part);
    } else if (part.parts != parts_ || part.pictureBytes != pictureBytes_ || part.width != width_ ||
               part.height != height_ || part.key != key_) {
        out.refused = true;
        return out;
    }
    // A repeated part must not raise have_, or the picture would seem whole with a part still
    // missing.
    if (got_[part.part])
        return out;
    // Parts may come in any order; each one's index gives its place.
    std::memcpy(bytes_.data() + static_cast<size_t>(part.part) * avwire::kVideoPartBytes, part.data,
                part.dataBytes);
    got_[part.part] = true;
    if (++have_ < parts_)
        return out;
    // The bytes stay in place until the next picture begins, so the caller has to use them before
    // taking further parts.
    account(picture_, true, out);
    underWay_ = false;
    out.whole = true;
    return out;
}

// VideoDecoders ---------------------------------------------------------------

VideoDecoders::VideoDecoders(const VideoBlock& window, Hooks hooks, VideoCounters& counters, Codecs& codecs)
    : window_(window), hooks_(std::move(hooks)), counters_(counters), codecs_(codecs) {}

VideoDecoders::~VideoDecoders() { stop(); }

// The caller holds m_. Buffers go to spare_ so that later jobs can reuse their memory.
void VideoDecoders::dropJobsOf(int user) {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->user == user) {
            spare_.push_back(std::move(it->bytes));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the user whose queued pictures were pushed out, or 0 if none were. The worker starts
// with the first picture.
int VideoDecoders::push(int user, const Reassembler& whole, std::shared_ptr<UserVideoCounts> counts) {
    int pushedOut = 0;
    {
        std::lock_guard<std::mutex> g(m_);
        if (stop_)
            return 0;
        if (!thread_.joinable())
            thread_ = std::thread(&VideoDecoders::run, this);
        if (jobs_.size() >= kQueued) {
            // The oldest goes, and with it the rest of its user's chain of
            // pictures, which cannot be decoded without it.
            pushedOut = jobs_.front().user;
            dropJobsOf(pushedOut);
            // The new picture builds on those just dropped, so it is left out too; a key frame
            // stands alone and is still queued.
            if (pushedOut == user && !whole.key())
                return pushedOut;
        }
        Job job;
        job.user = user;
        // Stamped now and compared before delivery, to tell whether the user was forgotten in
        // between.
        job.epoch = epochs_[user];
        job.width = whole.width();
        job.height = whole.height();
        job.captureMs = whole.captureMs();
        if (!spare_.empty()) {
            job.bytes = std::move(spare_.back());
            spare_.pop_back();
        }
        // Copied, because the reassembler writes its next picture into the same buffer.
        job.bytes.assign(whole.bytes().begin(), whole.bytes().end());
        job.counts = std::move(counts);
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
    return pushedOut;
}

void VideoDecoders::forget(int user) {
    // Waits for a delivery in progress, so once this returns no earlier picture of the user
    // reaches the listener. The locks are taken in the same order as in decode(); the reverse
    // could deadlock. The deliver hook runs under deliverLock_, so it must not call this.
    std::lock_guard<std::mutex> d(deliverLock_);
    std::lock_guard<std::mutex> g(m_);
    ++epochs_[user];
    dropJobsOf(user);
    forgotten_.push_back(user);
    cv_.notify_one();
}

void VideoDecoders::stop() {
    {
        std::lock_guard<std::mutex> g(m_);
        stop_ = true;
    }
    cv_.notify_all();
    // users_ has no lock of its own and may be touched here only after the join. Jobs still queued
    // are discarded undecoded. A second call finds no users and logs nothing more.
    if (thread_.joinable())
        thread_.join();
    const int64_t now = steadyMs();
    for (auto& kv : users_)
        summarise(kv.first, kv.second, now, true);
    users_.clear();
    jobs_.clear();
}

void VideoDecoders::run() {
    for (;;) {
        Job job;
        std::vector<int> forgotten;
        {
            std::unique_lock<std::mutex> g(m_);
            cv_.wait(g, [&] { return stop_ || !jobs_.empty() || !forgotten_.empty(); });
            if (stop_)
                return;
            // Taken under the same lock as the job. forget() has already removed the user's older
            // jobs, so a job of that user taken now is newer and starts with a fresh entry after
            // the old one is summed up below.
            forgotten.swap(forgotten_);
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
        }
        const int64_t now = steadyMs();
        for (int user : forgotten) {
            auto it = users_.find(user);
            if (it == users_.end())
                continue;
            summarise(user, it->second, now, true);
            users_.erase(it);
        }
        // Without counts there is no job: the worker woke only to forget users.
        if (job.counts)
            decode(job);
        std::lock_guard<std::mutex> g(m_);
        if (job.bytes.capacity())
            spare_.push_back(std::move(job.bytes));
    }
}

void VideoDecoders::decode(Job& job) {
    User& u = users_[job.user];
    if (!u.counts) {
        u.counts = job.counts;
        u.sinceMs = u.firstMs = steadyMs();
    }
    // A decoder is bound to one picture size, so a change of size replaces it. If opening fails it
    // is left empty, and the next picture tries again.
    if (!u.decoder || u.width != job.width || u.height != job.height) {
        u.decoder = codecs_.decoder();
        u.width = job.width;
        u.height = job.height;
        if (!u.decoder || !u.decoder->Open(job.width, job.height)) {
            u.decoder.reset();
            ++counters_.decodeFailures;
            ++u.failed;
            ++u.allFailed;
            return;
        }
        u.i420.assign(i420Bytes(job.width, job.height), 0);
        u.bitmap.assign(bitmapBytes(window_.width, window_.height), 0);
    }
    int32_t w = 0, h = 0;
    // A picture that decodes but cannot be scaled to the window counts as a failure as well.
    if (u.decoder->Decode(job.bytes.data(), static_cast<int32_t>(job.bytes.size()), u.i420.data(), 0, &w, &h) !=
            0 ||
        !u.toWindow.i420ToBitmap(u.i420.data(), job.width, job.height, u.bitmap.data(), window_.width,
                                 window_.height)) {
        ++counters_.decodeFailures;
        ++u.failed;
        ++u.allFailed;
        if (hooks_.failed)
            hooks_.failed(job.user);
        return;
    }
    {
        // Held from the epoch check through the hook, so forget() cannot slip in between. m_ is
        // let go before the hook, so a slow listener does not hold up push().
        std::lock_guard<std::mutex> d(deliverLock_);
        {
            std::lock_guard<std::mutex> g(m_);
            if (stop_ || epochs_[job.user] != job.epoch)
                return;  // forgotten meanwhile
        }
        ++counters_.picturesDecoded;  // counted before the listener sees it
        hooks_.deliver(job.user, u.bitmap.data(), static_cast<int>(u.bitmap.size()));
    }
    ++u.decoded;
    ++u.allDecoded;
    // The capture time is the sender's clock: a delay is read only where it
    // is the same clock (one machine), else it makes no sense and is left out.
    const uint32_t delay = static_cast<uint32_t>(steadyMs()) - job.captureMs;
    // A capture time ahead of this clock wraps to a huge value and is left out too: 5000 - 5040
    // gives 4294967256.
    if (delay < 60000) {
        u.delaysMs.push_back(static_cast<int>(delay));
        if (u.allDelaysMs.size() < kMaxDelaySamples)
            u.allDelaysMs.push_back(static_cast<int>(delay));
    }
    const int64_t now = steadyMs();
    if (now - u.sinceMs >= kSummaryMs)
        summarise(job.user, u, now, false);
}

// At the end it reports the user's whole time; otherwise it reports the stretch since the last
// summary and starts a new one. It runs on the worker, or in stop() after the join.
void VideoDecoders::summarise(int user, User& u, int64_t nowMs, bool end) {
    if (!u.counts)
        return;
    const UserVideoCounts& c = *u.counts;
    if (end) {
        // At least 1 ms, so the rates never divide by zero.
        const double seconds = std::max<int64_t>(nowMs - u.firstMs, 1) / 1000.0;
        const uint32_t whole = c.whole.load();
        std::sort(u.allDelaysMs.begin(), u.allDelaysMs.end());
        logLine(
            "video of user %d in all: %u pictures whole, %u decoded in %.1f s (%.1f and %.1f a second), "
            "%u failed, %u lost, %u skipped, %u key frames asked for; capture to hand-over median %d ms, "
            "p95 %d ms",
            user, whole, u.allDecoded, seconds, whole / seconds, u.allDecoded / seconds, u.allFailed,
            c.lost.load(), c.skipped.load(), c.keyRequests.load(), percentile(u.allDelaysMs, 0.5),
            percentile(u.allDelaysMs, 0.95));
        return;
    }
    const double seconds = std::max<int64_t>(nowMs - u.sinceMs, 1) / 1000.0;
    // The shared counter only grows, so the stretch is a difference: 450 now and 300 at the last
    // summary give 150.
    const uint32_t whole = c.whole.load() - u.wholeAtSince;
    std::sort(u.delaysMs.begin(), u.delaysMs.end());
    logLine(
        "video of user %d so far: %u pictures whole, %u decoded in %.1f s (%.1f and %.1f a second), %u failed; "
        "capture to hand-over median %d ms, p95 %d ms",
        user, whole, u.decoded, seconds, whole / seconds, u.decoded / seconds, u.failed,
        percentile(u.delaysMs, 0.5), percentile(u.delaysMs, 0.95));
    u.sinceMs = nowMs;
    u.wholeAtSince = c.whole.load();
    u.decoded = u.failed = 0;
    u.delaysMs.clear();
}

}  // namespace avlink
