// Grammar text of any bytes: compiled, and a lattice that compiles must be
// written and read back to the same shape.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Arena.h"
#include "Dictionary.h"
#include "Grammar.h"
#include "Lattice.h"
#include "Quiet.h"
#include "recog/HtkCommon.h"

namespace {

struct Heaps {
    recog::Arena a{"a", 4096, 65536}, b{"b", 4096, 65536}, c{"c", 4096, 65536}, d{"d", 4096, 65536},
        e{"e", 4096, 65536}, f{"f", 4096, 65536}, g{"g", 4096, 65536}, h{"h", 4096, 65536},
        read{"read", 4096, 65536};
    recog::GrammarHeaps heaps{a, b, c, d, e, f, g, h};
    void reset() {
        for (recog::Arena* x : {&a, &b, &c, &d, &e, &f, &g, &h, &read})
            x->reset();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrecog::quiet();
    static Heaps heaps;
    heaps.reset();
    recog::Vocab vocab;
    recog::Lattice lat;
    try {
        lat =
            recog::compileGrammar(std::string_view(reinterpret_cast<const char*>(data), size), vocab, heaps.heaps);
    } catch (const HtkCommon::htk_error&) {
        return 0;
    }
    static std::string buffer(1 << 22, '\0');
    if (!recog::writeLattice(lat, vocab, &buffer[0], buffer.size()))
        return 0;
    recog::Lattice back = recog::readLattice(buffer.c_str(), vocab, heaps.read);
    if (back.nodeCount != lat.nodeCount || back.linkCount != lat.linkCount)
        __builtin_trap();
    return 0;
}
