// The recogniser prints its errors; the fuzz targets keep it silent.
#pragma once

#include "Errors.h"

namespace fuzzrecog {

inline void quiet() {
    static bool done = (recog::setMessageOutput(nullptr, nullptr), true);
    (void)done;
}

}  // namespace fuzzrecog
