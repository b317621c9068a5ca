/*
 * A growing in-memory byte stream that one side fills while the other reads. Address space is
 * reserved without access first, and SetSize() opens pages of it as the data needs them, moving to
 * a larger range only when the reservation is too small. Appending goes through appendRoom() and
 * then publish(), which raises length_ and signals data_; Read() sees nothing beyond length_ and
 * waits on data_ when it has caught up. Read(), Write() and Seek() share position_, which
 * appending leaves alone. finish() and close() both end a reader's wait.
 */
#include "Stream.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace feedsrc {

CStream::CStream(uint64_t sizeHint, uint64_t growStep, mg::IUnknown* outer, uint64_t pageSize, bool largePages)
    : pageSize_(pageSize ? pageSize : static_cast<uint64_t>(::sysconf(_SC_PAGESIZE))),
      growStep_(growStep ? growStep : 4096),
      largePages_(largePages && kLargePageBytes % pageSize_ == 0),
      outer_(outer),
      data_(false, false) {
    if (sizeHint) {
        // A hint above the growth step always gets at least part of a step to spare: with a step
        // of 4096, a hint of 10000 reserves 12288, and so does 8192. A smaller hint gets one step.
        uint64_t bytes = growStep_ < sizeHint ? (sizeHint / growStep_ + 1) * growStep_ : growStep_;
        if (largePages_)
            bytes = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
        reserve(bytes / pageSize_ * pageSize_);
    }
}

CStream::~CStream() {
    data_.set();
    if (base_)
        ::munmap(base_, reservedPages_ * pageSize_);
}

