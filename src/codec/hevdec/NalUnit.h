// Annex B byte stream: finding NAL units and removing emulation prevention.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hevdec {

// NAL unit types the decoder tells apart.
enum NalType : int {
    NAL_TRAIL_N = 0,
    NAL_RADL_N = 6,
    NAL_RASL_N = 8,
    NAL_RSV_VCL_N14 = 14,
    NAL_BLA_W_LP = 16,
    NAL_IDR_W_RADL = 19,
    NAL_IDR_N_LP = 20,
    NAL_CRA = 21,
    NAL_RSV_IRAP_23 = 23,
    NAL_VPS = 32,
    NAL_SPS = 33,
    NAL_PPS = 34,
    NAL_AUD = 35,
    NAL_SEI_PREFIX = 39,
    NAL_SEI_SUFFIX = 40,
};

inline bool isSliceSegment(int type) { return (type >= 0 && type <= 9) || (type >= 16 && type <= 21); }
inline bool isIdr(int type) { return type == NAL_IDR_W_RADL || type == NAL_IDR_N_LP; }
inline bool isBla(int type) { return type >= NAL_BLA_W_LP && type <= 18; }
inline bool isIrap(int type) { return type >= NAL_BLA_W_LP && type <= NAL_RSV_IRAP_23; }

struct NalUnit {
    int type = 0;
    int temporalIdPlus1 = 0;
    // The payload behind the two-byte header, emulation prevention removed.
    uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    // Raw (transmitted) position, counted from the payload start, of every
    // emulation-prevention byte removed, in increasing order.
    std::vector<uint32_t> removed;

    // Transmitted position of payload byte `pos`.
    size_t rawPosition(size_t pos) const;
    // Payload position of transmitted position `raw`.
    size_t payloadPosition(size_t raw) const;
};

// Finds the next NAL unit in data[0, size) and removes its emulation-prevention
// bytes in place. Gives the bytes consumed (the offset of the next start code,
// or `size`) and fills `nal`; gives 0 with `error` set to DEC_ERR_NEED_DATA
// when no start code is found (or 00 00 03 comes before the first one).
size_t nextNalUnit(uint8_t* data, size_t size, NalUnit& nal, int32_t& error);

}  // namespace hevdec
