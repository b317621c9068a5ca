// The facade's clocks, in one place so that tests can stand in their own: the
// millisecond tick that stamps and paces the grade records, and the calendar
// seconds that time the speed test's probes.
//
// Thread contract: any thread may read the clock; setAvClock is called while
// no facade exists (tests).
#pragma once

#include <cstdint>
#include <memory>

namespace Av {

class AvClock {
public:
    virtual ~AvClock() = default;
    // Milliseconds on a monotonic clock from an arbitrary start (32 bits, wraps).
    virtual uint32_t tickMs() = 0;
    // Seconds of the calendar clock.
    virtual int64_t calendarSeconds() = 0;
};

AvClock& avClock();
void setAvClock(std::shared_ptr<AvClock> clock);  // null: the system's again

}  // namespace Av
