/*
 * Converts UTF-8 to code page 936 by way of UTF-16, and returns the input unchanged when either
 * step fails.
 */
#include "platform/audio/ProgramText.h"

#include "platform/CodePage.h"

namespace plat::audio {

std::string programText(const std::string& utf8) {
    std::u16string wide;
    std::string out;
    if (!plat::toUtf16(utf8.data(), utf8.size(), plat::CodePage::Utf8, wide) ||
        !plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Cp936, out))
        return utf8;
    return out;
}

}  // namespace plat::audio
