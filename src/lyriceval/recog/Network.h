// Recognition networks: a word lattice expanded over a dictionary and an
// HMM set. Every lattice node becomes a word-entry and a word-end node
// without models (a word-less node becomes one such node), every
// pronunciation of its word a chain of model nodes between the two, and
// every lattice link a link from a word end to a word entry.
#pragma once

#include <cstdint>

#include "Lattice.h"

namespace recog {

class Arena;
class HmmSet;
class Vocab;

struct NetLink {
    int32_t to;
    float weight;  // log score added on the way
};

struct NetNode {
    int32_t model;     // physical model, or -1 for a node without a model
    int32_t word;      // vocabulary id where this model starts a word, else -1
    const char* name;  // the model's logical name
    int32_t firstLink;
    int32_t linkCount;
    int32_t firstToken;  // first of the model's emitting-state tokens
};

struct Network {
    NetNode* nodes = nullptr;
    int32_t nodeCount = 0;
    NetLink* links = nullptr;
    int32_t start = -1;
    int32_t end = -1;
    const int32_t* nullOrder = nullptr;  // model-less nodes, every one after its model-less predecessors
    int32_t nullCount = 0;
    int32_t tokenCount = 0;
};

struct NetworkScales {
    float lmScale = 1.0f;
    float wordPenalty = 0.0f;
    float pronScale = 1.0f;
};

// Expands `lattice`. A word without a pronunciation, a phone without a
// model, a lattice without exactly one start and one end node, or a loop
// that passes no model raises a fatal error.
Network expandNetwork(const Lattice& lattice, const Vocab& vocab, const HmmSet& set, const NetworkScales& scales,
                      bool contextDependent, Arena& arena);

}  // namespace recog
