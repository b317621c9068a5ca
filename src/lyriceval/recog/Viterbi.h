// Token-passing Viterbi alignment through a recognition network, and the
// Viterbi score of one model over a span of frames.
//
// Every emitting state of every model node holds one token: the best log
// score of a path ending there, the phones that path completed (a trace
// record chain) and where its current phone began. Per frame, tokens move
// along the model's transitions and gain the state's output score; a token
// leaving a model completes a phone (a trace record) and travels through
// the model-less nodes, in their order, into the entries of the next models.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Arena.h"
#include "Network.h"

namespace recog {

class HmmSet;

struct TraceRecord {
    int32_t node;   // model node of the phone
    int32_t start;  // first frame
    int32_t end;    // frame after the last
    float score;    // the phone's share of the path score
    int32_t prev;   // the phone before, or -1
};

struct Beams {
    float main = 1.0e10f;
};

class Aligner {
public:
    // Tokens live in `work`, trace records in `trace`.
    Aligner(const Network& net, const HmmSet& set, const Beams& beams, Arena& work, Arena& trace);

    // Passes one observation through the network.
    void step(const float* observation);

    // The phones of the best path that reaches the network's end after the
    // last observation, first to last, in `trace`; false when no path
    // reaches it.
    bool best(const TraceRecord** phones, size_t& count);

    size_t frames() const { return frame_; }

private:
    struct Token {
        float score;
        int32_t trace;
        int32_t start;
        float startScore;
    };
    void relax(Token& target, float score, int32_t trace);
    void propagate();

    const Network& net_;
    const HmmSet& set_;
    Beams beams_;
    Arena& trace_;
    Token* tokens_;   // per emitting state of each model node
    Token* entries_;  // per node: the token entering it (models) or passing it (model-less nodes)
    float* cache_;    // output scores of the current frame, per state of the set
    int32_t* stamp_;
    ArenaVec<TraceRecord> records_;
    size_t frame_ = 0;
    float bestScore_ = 0;
};

// The Viterbi score of physical model `model` over `count` observations of
// `width` floats, strictly left to right: d[1] = 0 before the first
// observation and kLogZero after it, d[j] = max(d[j] + a[j][j],
// d[j-1] + a[j-1][j]) + b_j, and the score is d[N-1] + a[N-1][N].
float scorePhone(const HmmSet& set, int model, const float* observations, size_t count, int width);

}  // namespace recog
