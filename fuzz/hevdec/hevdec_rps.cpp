// Short-term reference picture sets: the first byte gives the number of sets
// of a sequence set; one more set follows as a slice header's own.
#include "codec/hevdec/ParamSets.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (hevdec::setStreamErrorPrinting(false), true);
    (void)quiet;
    if (size < 1)
        return 0;
    const uint32_t count = data[0] % (hevdec::kMaxShortTermSets + 1);
    static hevdec::ShortTermRps sets[hevdec::kMaxShortTermSets];
    hevdec::BitReader bits(data + 1, size - 1);
    hevdec::SyntaxReader r(bits, nullptr);
    for (uint32_t i = 0; i < count; ++i)
        if (hevdec::parseShortTermRps(r, sets, i, count, sets[i]))
            return 0;
    hevdec::ShortTermRps own;
    hevdec::parseShortTermRps(r, sets, count, count, own);
    return 0;
}
