#include "Cipher.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace wk {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

inline uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void putLe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
struct Key {
    uint32_t k[4];
    explicit Key(const uint8_t* b) {
        for (int i = 0; i < 4; ++i)
            k[i] = le32(b + 4 * i);
    }
};

// Session rounds: the three terms are added.
void sessionBlock(uint8_t* b, const Key& key) {
    uint32_t y = le32(b), z = le32(b + 4), sum = 0;
    for (int i = 0; i < 16; ++i) {
        y += ((z >> 5) ^ (z << 4)) + key.k[sum & 3] + (sum ^ z);
        sum += kDelta;
        z += ((y >> 5) ^ (y << 4)) + key.k[(sum >> 11) & 3] + (sum ^ y);
    }
    putLe32(b, y);
    putLe32(b + 4, z);
}
void sessionUnblock(uint8_t* b, const Key& key) {
    uint32_t y = le32(b), z = le32(b + 4), sum = kDelta * 16u;
    for (int i = 0; i < 16; ++i) {
        z -= ((y >> 5) ^ (y << 4)) + key.k[(sum >> 11) & 3] + (sum ^ y);
        sum -= kDelta;
        y -= ((z >> 5) ^ (z << 4)) + key.k[sum & 3] + (sum ^ z);
    }
    putLe32(b, y);
    putLe32(b + 4, z);
}

void fixedBlock(uint8_t* b, const Key& key) {
    uint32_t y = le32(b), z = le32(b + 4), sum = 0;
    for (int i = 0; i < 32; ++i) {
        y += (((z << 4) ^ (z >> 5)) + z) ^ (sum + key.k[sum & 3]);
        sum += kDelta;
        z += (((y << 4) ^ (y >> 5)) + y) ^ (sum + key.k[(sum >> 11) & 3]);
    }
    putLe32(b, y);
    putLe32(b + 4, z);
}
void fixedUnblock(uint8_t* b, const Key& key) {
    uint32_t y = le32(b), z = le32(b + 4), sum = kDelta * 32u;
    for (int i = 0; i < 32; ++i) {
        z -= (((y << 4) ^ (y >> 5)) + y) ^ (sum + key.k[(sum >> 11) & 3]);
        sum -= kDelta;
        y -= (((z << 4) ^ (z >> 5)) + z) ^ (sum + key.k[sum & 3]);
    }
    putLe32(b, y);
    putLe32(b + 4, z);
}

inline void xor8(uint8_t* dst, const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < 8; ++i)
        dst[i] = a[i] ^ b[i];
}

}  // namespace

bool sessionEncipher(const uint8_t* plain, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16]) {
    if (len < 1)
        return false;
    size_t pad = len % 8 ? 8 - len % 8 : 0;
    size_t total = len + pad;
    if (capacity < total + 1)
        return false;
    Key k(key);
    out[0] = uint8_t(pad);
    uint8_t* c = out + 1;
    std::memcpy(c, plain, len);
    std::memset(c + len, 0, pad);
    for (size_t i = 0; i < total; i += 8)
        sessionBlock(c + i, k);
    capacity = total + 1;
    return true;
}

bool sessionDecipher(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16]) {
    if (len < 9 || (len - 1) % 8 != 0 || len - 1 > capacity)
        return false;
    size_t pad = in[0];
    size_t total = len - 1;
    if (pad > 7)
        return false;
    Key k(key);
    std::memcpy(out, in + 1, total);
    for (size_t i = 0; i < total; i += 8)
        sessionUnblock(out + i, k);
    for (size_t i = total - pad; i < total; ++i)
        if (out[i] != 0)
            return false;
    capacity = total - pad;
    return true;
}

size_t fixedKeyDecipher(const uint8_t* in, size_t len, uint8_t* out, size_t capacity, const uint8_t key[16]) {
    if (len % 8 != 0 || len <= 8)
        return 0;
    Key k(key);
    uint8_t prevPlain[8], prevCipher[8], block[8];
    std::memcpy(block, in, 8);
    fixedUnblock(block, k);
    size_t pad = block[0] & 7;
    if (len < pad + 8 + 1)
        return 0;
    size_t msgLen = len - pad - 8;
    if (msgLen > capacity)
        return 0;
    size_t written = 0;
    // Block 0: the pad count byte, n pad bytes, then message bytes.
    for (size_t i = 1 + pad; i < 8 && written < msgLen; ++i)
        out[written++] = block[i];
    std::memcpy(prevPlain, block, 8);
    std::memcpy(prevCipher, in, 8);
    size_t blocks = len / 8;
    for (size_t b = 1; b < blocks; ++b) {
        const uint8_t* c = in + 8 * b;
        xor8(block, c, prevPlain);
        fixedUnblock(block, k);
        xor8(block, block, prevCipher);
        if (b + 1 < blocks) {
            for (int i = 0; i < 8; ++i)
                out[written++] = block[i];
        } else {
            out[written++] = block[0];
            for (int i = 1; i < 8; ++i)
                if (block[i] != 0)
                    return 0;
        }
        std::memcpy(prevPlain, block, 8);
        std::memcpy(prevCipher, c, 8);
    }
    return written == msgLen ? msgLen : 0;
}

size_t fixedKeyEncipher(const uint8_t* plain, size_t len, uint8_t* out, size_t capacity, const uint8_t key[16],
                        uint32_t (*random)()) {
    if (len < 1)
        return 0;
    size_t pad = len % 8 ? 8 - len % 8 : 0;
    size_t total = len + 8 + pad;
    if (capacity < total)
        return 0;
    std::vector<uint8_t> p(total, 0);
    p[0] = uint8_t((random() & 0xF8) | pad);
    for (size_t i = 0; i < pad; ++i)
        p[1 + i] = uint8_t(random());
    std::memcpy(p.data() + 1 + pad, plain, len);
    Key k(key);
    uint8_t block[8];
    std::memcpy(out, p.data(), 8);
    fixedBlock(out, k);
    for (size_t b = 1; b < total / 8; ++b) {
        xor8(block, p.data() + 8 * b, out + 8 * (b - 1));
        fixedBlock(block, k);
        xor8(out + 8 * b, block, p.data() + 8 * (b - 1));
    }
    return total;
}

bool compressBody(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity) {
    uLongf n = capacity;
    if (compress2(out, &n, in, uLong(len), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    capacity = n;
    return true;
}

bool inflateBody(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity) {
    uLongf n = capacity;
    if (uncompress(out, &n, in, uLong(len)) != Z_OK)
        return false;
    capacity = n;
    return true;
}

}  // namespace wk
