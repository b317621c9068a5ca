// Tables and context initialisation of the arithmetic decoder.
#include "codec/hevdec/Cabac.h"

#include <algorithm>

namespace hevdec {
namespace {

// Each init list is a parenthesised group, so its commas pass through HEVDEC_CTX as one argument.
// Placing HV_UNPACK before the group strips the parentheses and leaves plain array elements.
#define HV_UNPACK(...) __VA_ARGS__
constexpr uint8_t kInit0[] = {
#define HEVDEC_CTX(name, count, i0, i1, i2) HV_UNPACK i0,
#include "codec/hevdec/CabacContexts.def"
#undef HEVDEC_CTX
};
constexpr uint8_t kInit1[] = {
#define HEVDEC_CTX(name, count, i0, i1, i2) HV_UNPACK i1,
#include "codec/hevdec/CabacContexts.def"
#undef HEVDEC_CTX
};
constexpr uint8_t kInit2[] = {
#define HEVDEC_CTX(name, count, i0, i1, i2) HV_UNPACK i2,
#include "codec/hevdec/CabacContexts.def"
#undef HEVDEC_CTX
};
#undef HV_UNPACK
static_assert(sizeof(kInit0) == kNumContexts && sizeof(kInit1) == kNumContexts && sizeof(kInit2) == kNumContexts,
              "every context has one init value per init type");

const uint8_t* const kInit[3] = {kInit0, kInit1, kInit2};

}  // namespace

int cabacInitType(int sliceType, bool cabacInitFlag) {
    // slice_type: 0 B, 1 P, 2 I.
    if (sliceType == 2)
        return 0;
    if (sliceType == 1)
        return cabacInitFlag ? 2 : 1;
    return cabacInitFlag ? 1 : 2;
}

void CabacDecoder::initContexts(int initType, int sliceQpY) {
    // An init type outside 0..2 falls back to table 0, so the index stays in bounds.
    const uint8_t* init = kInit[initType < 0 || initType > 2 ? 0 : initType];
    int qp = std::clamp(sliceQpY, 0, 51);
    for (int i = 0; i < kNumContexts; ++i) {
        int slope = init[i] >> 4, offset = init[i] & 15;
        int m = slope * 5 - 45, n = (offset << 3) - 16;
        int pre = std::clamp(((m * qp) >> 4) + n, 1, 126);
        int valMps = pre <= 63 ? 0 : 1;
        // The state is the distance from the middle, 0..62 because pre is held to 1..126. Init
        // value 154 has slope 9 and offset 10, so m = 0, n = 64, pre = 64 at every QP: valMps 1,
        // state 0, stored byte 1.
        int state = valMps ? pre - 64 : 63 - pre;
        contexts[i] = static_cast<uint8_t>((state << 1) | valMps);
    }
}

uint32_t CabacDecoder::decodeExpGolombBypass(int k) {
    uint64_t value = 0;
    int prefix = 0;
    // Each 1 bin adds 2^k and widens the suffix. With k = 0, bins 1 1 0 give 1 + 2 = 3 and a
    // two-bin suffix, so values 3..6.
    while (prefix < 32 && decodeBypass()) {
        value += uint64_t{1} << k;
        ++k;
        ++prefix;
    }
    uint64_t suffix = 0;
    for (int i = 0; i < k; ++i)
        suffix = (suffix << 1) | static_cast<uint64_t>(decodeBypass());
    value += suffix;
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

}  // namespace hevdec
