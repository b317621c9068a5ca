// The library's one export.
#include "codec/hevdec/DecoderApi.h"
#include "codec/hevdec/Hevdec.h"

// Fills the caller's table with the decoder's operations; a null table is refused.
extern "C" HEVDEC_API int32_t hvGetDecHandle(DecoderOps* ops) {
    if (!ops)
        return static_cast<int32_t>(DEC_ERR_BAD_ARGUMENT);
    hevdec::fillDecoderOps(*ops);
    return 0;
}
