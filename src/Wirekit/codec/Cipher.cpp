/*
 * Turns message bodies into wire bytes and back in three ways: a session cipher over independent
 * eight-byte blocks, a chained fixed-key cipher, and zlib compression. The session functions pick
 * a scalar or AVX2 kernel table and share one pair of helpers for padding and size checks. Session
 * and compression functions take the room of out in capacity and replace it with the bytes
 * written, only on success; the fixed-key functions return the size, or 0 on failure. After a
 * failure out may already hold partial output.
 */
#include "Cipher.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "SessionRounds.h"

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
// Reads the 16 key bytes as four little-endian words, so the result does not depend on the
// machine's byte order.
struct Key {
    uint32_t k[4];
    explicit Key(const uint8_t* b) {
        for (int i = 0; i < 4; ++i)
            k[i] = le32(b + 4 * i);
    }
};

// XTEA with 32 rounds on one block, in place. sum advances between the two halves, so they draw
// different key words: the first round uses k[0] for y and k[3] for z.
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
    // Starts from the sum fixedBlock ends with; the product wraps to 0xC6EF3720. Each round then
    // undoes z before y, the reverse of enciphering.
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

// Asking for AVX2 where the build or the CPU lacks it falls back to the scalar kernels, so a
// caller can pass either path.
const session::Kernels& kernelsOf(SessionPath path) {
#if defined(WIREKIT_HAVE_AVX2)
    if (path == SessionPath::Avx2 && sessionPathAvailable(SessionPath::Avx2))
        return session::kAvx2Kernels;
#else
    (void)path;
#endif
    return session::kScalarKernels;
}

// The choice is made on the first call and kept for the life of the process.
const session::Kernels& bestKernels() {
    static const session::Kernels& best = kernelsOf(sessionBestPath());
    return best;
}

// The pad count n, then the L bytes and n zero bytes enciphered block by block.
bool encipherWith(const session::Kernels& kernels, const uint8_t* plain, size_t len, uint8_t* out,
                  size_t& capacity, const uint8_t key[16]) {
    if (len < 1)
        return false;
    // For 13 bytes, pad is 3, total is 16 and out needs 17 bytes with the count in front. A
    // multiple of 8 gets no padding.
    const size_t pad = len % 8 ? 8 - len % 8 : 0;
    const size_t total = len + pad;
    if (capacity < total + 1)
        return false;
    const Key k(key);
    out[0] = uint8_t(pad);
    const size_t whole = len / 8;
    kernels.encipher(plain, out + 1, whole, k.k);
    if (pad) {
        // The tail goes through a zeroed copy: this supplies the zero padding and avoids reading
        // past the end of plain.
        uint8_t last[8] = {};
        std::memcpy(last, plain + 8 * whole, len - 8 * whole);
        kernels.encipher(last, out + 1 + 8 * whole, 1, k.k);
    }
    capacity = total + 1;
    return true;
}

bool decipherWith(const session::Kernels& kernels, const uint8_t* in, size_t len, uint8_t* out, size_t& capacity,
                  const uint8_t key[16]) {
    // Needs the count byte and at least one whole block. Capacity must cover the padded size,
    // since the kernel writes the padding too: 17 bytes in need room for 16, even if 13 come back.
    if (len < 9 || (len - 1) % 8 != 0 || len - 1 > capacity)
        return false;
    const size_t pad = in[0];
    const size_t total = len - 1;
    if (pad > 7)
        return false;
    const Key k(key);
    kernels.decipher(in + 1, out, total / 8, k.k);
    // The padding must decipher to zeros; a wrong key or damaged last block usually shows here.
    // With pad 0 nothing is checked.
    for (size_t i = total - pad; i < total; ++i)
        if (out[i] != 0)
            return false;
    capacity = total - pad;
    return true;
}

}  // namespace

bool sessionPathAvailable(SessionPath path) {
    if (path == SessionPath::Scalar)
        return true;
#if defined(WIREKIT_HAVE_AVX2)
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
#else
    return false;
#endif
}

SessionPath sessionBestPath() {
    static const SessionPath best =
        sessionPathAvailable(SessionPath::Avx2) ? SessionPath::Avx2 : SessionPath::Scalar;
    return best;
}

bool sessionEncipher(const uint8_t* plain, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16]) {
    return encipherWith(bestKernels(), plain, len, out, capacity, key);
}
bool sessionEncipher(const uint8_t* plain, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16],
                     SessionPath path) {
    return encipherWith(kernelsOf(path), plain, len, out, capacity, key);
}

