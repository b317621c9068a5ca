// The two block ciphers and the compression that wrap frame bodies.
// Keys are 16 bytes (four little-endian 32-bit words); blocks are 8 bytes (two
// little-endian words).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace wk {

constexpr size_t kBodyCapacity = 65532;  // deciphered, inflated or wrapped bodies

// The session cipher's two kernels: word by word on every CPU, or eight
// blocks per register where the CPU offers AVX2. Both give the same bytes.
enum class SessionPath { Scalar, Avx2 };
// Whether this CPU (and this build) can run `path`.
bool sessionPathAvailable(SessionPath path);
// The fastest available path, chosen at the first use.
SessionPath sessionBestPath();

// Session cipher (16 cycles, no chaining). Encipher writes the pad count n
// and L + n ciphertext bytes; `capacity` is the output room in and the output
// length out. Fails for L < 1 or too small an output. Runs on the best path,
// or on `path` (the scalar one when the CPU lacks it).
bool sessionEncipher(const uint8_t* plain, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16]);
bool sessionEncipher(const uint8_t* plain, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16],
                     SessionPath path);
// Input: pad count byte and ciphertext. `capacity` in, plaintext length out.
bool sessionDecipher(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16]);
bool sessionDecipher(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity, const uint8_t key[16],
                     SessionPath path);

// Fixed-key cipher (32 cycles, chained, random pad). Decipher returns the
// message length, or 0 on failure.
size_t fixedKeyDecipher(const uint8_t* in, size_t len, uint8_t* out, size_t capacity, const uint8_t key[16]);
// The server's direction (the client never sends these frames): returns the
// ciphertext length (L + 8 + n), or 0 when L < 1 or the output is too small.
// `random` gives the pad bytes.
size_t fixedKeyEncipher(const uint8_t* plain, size_t len, uint8_t* out, size_t capacity, const uint8_t key[16],
                        uint32_t (*random)());

// zlib at the default level; false on failure. `capacity` in, length out.
bool compressBody(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity);
bool inflateBody(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity);

// A deflate stream kept for many bodies, as compressBody compresses them (the
// same bytes), without building and freeing the stream's state for each: it
// is made at the first body and reset before every other. One thread at a
// time (a tunnel's, on the network thread).
class BodyDeflater {
public:
    BodyDeflater();
    ~BodyDeflater();
    BodyDeflater(const BodyDeflater&) = delete;
    BodyDeflater& operator=(const BodyDeflater&) = delete;

    bool compress(const uint8_t* in, size_t len, uint8_t* out, size_t& capacity);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

}  // namespace wk
