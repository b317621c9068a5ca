// Lattice text of any bytes: read against a small dictionary, expanded
// into a network over a small model set, and aligned over a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Arena.h"
#include "Dictionary.h"
#include "HmmSet.h"
#include "Lattice.h"
#include "Network.h"
#include "Quiet.h"
#include "Viterbi.h"
#include "recog/HtkCommon.h"

namespace {

const char* kModels =
    "~o <VECSIZE> 2 <MFCC_0>\n"
    "~h \"a\" <BEGINHMM> <NUMSTATES> 3 <STATE> 2 <MEAN> 2 0 0 <VARIANCE> 2 1 1 "
    "<TRANSP> 3 0 1 0 0 0.5 0.5 0 0 0 <ENDHMM>\n"
    "~h \"b\" <BEGINHMM> <NUMSTATES> 4 <STATE> 2 <MEAN> 2 1 1 <VARIANCE> 2 1 1 "
    "<STATE> 3 <MEAN> 2 -1 1 <VARIANCE> 2 2 2 "
    "<TRANSP> 4 0 1 0 0 0 0.5 0.4 0.1 0 0 0.5 0.5 0 0 0 0 <ENDHMM>\n";

struct Setup {
    recog::HmmSet set;
    recog::Vocab vocab;
    recog::Arena lattice{"lattice", 4096, 65536}, net{"net", 8192, 80000}, trace{"trace", 8192, 80000};
    Setup() {
        set.readDefinitions(kModels, "models");
        set.bindAll();
        set.prepare();
        vocab.readDict("x a\ny b\nxy a b\nz b a b\n", "dict");
        vocab.addModelWords("a\nb\n", "list");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrecog::quiet();
    static Setup s;
    s.lattice.reset();
    s.net.reset();
    s.trace.reset();
    try {
        recog::Lattice lat =
            recog::readLattice(std::string_view(reinterpret_cast<const char*>(data), size), s.vocab, s.lattice);
        recog::Network net = recog::expandNetwork(lat, s.vocab, s.set, recog::NetworkScales(), false, s.net);
        recog::Aligner aligner(net, s.set, recog::Beams(), s.net, s.trace);
        const float frames[8][2] = {{0, 0}, {1, 1}, {1, 1}, {-1, 1}, {0, 0}, {0, 0}, {1, 1}, {-1, 1}};
        for (const auto& x : frames)
            aligner.step(x);
        const recog::TraceRecord* phones = nullptr;
        size_t count = 0;
        if (aligner.best(&phones, count))
            for (size_t i = 0; i < count; ++i)
                if (phones[i].start >= phones[i].end || phones[i].end > 8)
                    __builtin_trap();
    } catch (const HtkCommon::htk_error&) {
    }
    return 0;
}
