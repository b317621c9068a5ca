// Incremental MD5 digest (RFC 1321).
#pragma once

#include "base/BaseApi.h"

#include <cstdint>
#include <string>

// Bytes are fed in any number of pieces; binary() or hex() finishes the
// digest. Asking twice gives the same digest; the next feed() starts anew.
class BASEKIT_API CMD5 {
public:
    CMD5();
    ~CMD5();
    CMD5(const CMD5&) = default;
    CMD5& operator=(const CMD5&) = default;

    void feed(const unsigned char* bytes, int length);
    void feed(const std::string& bytes);

    // The 16 digest bytes: A, B, C, D, each least significant byte first.
    const std::string binary();
    // The digest as 32 lower-case hex digits.
    const std::string hex();

    // 0x80 followed by zeros: the padding fed before the bit count.
    static const unsigned char mPad[64];

private:
    friend struct MD5LengthProbe;  // the tests' view of the bit count

    void _init();
    void _process(const unsigned char* block);
    void _release();

    uint32_t mCount[2];        // message bits fed so far, low word first
    uint32_t mState[4];        // A, B, C, D
    unsigned char mBlock[64];  // the incomplete block
    bool mReady;               // a digest is in progress (cleared when one is taken)
    bool mFinished;            // padding and length have been fed
};
