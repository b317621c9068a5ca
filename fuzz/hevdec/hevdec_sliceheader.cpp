// Slice segment headers against parameter sets that switch on every optional
// part of the header.
#include "codec/hevdec/NalUnit.h"
#include "codec/hevdec/SliceHeader.h"

#include <cstdint>

namespace {

// Each input's first byte picks a NAL unit type and the rest is parsed as one slice header. The
// parser gets its parameter sets through resolve(), which hands out the single Sets object built
// by hand on first use and shared by all inputs.
struct Sets {
    hevdec::SequenceParams sps;
    hevdec::PictureParams pps;
    Sets() {
        sps.width = sps.height = 128;
        sps.log2Ctb = 4, sps.log2MinCb = 3, sps.log2MinTb = 2, sps.log2MaxTb = 4;
        sps.ctbSize = 16, sps.minCbSize = 8;
        // These derived sizes must agree with each other, as no parser computes them here: 1 << 4
        // = 16, 128 / 16 = 8 blocks a side, 8 * 8 = 64 in all.
        sps.picWidthInCtbs = sps.picHeightInCtbs = 8, sps.picSizeInCtbs = 64;
        sps.log2MaxPocLsb = 8;
        sps.numShortTermSets = 3;
        sps.stRps[0].numNegative = sps.stRps[0].numDelta = 1, sps.stRps[0].deltaPoc[0] = -1,
        sps.stRps[0].used[0] = 1;
        sps.stRps[1].numNegative = 2, sps.stRps[1].numDelta = 2, sps.stRps[1].deltaPoc[0] = -1,
        sps.stRps[1].deltaPoc[1] = -2;
        sps.stRps[2].numPositive = sps.stRps[2].numDelta = 1, sps.stRps[2].deltaPoc[0] = 2,
        sps.stRps[2].used[0] = 1;
        sps.longTermRefsPresent = true, sps.numLongTermRefPicsSps = 3;
        sps.temporalMvp = sps.sao = true;
        sps.valid = true;
        pps.dependentSliceSegments = pps.outputFlagPresent = pps.cabacInitPresent = true;
        pps.numExtraSliceHeaderBits = 2;
        pps.weightedPred = pps.weightedBipred = pps.listsModificationPresent = true;
        pps.sliceChromaQpOffsetsPresent = pps.deblockingControlPresent = pps.deblockingOverrideEnabled = true;
        pps.loopFilterAcrossSlices = pps.sliceHeaderExtensionPresent = pps.entropyCodingSync = true;
        pps.tiles = true, pps.numTileColumns = 2, pps.numTileRows = 2;
        // Needs the picture sizes and tile counts set above, so it comes after them.
        hevdec::buildPictureTables(sps, pps);
        pps.valid = true;
    }
};

// Ignores the requested id, so any id in a header leads to the same sets.
int32_t resolve(void* user, uint32_t, bool, hevdec::HeaderContext& sets) {
    Sets* s = static_cast<Sets*>(user);
    sets.sps = &s->sps;
    sets.pps = &s->pps;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (hevdec::setStreamErrorPrinting(false), true);
    (void)quiet;
    static Sets sets;
    if (size < 1)
        return 0;
    // In HEVC numbering these are trailing pictures (0, 1), a skipped leading one (8), BLA (16),
    // IDR (19) and CRA (21). A first byte of 9 picks index 3, type 16.
    static const int kTypes[] = {0, 1, 8, 16, 19, 21};
    const int type = kTypes[data[0] % 6];
    static hevdec::SliceHeader sh;  // kept across inputs, as for dependent segments
    hevdec::BitReader bits(data + 1, size - 1);
    hevdec::SyntaxReader r(bits, nullptr);
    hevdec::parseSliceHeader(r, type, sh, resolve, &sets);
    return 0;
}
