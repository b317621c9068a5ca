// The sample converters of the audio chain (libswresample), kept for the
// next chain of the same settings: a rate converter builds its filter bank
// when it is set up, the larger part of a song's first audio, and a context
// set up again with the same settings keeps the bank and starts its stream
// afresh, so the samples out are those of a new one.
//
// Thread contract: any thread; one Resampler is used by one thread at a time.
#pragma once

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

struct SwrContext;

namespace player {

class Resampler {
public:
    Resampler() = default;
    ~Resampler() { close(); }
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // A converter from the input settings to the output ones; false (and
    // none open) when libswresample refuses them.
    bool open(const AVChannelLayout& outLayout, AVSampleFormat outFormat, int outRate,
              const AVChannelLayout& inLayout, AVSampleFormat inFormat, int inRate);
    // Hands the converter back for the next chain of its settings.
    void close();

    SwrContext* get() const { return swr_; }
    explicit operator bool() const { return swr_ != nullptr; }

private:
    void dropContext();

    SwrContext* swr_ = nullptr;
    AVChannelLayout outLayout_{};
    AVChannelLayout inLayout_{};
    AVSampleFormat outFormat_ = AV_SAMPLE_FMT_NONE;
    AVSampleFormat inFormat_ = AV_SAMPLE_FMT_NONE;
    int outRate_ = 0;
    int inRate_ = 0;
};

}  // namespace player
