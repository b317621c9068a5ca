// Text of any bytes through the code-page conversions.
#include "base/Utility.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Chains conversions to wide text and back, then converts directly, comparing no results: only a
// crash or sanitizer report fails an input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::u16string wide;
    std::string narrow;
    CUtility::utf2wc(text.c_str(), wide);
    CUtility::wc2utf(wide.c_str(), narrow);
    CUtility::mbc2wc(text.c_str(), wide);
    CUtility::wc2mbc(wide.c_str(), narrow);
    CUtility::utf2mbc(text.c_str(), narrow);
    CUtility::mbc2utf(text.c_str(), narrow);
    // utf2sz is told no size, so room is made beforehand: 3 input bytes get at least 13.
    std::string buffer(narrow.size() + text.size() * 4 + 1, '\0');
    CUtility::utf2sz(text.c_str(), &buffer[0]);
    return 0;
}
