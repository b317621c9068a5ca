// The decoding flow over a run of buffered bytes, and picture output.
#pragma once

#include "codec/hevdec/DecoderContext.h"
#include "codec/hevdec/Hevdec.h"

#include <cstddef>
#include <cstdint>

namespace hevdec {

// Finds the NAL units in bytes[0, length) (changed in place: emulation
// prevention is removed), parses parameter sets, starts the picture at its
// first slice segment, decodes every segment of it and bumps. All `length`
// bytes count as used. Gives 0 or a result code; the picture of a call that
// fails is never output (it stays in the store as decoded, for reference).
int32_t runFrontEnd(DecoderContext& ctx, uint8_t* bytes, size_t length);

// Pops the oldest picture of the output queue into `picture` and `info`;
// status 5 when the queue is empty.
void takeOutput(DecoderContext& ctx, DecodedPicture& picture, DecodeInfo& info);

// Prepares a new context: picture buffers to allocate at activation.
void initContext(DecoderContext& ctx);

}  // namespace hevdec