bool CStream::reserve(uint64_t bytes) {
    uint64_t pages = bytes / pageSize_;
    if (pages == 0)
        return false;
    const uint64_t size = pages * pageSize_;
    // Room to put the range on a large page's boundary; the slack is given back.
    const uint64_t slack = largePages_ ? kLargePageBytes : 0;
    // PROT_NONE claims addresses only; touching them faults until SetSize() opens them. The slack
    // guarantees that an aligned range of the full size lies somewhere inside the mapping.
    void* p = ::mmap(nullptr, size + slack, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    uint8_t* at = static_cast<uint8_t*>(p);
    if (largePages_) {
        const uintptr_t from = reinterpret_cast<uintptr_t>(at);
        uint8_t* aligned = at + ((kLargePageBytes - from % kLargePageBytes) % kLargePageBytes);
        if (aligned > at)
            ::munmap(at, static_cast<size_t>(aligned - at));
        // The tail behind the aligned range goes back as well, so that base_ and reservedPages_
        // describe exactly what is still mapped and a single munmap frees it.
        if (at + size + slack > aligned + size)
            ::munmap(aligned + size, static_cast<size_t>(at + size + slack - (aligned + size)));
        at = aligned;
        ::madvise(at, size, MADV_HUGEPAGE);  // a hint: small pages where the system keeps no large ones
    }
    base_ = at;
    reservedPages_ = pages;
    return true;
}

HRESULT CStream::QueryInterface(const mg::Guid& iid, void** out) {
    if (!out)
        return mg::E_POINTER;
    if (iid == IID_IStream) {
        *out = this;
        AddRef();
        return mg::S_OK;
    }
    *out = nullptr;
    // Interfaces the stream does not know are passed to the outer object, when there is one.
    return outer_ ? outer_->QueryInterface(iid, out) : mg::E_NOINTERFACE;
}

uint32_t CStream::Release() {
    // The count is kept in a local because the member is gone once the object deletes itself.
    uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

// Sets how much memory is committed, not the length: growing leaves length_ as it is, while
// shrinking cuts it if the data no longer fits. A size that needs the page count already committed
// changes nothing.
HRESULT CStream::SetSize(uint64_t size) {
    uint64_t pages = pagesFor(size);
    if (pages == committedPages_)
        return mg::S_OK;
    const uint64_t bytes = pages * pageSize_;
    if (size > committed_) {
        if (pages > reservedPages_) {
            // A new range, rounded to the growth step; the data moves once.
            uint64_t want = (bytes / growStep_ + 1) * growStep_;
            uint64_t wantPages = pagesFor(want);
            void* p = ::mmap(nullptr, wantPages * pageSize_, PROT_NONE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p == MAP_FAILED)
                return mg::STG_E_MEDIUMFULL;
            // The new range is opened before the old one is touched, so a failure here leaves the
            // stream and its data as they were.
            if (::mprotect(p, bytes, PROT_READ | PROT_WRITE) != 0) {
                ::munmap(p, wantPages * pageSize_);
                return mg::STG_E_MEDIUMFULL;
            }
            if (base_) {
                // Only the published bytes are carried over. Addresses handed out by appendRoom()
                // before the move are no longer valid after it.
                std::memcpy(p, base_, length_.load());
                ::munmap(base_, reservedPages_ * pageSize_);
            }
            base_ = static_cast<uint8_t*>(p);
            reservedPages_ = wantPages;
        } else {
            // Committing within the reservation keeps base_ in place, so nothing is copied.
            // Rounding up to large pages may commit more than was asked, but never beyond the
            // reservation.
            uint64_t commit = bytes;
            if (largePages_) {
                // Whole large pages where the reservation holds them.
                commit = std::min((bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes,
                                  reservedPages_ * pageSize_);
                pages = commit / pageSize_;
            }
            if (::mprotect(base_ + committed_, commit - committed_, PROT_READ | PROT_WRITE) != 0)
                return mg::STG_E_MEDIUMFULL;
            committedPages_ = pages;
            committed_ = commit;
            return mg::S_OK;
        }
    } else {
        uint8_t* from = base_ + bytes;
        size_t drop = committed_ - bytes;
        // MADV_DONTNEED gives the memory back, and removing access makes a stray touch fault
        // instead of reading zeros.
        if (::madvise(from, drop, MADV_DONTNEED) != 0 || ::mprotect(from, drop, PROT_NONE) != 0)
            return mg::E_FAIL;
        if (length_.load() > bytes)
            length_ = bytes;
    }
    committedPages_ = pages;
    committed_ = bytes;
    return mg::S_OK;
}

HRESULT CStream::Write(const void* data, uint64_t n, uint64_t* written) {
    if (!data)
        return mg::STG_E_INVALIDPOINTER;
    // Commits up to the end of the write before copying, so a failed commit leaves position_ and
    // the contents unchanged.
    if (position_ + n > committed_) {
        HRESULT hr = SetSize(position_ + n);
        if (hr != mg::S_OK)
            return hr;
    }
    std::memcpy(base_ + position_, data, n);
    position_ += n;
    // Overwriting inside the data keeps the length; only a write that passes the end extends it.
    if (position_ > length_.load())
        length_ = position_;
    if (written)
        *written = n;
    return mg::S_OK;
}

HRESULT CStream::append(const void* data, uint64_t n, uint64_t* written) {
    if (!data)
        return mg::STG_E_INVALIDPOINTER;
    uint8_t* at = nullptr;
    HRESULT hr = appendRoom(n, &at);
    if (hr != mg::S_OK)
        return hr;
    if (n)
        std::memcpy(at, data, n);
    if (written)
        *written = n;
    publish(n);
    return mg::S_OK;
}

// Gives the caller the address behind the published data, with n bytes committed there to fill
// directly. Readers do not see them until publish(), which must be told how many were really
// filled.
HRESULT CStream::appendRoom(uint64_t n, uint8_t** at) {
    if (!at)
        return mg::STG_E_INVALIDPOINTER;
    const uint64_t length = length_.load();
    // The test matters beyond saving a call: SetSize() with a size below the committed one would
    // give pages back.
    if (length + n > committed_) {
        HRESULT hr = SetSize(length + n);
        if (hr != mg::S_OK)
            return hr;
    }
    *at = base_ + length;
    return mg::S_OK;
}

void CStream::publish(uint64_t n) {
    // The length goes up before the signal, so a woken reader finds the new bytes. The load and
    // the store are separate steps, so only one thread may append.
    length_ = length_.load() + n;
    data_.set();
}

HRESULT CStream::Read(void* buffer, uint64_t n, uint64_t* read) {
    if (closed_)
        return mg::S_OK;
    if (read)
        *read = 0;
    if (!buffer)
        return mg::STG_E_INVALIDPOINTER;
    // A request that can be met in part does not wait: at position 100 of 150, asking for 80
    // returns 50 at once. Only a reader with nothing left waits, and not once the stream is
    // finished.
    if (position_ + n > length_.load() && !finished_) {
        if (position_ >= length_.load()) {
            // Nothing left to give: wait for the writer, however full the
            // committed pages are, until it appends, finishes or closes.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readWaitMs_);
            // The condition is tested again after every wake-up, since a signal may stem from data
            // already read; the deadline is fixed beforehand so that such wake-ups do not lengthen
            // the wait.
            while (position_ >= length_.load() && !closed_ && !finished_) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0)
                    break;
                data_.wait(static_cast<uint32_t>(left.count()));
            }
        } else {
            data_.wait(0);  // takes an append's signal that is already there
        }
        if (closed_)
            return mg::S_OK;
    }
    const uint64_t length = length_.load();
    if (position_ + n > length)
        n = position_ < length ? length - position_ : 0;
    // Reached at the end of a finished stream and also when the wait ran out, so S_FALSE alone
    // does not tell the two apart.
    if (n == 0)
        return mg::S_FALSE;
    std::memcpy(buffer, base_ + position_, n);
    position_ += n;
    if (read)
        *read = n;
    return mg::S_OK;
}

HRESULT CStream::Seek(int64_t offset, SeekOrigin origin, uint64_t* newPosition) {
    const uint64_t length = length_.load();
    int64_t target = 0;
    switch (origin) {
        case SeekOrigin::Set:
            // The offset is compared as unsigned, so a negative one counts as huge and lands at
            // the end.
            position_ = static_cast<uint64_t>(offset) > length ? length : static_cast<uint64_t>(offset);
            break;
        case SeekOrigin::Current:
        case SeekOrigin::End:
            target =
                (origin == SeekOrigin::Current ? static_cast<int64_t>(position_) : static_cast<int64_t>(length)) +
                offset;
            // Clamped to the published data: with length 100, moving -50 from position 30 gives 0,
            // and +10 from the end gives 100.
            position_ = target < 0                               ? 0
                        : static_cast<uint64_t>(target) > length ? length
                                                                 : static_cast<uint64_t>(target);
            break;
        default: return mg::STG_E_INVALIDFUNCTION;
    }
    if (newPosition)
        *newPosition = position_;
    return mg::S_OK;
}

HRESULT CStream::Stat(StreamStat* out) {
    if (!out)
        return mg::STG_E_INVALIDPOINTER;
    *out = StreamStat();
    out->size = length_.load();
    out->modified = out->created = out->accessed = static_cast<int64_t>(std::time(nullptr));
    return mg::S_OK;
}

// What is already published stays readable; a reader at the end then gets S_FALSE without waiting.
void CStream::finish() {
    finished_ = true;
    data_.set();
}

void CStream::close() {
    closed_ = true;
    data_.set();
}

// Drops the signal close() may have left, which would otherwise wake the next wait for nothing.
// Position, data and the finished state are kept.
void CStream::reopen() {
    closed_ = false;
    data_.reset();
}

}  // namespace feedsrc
