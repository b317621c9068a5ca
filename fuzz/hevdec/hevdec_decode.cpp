// The whole decode of a stream: NAL units, parameter sets, slices, the
// coding tree, residuals, intra and inter prediction, reconstruction, the
// loop filters, picture output. Access units are split at their delimiters,
// as a caller feeds them. Built twice: over intra streams
// (fuzz_hevdec_decode) and over inter streams with more picture buffers
// (fuzz_hevdec_inter, HEVDEC_FUZZ_BUFFERS).
#include "codec/hevdec/FrontEnd.h"
#include "codec/hevdec/ParamSets.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (hevdec::setStreamErrorPrinting(false), true);
    (void)quiet;
    auto ctx = std::make_unique<hevdec::DecoderContext>();
    hevdec::initContext(*ctx);
#ifndef HEVDEC_FUZZ_BUFFERS
#define HEVDEC_FUZZ_BUFFERS 4
#endif
    ctx->store.bufferCount = HEVDEC_FUZZ_BUFFERS;  // few, so that large declared sizes stay cheap

    std::vector<size_t> starts{0};
    for (size_t i = 1; i + 3 < size; ++i)
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && ((data[i + 3] >> 1) & 63) == 35)
            starts.push_back(i);
    starts.push_back(size);
    std::vector<uint8_t> unit;
    for (size_t u = 0; u + 1 < starts.size(); ++u) {
        unit.assign(data + starts[u], data + starts[u + 1]);
        if (u + 2 == starts.size())
            ctx->outputNow = 1;
        hevdec::runFrontEnd(*ctx, unit.data(), unit.size());
        DecodedPicture pic{};
        DecodeInfo info{};
        do {
            hevdec::takeOutput(*ctx, pic, info);
        } while (info.status == HEVDEC_STATUS_PICTURE && info.more);
    }
    return 0;
}
