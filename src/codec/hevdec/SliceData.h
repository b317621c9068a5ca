// The slice data loop of one slice segment.
#pragma once

#include "codec/hevdec/DecoderContext.h"

namespace hevdec {

// Gives every slot the slice's QP state and the slice start for availability.
void setUpSlice(DecoderContext& ctx);
// Decodes the slice data of the current segment (ctx.sh, ctx.nal); 0 or
// DEC_ERR_BAD_ENTRY_POINTS.
int32_t decodeSliceData(DecoderContext& ctx);

}  // namespace hevdec
