// The in-memory stream the container's payload is read from: one reserved
// address range, committed page by page as the data grows. One writer appends
// (the load, then the follow thread); one reader reads and seeks (the media
// reader's thread). A read past the data waits for the next append while the
// writer has not finished; close() ends every wait.
//
// Thread contract: append, finish, close and reopen from the writer's or the
// filter's thread, read/seek/stat from the reader's; the data length grows
// only after the bytes are in place, so no lock is taken.
#pragma once

#include "mediagraph/Com.h"
#include "platform/Sync.h"

#include <atomic>
#include <cstdint>

namespace feedsrc {

using mg::HRESULT;

enum class SeekOrigin { Set = 0, Current = 1, End = 2 };

struct StreamStat {
    uint32_t type = 2;  // a stream
    uint64_t size = 0;
    int64_t modified = 0, created = 0, accessed = 0;  // seconds since 1970
    uint32_t mode = 0x00020000;                       // simple
    mg::Guid clsid = mg::guid("{0000000C-0000-0000-C000-000000000046}");
};

constexpr mg::Guid IID_IStream = mg::guid("{0000000C-0000-0000-C000-000000000046}");

class CStream final : public mg::IUnknown {
public:
    // `sizeHint` reserves room for that much data at once; `growStep` rounds
    // later reservations. `pageSize` 0: the system's. With `largePages` the
    // reservation is laid out for the system's 2 MiB pages and committed in
    // steps of kLargePageBytes (within the reservation), so that a song of
    // megabytes is backed by a few large pages instead of a thousand faults.
    CStream(uint64_t sizeHint, uint64_t growStep, mg::IUnknown* outer = nullptr, uint64_t pageSize = 0,
            bool largePages = false);
    static constexpr uint64_t kLargePageBytes = uint64_t(2) << 20;
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    HRESULT QueryInterface(const mg::Guid& iid, void** out) override;
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override;

    HRESULT Read(void* buffer, uint64_t n, uint64_t* read);
    HRESULT Write(const void* data, uint64_t n, uint64_t* written);
    HRESULT Seek(int64_t offset, SeekOrigin origin, uint64_t* newPosition);
    HRESULT SetSize(uint64_t size);
    HRESULT Stat(StreamStat* out);

    HRESULT append(const void* data, uint64_t n, uint64_t* written);
    // For a writer that reads straight into the stream: `*at` is where the
    // next `n` bytes go, their pages committed in one step (no data counted
    // yet); `publish` then counts the first `n` bytes put there and wakes a
    // waiting read, as an append does.
    HRESULT appendRoom(uint64_t n, uint8_t** at);
    void publish(uint64_t n);
    // The writer has put everything in: a read past the data ends at once.
    void finish();
    void close();
    void reopen();
    void rewind() { position_ = 0; }

    // How long a read waits for data before it gives what there is.
    void setReadWaitMs(uint32_t ms) { readWaitMs_ = ms; }
    static constexpr uint32_t kDefaultReadWaitMs = 30000;

    uint64_t position() const { return position_; }
    uint64_t dataLength() const { return length_.load(); }
    uint64_t committedSize() const { return committed_; }
    uint64_t reservedBytes() const { return reservedPages_ * pageSize_; }
    uint64_t pageSize() const { return pageSize_; }
    bool finished() const { return finished_.load(); }

private:
    ~CStream();
    bool reserve(uint64_t bytes);
    uint64_t pagesFor(uint64_t bytes) const { return (bytes + pageSize_ - 1) / pageSize_; }

    std::atomic<uint32_t> refs_{0};
    uint8_t* base_ = nullptr;
    uint64_t position_ = 0;
    std::atomic<uint64_t> length_{0};
    uint64_t committed_ = 0;
    uint64_t pageSize_ = 4096;
    uint64_t growStep_ = 4096;
    uint64_t committedPages_ = 0;
    uint64_t reservedPages_ = 0;
    bool largePages_ = false;
    mg::IUnknown* outer_ = nullptr;  // borrowed
    plat::Event data_;               // auto-reset: an append happened
    std::atomic<bool> closed_{false};
    std::atomic<bool> finished_{false};
    uint32_t readWaitMs_ = kDefaultReadWaitMs;
};

}  // namespace feedsrc
