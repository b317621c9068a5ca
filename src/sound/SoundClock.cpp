/*
 * Serves time to the sound module through one atomic pointer, which leads to the system clock
 * until setSoundClock swaps in another.
 */
#include "SoundClock.h"

#include "platform/Sync.h"

#include <atomic>
#include <chrono>

namespace sonmod {

namespace {

class SystemClock final : public SoundClock {
public:
    uint32_t tickMs() override { return plat::tickCount(); }
    void sleepMs(uint32_t ms) override { plat::sleepMs(ms); }
    uint64_t fileTimeNow() override {
        using namespace std::chrono;
        // One unit is 100 ns, so one second after 1970-01-01 adds 10000000 and the result is
        // 116444736010000000.
        const auto units =
            duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(system_clock::now().time_since_epoch());
        return kFileTimeUnixEpoch + static_cast<uint64_t>(units.count());
    }
    int64_t counterUs() override {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

SystemClock g_systemClock;
std::shared_ptr<SoundClock> g_testClock;
std::atomic<SoundClock*> g_clock{&g_systemClock};

}  // namespace

SoundClock& soundClock() { return *g_clock.load(std::memory_order_acquire); }

void setSoundClock(std::shared_ptr<SoundClock> clock) {
    // The pointer moves on before the old shared_ptr lets go, so g_clock does not name a destroyed
    // clock.
    g_clock.store(clock ? clock.get() : &g_systemClock, std::memory_order_release);
    g_testClock = std::move(clock);
}

}  // namespace sonmod
