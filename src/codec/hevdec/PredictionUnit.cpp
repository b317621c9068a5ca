// Prediction unit syntax, merge and AMVP, and motion compensation.
//
// The inter stage is not part of this build yet: a CU that needs it ends its
// slice segment, and what was decoded before stays in the picture.
#include "codec/hevdec/Stages.h"

namespace hevdec {

bool decodePredictionUnit(DecoderContext&, DecodingSlot& slot, int, int, int, int, int partIdx) {
    if (partIdx == 0)
        slot.mergeFlag = false;
    return false;
}

}  // namespace hevdec
