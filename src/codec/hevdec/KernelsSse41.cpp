// SSE4.1 versions of the sample kernels.
#include "codec/hevdec/Kernels.h"

namespace hevdec {

void fillSse41Kernels(Kernels&) {}

}  // namespace hevdec
