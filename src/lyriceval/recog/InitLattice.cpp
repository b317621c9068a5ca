/*
 * Compiles a grammar text into a word lattice and writes that lattice out as text, keeping work
 * memory and vocabulary between sentences. LoadGram compiles into the state's arenas and sets
 * hasLattice; SaveLattice needs that flag and fails without it. The lattice consists of raw
 * pointers and counts, so it is replaced by an empty one whenever the heaps are emptied or freed.
 * Calling Init before LoadGram is optional, as LoadGram creates missing heaps itself.
 */
#include "recog/InitLattice.h"

#include <cctype>
#include <memory>

#include "Arena.h"
#include "Dictionary.h"
#include "Errors.h"
#include "Grammar.h"
#include "Lattice.h"

namespace recog {

// The compiler's work areas: X(id, name, kind, element bytes, growth,
// initial elements, most elements per block). All but the general heap are
// emptied after each sentence.
#define RECOG_GRAMMAR_HEAPS(X) \
    X(Node, "HParse Node Heap", Element, 24, 0.0, 512, 512) \
    X(LinkSet, "HParse LinkSet Heap", Element, 16, 0.0, 1024, 1024) \
    X(LinkChunk, "HParse Link Chunk Heap", Element, 12, 0.0, 1024, 1024) \
    X(LargeLinks, "HParse Large Links Heap", General, 1, 0.0, 0, 0) \
    X(SubNet, "HParse SubNet Heap", Element, 20, 1.5, 1000, 10000) \
    X(SplitName, "HParse Split Name Heap", Element, 1224, 0.0, 1, 1) \
    X(JMat, "HParse JMat Heap", Stack, 1, 0.0, 1000, 10000) \
    X(SubNetStore, "HParse SubNetStore Heap", Element, 12, 0.0, 1000, 10000) \
    X(NodeInfo, "HParse Node Info Heap", Element, 16, 1.5, 500, 5000)

enum class GrammarHeap {
#define RECOG_HEAP_ID(id, name, kind, bytes, growth, initial, most) id,
    RECOG_GRAMMAR_HEAPS(RECOG_HEAP_ID)
#undef RECOG_HEAP_ID
        Count
};

struct LatticeState {
    std::unique_ptr<Arena> heaps[int(GrammarHeap::Count)];
    Vocab vocab;
    Lattice lattice;
    bool hasLattice = false;

    Arena& heap(GrammarHeap h) { return *heaps[int(h)]; }

    void create() {
        // The first slot stands for the whole table, so a repeated call keeps the heaps that
        // exist.
        if (heaps[0])
            return;
        constexpr size_t kGeneralBlock = 64 * 1024;
// Block sizes are element bytes times element count: Node starts with 24 * 512 = 12288 bytes. A
// count of zero, as for LargeLinks, selects 64 KiB instead, and a growth of 0.0 is passed on as
// 2.0.
#define RECOG_HEAP_MAKE(id, name, kind, bytes, growth, initial, most) \
    heaps[int(GrammarHeap::id)] = std::make_unique<Arena>( \
        name, (initial) ? size_t(bytes) * (initial) : kGeneralBlock, \
        (most) ? size_t(bytes) * (most) : kGeneralBlock, (growth) > 1.0 ? (growth) : 2.0);
        RECOG_GRAMMAR_HEAPS(RECOG_HEAP_MAKE)
#undef RECOG_HEAP_MAKE
    }

    // Works before create as well, since empty slots are skipped. The vocabulary stays; only
    // Release clears it.
    void resetSentence() {
        for (int i = 0; i < int(GrammarHeap::Count); ++i)
            if (heaps[i] && i != int(GrammarHeap::LargeLinks))
                heaps[i]->reset();
        lattice = Lattice();
        hasLattice = false;
    }
};

}  // namespace recog

using recog::GrammarHeap;

InitLattice::InitLattice() : m_state(std::make_unique<recog::LatticeState>()) {}
InitLattice::~InitLattice() = default;

void InitLattice::Init() {
    m_state->create();
    m_state->resetSentence();
}

void InitLattice::Release() {
    for (auto& h : m_state->heaps)
        h.reset();
    m_state->vocab.clear();
    m_state->lattice = recog::Lattice();
    m_state->hasLattice = false;
}

bool InitLattice::LoadGram(const char* grammar) {
    recog::LatticeState& s = *m_state;
    s.create();
    // The earlier lattice goes before the grammar is checked, so after a null or blank grammar
    // there is nothing left to save.
    if (s.hasLattice)
        s.resetSentence();
    if (!grammar)
        return false;
    bool blank = true;
    for (const char* p = grammar; *p && blank; ++p)
        blank = std::isspace(static_cast<unsigned char>(*p)) != 0;
    if (blank)
        return false;
    recog::GrammarHeaps heaps{s.heap(GrammarHeap::Node),      s.heap(GrammarHeap::LinkChunk),
                              s.heap(GrammarHeap::LinkSet),   s.heap(GrammarHeap::SubNetStore),
                              s.heap(GrammarHeap::SplitName), s.heap(GrammarHeap::SubNet),
                              s.heap(GrammarHeap::JMat),      s.heap(GrammarHeap::NodeInfo)};
    s.lattice = recog::compileGrammar(grammar, s.vocab, heaps);
    s.hasLattice = s.lattice.nodeCount > 0;
    return s.hasLattice;
}

// Failure, including a null or too small buffer, is reported through fail; the only value returned
// is true.
bool InitLattice::SaveLattice(char* buffer, size_t size) {
    recog::LatticeState& s = *m_state;
    if (!s.hasLattice || !recog::writeLattice(s.lattice, s.vocab, buffer, size))
        recog::fail(recog::Err::SaveLattice, "SaveLattice : WriteLattice failed");
    return true;
}

void InitLattice::Reset() { m_state->resetSentence(); }
