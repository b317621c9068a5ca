// A camera behind the V4L2 calls, for machines without one: it answers the
// capability, format, buffer and stream requests of one or more device nodes
// and delivers the samples a test pushes.
#pragma once

#include "V4l2Api.h"

#include <linux/videodev2.h>

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vidset::test {

struct FakeFormat {
    uint32_t pixelFormat;
    std::vector<std::pair<uint32_t, uint32_t>> sizes;  // discrete sizes offered
};

struct FakeNode {
    std::string path;
    std::string card;  // the name; empty: no name
    uint32_t caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::vector<FakeFormat> formats;
    std::pair<uint32_t, uint32_t> granted{0, 0};  // a size S_FMT grants whatever is asked; 0: as asked
    uint32_t bytesPerLine = 0;                    // 0: the natural row length
};

class FakeCamera final : public V4l2Api {
public:
    explicit FakeCamera(std::vector<FakeNode> nodes) : nodes_(std::move(nodes)) {}
    ~FakeCamera() override;

    std::vector<std::string> nodes() override;
    int open(const char* path, int flags) override;
    int close(int fd) override;
    int ioctl(int fd, unsigned long request, void* arg) override;
    void* mmap(size_t length, int fd, int64_t offset) override;
    int munmap(void* start, size_t length) override;

    // Fills the next queued buffer of the streaming device with `bytes` and
    // wakes the capture thread; false when no buffer is queued or no stream runs.
    bool push(const std::vector<uint8_t>& bytes);
    // The format the device was last set to.
    uint32_t setPixelFormat() const;
    int openCount() const;

private:
    struct Open {
        const FakeNode* node;
        uint32_t pixelFormat = 0;
        uint32_t bytesPerLine = 0;
        std::vector<std::vector<uint8_t>> buffers;
        std::deque<uint32_t> queued, done;
        std::vector<uint32_t> used;
        bool streaming = false;
    };
    Open* find(int fd);

    std::vector<FakeNode> nodes_;
    mutable std::mutex m_;
    std::map<int, Open> open_;
    uint32_t lastSet_ = 0;
};

}  // namespace vidset::test
