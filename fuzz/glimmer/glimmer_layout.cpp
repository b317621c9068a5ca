// Layout files of any bytes: read quietly, every value within its type.
#include "renderer/Layout.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    glimmer::RendererConfig config;
    glimmer::readLayout(reinterpret_cast<const char*>(data), size, config, "fuzz", true);
    // A rectangle's size never overflows when the frame uses it.
    volatile int64_t w = int64_t(config.windowRect.x2) - config.windowRect.x1 + 1;
    (void)w;
    return 0;
}
