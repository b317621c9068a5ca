// AVX2 versions of the sample kernels.
#include "codec/hevdec/Kernels.h"

namespace hevdec {

void fillAvx2Kernels(Kernels&) {}

}  // namespace hevdec
