// Configuration text of any bytes: parsed, and the front end set up from it
// when its settings pass the check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Config.h"
#include "Features.h"
#include "Quiet.h"
#include "recog/HtkCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrecog::quiet();
    recog::Config config;
    std::string error;
    if (!config.parse(std::string_view(reinterpret_cast<const char*>(data), size), error))
        return 0;
    try {
        recog::FrontEndSettings s = recog::FrontEndSettings::fromConfig(config);
        if (!s.check().empty())
            return 0;
        recog::FrontEnd fe(s);
        std::vector<float> samples(size_t(s.windowSamples()) + size_t(s.frameShift()), 100.0f);
        std::vector<float> out(fe.frameCount(samples.size()) * size_t(fe.width()));
        fe.compute(samples.data(), samples.size(), out.data());
    } catch (const HtkCommon::htk_error&) {
    }
    return 0;
}
