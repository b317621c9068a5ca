// Dequantisation factors from the scaling lists in force (clause 7.4.5).
#include "codec/hevdec/DecoderContext.h"
#include "codec/hevdec/ScanOrder.h"

namespace hevdec {

namespace {

// Indexed by qP % 6. The largest product with an 8-bit list entry is 255 * 72 = 18360, so factors
// fit uint16_t.
constexpr uint16_t kLevelScale[6] = {40, 45, 51, 57, 64, 72};

}  // namespace

void buildDequantTables(DecoderContext& ctx) {
    DequantTables& t = ctx.dequant;
    ctx.dequantDirty = false;
    t.scaled = ctx.sps.scalingListEnabled;
    // Without scaling lists the tables are emptied, so factor() must not be used while `scaled` is
    // false.
    if (!t.scaled) {
        for (auto& f : t.factors)
            f.clear();
        return;
    }
    ScalingList defaults;
    const ScalingList* lists = &defaults;
    // Picture-level lists win over sequence-level ones; the defaults are filled in only when
    // neither is present.
    if (ctx.pps.scalingListDataPresent)
        lists = &ctx.pps.scalingList;
    else if (ctx.sps.scalingListDataPresent)
        lists = &ctx.sps.scalingList;
    else
        setDefaultScalingList(defaults);

    for (int sizeId = 0; sizeId < 4; ++sizeId) {
        // 32x32 blocks have two matrices, the smaller sizes six.
        const int matrices = sizeId == 3 ? 2 : 6;
        const int tb = 4 << sizeId;
        const int coefs = tb * tb;
        t.factors[sizeId].assign(static_cast<size_t>(matrices) * 6 * coefs, 0);
        for (int m = 0; m < matrices; ++m) {
            uint8_t factor[32 * 32];
            if (sizeId == 0) {
                for (int i = 0; i < 16; ++i)
                    factor[kDiagScan4.pos[i].y * 4 + kDiagScan4.pos[i].x] = lists->list[0][m][i];
            } else {
                // Each entry of the 8x8 list covers a rep x rep square. For 16x16, rep is 2, so
                // the entry at x 3, y 2 fills columns 6-7 and rows 4-5.
                const int rep = tb / 8;
                for (int i = 0; i < 64; ++i)
                    for (int dy = 0; dy < rep; ++dy)
                        for (int dx = 0; dx < rep; ++dx)
                            factor[(kDiagScan8.pos[i].y * rep + dy) * tb + kDiagScan8.pos[i].x * rep + dx] =
                                lists->list[sizeId][m][i];
                // Must follow the replication, which also writes position 0.
                if (sizeId >= 2)
                    factor[0] = lists->dc[sizeId][m];
            }
            for (int q = 0; q < 6; ++q) {
                // The same offset formula as DequantTables::factor; the two must change together.
                uint16_t* out = t.factors[sizeId].data() + (static_cast<size_t>(m) * 6 + q) * coefs;
                for (int i = 0; i < coefs; ++i)
                    out[i] = static_cast<uint16_t>(factor[i] * kLevelScale[q]);
            }
        }
    }
}

}  // namespace hevdec
