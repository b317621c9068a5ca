// Word lattices and their text form: a header ("VERSION=1.0", then
// "N=nodes L=links"), one line per node ("I=n W=word", "!NULL" for a node
// without a word) and one per link ("J=n S=from E=to", optionally "l=" for a
// language-model score). Fields are "name=value" separated by blanks; a
// value may be quoted or use backslash escapes; '#' starts a comment line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace recog {

class Arena;
class Vocab;

constexpr int32_t kNullWord = -1;
constexpr const char* kNullWordName = "!NULL";

struct LatNode {
    int32_t word;  // vocabulary id, or kNullWord
};

struct LatLink {
    int32_t start;
    int32_t end;
    float lmScore;
};

struct Lattice {
    const LatNode* nodes = nullptr;
    int32_t nodeCount = 0;
    const LatLink* links = nullptr;
    int32_t linkCount = 0;
};

// Writes `lattice` as text into `buffer`, zero-terminated. False when the
// text and its terminator need more than `size` bytes.
bool writeLattice(const Lattice& lattice, const Vocab& vocab, char* buffer, size_t size);

// Reads a lattice text into `arena`; every word must be in `vocab`.
// Malformed text raises a fatal error.
Lattice readLattice(std::string_view text, const Vocab& vocab, Arena& arena);

}  // namespace recog
