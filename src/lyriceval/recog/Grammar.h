// The grammar compiler: a grammar text (notation in recog/InitLattice.h)
// becomes a word network between an entry and an exit node, and that
// network becomes a word lattice whose only word-less nodes are its first
// (entry) and last (exit) node.
//
// Lattice layout: node 0 is the entry, then one node per word occurrence in
// the order the words appear in the text (a variable's words once per use),
// then the exit. Links go from every node to each word or exit that it
// reaches through optional or repeated parts alone, sorted by start and end
// node.
#pragma once

#include <string_view>

#include "Lattice.h"

namespace recog {

class Arena;
class Vocab;

// The work areas of one compilation, all emptied together after the
// sentence.
struct GrammarHeaps {
    Arena& nodes;      // network nodes
    Arena& links;      // network links
    Arena& adjacency;  // successor lists
    Arena& tokens;     // the scanned text
    Arena& names;      // token text
    Arena& subnets;    // variable definitions
    Arena& scratch;    // closure work
    Arena& lattice;    // the resulting lattice
};

// Compiles `text`; the words are added to `vocab`. Malformed text raises a
// fatal error.
Lattice compileGrammar(std::string_view text, Vocab& vocab, GrammarHeaps& heaps);

}  // namespace recog
