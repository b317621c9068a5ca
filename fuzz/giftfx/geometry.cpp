// The atlases' geometry texts.
#include "giftfx/engine/Geometry.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QRect rect = parseRect(text);
    // Kept from being optimised away; unsigned, so that the sum of any
    // values wraps instead of overflowing.
    volatile unsigned sink =
        unsigned(rect.right()) + unsigned(rect.bottom()) + unsigned(rect.width()) + unsigned(rect.height());
    sink = sink + unsigned(parsePoint(text).x()) + unsigned(parseSize(text).height());
    std::vector<std::string> pieces;
    splitText(text, ",", pieces);
    return 0;
}
