#include "base/MD5.h"

#include <cstring>

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the block words are loaded in the host byte order");

inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The four rounds' steps. F and G are written so that their terms can be
// computed independently of the running value a.
#define MD5_F(a, b, c, d, x, s, k) \
    a += (d ^ (b & (c ^ d))) + (x) + (k); \
    a = rotl(a, s) + b;
#define MD5_G(a, b, c, d, x, s, k) \
    a += (x) + (k) + (c & ~d); \
    a += (b & d); \
    a = rotl(a, s) + b;
#define MD5_H(a, b, c, d, x, s, k) \
    a += (b ^ c ^ d) + (x) + (k); \
    a = rotl(a, s) + b;
#define MD5_I(a, b, c, d, x, s, k) \
    a += (c ^ (b | ~d)) + (x) + (k); \
    a = rotl(a, s) + b;

}  // namespace

const unsigned char CMD5::mPad[64] = {0x80};

CMD5::CMD5() {
    std::memset(mBlock, 0, sizeof mBlock);
    mReady = false;
    _init();
}

CMD5::~CMD5() = default;

void CMD5::_init() {
    if (mReady)
        return;
    mCount[0] = mCount[1] = 0;
    mState[0] = 0x67452301;
    mState[1] = 0xefcdab89;
    mState[2] = 0x98badcfe;
    mState[3] = 0x10325476;
    mReady = true;
    mFinished = false;
}

void CMD5::_process(const unsigned char* block) {
    uint32_t x[16];
    std::memcpy(x, block, sizeof x);
    uint32_t a = mState[0], b = mState[1], c = mState[2], d = mState[3];

    MD5_F(a, b, c, d, x[0], 7, 0xd76aa478)
    MD5_F(d, a, b, c, x[1], 12, 0xe8c7b756)
    MD5_F(c, d, a, b, x[2], 17, 0x242070db)
    MD5_F(b, c, d, a, x[3], 22, 0xc1bdceee)
    MD5_F(a, b, c, d, x[4], 7, 0xf57c0faf)
    MD5_F(d, a, b, c, x[5], 12, 0x4787c62a)
    MD5_F(c, d, a, b, x[6], 17, 0xa8304613)
    MD5_F(b, c, d, a, x[7], 22, 0xfd469501)
    MD5_F(a, b, c, d, x[8], 7, 0x698098d8)
    MD5_F(d, a, b, c, x[9], 12, 0x8b44f7af)
    MD5_F(c, d, a, b, x[10], 17, 0xffff5bb1)
    MD5_F(b, c, d, a, x[11], 22, 0x895cd7be)
    MD5_F(a, b, c, d, x[12], 7, 0x6b901122)
    MD5_F(d, a, b, c, x[13], 12, 0xfd987193)
    MD5_F(c, d, a, b, x[14], 17, 0xa679438e)
    MD5_F(b, c, d, a, x[15], 22, 0x49b40821)

    MD5_G(a, b, c, d, x[1], 5, 0xf61e2562)
    MD5_G(d, a, b, c, x[6], 9, 0xc040b340)
    MD5_G(c, d, a, b, x[11], 14, 0x265e5a51)
    MD5_G(b, c, d, a, x[0], 20, 0xe9b6c7aa)
    MD5_G(a, b, c, d, x[5], 5, 0xd62f105d)
    MD5_G(d, a, b, c, x[10], 9, 0x02441453)
    MD5_G(c, d, a, b, x[15], 14, 0xd8a1e681)
    MD5_G(b, c, d, a, x[4], 20, 0xe7d3fbc8)
    MD5_G(a, b, c, d, x[9], 5, 0x21e1cde6)
    MD5_G(d, a, b, c, x[14], 9, 0xc33707d6)
    MD5_G(c, d, a, b, x[3], 14, 0xf4d50d87)
    MD5_G(b, c, d, a, x[8], 20, 0x455a14ed)
    MD5_G(a, b, c, d, x[13], 5, 0xa9e3e905)
    MD5_G(d, a, b, c, x[2], 9, 0xfcefa3f8)
    MD5_G(c, d, a, b, x[7], 14, 0x676f02d9)
    MD5_G(b, c, d, a, x[12], 20, 0x8d2a4c8a)

    MD5_H(a, b, c, d, x[5], 4, 0xfffa3942)
    MD5_H(d, a, b, c, x[8], 11, 0x8771f681)
    MD5_H(c, d, a, b, x[11], 16, 0x6d9d6122)
    MD5_H(b, c, d, a, x[14], 23, 0xfde5380c)
    MD5_H(a, b, c, d, x[1], 4, 0xa4beea44)
    MD5_H(d, a, b, c, x[4], 11, 0x4bdecfa9)
    MD5_H(c, d, a, b, x[7], 16, 0xf6bb4b60)
    MD5_H(b, c, d, a, x[10], 23, 0xbebfbc70)
    MD5_H(a, b, c, d, x[13], 4, 0x289b7ec6)
    MD5_H(d, a, b, c, x[0], 11, 0xeaa127fa)
    MD5_H(c, d, a, b, x[3], 16, 0xd4ef3085)
    MD5_H(b, c, d, a, x[6], 23, 0x04881d05)
    MD5_H(a, b, c, d, x[9], 4, 0xd9d4d039)
    MD5_H(d, a, b, c, x[12], 11, 0xe6db99e5)
    MD5_H(c, d, a, b, x[15], 16, 0x1fa27cf8)
    MD5_H(b, c, d, a, x[2], 23, 0xc4ac5665)

    MD5_I(a, b, c, d, x[0], 6, 0xf4292244)
    MD5_I(d, a, b, c, x[7], 10, 0x432aff97)
    MD5_I(c, d, a, b, x[14], 15, 0xab9423a7)
    MD5_I(b, c, d, a, x[5], 21, 0xfc93a039)
    MD5_I(a, b, c, d, x[12], 6, 0x655b59c3)
    MD5_I(d, a, b, c, x[3], 10, 0x8f0ccc92)
    MD5_I(c, d, a, b, x[10], 15, 0xffeff47d)
    MD5_I(b, c, d, a, x[1], 21, 0x85845dd1)
    MD5_I(a, b, c, d, x[8], 6, 0x6fa87e4f)
    MD5_I(d, a, b, c, x[15], 10, 0xfe2ce6e0)
    MD5_I(c, d, a, b, x[6], 15, 0xa3014314)
    MD5_I(b, c, d, a, x[13], 21, 0x4e0811a1)
    MD5_I(a, b, c, d, x[4], 6, 0xf7537e82)
    MD5_I(d, a, b, c, x[11], 10, 0xbd3af235)
    MD5_I(c, d, a, b, x[2], 15, 0x2ad7d2bb)
    MD5_I(b, c, d, a, x[9], 21, 0xeb86d391)

    mState[0] += a;
    mState[1] += b;
    mState[2] += c;
    mState[3] += d;
}

