// Cameras through V4L2: the device list, the format negotiation and the
// capture thread over memory-mapped buffers.
#include "CaptureSource.h"
#include "SampleGrabber.h"
#include "V4l2Api.h"
#include "video/DebugOutput.h"

#include "platform/CodePage.h"

#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <dirent.h>
#include <thread>

namespace vidset {

namespace {

// This is a request only: VIDIOC_REQBUFS writes back the number granted, and prepare() sizes its
// list by that.
constexpr int kBufferCount = 4;
constexpr char kNodeFolder[] = "/dev";
constexpr char kNodePrefix[] = "video";

class LibV4l2 final : public V4l2Api {
public:
    // Keeps the names made of the prefix and a number, and drops an entry with nothing after the
    // prefix or with text after the digits. A folder that cannot be opened gives an empty list.
    std::vector<std::string> nodes() override {
        std::vector<std::pair<long, std::string>> found;
        if (DIR* dir = opendir(kNodeFolder)) {
            while (dirent* e = readdir(dir)) {
                const size_t prefix = sizeof kNodePrefix - 1;
                if (std::strncmp(e->d_name, kNodePrefix, prefix) != 0)
                    continue;
                char* end = nullptr;
                const long n = std::strtol(e->d_name + prefix, &end, 10);
                if (end == e->d_name + prefix || *end)
                    continue;
                found.emplace_back(n, std::string(kNodeFolder) + "/" + e->d_name);
            }
            closedir(dir);
        }
        // Pairs compare by number first, so video2 comes before video10; sorting the paths as text
        // would turn them round.
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (auto& f : found)
            out.push_back(std::move(f.second));
        return out;
    }
    int open(const char* path, int flags) override { return v4l2_open(path, flags); }
    int close(int fd) override { return v4l2_close(fd); }
    // A signal can break off the call with EINTR. Repeating it here means that callers can take a
    // negative result as a real refusal.
    int ioctl(int fd, unsigned long request, void* arg) override {
        int r;
        do
            r = v4l2_ioctl(fd, request, arg);
        while (r < 0 && errno == EINTR);
        return r;
    }
    // Failure is MAP_FAILED, not null, and callers must compare with that.
    void* mmap(size_t length, int fd, int64_t offset) override {
        return v4l2_mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
    }
    int munmap(void* start, size_t length) override { return v4l2_munmap(start, length); }
};

// A request for a 320 x 240 picture in `pixfmt`.
v4l2_format pictureFormat(uint32_t pixfmt) {
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = kCameraWidth;
    fmt.fmt.pix.height = kCameraHeight;
    fmt.fmt.pix.pixelformat = pixfmt;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    return fmt;
}

// Whether the device's answer to pictureFormat(pixfmt) is that picture.
bool grants320x240(const v4l2_format& fmt, uint32_t pixfmt) {
    // A driver may change the requested size or pixel format to one it supports and still report
    // success, so the ioctl's result alone proves nothing.
    return fmt.fmt.pix.width == uint32_t(kCameraWidth) && fmt.fmt.pix.height == uint32_t(kCameraHeight) &&
           fmt.fmt.pix.pixelformat == pixfmt;
}

// The name goes from UTF-8 through UTF-16 to code page 936. It is empty when the card field is
// empty or does not convert, and listV4l2Devices leaves out a device with an empty name.
std::string deviceName(const v4l2_capability& cap) {
    const char* card = reinterpret_cast<const char*>(cap.card);
    // The search for the terminator is bounded by the field's size, so a field without one is not
    // read past its end.
    const size_t len = strnlen(card, sizeof cap.card);
    std::u16string wide;
    std::string narrow;
    if (len == 0 || !plat::toUtf16(card, len, plat::CodePage::Utf8, wide))
        return narrow;
    plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Cp936, narrow);
    return narrow;
}

// One opened camera. The calls go setMediaType(), prepare(), start(), stop(): the first fixes the
// format and row stride, the second maps and queues the buffers for them, and start() runs the
// thread that passes samples to the grabber. The object owns the descriptor and closes it, but
// only refers to the V4l2Api, which must outlive it, as must the grabber while streaming.
class V4l2Source final : public CaptureSource {
public:
    V4l2Source(V4l2Api& api, int fd) : api_(api), fd_(fd) {}
    // The order matters: the thread must have ended before the buffers it reads are unmapped, and
    // release() still needs the open descriptor to free them.
    ~V4l2Source() override {
        stop();
        release();
        api_.close(fd_);
    }

