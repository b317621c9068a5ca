// Compiles a sentence's grammar into a word lattice and writes the lattice
// in the recogniser's lattice text form.
//
// Grammar notation: a main expression in parentheses, optionally preceded by
// variable definitions "$name = expression ;". An expression is a sequence of
// items separated by '|' for alternatives; an item is a word, a variable
// "$name", "( e )" (grouping), "[ e ]" (optional), "{ e }" (zero or more) or
// "< e >" (one or more).
//
// Thread contract: one object per recogniser thread (see HtkCommon.h); use it
// only on the thread that called HtkCommon::InitHtklib.
#pragma once

#include <cstddef>
#include <memory>

namespace recog {
struct LatticeState;
}

class InitLattice {
public:
    InitLattice();
    ~InitLattice();
    InitLattice(const InitLattice&) = delete;
    InitLattice& operator=(const InitLattice&) = delete;

    // Creates the compiler's work areas and its special labels.
    void Init();
    // Frees the work areas and forgets the vocabulary.
    void Release();

    // Compiles `grammar` into the current lattice; false when it yields no
    // lattice. A syntax error raises HtkCommon::htk_error.
    bool LoadGram(const char* grammar);

    // Writes the current lattice as text into `buffer` (zero-terminated).
    // When there is no lattice or the text and its terminator do not fit in
    // `size` bytes, raises HtkCommon::htk_error with code 3111.
    bool SaveLattice(char* buffer, size_t size);

    // Frees the current lattice and empties the per-sentence work areas, in
    // one step each.
    void Reset();

private:
    std::unique_ptr<recog::LatticeState> m_state;
};
