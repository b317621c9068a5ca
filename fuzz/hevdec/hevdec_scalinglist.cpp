// Scaling list data.
#include "codec/hevdec/ParamSets.h"

#include <cstdint>

// Reads the whole input once into a fresh list; the parser's result isn't checked, only that it
// runs through.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (hevdec::setStreamErrorPrinting(false), true);
    (void)quiet;
    hevdec::BitReader bits(data, size);
    hevdec::SyntaxReader r(bits, nullptr);
    hevdec::ScalingList list;
    hevdec::parseScalingListData(r, list);
    return 0;
}