    bool setMediaType() override;
    bool prepare() override;
    FormatCode format() const override { return format_; }
    bool start(CSampleGrabberCB* grabber) override;
    bool stop() override;

private:
    bool offers320x240(uint32_t pixfmt);
    void release();
    void run();
    void hand(const v4l2_buffer& buf);

    struct Mapped {
        // MAP_FAILED marks a slot not mapped yet, so release() can clean up after a prepare() that
        // stopped halfway.
        void* start = MAP_FAILED;
        size_t length = 0;
    };

    V4l2Api& api_;
    int fd_;
    FormatCode format_ = kFormatOther;
    uint32_t bytesPerLine_ = 0;
    // Set and used only together with packed_.
    size_t stridedBytes_ = 0;  // one picture as the device lays it out
    std::vector<Mapped> buffers_;
    std::unique_ptr<uint8_t[]> packed_;  // rows without the device's padding, when it pads
    CSampleGrabberCB* grabber_ = nullptr;
    std::thread thread_;
    int wake_ = -1;
    // Belongs to the caller's thread. The capture thread does not clear it when it ends by itself,
    // so stop() still joins that thread.
    bool streaming_ = false;
};

// The type of the first answer decides the way: discrete sizes are walked index by index, while a
// stepwise or continuous answer is a single range to test against.
bool V4l2Source::offers320x240(uint32_t pixfmt) {
    v4l2_frmsizeenum size{};
    size.pixel_format = pixfmt;
    if (api_.ioctl(fd_, VIDIOC_ENUM_FRAMESIZES, &size) == 0) {
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            do {
                if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE && size.discrete.width == uint32_t(kCameraWidth) &&
                    size.discrete.height == uint32_t(kCameraHeight))
                    return true;
                ++size.index;
            } while (api_.ioctl(fd_, VIDIOC_ENUM_FRAMESIZES, &size) == 0);
            return false;
        }
        const auto& s = size.stepwise;
        auto fits = [](uint32_t v, uint32_t lo, uint32_t hi, uint32_t step) {
            // A step of 0 would divide by zero, so it counts as no restriction. With a width range
            // of 160 to 640 in steps of 16, 320 fits: 320 - 160 = 160, a multiple of 16.
            return v >= lo && v <= hi && (step == 0 || (v - lo) % step == 0);
        };
        return fits(kCameraWidth, s.min_width, s.max_width, s.step_width) &&
               fits(kCameraHeight, s.min_height, s.max_height, s.step_height);
    }
    // No size list: ask whether the size would be granted.
    v4l2_format fmt = pictureFormat(pixfmt);
    return api_.ioctl(fd_, VIDIOC_TRY_FMT, &fmt) == 0 && grants320x240(fmt, pixfmt);
}

// RGB24 at 320 x 240 when the device offers it, else the first format it
// offers at that size. A device that grants another size than it offered is
// refused: its pictures would not be 320 x 240.
bool V4l2Source::setMediaType() {
    std::vector<uint32_t> offered;
    // The device numbers its formats from 0, and the first index it refuses ends the list. The
    // order is kept, because it decides the fallback choice.
    for (v4l2_fmtdesc desc{0, V4L2_BUF_TYPE_VIDEO_CAPTURE, 0, {}, 0, 0, {}};
         api_.ioctl(fd_, VIDIOC_ENUM_FMT, &desc) == 0; ++desc.index)
        offered.push_back(desc.pixelformat);

    const uint32_t rgb24 = pixelFormatOf(kFormatRGB24);
    // Returns 0 when nothing fits. The format is compared before the size, so the RGB24 pass asks
    // the device about no other format's sizes.
    auto first = [&](bool rgb24Only) -> uint32_t {
        for (uint32_t pf : offered)
            if ((!rgb24Only || pf == rgb24) && offers320x240(pf))
                return pf;
        return 0;
    };
    uint32_t chosen = first(true);
    if (!chosen)
        chosen = first(false);
    if (!chosen)
        return false;

    v4l2_format fmt = pictureFormat(chosen);
    if (api_.ioctl(fd_, VIDIOC_S_FMT, &fmt) != 0 || !grants320x240(fmt, chosen))
        return false;
    format_ = formatOfPixelFormat(chosen);
    // The driver reports its row stride here, which may exceed the picture's own row; prepare()
    // decides from it whether samples need packing.
    bytesPerLine_ = fmt.fmt.pix.bytesperline;

    // The rate is a wish: a device that cannot set it keeps its own, and the
    // throttle still lets at most 15 frames per second through.
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Reading the parameters first keeps the driver's other values in the structure that is sent
    // back.
    if (api_.ioctl(fd_, VIDIOC_G_PARM, &parm) == 0 && (parm.parm.capture.capability & V4L2_CAP_TIMEPERFRAME)) {
        parm.parm.capture.timeperframe.numerator = 1;
        parm.parm.capture.timeperframe.denominator = kFramesPerSecond;
        api_.ioctl(fd_, VIDIOC_S_PARM, &parm);
    }
    return true;
}