bool sessionDecipher(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16]) {
    return decipherWith(bestKernels(), in, len, out, capacity, key);
}
bool sessionDecipher(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16],
                     SessionPath path) {
    return decipherWith(kernelsOf(path), in, len, out, capacity, key);
}

// Inverse of fixedKeyEncipher. in and out must not overlap, because message bytes are written
// before the ciphertext of the same block is saved for chaining.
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
    // The 8 are the count byte and the seven closing zeros. With len 16 and pad 3 the message has
    // 5 bytes: four from block 0 and one from the last block.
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
        // Undoes the chaining: the previous plaintext block is removed before deciphering and the
        // previous ciphertext block after it, so blocks must be taken in order.
        xor8(block, c, prevPlain);
        fixedUnblock(block, k);
        xor8(block, block, prevCipher);
        if (b + 1 < blocks) {
            for (int i = 0; i < 8; ++i)
                out[written++] = block[i];
        } else {
            // The last block carries one message byte and seven zeros, which serve as the
            // integrity check.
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

// Layout before enciphering: count byte, pad random bytes, message, seven zeros. Five bytes give
// pad 3 and 16 bytes in total. random is called once for the first byte and once per pad byte.
size_t fixedKeyEncipher(const uint8_t* plain, size_t len, uint8_t* out, size_t capacity, const uint8_t key[16],
                        uint32_t (*random)()) {
    if (len < 1)
        return 0;
    size_t pad = len % 8 ? 8 - len % 8 : 0;
    size_t total = len + 8 + pad;
    if (capacity < total)
        return 0;
    // Zero-filled, so the seven closing bytes need no further write. The chaining also reads
    // earlier plaintext from here.
    std::vector<uint8_t> p(total, 0);
    // Only the low three bits hold the pad count; the upper five are random, and the receiver
    // masks them off.
    p[0] = uint8_t((random() & 0xF8) | pad);
    for (size_t i = 0; i < pad; ++i)
        p[1 + i] = uint8_t(random());
    std::memcpy(p.data() + 1 + pad, plain, len);
    Key k(key);
    uint8_t block[8];
    std::memcpy(out, p.data(), 8);
    fixedBlock(out, k);
    for (size_t b = 1; b < total / 8; ++b) {
        // Each block is mixed with the previous ciphertext before enciphering and with the
        // previous plaintext after it. Block 0 has no predecessor and is enciphered alone.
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

// Owns the zlib state. Value-initializing z selects zlib's default allocator and lets deflateEnd
// run harmlessly if deflateInit failed.
struct BodyDeflater::Stream {
    z_stream z{};
    ~Stream() { deflateEnd(&z); }
};

// Defined after Stream is complete, because destroying the owned stream needs the full type.
BodyDeflater::BodyDeflater() = default;
BodyDeflater::~BodyDeflater() = default;

// compress2 in one deflate call: the same parameters, so the same bytes.
bool BodyDeflater::compress(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity) {
    // The first call allocates the state; later calls reset and reuse it, which also recovers from
    // a call that ran out of room. stream_ is set only after a successful init, so a failed one is
    // tried again next time. The shared state means one deflater must not be used by two threads
    // at once.
    if (!stream_) {
        auto s = std::make_unique<Stream>();
        if (deflateInit(&s->z, Z_DEFAULT_COMPRESSION) != Z_OK)
            return false;
        stream_ = std::move(s);
    } else if (deflateReset(&stream_->z) != Z_OK) {
        return false;
    }
    z_stream& z = stream_->z;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(len);
    z.next_out = out;
    z.avail_out = uInt(capacity);
    // Anything but Z_STREAM_END means the whole stream did not fit in out.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        return false;
    capacity = z.total_out;
    return true;
}

namespace {
struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
}  // namespace

bool inflateBody(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity) {
    // A body is one whole zlib stream: inflated in one call, by a
    // decompressor kept for each thread. What follows the stream's check
    // value is left unread, as before.
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor)
        return false;
    size_t read = 0, written = 0;
    // Passing &written allows output shorter than capacity; without it libdeflate requires the
    // buffer to be filled exactly. Output larger than capacity fails.
    if (libdeflate_zlib_decompress_ex(decompressor.get(), in, len, out, capacity, &read, &written) !=
        LIBDEFLATE_SUCCESS)
        return false;
    capacity = written;
    return true;
}

}  // namespace wk
