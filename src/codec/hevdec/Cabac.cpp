// Tables and context initialisation of the arithmetic decoder.
#include "codec/hevdec/Cabac.h"

#include <algorithm>

namespace hevdec {
namespace cabac_tables {

const uint8_t kRangeLps[64][4] = {
    {128, 176, 208, 240}, {128, 167, 197, 227}, {128, 158, 187, 216}, {123, 150, 178, 205}, {116, 142, 169, 195},
    {111, 135, 160, 185}, {105, 128, 152, 175}, {100, 122, 144, 166}, {95, 116, 137, 158},  {90, 110, 130, 150},
    {85, 104, 123, 142},  {81, 99, 117, 135},   {77, 94, 111, 128},   {73, 89, 105, 122},   {69, 85, 100, 116},
    {66, 80, 95, 110},    {62, 76, 90, 104},    {59, 72, 86, 99},     {56, 69, 81, 94},     {53, 65, 77, 89},
    {51, 62, 73, 85},     {48, 59, 69, 80},     {46, 56, 66, 76},     {43, 53, 63, 72},     {41, 50, 59, 69},
    {39, 48, 56, 65},     {37, 45, 54, 62},     {35, 43, 51, 59},     {33, 41, 48, 56},     {32, 39, 46, 53},
    {30, 37, 43, 50},     {29, 35, 41, 48},     {27, 33, 39, 45},     {26, 31, 37, 43},     {24, 30, 35, 41},
    {23, 28, 33, 39},     {22, 27, 32, 37},     {21, 26, 30, 35},     {20, 24, 29, 33},     {19, 23, 27, 31},
    {18, 22, 26, 30},     {17, 21, 25, 28},     {16, 20, 23, 27},     {15, 19, 22, 25},     {14, 18, 21, 24},
    {14, 17, 20, 23},     {13, 16, 19, 22},     {12, 15, 18, 21},     {12, 14, 17, 20},     {11, 14, 16, 19},
    {11, 13, 15, 18},     {10, 12, 15, 17},     {10, 12, 14, 16},     {9, 11, 13, 15},      {9, 11, 12, 14},
    {8, 10, 12, 14},      {8, 9, 11, 13},       {7, 9, 11, 12},       {7, 9, 10, 12},       {7, 8, 10, 11},
    {6, 8, 9, 11},        {6, 7, 9, 10},        {6, 7, 8, 9},         {2, 2, 2, 2},
};

}  // namespace cabac_tables

namespace {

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
    const uint8_t* init = kInit[initType < 0 || initType > 2 ? 0 : initType];
    int qp = std::clamp(sliceQpY, 0, 51);
    for (int i = 0; i < kNumContexts; ++i) {
        int slope = init[i] >> 4, offset = init[i] & 15;
        int m = slope * 5 - 45, n = (offset << 3) - 16;
        int pre = std::clamp(((m * qp) >> 4) + n, 1, 126);
        int valMps = pre <= 63 ? 0 : 1;
        int state = valMps ? pre - 64 : 63 - pre;
        contexts[i] = static_cast<uint8_t>((state << 1) | valMps);
    }
}

uint32_t CabacDecoder::decodeExpGolombBypass(int k) {
    uint64_t value = 0;
    int prefix = 0;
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