// Makes everything start() needs. On false, buffers mapped so far stay in buffers_ until the next
// prepare() or the destructor releases them.
bool V4l2Source::prepare() {
    release();
    const size_t whole = pictureBytes(format_, kCameraWidth, kCameraHeight);
    const bool planar = isPlanar420(format_);
    // Bytes in a row without padding; for planar formats this is the luma row, 320. A packed
    // format divides the picture by its rows: at two bytes a pixel, 153600 / 240 = 640.
    const uint32_t naturalLine = planar ? uint32_t(kCameraWidth) : uint32_t(whole / kCameraHeight);
    packed_.reset();
    if (whole && bytesPerLine_ > naturalLine) {
        // The device pads its rows: each sample is packed before it is converted.
        stridedBytes_ =
            planar ? size_t(bytesPerLine_) * kCameraHeight * 3 / 2 : size_t(bytesPerLine_) * kCameraHeight;
        packed_.reset(new uint8_t[whole]);
    }

    v4l2_requestbuffers req{};
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (api_.ioctl(fd_, VIDIOC_REQBUFS, &req) != 0 || req.count < 1)
        return false;
    // The driver may grant more or fewer buffers than asked for.
    buffers_.resize(req.count);
    for (uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (api_.ioctl(fd_, VIDIOC_QUERYBUF, &buf) != 0)
            return false;
        buffers_[i].start = api_.mmap(buf.length, fd_, buf.m.offset);
        if (buffers_[i].start == MAP_FAILED)
            return false;
        buffers_[i].length = buf.length;
        // Each buffer is handed to the driver before streaming starts, since it can fill only
        // queued ones.
        if (api_.ioctl(fd_, VIDIOC_QBUF, &buf) != 0)
            return false;
    }
    return true;
}

// Unmaps before asking the driver to free, because a driver may refuse to free buffers that are
// still mapped. With no buffers it does nothing, so it can be called repeatedly.
void V4l2Source::release() {
    for (Mapped& m : buffers_)
        if (m.start != MAP_FAILED)
            api_.munmap(m.start, m.length);
    if (!buffers_.empty()) {
        v4l2_requestbuffers req{};
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        api_.ioctl(fd_, VIDIOC_REQBUFS, &req);  // count 0 frees them
    }
    buffers_.clear();
}

// Refuses when already streaming or when prepare() has left no buffers. If the wake descriptor
// cannot be made, the stream is turned off again.
bool V4l2Source::start(CSampleGrabberCB* grabber) {
    if (streaming_ || buffers_.empty())
        return false;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (api_.ioctl(fd_, VIDIOC_STREAMON, &type) != 0)
        return false;
    wake_ = eventfd(0, EFD_CLOEXEC);
    if (wake_ < 0) {
        api_.ioctl(fd_, VIDIOC_STREAMOFF, &type);
        return false;
    }
    // Both members are set before the thread exists, so run() sees the grabber without a lock.
    grabber_ = grabber;
    streaming_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Returns true when nothing is streaming. The thread is joined before wake_ is closed, because it
// polls that descriptor. STREAMOFF also takes every buffer off the driver's queues, so prepare()
// must queue them again before another start().
bool V4l2Source::stop() {
    if (!streaming_)
        return true;
    // An eventfd takes writes of eight bytes, hence the 64-bit value.
    const uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) { /* the thread still ends at the stream's end */
    }
    thread_.join();
    ::close(wake_);
    wake_ = -1;
    streaming_ = false;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return api_.ioctl(fd_, VIDIOC_STREAMOFF, &type) == 0;
}

