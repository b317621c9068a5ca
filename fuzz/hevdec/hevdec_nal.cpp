// The NAL unit splitter over any bytes.
#include "codec/hevdec/NalUnit.h"

#include <cstdint>
#include <vector>

// Walks the input unit by unit, advancing by the bytes each call reports as used; an error or zero
// progress ends the loop. Position lookups are sampled every 97 payload bytes to stay cheap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    hevdec::NalUnit nal;
    size_t pos = 0;
    while (pos < bytes.size()) {
        int32_t error = 0;
        size_t used = hevdec::nextNalUnit(bytes.data() + pos, bytes.size() - pos, nal, error);
        if (error || used == 0)
            break;
        for (size_t i = 0; i < nal.payloadSize; i += 97)
            (void)nal.rawPosition(i);
        (void)nal.payloadPosition(used);
        pos += used;
    }
    return 0;
}
