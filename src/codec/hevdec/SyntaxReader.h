// Named reads of header syntax elements over the bit reader.
//
// Every parameter-set and slice-header element is read through one of these
// calls with its name (and indices) as the standard spells it. With a trace
// sink installed (tests only) each element is reported as it is read; without
// one the name costs nothing but a null test.
#pragma once

#include "codec/hevdec/BitReader.h"

#include <cstdint>
#include <cstdio>

namespace hevdec {

// Receives each element read: its name with indices ("delta_poc_s0_minus1[0]")
// and its value. Units start with name "#nal" and the NAL unit type as value.
struct TraceSink {
    void (*element)(void* user, const char* name, int64_t value) = nullptr;
    void* user = nullptr;
};

class SyntaxReader {
public:
    SyntaxReader(BitReader& bits, const TraceSink* trace) : bits_(bits), trace_(trace) {}

    uint32_t u(int n, const char* name, int i = -1, int j = -1) {
        uint32_t v = bits_.readBits(n);
        if (trace_)
            emit(name, i, j, v);
        return v;
    }
    bool flag(const char* name, int i = -1, int j = -1) { return u(1, name, i, j) != 0; }
    uint32_t ue(const char* name, int i = -1, int j = -1) {
        uint32_t v = bits_.readUe();
        if (trace_)
            emit(name, i, j, v);
        return v;
    }
    int32_t se(const char* name, int i = -1, int j = -1) {
        int32_t v = bits_.readSe();
        if (trace_)
            emit(name, i, j, v);
        return v;
    }
    // Bits that are read and not reported (reserved runs).
    void skip(int n) {
        while (n > 32) {
            bits_.readBits(32);
            n -= 32;
        }
        bits_.readBits(n);
    }

    BitReader& bits() { return bits_; }
    const TraceSink* trace() const { return trace_; }

private:
    void emit(const char* name, int i, int j, int64_t v) {
        if (!name || !trace_->element)
            return;
        char full[96];
        if (i < 0)
            std::snprintf(full, sizeof full, "%s", name);
        else if (j < 0)
            std::snprintf(full, sizeof full, "%s[%d]", name, i);
        else
            std::snprintf(full, sizeof full, "%s[%d][%d]", name, i, j);
        trace_->element(trace_->user, full, v);
    }

    BitReader& bits_;
    const TraceSink* trace_;
};

}  // namespace hevdec
