/*
 * Answers V4L2 calls from memory, with an eventfd as the descriptor of an opened node. Opening
 * creates a state record that later calls find by descriptor; ioctl then sets the format and
 * allocates buffers, and mmap hands out their storage. A buffer index waits in queued until push
 * fills it, moves to done, and goes back to the caller through DQBUF. One mutex guards this state,
 * because a test pushes samples while another thread captures.
 */
#include "FakeCamera.h"

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vidset::test {

namespace {
constexpr size_t kBufferBytes = 320 * 4 * 240 * 2;  // room for any format with padding

// Bytes in one unpadded row: 320 pixels give 960 for BGR24 and 1280 for XBGR32. For the planar
// formats this is the luma row alone, hence one byte per pixel.
uint32_t naturalLine(uint32_t pf, uint32_t w) {
    switch (pf) {
        case V4L2_PIX_FMT_BGR24: return w * 3;
        case V4L2_PIX_FMT_XBGR32: return w * 4;
        case V4L2_PIX_FMT_YUV420:
        case V4L2_PIX_FMT_YVU420: return w;
        default: return w * 2;
    }
}
}  // namespace

FakeCamera::~FakeCamera() {
    // Calls the system close, not the member, which would erase from open_ during this loop and
    // invalidate its iterator.
    for (auto& o : open_)
        ::close(o.first);
}

std::vector<std::string> FakeCamera::nodes() {
    std::vector<std::string> out;
    for (const FakeNode& n : nodes_)
        out.push_back(n.path);
    return out;
}

int FakeCamera::open(const char* path, int) {
    std::lock_guard<std::mutex> lock(m_);
    for (const FakeNode& n : nodes_)
        if (n.path == path) {
            // In semaphore mode a read takes one from the counter, so the descriptor stays
            // readable while further filled buffers wait.
            const int fd = eventfd(0, EFD_NONBLOCK | EFD_SEMAPHORE | EFD_CLOEXEC);
            // Points into nodes_, which must not be resized while a node is open.
            open_[fd].node = &n;
            return fd;
        }
    errno = ENOENT;
    return -1;
}

int FakeCamera::close(int fd) {
    std::lock_guard<std::mutex> lock(m_);
    // The record goes first and under the lock, so push cannot signal a descriptor that is already
    // closed.
    open_.erase(fd);
    return ::close(fd);
}

// Takes no lock itself: callers already hold m_, which is not recursive. The pointer is good until
// that descriptor's entry is erased.
FakeCamera::Open* FakeCamera::find(int fd) {
    auto it = open_.find(fd);
    return it == open_.end() ? nullptr : &it->second;
}

int FakeCamera::ioctl(int fd, unsigned long request, void* arg) {
    std::lock_guard<std::mutex> lock(m_);
    Open* o = find(fd);
    if (!o) {
        errno = EBADF;
        return -1;
    }
    const FakeNode& n = *o->node;
    auto fail = [](int e) {
        errno = e;
        return -1;
    };
    switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* cap = static_cast<v4l2_capability*>(arg);
            std::memset(cap, 0, sizeof *cap);
            std::strncpy(reinterpret_cast<char*>(cap->card), n.card.c_str(), sizeof cap->card - 1);
            // V4L2_CAP_DEVICE_CAPS tells the caller that device_caps is filled in.
            cap->capabilities = n.caps | V4L2_CAP_DEVICE_CAPS;
            cap->device_caps = n.caps;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* d = static_cast<v4l2_fmtdesc*>(arg);
            // EINVAL past the last entry is how V4L2 ends an enumeration.
            if (d->index >= n.formats.size())
                return fail(EINVAL);
            d->pixelformat = n.formats[d->index].pixelFormat;
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* s = static_cast<v4l2_frmsizeenum*>(arg);
            for (const FakeFormat& f : n.formats)
                if (f.pixelFormat == s->pixel_format) {
                    if (s->index >= f.sizes.size())
                        return fail(EINVAL);
                    s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
                    s->discrete.width = f.sizes[s->index].first;
                    s->discrete.height = f.sizes[s->index].second;
                    return 0;
                }
            return fail(EINVAL);
        }
        case VIDIOC_S_FMT: {
            auto* f = static_cast<v4l2_format*>(arg);
            // The granted size must be applied before the row length is worked out: a BGR24
            // request for 320 granted 640 reports 1920 bytes, not 960.
            if (n.granted.first) {
                f->fmt.pix.width = n.granted.first;
                f->fmt.pix.height = n.granted.second;
            }
            f->fmt.pix.bytesperline =
                n.bytesPerLine ? n.bytesPerLine : naturalLine(f->fmt.pix.pixelformat, f->fmt.pix.width);
            o->pixelFormat = lastSet_ = f->fmt.pix.pixelformat;
            o->bytesPerLine = f->fmt.pix.bytesperline;
            return 0;
        }
        case VIDIOC_G_PARM:
            static_cast<v4l2_streamparm*>(arg)->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
            return 0;
        case VIDIOC_S_PARM: return 0;
        case VIDIOC_REQBUFS: {
            auto* r = static_cast<v4l2_requestbuffers*>(arg);
            // Replaces all storage, so pointers from an earlier mmap are dead after this; a count
            // of 0 just frees the buffers.
            o->buffers.assign(r->count, std::vector<uint8_t>(kBufferBytes));
            o->used.assign(r->count, 0);
            o->queued.clear();
            o->done.clear();
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* b = static_cast<v4l2_buffer*>(arg);
            if (b->index >= o->buffers.size())
                return fail(EINVAL);
            b->length = kBufferBytes;
            // The offset encodes the index for mmap to divide back out: buffer 2 gets 1228800, and
            // 1228800 / 614400 is 2.
            b->m.offset = b->index * kBufferBytes;
            return 0;
        }
        case VIDIOC_QBUF: {
            auto* b = static_cast<v4l2_buffer*>(arg);
            if (b->index >= o->buffers.size())
                return fail(EINVAL);
            o->queued.push_back(b->index);
            return 0;
        }
        case VIDIOC_DQBUF: {
            auto* b = static_cast<v4l2_buffer*>(arg);
            // Nothing filled yet reads as EAGAIN, as on a non-blocking device, so the caller never
            // blocks here with the mutex held.
            if (o->done.empty())
                return fail(EAGAIN);
            uint64_t v;
            if (read(fd, &v, sizeof v) != sizeof v)
                return fail(EAGAIN);
            b->index = o->done.front();
            b->bytesused = o->used[b->index];
            o->done.pop_front();
            return 0;
        }
        case VIDIOC_STREAMON: o->streaming = true; return 0;
        case VIDIOC_STREAMOFF: o->streaming = false; return 0;
        default: return fail(ENOTTY);
    }
}