void CMD5::feed(const unsigned char* bytes, int length) {
    if (!bytes || length <= 0)
        return;
    _init();
    const size_t n = static_cast<size_t>(length);
    size_t used = (mCount[0] >> 3) & 0x3F;
    const uint32_t bitsLow = static_cast<uint32_t>(n << 3);
    mCount[0] += bitsLow;
    if (mCount[0] < bitsLow)
        ++mCount[1];
    mCount[1] += static_cast<uint32_t>(n >> 29);

    size_t i = 0;
    if (used) {
        const size_t fill = 64 - used;
        if (n < fill) {
            std::memcpy(mBlock + used, bytes, n);
            return;
        }
        std::memcpy(mBlock + used, bytes, fill);
        _process(mBlock);
        i = fill;
    }
    for (; i + 64 <= n; i += 64)
        _process(bytes + i);
    if (i < n)
        std::memcpy(mBlock, bytes + i, n - i);
}

void CMD5::feed(const std::string& bytes) {
    // Fed in pieces that fit the int length.
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const size_t piece = left > (1u << 30) ? (1u << 30) : left;
        feed(reinterpret_cast<const unsigned char*>(p), static_cast<int>(piece));
        p += piece;
        left -= piece;
    }
}

void CMD5::_release() {
    if (mFinished)
        return;
    // Pad with 0x80 and zeros so that 8 bytes are left to a block boundary,
    // then add the bit count, least significant byte first. This is the same
    // as feeding ((-bytes - 9) mod 64) + 1 bytes of mPad and the count, done
    // in place.
    const size_t used = (mCount[0] >> 3) & 0x3F;
    mBlock[used] = mPad[0];
    if (used + 1 > 56) {
        std::memset(mBlock + used + 1, 0, 63 - used);
        _process(mBlock);
        std::memset(mBlock, 0, 56);
    } else {
        std::memset(mBlock + used + 1, 0, 55 - used);
    }
    for (int k = 0; k < 4; ++k) {
        mBlock[56 + k] = static_cast<unsigned char>(mCount[0] >> (8 * k));
        mBlock[60 + k] = static_cast<unsigned char>(mCount[1] >> (8 * k));
    }
    _process(mBlock);
    mFinished = true;
}

const std::string CMD5::binary() {
    _release();
    mReady = false;
    // The host is little-endian: the words' bytes are already in digest order.
    return std::string(reinterpret_cast<const char*>(mState), sizeof mState);
}

const std::string CMD5::hex() {
    static const char kDigits[] = "0123456789abcdef";
    const std::string bin = binary();
    std::string out(32, '\0');
    for (size_t k = 0; k < 16; ++k) {
        const unsigned char c = static_cast<unsigned char>(bin[k]);
        out[2 * k] = kDigits[c >> 4];
        out[2 * k + 1] = kDigits[c & 0x0F];
    }
    return out;
}
