/*
 * Cuts received bytes into frames and converts bodies to and from framed form, leaving ciphers and
 * compression to the codec functions. A frame starts with a big-endian 16-bit length that counts
 * the whole frame, then a type byte, then the body. splitFrames passes whole frames to a sink,
 * unwrapBody opens one, and the wrap functions build one directly in the caller's buffer.
 */
#include "Frame.h"

#include <cstring>

#include "Cipher.h"

namespace wk {

// p and r are read from rx once, so a sink that lets the loop go on must not change rx.
int splitFrames(ac::DataBlock& rx, size_t minimum, FrameSink sink, void* ctx, const bool* closed) {
    const uint8_t* p = rx.Data();
    size_t r = rx.Length();
    while (r > 2) {
        size_t f = size_t(p[0]) << 8 | p[1];
        // The zero test matters when minimum is 0: such a frame would never advance p.
        if (f == 0 || f < minimum) {
            rx.Clear();
            return -1;
        }
        // An incomplete frame stays in rx until more bytes arrive.
        if (f > r)
            break;
        if (sink(ctx, p, f) != 0) {
            rx.Clear();
            return -1;
        }
        // The sink may have closed the tunnel; the remaining bytes are then dropped without an
        // error.
        if (closed && *closed) {
            rx.Clear();
            return 0;
        }
        p += f;
        r -= f;
    }
    if (r == 0)
        rx.Clear();
    else
        rx.Consume(rx.Length() - r);
    return 0;
}

// Returns the body length or -1. out must have room for kBodyCapacity bytes.
long unwrapBody(const uint8_t* frame, size_t length, const uint8_t* sessionKey, const uint8_t* fixedKey,
                uint8_t* out) {
    if (length < 3)
        return -1;
    const uint8_t* in = frame + 3;
    size_t n = length - 3;
    size_t cap = kBodyCapacity;
    // Without a session key the fixed key applies and the type byte is not looked at. A result of
    // 0 means failure, as a valid message has at least one byte.
    if (!sessionKey) {
        size_t got = fixedKeyDecipher(in, n, out, cap, fixedKey);
        return got ? long(got) : -1;
    }
    if (frame[2] == kTypeEnciphered) {
        if (!sessionDecipher(in, n, out, cap, sessionKey))
            return -1;
        return long(cap);
    }
    if (frame[2] == kTypeCompressed) {
        if (!inflateBody(in, n, out, cap))
            return -1;
        return long(cap);
    }
    return -1;
}

size_t wrapEnciphered(const uint8_t* body, size_t len, const uint8_t key[16], uint8_t* out, size_t capacity) {
    if (capacity < 4)
        return 0;
    // Leaves three bytes for the header. After the call cap holds the bytes produced: a 13-byte
    // body gives 17, so total is 20.
    size_t cap = capacity - 3 < kBodyCapacity ? capacity - 3 : kBodyCapacity;
    if (!sessionEncipher(body, len, out + 3, cap, key))
        return 0;
    size_t total = cap + 3;
    if (total > 0xFFFF)
        return 0;
    out[0] = uint8_t(total >> 8);
    out[1] = uint8_t(total);
    out[2] = kTypeEnciphered;
    return total;
}

namespace {

// Frames what `compress` made of the body behind the 'C' type byte.
template <class Compress>
size_t wrapCompressedWith(const uint8_t* body, size_t len, uint8_t* out, size_t capacity, Compress compress) {
    if (capacity < 4)
        return 0;
    size_t cap = capacity - 3 < kBodyCapacity ? capacity - 3 : kBodyCapacity;
    if (!compress(body, len, out + 3, cap))
        return 0;
    // The compressed size is known only now, so the 16-bit length limit is checked after
    // compressing.
    size_t total = cap + 3;
    if (total > 0xFFFF)
        return 0;
    out[0] = uint8_t(total >> 8);
    out[1] = uint8_t(total);
    out[2] = kTypeCompressed;
    return total;
}

}  // namespace

size_t wrapCompressed(const uint8_t* body, size_t len, uint8_t* out, size_t capacity) {
    return wrapCompressedWith(body, len, out, capacity, compressBody);
}

size_t wrapCompressed(const uint8_t* body, size_t len, BodyDeflater& deflater, uint8_t* out, size_t capacity) {
    return wrapCompressedWith(body, len, out, capacity,
                              [&deflater](const uint8_t* in, size_t n, uint8_t* to, size_t& cap) {
                                  return deflater.compress(in, n, to, cap);
                              });
}

}  // namespace wk
