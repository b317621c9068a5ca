/*
 * Finds the best path of phones through a network by moving scored tokens frame by frame, and
 * separately scores one model over a stretch of frames. The constructor seeds the start node and
 * spreads its token to the first models. Each step then moves tokens inside the models, and
 * propagate turns model exits into trace records and fills the entries that the next step reads.
 * Once the last frame is in, best follows the records back from the end node.
 */
#include "Viterbi.h"

#include <algorithm>

#include "HmmSet.h"

namespace recog {
namespace {

// Half of kLogZero, so a path that includes a kLogZero term still counts as dead after ordinary
// scores are added to it.
constexpr float kDeadScore = kLogZero / 2;
constexpr int kMaxEmitting = 64;

}  // namespace

Aligner::Aligner(const Network& net, const HmmSet& set, const Beams& beams, Arena& work, Arena& trace)
    : net_(net), set_(set), beams_(beams), trace_(trace), records_(trace, 1024) {
    tokens_ = work.make<Token>(size_t(net.tokenCount) + 1);
    entries_ = work.make<Token>(size_t(net.nodeCount) + 1);
    cache_ = work.make<float>(set.states.size() + 1);
    stamp_ = work.make<int32_t>(set.states.size() + 1);
    for (int32_t i = 0; i < net.tokenCount; ++i)
        tokens_[i] = Token{kLogZero, -1, 0, 0};
    for (int32_t i = 0; i < net.nodeCount; ++i)
        entries_[i] = Token{kLogZero, -1, 0, 0};
    // Frames count from 0, so -1 marks a state as not yet scored in any frame.
    for (size_t s = 0; s < set.states.size(); ++s)
        stamp_[s] = -1;
    entries_[net.start] = Token{0.0f, -1, 0, 0};
    // The start node passes its token on before the first frame.
    for (int32_t k = 0; k < net.nullCount; ++k) {
        const NetNode& n = net.nodes[net.nullOrder[k]];
        const Token& t = entries_[net.nullOrder[k]];
        if (t.score <= kDeadScore)
            continue;
        for (int32_t l = 0; l < n.linkCount; ++l) {
            const NetLink& link = net.links[n.firstLink + l];
            relax(entries_[link.to], t.score + link.weight, t.trace);
        }
    }
}

// Only a strictly better score replaces the target, so on a tie the token that came first stays.
// The start fields are left alone because step sets them when a token enters a model.
void Aligner::relax(Token& target, float score, int32_t trace) {
    if (score > target.score) {
        target.score = score;
        target.trace = trace;
    }
}

void Aligner::step(const float* x) {
    const int32_t t = int32_t(frame_);
    // Pruning compares with the best score of the frame before, as this frame's best is known only
    // after all models have moved.
    const float threshold = bestScore_ - beams_.main;
    float frameBest = kLogZero;
    // New tokens are gathered here because each state still reads the old tokens of all the
    // others.
    Token fresh[kMaxEmitting];
    // Model exits of this frame, kept in the entry slots of the model-less
    // successors only after every model has moved.
    for (int32_t i = 0; i < net_.nodeCount; ++i) {
        NetNode& node = net_.nodes[i];
        if (node.model < 0)
            continue;
        const HmmDef& def = set_.models[node.model];
        const TransMatrix& a = set_.transitions[def.trans];
        const int emitting = def.numStates - 2;
        Token* tok = tokens_ + node.firstToken;
        Token entry = entries_[i];
        bool live = entry.score > kDeadScore && entry.score >= threshold;
        for (int j = 0; j < emitting && !live; ++j)
            live = tok[j].score > kDeadScore && tok[j].score >= threshold;
        // A pruned model has its tokens wiped, so propagate finds no old scores there to send out.
        if (!live) {
            for (int j = 0; j < emitting; ++j)
                tok[j].score = kLogZero;
            continue;
        }
        for (int j = 0; j < emitting; ++j) {
            Token best{kLogZero, -1, 0, 0};
            if (entry.score > kDeadScore) {
                // Matrix state 1 is the entry, 2 to N-1 emit and N is the exit, so token j belongs
                // to state j + 2.
                float s = entry.score + a.at(1, j + 2);
                if (s > best.score)
                    best = Token{s, entry.trace, t, entry.score};
            }
            for (int k = 0; k < emitting; ++k) {
                if (tok[k].score <= kDeadScore || tok[k].score < threshold)
                    continue;
                float s = tok[k].score + a.at(k + 2, j + 2);
                if (s > best.score)
                    best = Token{s, tok[k].trace, tok[k].start, tok[k].startScore};
            }
            if (best.score > kDeadScore) {
                int state = def.states[j];
                // Models may share a state; the stamp lets its output score be computed once per
                // frame and reused.
                if (stamp_[state] != t) {
                    stamp_[state] = t;
                    cache_[state] = set_.outputLogProb(state, x);
                }
                best.score += cache_[state];
            } else {
                best.score = kLogZero;
            }
            fresh[j] = best;
        }
        for (int j = 0; j < emitting; ++j) {
            tok[j] = fresh[j];
            frameBest = std::max(frameBest, fresh[j].score);
        }
    }
    bestScore_ = frameBest;
    ++frame_;
    propagate();
}

// Runs after frame_ has advanced, so t is the frame after a phone's last and also the start of the
// phone that follows. A phone over frames 0 to 2 gets start 0 and end 3.
void Aligner::propagate() {
    const int32_t t = int32_t(frame_);
    // Entries last for one frame: step has used them, and they are refilled from this frame's
    // exits.
    for (int32_t i = 0; i < net_.nodeCount; ++i)
        entries_[i] = Token{kLogZero, -1, 0, 0};
    for (int32_t i = 0; i < net_.nodeCount; ++i) {
        const NetNode& node = net_.nodes[i];
        if (node.model < 0)
            continue;
        const HmmDef& def = set_.models[node.model];
        const TransMatrix& a = set_.transitions[def.trans];
        const int emitting = def.numStates - 2;
        const Token* tok = tokens_ + node.firstToken;
        Token out{kLogZero, -1, 0, 0};
        for (int j = 0; j < emitting; ++j) {
            if (tok[j].score <= kDeadScore)
                continue;
            float s = tok[j].score + a.at(j + 2, def.numStates);
            if (s > out.score)
                out = Token{s, tok[j].trace, tok[j].start, tok[j].startScore};
        }
        if (out.score <= kDeadScore)
            continue;
        int32_t rec = int32_t(records_.size());
        // The share is the exit score less the entry score: entering at -100 and leaving at -180
        // gives -80. Link weights are added outside the model and belong to no phone.
        records_.push(TraceRecord{i, out.start, t, out.score - out.startScore, out.trace});
        for (int32_t l = 0; l < node.linkCount; ++l) {
            const NetLink& link = net_.links[node.firstLink + l];
            relax(entries_[link.to], out.score + link.weight, rec);
        }
    }
    // Runs once all model exits are in. Model-less nodes write no record, so the trace index
    // passes through them unchanged.
    for (int32_t k = 0; k < net_.nullCount; ++k) {
        int32_t id = net_.nullOrder[k];
        const Token tk = entries_[id];
        if (tk.score <= kDeadScore)
            continue;
        const NetNode& n = net_.nodes[id];
        for (int32_t l = 0; l < n.linkCount; ++l) {
            const NetLink& link = net_.links[n.firstLink + l];
            relax(entries_[link.to], tk.score + link.weight, tk.trace);
        }
    }
}

bool Aligner::best(const TraceRecord** phones, size_t& count) {
    const Token& end = entries_[net_.end];
    count = 0;
    *phones = nullptr;
    if (end.score <= kDeadScore)
        return false;
    size_t n = 0;
    // The chain runs from the last phone to the first, so it is counted first and the array is
    // then filled from its back. The copied prev values still index records_, not this array.
    for (int32_t r = end.trace; r >= 0; r = records_[r].prev)
        ++n;
    TraceRecord* out = trace_.make<TraceRecord>(n + 1);
    size_t i = n;
    for (int32_t r = end.trace; r >= 0; r = records_[r].prev)
        out[--i] = records_[r];
    *phones = out;
    count = n;
    return true;
}

float scorePhone(const HmmSet& set, int model, const float* obs, size_t count, int width) {
    const HmmDef& def = set.models[model];
    const TransMatrix& a = set.transitions[def.trans];
    const int n = def.numStates;
    float d[kMaxEmitting + 2];
    d[1] = 0.0f;
    for (int j = 2; j <= n - 1; ++j)
        d[j] = kLogZero;
    for (size_t t = 0; t < count; ++t) {
        const float* x = obs + t * size_t(width);
        // Goes downwards because d is updated in place: d[j - 1] must still hold the previous
        // frame's value. Only staying and moving on by one state are considered, whereas step
        // tries every transition.
        for (int j = n - 1; j >= 2; --j) {
            float stay = d[j] + a.at(j, j);
            float move = d[j - 1] + a.at(j - 1, j);
            d[j] = std::max(stay, move) + set.outputLogProb(def.states[j - 2], x);
        }
        // Closes the entry after the first frame, so the path must begin there. With three
        // emitting states and two frames the last state is never reached, and the score stays near
        // kLogZero.
        d[1] = kLogZero;
    }
    return d[n - 1] + a.at(n - 1, n);
}

}  // namespace recog
