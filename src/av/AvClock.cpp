/*
 * Keeps one process-wide clock behind a shared pointer, which starts as the system's and is
 * swapped by setAvClock.
 */
#include "AvClock.h"

#include "platform/Sync.h"

#include <atomic>
#include <ctime>

namespace Av {

namespace {

class SystemClock final : public AvClock {
public:
    uint32_t tickMs() override { return plat::tickCount(); }
    int64_t calendarSeconds() override { return static_cast<int64_t>(std::time(nullptr)); }
};

std::shared_ptr<AvClock>& current() {
    static std::shared_ptr<AvClock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

// The reference holds no share in the clock, so by itself it keeps nothing alive across
// setAvClock.
AvClock& avClock() { return *std::atomic_load(&current()); }

void setAvClock(std::shared_ptr<AvClock> clock) {
    std::atomic_store(&current(), clock ? std::move(clock) : std::make_shared<SystemClock>());
}

}  // namespace Av
