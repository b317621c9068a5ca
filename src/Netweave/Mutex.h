// A critical section with a "held" flag, and its scoped lock.
#pragma once

#include "Uncopyable.h"
#include "platform/Sync.h"

namespace ac {

class CMutex : public CUncopyable {
public:
    CMutex() = default;
    virtual ~CMutex() = default;
    void Lock() {
        cs_.lock();
        ++held_;
    }
    void Unlock() {
        --held_;
        cs_.unlock();
    }
    bool Held() const { return held_ > 0; }

private:
    plat::CriticalSection cs_;
    int held_ = 0;
};

class CMutexLock : public CUncopyable {
public:
    explicit CMutexLock(CMutex& m) : m_(m) { m_.Lock(); }
    ~CMutexLock() { m_.Unlock(); }

private:
    CMutex& m_;
};

}  // namespace ac
