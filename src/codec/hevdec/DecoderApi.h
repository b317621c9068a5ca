// The operations behind the table that hvGetDecHandle fills.
#pragma once

#include "codec/hevdec/Hevdec.h"

namespace hevdec {

struct DecoderContext;

int32_t decoderCreate(HevdecHandle** out);
int32_t decoderDecode(HevdecHandle* h, DecodedPicture* picture, DecodeInfo* info);
int32_t decoderControl(HevdecHandle* h, int32_t op, void* argument);
int32_t decoderQuery(HevdecHandle* h, int32_t op, int32_t* value);
int32_t decoderDestroy(HevdecHandle* h);
void fillDecoderOps(DecoderOps& ops);

// The decoder state behind a handle (tests use it to install a trace sink).
DecoderContext* decoderContext(HevdecHandle* h);

}  // namespace hevdec
