// A picture address of arbitrary bytes decoded: never longer than the text,
// unchanged without a '%', and the local file name never holds a '/'.
#include "store/ShopCatalogues.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = shopxml::decodeUrl(text);
    if (decoded.size() > text.size())
        __builtin_trap();
    if (text.find('%') == std::string::npos && decoded != text)
        __builtin_trap();
    const std::string name = shopxml::pictureFileName(text, static_cast<int>(size));
    if (name.find('/') != std::string::npos)
        __builtin_trap();
    if (shopxml::pictureNameIsSafe(name) && (name == ".." || name.find('\\') != std::string::npos))
        __builtin_trap();
    return 0;
}
