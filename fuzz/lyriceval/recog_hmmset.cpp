// HMM definition text of any bytes: read, and a set that reads must write
// a text that reads again, and score an observation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HmmSet.h"
#include "Quiet.h"
#include "recog/HtkCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrecog::quiet();
    recog::HmmSet set;
    try {
        set.readDefinitions(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const HtkCommon::htk_error&) {
        return 0;
    }
    set.bindAll();
    set.prepare();
    std::vector<float> x(size_t(set.vecSize) + 1, 0.5f);
    for (size_t s = 0; s < set.states.size(); ++s)
        set.outputLogProb(int(s), x.data());
    recog::HmmSet again;
    try {
        again.readDefinitions(set.write(), "written");
    } catch (const HtkCommon::htk_error&) {
        if (!set.models.empty())
            __builtin_trap();
    }
    return 0;
}
