// Deblocking filter: boundary strengths while the syntax is decoded, and the
// filtering that trails each decoded CTU.
//
// Not part of this build yet: pictures come out as decoded.
#include "codec/hevdec/Stages.h"

namespace hevdec {

void markCuEdges(DecoderContext&, DecodingSlot&, int, int, int) {}
void markTransformEdges(DecoderContext&, DecodingSlot&, int, int, int) {}
void deblockCtu(DecoderContext&, uint32_t) {}

}  // namespace hevdec
