// A reference-counted handle to one record of the gift data: a pointer to the
// record and a pointer to a separately allocated counter. The handle that
// drops the count to zero deletes both.
//
// Thread contract: the records are used on the GUI thread only, but the
// counter is changed with atomic increments and decrements, so handles to one
// record may be copied and dropped on any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

template <class T>
class SharedHandle {
public:
    SharedHandle() = default;
    // Takes ownership of `record` (may be null: an empty handle).
    explicit SharedHandle(T* record) : record_(record), count_(record ? new std::atomic<int32_t>(1) : nullptr) {}
    ~SharedHandle() { drop(); }

    SharedHandle(const SharedHandle& o) : record_(o.record_), count_(o.count_) { grab(); }
    SharedHandle(SharedHandle&& o) noexcept : record_(o.record_), count_(o.count_) {
        o.record_ = nullptr;
        o.count_ = nullptr;
    }
    // A handle to a derived record shares its counter.
    template <class U>
    SharedHandle(const SharedHandle<U>& o) : record_(o.record_), count_(o.count_) {
        grab();
    }
    SharedHandle& operator=(SharedHandle o) noexcept {
        std::swap(record_, o.record_);
        std::swap(count_, o.count_);
        return *this;
    }

    // A handle to a new record built from `args`.
    template <class... Args>
    static SharedHandle make(Args&&... args) {
        return SharedHandle(new T(std::forward<Args>(args)...));
    }

    T* get() const { return record_; }
    T* operator->() const { return record_; }
    T& operator*() const { return *record_; }
    explicit operator bool() const { return record_ != nullptr; }
    bool isNull() const { return record_ == nullptr; }
    // How many handles share the record (0 for an empty handle).
    int32_t useCount() const { return count_ ? count_->load(std::memory_order_relaxed) : 0; }

    friend bool operator==(const SharedHandle& a, const SharedHandle& b) { return a.record_ == b.record_; }
    friend bool operator!=(const SharedHandle& a, const SharedHandle& b) { return a.record_ != b.record_; }

private:
    template <class U>
    friend class SharedHandle;

    void grab() {
        if (count_)
            count_->fetch_add(1, std::memory_order_relaxed);
    }
    void drop() {
        if (count_ && count_->fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete record_;
            delete count_;
        }
        record_ = nullptr;
        count_ = nullptr;
    }

    T* record_ = nullptr;
    std::atomic<int32_t>* count_ = nullptr;
};
