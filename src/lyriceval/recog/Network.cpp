/*
 * Expands a word lattice into a network of HMM nodes that a decoder can walk. expandNetwork finds
 * the single start and end, creates nodes and loose edges for words and links, then packs the
 * edges into one array grouped by source node. After that it numbers the tokens and orders the
 * model-less nodes. Nodes refer to one another by index throughout, and the results live in the
 * caller's arena.
 */
#include "Network.h"

#include <string>

#include "Arena.h"
#include "Dictionary.h"
#include "Errors.h"
#include "HmmSet.h"

namespace recog {
namespace {

constexpr int32_t kMaxNetNodes = 2000000;

struct Edge {
    int32_t from;
    int32_t to;
    float weight;
};

bool contextFree(const std::string& phone) { return phone == "sil" || phone == "sp" || phone == "fil"; }

// The logical model of a phone between its neighbours in a pronunciation:
// "l-p+r", "l-p", "p+r", then "p" where the set has context-dependent names.
int findModel(const HmmSet& set, const Pronunciation& pron, size_t i, bool contextDependent, std::string& name) {
    const std::string& p = pron.phones[i];
    if (contextDependent && !contextFree(p)) {
        const std::string* l = i > 0 && !contextFree(pron.phones[i - 1]) ? &pron.phones[i - 1] : nullptr;
        const std::string* r =
            i + 1 < pron.phones.size() && !contextFree(pron.phones[i + 1]) ? &pron.phones[i + 1] : nullptr;
        const std::string tries[] = {l && r ? *l + "-" + p + "+" + *r : std::string(),
                                     l ? *l + "-" + p : std::string(), r ? p + "+" + *r : std::string()};
        for (const std::string& t : tries) {
            int m = t.empty() ? -1 : set.find(t);
            if (m >= 0) {
                name = t;
                return m;
            }
        }
    }
    name = p;
    return set.find(p);
}

}  // namespace

Network expandNetwork(const Lattice& lattice, const Vocab& vocab, const HmmSet& set, const NetworkScales& scales,
                      bool contextDependent, Arena& arena) {
    const int32_t nLat = lattice.nodeCount;
    // One start and one end node.
    int32_t* inDegree = arena.make<int32_t>(nLat);
    int32_t* outDegree = arena.make<int32_t>(nLat);
    // Link ends are used as indices without a check, so they must lie in the lattice, as
    // readLattice ensures.
    for (int32_t j = 0; j < lattice.linkCount; ++j) {
        ++outDegree[lattice.links[j].start];
        ++inDegree[lattice.links[j].end];
    }
    int32_t latStart = -1, latEnd = -1;
    for (int32_t i = 0; i < nLat; ++i) {
        // A lone node without links has neither incoming nor outgoing links and serves as both
        // start and end. An empty lattice finds neither and fails below.
        if (inDegree[i] == 0) {
            if (latStart >= 0)
                fail(Err::Network, "lattice has more than one start node");
            latStart = i;
        }
        if (outDegree[i] == 0) {
            if (latEnd >= 0)
                fail(Err::Network, "lattice has more than one end node");
            latEnd = i;
        }
    }
    if (latStart < 0 || latEnd < 0)
        fail(Err::Network, "lattice has no start or no end node");

    ArenaVec<NetNode> nodes(arena, size_t(nLat) * 4 + 16);
    ArenaVec<Edge> edges(arena, size_t(lattice.linkCount) * 2 + 16);
    int32_t* entryOf = arena.make<int32_t>(nLat);
    int32_t* exitOf = arena.make<int32_t>(nLat);
    auto addNode = [&](int32_t model, int32_t word, const char* name) {
        if (int32_t(nodes.size()) >= kMaxNetNodes)
            fail(Err::Network, "network has more than %d nodes", kMaxNetNodes);
        nodes.push(NetNode{model, word, name, 0, 0, 0});
        return int32_t(nodes.size() - 1);
    };
    std::string name;
    for (int32_t i = 0; i < nLat; ++i) {
        int32_t wordId = lattice.nodes[i].word;
        if (wordId == kNullWord) {
            // A word-less node is its own entry and exit, so links into and out of it meet at one
            // network node.
            entryOf[i] = exitOf[i] = addNode(-1, -1, kNullWordName);
            continue;
        }
        const Word& w = vocab.word(wordId);
        if (w.prons.empty())
            fail(Err::Network, "word %.60s has no pronunciation", w.name.c_str());
        entryOf[i] = addNode(-1, -1, kNullWordName);
        exitOf[i] = addNode(-1, -1, kNullWordName);
        for (const Pronunciation& pron : w.prons) {
            int32_t prev = entryOf[i];
            // The scaled pronunciation score goes on the edge into the first phone and is then set
            // to zero, so a path pays it once however many phones follow.
            float weight = scales.pronScale * pron.logProb;
            for (size_t k = 0; k < pron.phones.size(); ++k) {
                int m = findModel(set, pron, k, contextDependent, name);
                if (m < 0)
                    fail(Err::Network, "phone %.60s of word %.60s has no model", pron.phones[k].c_str(),
                         w.name.c_str());
                const HmmDef& def = set.models[m];
                // A finite score from the first state to the last would let a path cross the model
                // without using a frame. The ordering at the end treats models as breaks in a
                // chain of model-less nodes, which holds only if such models are refused.
                if (set.transitions[def.trans].at(1, def.numStates) > kLogZero)
                    fail(Err::Network, "model %.60s can be passed without a frame; not supported", name.c_str());
                // Only the first phone carries the word id, so a path meets the word once. The
                // buffer in name is overwritten by the next findModel call, hence the string made
                // in the arena.
                int32_t node = addNode(m, k == 0 ? wordId : -1, arenaString(arena, name.data(), name.size()));
                edges.push(Edge{prev, node, weight});
                weight = 0;
                prev = node;
            }
            edges.push(Edge{prev, exitOf[i], 0.0f});
        }
    }
    for (int32_t j = 0; j < lattice.linkCount; ++j) {
        const LatLink& l = lattice.links[j];
        float weight = scales.lmScale * l.lmScore;
        // The penalty is charged on entering a word, not a word-less node. With lmScale 5, score
        // -2 and penalty -10, a link into a word weighs 5 * -2 - 10 = -20.
        if (lattice.nodes[l.end].word != kNullWord)
            weight += scales.wordPenalty;
        edges.push(Edge{exitOf[l.start], entryOf[l.end], weight});
    }

    Network net;
    net.nodeCount = int32_t(nodes.size());
    net.nodes = nodes.data();
    net.links = arena.make<NetLink>(edges.size() + 1);
    // Packs the edges in two passes: linkCount first counts a node's edges, and running sums then
    // give firstLink. Counts of 2, 0 and 1 give starts of 0, 2 and 2.
    for (const Edge& e : edges)
        ++net.nodes[e.from].linkCount;
    int32_t acc = 0;
    for (int32_t i = 0; i < net.nodeCount; ++i) {
        net.nodes[i].firstLink = acc;
        acc += net.nodes[i].linkCount;
        // Set back to zero because the next loop uses it as the fill position, which brings it up
        // to the full count again.
        net.nodes[i].linkCount = 0;
    }
    for (const Edge& e : edges) {
        NetNode& n = net.nodes[e.from];
        net.links[n.firstLink + n.linkCount++] = NetLink{e.to, e.weight};
    }
    int32_t tokens = 0;
    for (int32_t i = 0; i < net.nodeCount; ++i) {
        NetNode& n = net.nodes[i];
        n.firstToken = tokens;
        if (n.model >= 0)
            tokens += set.models[n.model].numStates - 2;
    }
    net.tokenCount = tokens;
    net.start = entryOf[latStart];
    net.end = exitOf[latEnd];

    // Order of the model-less nodes: each after its model-less predecessors.
    int32_t* pending = arena.make<int32_t>(net.nodeCount);
    int32_t nullCount = 0;
    for (int32_t i = 0; i < net.nodeCount; ++i) {
        if (net.nodes[i].model >= 0)
            continue;
        ++nullCount;
        for (int32_t k = 0; k < net.nodes[i].linkCount; ++k) {
            int32_t to = net.links[net.nodes[i].firstLink + k].to;
            // Counts the links from model-less nodes only; a node reached just through models is
            // ready at once.
            if (net.nodes[to].model < 0)
                ++pending[to];
        }
    }
    int32_t* order = arena.make<int32_t>(nullCount + 1);
    int32_t done = 0;
    for (int32_t i = 0; i < net.nodeCount; ++i)
        if (net.nodes[i].model < 0 && pending[i] == 0)
            order[done++] = i;
    // The order array is also the queue: a node is appended when its last model-less predecessor
    // has been handled, and done grows while head follows.
    for (int32_t head = 0; head < done; ++head) {
        const NetNode& n = net.nodes[order[head]];
        for (int32_t k = 0; k < n.linkCount; ++k) {
            int32_t to = net.links[n.firstLink + k].to;
            if (net.nodes[to].model < 0 && --pending[to] == 0)
                order[done++] = to;
        }
    }
    // Nodes on a loop of model-less nodes wait for one another and never reach zero, so fewer
    // nodes are ordered than were counted.
    if (done != nullCount)
        fail(Err::Network, "lattice has a loop that passes no word");
    net.nullOrder = order;
    net.nullCount = nullCount;
    return net;
}

}  // namespace recog
