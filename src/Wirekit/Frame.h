// Frame layout: u16 length (counting itself), then
//   auth frame:       u16 reserved, u16 command, u32 sequence, fields
//   plain frame:      u16 command, u32 sequence, fields
//   enciphered frame: u8 'T', u8 pad count, ciphertext (session key)
//   compressed frame: u8 'C', zlib stream
//   fixed-key frame:  u8 type (not examined), ciphertext (fixed key)
#pragma once

#include <cstddef>
#include <cstdint>

#include "Cipher.h"
#include "Stream.h"

namespace wk {

constexpr uint8_t kTypeEnciphered = 0x54;  // 'T'
constexpr uint8_t kTypeCompressed = 0x43;  // 'C'
constexpr size_t kBlockCapacity = 1024;
constexpr size_t kBlockMaximum = 1048576;

// Called for each complete frame: returns 0 to go on, non-zero to fail.
using FrameSink = int (*)(void* ctx, const uint8_t* frame, size_t length);

// Splits the complete frames at the start of `rx` and hands each to `sink`;
// keeps an incomplete rest at the start. Returns -1 (the block emptied) for a
// frame length below `minimum` or a failed frame. When *closed becomes true
// during a frame, the block is emptied and 0 returned.
int splitFrames(ac::DataBlock& rx, size_t minimum, FrameSink sink, void* ctx, const bool* closed);

// Unwraps the body of a frame of the lobby, room or channel-list tunnel into
// `out` (kBodyCapacity bytes): 'T' with the session key, 'C' inflated, or the
// fixed key when `sessionKey` is null. Returns the body length, or -1.
long unwrapBody(const uint8_t* frame, size_t length, const uint8_t* sessionKey, const uint8_t* fixedKey,
                uint8_t* out);

// Wraps a body (command, sequence, fields) as a 'T' or 'C' frame into `out`:
// the frame length, or 0 on failure.
size_t wrapEnciphered(const uint8_t* body, size_t len, const uint8_t key[16], uint8_t* out, size_t capacity);
size_t wrapCompressed(const uint8_t* body, size_t len, uint8_t* out, size_t capacity);
// The same bytes through a kept deflate stream.
size_t wrapCompressed(const uint8_t* body, size_t len, BodyDeflater& deflater, uint8_t* out, size_t capacity);

}  // namespace wk
