// For fuzz targets over the decoder library, which reports stream errors on
// standard output: that output goes nowhere (call it from
// LLVMFuzzerInitialize).
#pragma once

#include <cstdio>

namespace fuzzfiles {

inline void quietStandardOutput() {
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
}

}  // namespace fuzzfiles
