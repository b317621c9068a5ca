// Base64 with the standard alphabet and '=' padding (RFC 4648).
#pragma once

#include "base/BaseApi.h"

#include <cstdint>
#include <string>

class BASEKIT_API CBase64 {
public:
    // The text of `bytes`, with no line breaks.
    static const std::string encode(const std::string& bytes);
    // The bytes of `text`, four characters at a time. Decoding stops at a '='
    // in the third or fourth place of a group; characters outside the
    // alphabet count as 0 and nothing is validated.
    static const std::string decode(const std::string& text);

    static const char mAlphabet64[65];
    // Index of each byte in the alphabet, 0 for bytes outside it.
    static const uint32_t mTable64[256];
    static const char mPad;
    static const std::string::size_type mNPos;
};
