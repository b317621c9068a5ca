// Sample adaptive offset filter, running behind deblocking.
//
// Not part of this build yet: pictures come out as decoded.
#include "codec/hevdec/Stages.h"

namespace hevdec {

void prepareSaoNeighbours(DecoderContext&) {}
void addSaoSlice(DecoderContext&, uint32_t) {}
void saoFilterBehindCtu(DecoderContext&, uint32_t) {}

}  // namespace hevdec
