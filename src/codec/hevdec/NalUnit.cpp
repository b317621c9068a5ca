// Splitting an Annex B byte stream into NAL units.
#include "codec/hevdec/NalUnit.h"

#include "codec/hevdec/Hevdec.h"

#include <algorithm>

namespace hevdec {

size_t NalUnit::rawPosition(size_t pos) const {
    // Removed byte i sits in front of payload byte removed[i] - i.
    size_t before = 0;
    while (before < removed.size() && removed[before] - before <= pos)
        ++before;
    return pos + before;
}

size_t NalUnit::payloadPosition(size_t raw) const {
    size_t before = std::lower_bound(removed.begin(), removed.end(), raw) - removed.begin();
    return raw - before;
}

size_t nextNalUnit(uint8_t* data, size_t size, NalUnit& nal, int32_t& error) {
    error = 0;
    // The start code: two zero bytes followed by 1 or 2.
    size_t i = 0, begin = 0;
    bool found = false;
    for (; i + 2 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0)
            continue;
        uint8_t third = data[i + 2];
        if (third == 1 || third == 2) {
            begin = i + 3;
            found = true;
            break;
        }
        if (third == 3)
            break;
    }
    if (!found) {
        error = static_cast<int32_t>(DEC_ERR_NEED_DATA);
        return 0;
    }
    // The unit runs to the next start code or to the end of the data.
    size_t end = size;
    for (size_t j = begin; j + 2 < size; ++j) {
        if (data[j] == 0 && data[j + 1] == 0 && (data[j + 2] == 1 || data[j + 2] == 2)) {
            end = j;
            break;
        }
    }
    nal.removed.clear();
    nal.type = 0;
    nal.temporalIdPlus1 = 0;
    nal.payload = data + std::min(begin + 2, end);
    nal.payloadSize = 0;
    if (end >= begin + 2) {
        nal.type = (data[begin] >> 1) & 63;
        nal.temporalIdPlus1 = data[begin + 1] & 7;
        // Remove each 3 that follows two zero bytes, moving the rest down.
        uint8_t* p = data + begin + 2;
        size_t n = end - (begin + 2), out = 0, zeros = 0;
        for (size_t k = 0; k < n; ++k) {
            uint8_t b = p[k];
            if (zeros >= 2 && b == 3) {
                nal.removed.push_back(static_cast<uint32_t>(k));
                zeros = 0;
                continue;
            }
            zeros = b == 0 ? zeros + 1 : 0;
            p[out++] = b;
        }
        nal.payloadSize = out;
    }
    return end;
}

}  // namespace hevdec
