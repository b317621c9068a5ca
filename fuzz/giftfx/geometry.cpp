// The atlases' geometry texts.
#include "giftfx/engine/Geometry.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QRect rect = parseRect(text);
    volatile int sink = rect.right() + rect.bottom() + rect.width() + rect.height();
    sink = sink + parsePoint(text).x() + parseSize(text).height();
    std::vector<std::string> pieces;
    splitText(text, ",", pieces);
    return 0;
}
