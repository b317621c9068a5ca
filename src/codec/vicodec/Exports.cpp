// The library's two exports.
#include "codec/vicodec/VideoDecoder.h"
#include "codec/vicodec/VideoEncoder.h"

#include <new>

// Allocates each object without throwing; nothing is loaded until Open, and the caller ends it
// with Release.
extern "C" VICODEC_API IVideoDecoder0* CreateVideoDecoder2000() {
    return new (std::nothrow) vicodec::VideoDecoder;
}

extern "C" VICODEC_API IVideoEncoder0* CreateVideoEncoder2000() {
    return new (std::nothrow) vicodec::VideoEncoder;
}