// The capture thread's loop: it sleeps without a timeout until the camera has a picture or stop()
// writes to wake_, and it also ends on a device error.
void V4l2Source::run() {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tested before the camera, so a stop request wins over a picture that is ready at the
        // same moment.
        if (fds[1].revents)
            return;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return;  // the device went away
        if (!(fds[0].revents & POLLIN))
            continue;
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (api_.ioctl(fd_, VIDIOC_DQBUF, &buf) != 0) {
            // The descriptor is non-blocking, so EAGAIN only means that no filled buffer is there
            // yet.
            if (errno == EAGAIN)
                continue;
            return;
        }
        if (buf.index < buffers_.size())
            hand(buf);
        // Given back only after hand() returns: the grabber may read straight from the mapped
        // memory, which the driver may overwrite once the buffer is queued.
        api_.ioctl(fd_, VIDIOC_QBUF, &buf);
    }
}

// Passes one filled buffer to the grabber, from the mapping itself or, when the device pads its
// rows, from the copy in packed_. The byte count is capped at the mapped length.
void V4l2Source::hand(const v4l2_buffer& buf) {
    const uint8_t* data = static_cast<const uint8_t*>(buffers_[buf.index].start);
    long length = long(std::min<size_t>(buf.bytesused, buffers_[buf.index].length));
    const double time = double(buf.timestamp.tv_sec) + double(buf.timestamp.tv_usec) / 1e6;
    if (packed_ && length > 0) {
        if (size_t(length) < stridedBytes_) {
            // A length of 1 still counts as data, so BufferCB does not answer kEPointer, and its
            // throttle runs as for other samples.
            length = 1;  // short of a whole padded picture: stays short of a whole picture
        } else {
            const bool planar = isPlanar420(format_);
            const size_t whole = pictureBytes(format_, kCameraWidth, kCameraHeight);
            uint8_t* out = packed_.get();
            // The write position carries over from call to call, so the planes land one behind the
            // other in the order of the calls.
            auto plane = [&](const uint8_t* src, uint32_t stride, size_t row, int rows) {
                for (int r = 0; r < rows; ++r, out += row)
                    std::memcpy(out, src + size_t(r) * stride, row);
            };
            if (planar) {
                const int cw = (kCameraWidth + 1) / 2, ch = (kCameraHeight + 1) / 2;
                // Chroma rows are padded to half the luma stride. With a stride of 384, luma takes
                // 384 x 240 = 92160 bytes and each chroma plane 192 x 120 = 23040, together the
                // 138240 of stridedBytes_.
                const uint32_t cstride = bytesPerLine_ / 2;
                plane(data, bytesPerLine_, kCameraWidth, kCameraHeight);
                const uint8_t* c = data + size_t(bytesPerLine_) * kCameraHeight;
                plane(c, cstride, cw, ch);
                plane(c + size_t(cstride) * ch, cstride, cw, ch);
            } else {
                plane(data, bytesPerLine_, whole / kCameraHeight, kCameraHeight);
            }
            data = packed_.get();
            length = long(whole);
        }
    }
    grabber_->BufferCB(time, data, length);
}

}  // namespace

std::unique_ptr<V4l2Api> makeLibV4l2() { return std::make_unique<LibV4l2>(); }

// Appends to the list without clearing it, in the order of nodes(). A node that cannot be opened
// or queried is passed over.
void listV4l2Devices(V4l2Api& api, std::vector<DeviceEntry>& out) {
    for (const std::string& node : api.nodes()) {
        const int fd = api.open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability cap{};
        if (api.ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
            // With V4L2_CAP_DEVICE_CAPS set, capabilities describes the whole device and
            // device_caps this node alone. A camera's metadata node would otherwise pass for a
            // capture node.
            const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            DeviceEntry e;
            e.name = deviceName(cap);
            e.node = node;
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING) && !e.name.empty())
                out.push_back(std::move(e));
        }
        api.close(fd);
    }
}

// Null when the node does not open; otherwise the returned source owns the descriptor. No format
// is chosen yet.
std::unique_ptr<CaptureSource> openV4l2Source(V4l2Api& api, const DeviceEntry& entry) {
    const int fd = api.open(entry.node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        video::debugOutput("BindToObject error.");
        return nullptr;
    }
    video::debugOutput("BindToObject OK.");
    return std::make_unique<V4l2Source>(api, fd);
}

}  // namespace vidset
