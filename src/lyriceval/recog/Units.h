// Small steps of turning an alignment into aligned units.
#pragma once

#include <cstdint>

#include "recog/InitHmm.h"

namespace recog {

// The 10-ms frame of a time in 100 ns units: to the nearest, halves up.
int32_t unitFrame(double time100ns);

// Sorts a unit's results by score, best first: each position takes, in
// turn, every later result with a strictly greater score.
void sortResults(AlignedUnit& unit);

}  // namespace recog
