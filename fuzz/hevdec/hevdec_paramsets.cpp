// Video, sequence and picture parameter sets: the first byte splits the
// input into a sequence set and a picture set read against it; the whole
// input is also read as a video set.
#include "codec/hevdec/ParamSets.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (hevdec::setStreamErrorPrinting(false), true);
    (void)quiet;
    if (size < 1)
        return 0;
    const size_t split = 1 + (size - 1) * data[0] / 256;
    static hevdec::VideoParams vps;
    static hevdec::SequenceParams sps;
    static hevdec::PictureParams pps;
    {
        hevdec::BitReader bits(data + 1, size - 1);
        hevdec::SyntaxReader r(bits, nullptr);
        hevdec::parseVideoParams(r, vps);
    }
    hevdec::BitReader spsBits(data + 1, split - 1);
    hevdec::SyntaxReader sr(spsBits, nullptr);
    hevdec::parseSequenceParams(sr, sps);
    hevdec::BitReader ppsBits(data + split, size - split);
    hevdec::SyntaxReader pr(ppsBits, nullptr);
    hevdec::parsePictureParams(pr, sps, pps);
    return 0;
}
