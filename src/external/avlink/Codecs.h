// The codec factory (libVicodec.so, by name, from the transport's folder),
// loaded once per process: its encoder and decoder objects, each released
// through its own Release.
//
// Thread contract: any thread; each object it hands out is used by one
// thread at a time.
#pragma once

#include "codec/vicodec/Vicodec.h"
#include "platform/Library.h"

#include <memory>
#include <mutex>
#include <string>

namespace avlink {

struct ReleaseEncoder {
    void operator()(IVideoEncoder0* e) const {
        if (e)
            e->Release();
    }
};
struct ReleaseDecoder {
    void operator()(IVideoDecoder0* d) const {
        if (d)
            d->Release();
    }
};
using EncoderPtr = std::unique_ptr<IVideoEncoder0, ReleaseEncoder>;
using DecoderPtr = std::unique_ptr<IVideoDecoder0, ReleaseDecoder>;

class Codecs {
public:
    // The factory from `folder`; empty: the transport's own folder.
    explicit Codecs(std::string folder = std::string());
    static Codecs& shared();

    // A new object, or null when the factory is not there.
    EncoderPtr encoder();
    DecoderPtr decoder();

private:
    bool load();

    std::string folder_;
    std::mutex m_;
    bool tried_ = false;
    plat::Library lib_;
    CreateVideoEncoderFn makeEncoder_ = nullptr;
    CreateVideoDecoderFn makeDecoder_ = nullptr;
};

}  // namespace avlink
