// Per-CPU sample kernels, chosen once per process through one table of
// function pointers; every entry has a plain C version in KernelsC.cpp.
//
// To add a kernel: add its pointer here, write its C version in KernelsC.cpp
// and set it in fillPlainKernels; a version for an instruction set goes in
// Kernels<Isa>.cpp and is set by selectKernels when the CPU has that set.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hevdec {

struct Kernels {
    // Stores a size x size block of PCM samples of `depth` bits (1..8), packed
    // MSB first at `src`, as depth-8 samples (value << (8 - depth)).
    void (*storePcm)(uint8_t* dst, ptrdiff_t stride, int size, const uint8_t* src, int depth);
    // Copies `count` samples of one row.
    void (*copyRow)(uint8_t* dst, const uint8_t* src, int count);
};

void fillPlainKernels(Kernels& k);
// The kernels of this CPU.
const Kernels& kernels();

}  // namespace hevdec
