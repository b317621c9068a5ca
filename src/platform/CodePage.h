// Conversions between the program's narrow code page (936), UTF-16 and UTF-8.
#pragma once

#include <string>

namespace plat {

enum class CodePage { Cp936, Utf8 };

// Converts narrow text in `cp` to UTF-16. Returns false, leaving `out` empty,
// when the text is not valid in that code page.
bool toUtf16(const char* text, size_t length, CodePage cp, std::u16string& out);

// Converts UTF-16 to narrow text in `cp`. Characters the code page lacks
// become '?'. Returns false, leaving `out` empty, on ill-formed UTF-16.
bool fromUtf16(const char16_t* text, size_t length, CodePage cp, std::string& out);

}  // namespace plat
