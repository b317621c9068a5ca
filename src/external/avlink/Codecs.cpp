/*
 * Loads the codec library at the first request for an encoder or decoder and wraps each object in
 * a pointer that releases it.
 */
#include "Codecs.h"

#include "Log.h"

namespace avlink {

Codecs::Codecs(std::string folder) : folder_(std::move(folder)) {}

Codecs& Codecs::shared() {
    static Codecs codecs;
    return codecs;
}

bool Codecs::load() {
    std::lock_guard<std::mutex> g(m_);
    if (!tried_) {
        // Set before the attempt, so a failed load is logged once and not tried again.
        tried_ = true;
        if (lib_.open("Vicodec", folder_.empty() ? moduleFolder() : folder_)) {
            makeEncoder_ = lib_.function<CreateVideoEncoderFn>("CreateVideoEncoder2000");
            makeDecoder_ = lib_.function<CreateVideoDecoderFn>("CreateVideoDecoder2000");
        }
        if (!makeEncoder_ || !makeDecoder_)
            logLine("the codec factory is not there: %s", lib_.error().c_str());
    }
    // With either factory missing, neither kind of object is handed out.
    return makeEncoder_ && makeDecoder_;
}

EncoderPtr Codecs::encoder() { return EncoderPtr(load() ? makeEncoder_() : nullptr); }

DecoderPtr Codecs::decoder() { return DecoderPtr(load() ? makeDecoder_() : nullptr); }

}  // namespace avlink
