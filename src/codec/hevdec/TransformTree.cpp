// Transform tree and residual coding, intra prediction and reconstruction.
//
// The residual stage is not part of this build yet: a CU that needs it ends
// its slice segment, and what was decoded before stays in the picture.
#include "codec/hevdec/Stages.h"

namespace hevdec {

bool decodeTransformTree(DecoderContext&, DecodingSlot&, int, int, int) { return false; }

}  // namespace hevdec