void* FakeCamera::mmap(size_t, int fd, int64_t offset) {
    std::lock_guard<std::mutex> lock(m_);
    Open* o = find(fd);
    const size_t i = size_t(offset) / kBufferBytes;
    if (!o || i >= o->buffers.size())
        return MAP_FAILED;
    return o->buffers[i].data();
}

// Nothing to undo, since the mapping was the buffer's own memory; that is freed by close or a new
// REQBUFS.
int FakeCamera::munmap(void*, size_t) { return 0; }

bool FakeCamera::push(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_);
    for (auto& [fd, o] : open_) {
        if (!o.streaming || o.queued.empty())
            continue;
        const uint32_t i = o.queued.front();
        o.queued.pop_front();
        // A sample larger than the buffer is cut to fit, and DQBUF reports the cut length as
        // bytesused.
        const size_t n = std::min(bytes.size(), o.buffers[i].size());
        std::memcpy(o.buffers[i].data(), bytes.data(), n);
        o.used[i] = uint32_t(n);
        o.done.push_back(i);
        // Signalled after the index is in done and still under the lock, so a woken reader finds
        // the buffer there.
        const uint64_t one = 1;
        return write(fd, &one, sizeof one) == sizeof one;
    }
    return false;
}

uint32_t FakeCamera::setPixelFormat() const {
    std::lock_guard<std::mutex> lock(m_);
    return lastSet_;
}

int FakeCamera::openCount() const {
    std::lock_guard<std::mutex> lock(m_);
    return int(open_.size());
}

}  // namespace vidset::test
