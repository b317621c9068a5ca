// The calls the capture makes of V4L2, behind one interface, so that tests can
// put a camera of their own behind it (there is no camera where they run).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vidset {

// Thread contract: the capture thread and the caller's thread use it at once
// (ioctl on the open device from the capture thread, enumeration from the caller).
class V4l2Api {
public:
    virtual ~V4l2Api() = default;
    // The candidate device nodes, in the order they are listed.
    virtual std::vector<std::string> nodes() = 0;
    virtual int open(const char* path, int flags) = 0;
    virtual int close(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual void* mmap(size_t length, int fd, int64_t offset) = 0;  // shared, read and write
    virtual int munmap(void* start, size_t length) = 0;
};

// libv4l2 (format conversion for cameras that deliver what the preview does
// not read) over the /dev/video<N> nodes.
std::unique_ptr<V4l2Api> makeLibV4l2();

}  // namespace vidset
