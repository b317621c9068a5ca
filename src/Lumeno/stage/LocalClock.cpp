/*
 * Gives the local time from a replaceable clock kept in a function-local static, or from the
 * system while that clock is empty.
 */
#include "stage/LocalClock.h"

#include <utility>

namespace stageclock {

namespace {
std::function<std::tm()>& testClock() {
    static std::function<std::tm()> clock;
    return clock;
}
}  // namespace

std::tm localNow() {
    if (testClock())
        return testClock()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void setClock(std::function<std::tm()> clock) { testClock() = std::move(clock); }

}  // namespace stageclock
