// The PCM format of an audio stream: interleaved signed integer samples
// (unsigned for 8 bits), little-endian.
#pragma once

#include <cstdint>

namespace plat::audio {

struct PcmFormat {
    int channels = 2;
    int rate = 44100;  // frames per second
    int bits = 16;     // bits per sample: 8, 16, 24 or 32

    int blockAlign() const { return channels * bits / 8; }
    int bytesPerSecond() const { return rate * blockAlign(); }
    bool valid() const {
        return channels >= 1 && channels <= 32 && rate >= 1000 && rate <= 768000 &&
               (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    }
    bool operator==(const PcmFormat& o) const {
        return channels == o.channels && rate == o.rate && bits == o.bits;
    }
    bool operator!=(const PcmFormat& o) const { return !(*this == o); }
};

}  // namespace plat::audio
