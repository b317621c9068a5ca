// The clocks of the sound module, in one place so that tests can stand in a
// clock of their own: the millisecond tick that paces the lyric timer, the
// calendar time stamped on host-microphone frames, and the counter that
// times the soft-mix steps.
//
// Thread contract: any thread may read the clock; setSoundClock is called
// before the module starts its threads (tests).
#pragma once

#include <cstdint>
#include <memory>

namespace sonmod {

class SoundClock {
public:
    virtual ~SoundClock() = default;
    // Milliseconds on a monotonic clock from an arbitrary start (32 bits, wraps).
    virtual uint32_t tickMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
    // The calendar time in 100 ns units since 1601-01-01 UTC.
    virtual uint64_t fileTimeNow() = 0;
    // Microseconds on a monotonic high-resolution counter.
    virtual int64_t counterUs() = 0;
};

// The module's clock: the system's unless a test set another.
SoundClock& soundClock();
void setSoundClock(std::shared_ptr<SoundClock> clock);  // null: the system's again

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ull;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ull;

}  // namespace sonmod
