// The local calendar time the stage's files are named and stamped with;
// tests put their own clock in its place. Main thread only.
#pragma once

#include <ctime>
#include <functional>

namespace stageclock {

// The local time now (from the test clock when one is set).
std::tm localNow();
// Replaces the clock; an empty function restores the system's.
void setClock(std::function<std::tm()> clock);

}  // namespace stageclock
