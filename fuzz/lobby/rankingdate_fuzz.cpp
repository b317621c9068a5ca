// Ranking dates into periods: empty below 7 characters, else the year, 年,
// the month and 月 taken from their places.
#include "lobby/RoomData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string date(reinterpret_cast<const char*>(data), size);
    const std::string period = roomdata::rankingPeriod(date);
    if ((date.size() < 7) != period.empty())
        std::abort();
    if (!period.empty() &&
        (period.compare(0, 4, date, 0, 4) != 0 || period.size() != 6 + 2 * std::string("年").size()))
        std::abort();
    return 0;
}
