/*
 * Estimates one Gaussian per phone state from feature frames and returns the result as a
 * recogniser model set. train() maps model names to index chains, gives every state the global
 * statistics and then repeats two steps: accumulate() gathers expected counts from each sample,
 * and the merged counts give new parameters. The threads only read Params during a pass, and each
 * chunk of samples has its own Accumulator, so no lock is needed. After the last pass sp is copied
 * from sil and the values are converted to float.
 */
#include "Trainer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <thread>

#include "HmmSet.h"
#include "ParmKind.h"

namespace amtrain {
namespace {

constexpr int kEmitting = 3;
constexpr int kChunks = 16;            // fixed, so that results do not depend on the thread count
constexpr double kMinOccupancy = 3.0;  // frames a state needs before it is re-estimated
// Keeps both transitions within 0.01 to 0.99, so neither logarithm in accumulate() becomes
// infinite.
constexpr double kMinTransition = 0.01;
constexpr double kInitialSelf = 0.6;
constexpr double kLog2Pi = 1.8378770664093453;
constexpr double kNegInf = -std::numeric_limits<double>::infinity();

// The phone list is included with a macro that turns each entry into a string. Its order fixes the
// model index used in Params, in the chains and in the finished set.
const std::vector<std::string>& modelNames() {
    static const std::vector<std::string> names = {
#define RECOG_PHONE(name, group) #name,
#include "recog/Phones.def"
#undef RECOG_PHONE
    };
    return names;
}

// log(e^a + e^b) without leaving the log domain. Taking out the larger value keeps the exponent at
// or below 0, so it cannot overflow; lse(0, 0) gives log 2, about 0.693. The early return also
// covers two infinities, whose difference would be NaN.
double lse(double a, double b) {
    if (a < b)
        std::swap(a, b);
    if (b == kNegInf)
        return a;
    return a + std::log1p(std::exp(b - a));
}

// Flat arrays indexed by state number. State 1 of model 2 is number 2 * 3 + 1 = 7, and with a
// width of 10 its mean starts at element 70.
struct Params {
    int width = 0;
    size_t models = 0;
    std::vector<double> mean, var, gconst;  // per (model, state)
    std::vector<double> self, next;         // per (model, state)
    size_t at(size_t m, int s) const { return m * kEmitting + s; }
};

// Sums weighted by the probability of being in a state: occ is the expected number of frames, sum
// and sq the weighted values and squares, from which train() derives mean and variance.
struct Accumulator {
    std::vector<double> occ, sum, sq, selfOcc, nextOcc;
    double logLik = 0;
    size_t frames = 0;
    size_t skipped = 0;  // samples whose chain does not fit their frames
    explicit Accumulator(const Params& p)
        : occ(p.models * kEmitting),
          sum(p.models * kEmitting * p.width),
          sq(p.models * kEmitting * p.width),
          selfOcc(p.models * kEmitting),
          nextOcc(p.models * kEmitting) {}
    // Called in chunk order, not in the order the threads finish, because floating-point sums
    // depend on their order.
    void add(const Accumulator& o) {
        for (size_t i = 0; i < occ.size(); ++i) {
            occ[i] += o.occ[i];
            selfOcc[i] += o.selfOcc[i];
            nextOcc[i] += o.nextOcc[i];
        }
        for (size_t i = 0; i < sum.size(); ++i) {
            sum[i] += o.sum[i];
            sq[i] += o.sq[i];
        }
        logLik += o.logLik;
        frames += o.frames;
        skipped += o.skipped;
    }
};

// The part of the log density that does not depend on the frame. It must be run again after var
// changes and before accumulate() reads gconst.
void refreshConstants(Params& p) {
    p.gconst.assign(p.models * kEmitting, 0);
    for (size_t k = 0; k < p.models * kEmitting; ++k) {
        double g = p.width * kLog2Pi;
        for (int d = 0; d < p.width; ++d)
            g += std::log(p.var[k * p.width + d]);
        p.gconst[k] = g;
    }
}

// Forward-backward over one sample's chain of states.
void accumulate(const TrainingSample& sample, const std::vector<size_t>& chain, const Params& p,
                Accumulator& acc) {
    const size_t T = sample.count;
    const size_t S = chain.size() * kEmitting;
    // Every state takes at least one frame, so a chain of 4 models needs 12. A shorter sample or
    // an empty chain adds nothing to the sums.
    if (T < S || S == 0)
        return;
    // Windows count only when there is one for each chain entry. If train() dropped an unknown
    // model name, the sizes differ and the sample is aligned without windows.
    const bool windowed = sample.windows.size() == chain.size();
    const int W = p.width;
    std::vector<size_t> state(S);
    std::vector<double> logSelf(S), logNext(S);
    for (size_t k = 0; k < S; ++k) {
        state[k] = p.at(chain[k / kEmitting], int(k % kEmitting));
        logSelf[k] = std::log(p.self[state[k]]);
        logNext[k] = std::log(p.next[state[k]]);
    }
    std::vector<double> logB(T * S);
    for (size_t t = 0; t < T; ++t) {
        const float* x = &sample.frames[t * W];
        for (size_t k = 0; k < S; ++k) {
            // A state can only be occupied where the chain fits around it.
            bool outside = windowed && (int(t) < sample.windows[k / kEmitting].first ||
                                        int(t) > sample.windows[k / kEmitting].last);
            // A path moves on by at most one state per frame, so state k needs k frames before it
            // and S - 1 - k after it. With T = 10 and S = 6, state 2 is possible at frames 2 to 6
            // only.
            if (k > t || S - 1 - k > T - 1 - t || outside) {
                logB[t * S + k] = kNegInf;
                continue;
            }
            size_t st = state[k];
            const double* mu = &p.mean[st * W];
            const double* var = &p.var[st * W];
            double sum = p.gconst[st];
            for (int d = 0; d < W; ++d) {
                double diff = x[d] - mu[d];
                sum += diff * diff / var[d];
            }
            logB[t * S + k] = -0.5 * sum;
        }
    }
    std::vector<double> alpha(T * S, kNegInf), beta(T * S, kNegInf);
    // Every path begins in the first state; the others stay at minus infinity.
    alpha[0] = logB[0];
    for (size_t t = 1; t < T; ++t)
        for (size_t k = 0; k < S; ++k) {
            double stay = alpha[(t - 1) * S + k] + logSelf[k];
            double move = k ? alpha[(t - 1) * S + k - 1] + logNext[k - 1] : kNegInf;
            alpha[t * S + k] = lse(stay, move) + logB[t * S + k];
        }
    // Every path must end in the last state and leave it, so the exit transition belongs to the
    // total, as it does to beta's starting value.
    const double total = alpha[(T - 1) * S + S - 1] + logNext[S - 1];
    // No path fits, for instance because the windows of neighbouring models leave a gap.
    // Subtracting an infinite total further down would put NaN into the sums.
    if (!(total > kNegInf) || !std::isfinite(total)) {
        ++acc.skipped;
        return;
    }
    beta[(T - 1) * S + S - 1] = logNext[S - 1];
    // Runs from T - 2 down to 0 with an unsigned counter; with a single frame the body does not
    // run.
    for (size_t t = T - 1; t-- > 0;)
        for (size_t k = 0; k < S; ++k) {
            double stay = logSelf[k] + logB[(t + 1) * S + k] + beta[(t + 1) * S + k];
            double move = k + 1 < S ? logNext[k] + logB[(t + 1) * S + k + 1] + beta[(t + 1) * S + k + 1] : kNegInf;
            beta[t * S + k] = lse(stay, move);
        }
    for (size_t t = 0; t < T; ++t) {
        const float* x = &sample.frames[t * W];
        for (size_t k = 0; k < S; ++k) {
            double a = alpha[t * S + k];
            if (a == kNegInf)
                continue;
            // Probability that the sample is in state k at frame t, given all its frames. Over k
            // these add up to 1 for each frame.
            double g = std::exp(a + beta[t * S + k] - total);
            if (g < 1e-10)
                continue;
            size_t st = state[k];
            acc.occ[st] += g;
            double* sum = &acc.sum[st * W];
            double* sq = &acc.sq[st * W];
            for (int d = 0; d < W; ++d) {
                sum[d] += g * x[d];
                sq[d] += g * double(x[d]) * x[d];
            }
            // Expected transitions from frame t to t + 1. The last frame has no successor, and
            // since every path leaves the last state there, that exit counts as exactly 1.
            if (t + 1 < T) {
                acc.selfOcc[st] +=
                    std::exp(a + logSelf[k] + logB[(t + 1) * S + k] + beta[(t + 1) * S + k] - total);
                if (k + 1 < S)
                    acc.nextOcc[st] +=
                        std::exp(a + logNext[k] + logB[(t + 1) * S + k + 1] + beta[(t + 1) * S + k + 1] - total);
            } else if (k + 1 == S) {
                acc.nextOcc[st] += 1.0;
            }
        }
    }
    acc.logLik += total;
    acc.frames += T;
}

}  // namespace

recog::HmmSet train(const std::vector<TrainingSample>& samples, int width, const std::string& kindName,
                    const TrainOptions& options, std::string& log) {
    const std::vector<std::string>& names = modelNames();
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < names.size(); ++i)
        index[names[i]] = i;
    // Names missing from the phone list are left out of the chain.
    std::vector<std::vector<size_t>> chains(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        for (const std::string& m : samples[i].models) {
            auto it = index.find(m);
            if (it != index.end())
                chains[i].push_back(it->second);
        }

    // Flat start: every state has the global mean and variance.
    std::vector<double> gMean(width, 0), gVar(width, 0);
    double n = 0;
    for (const TrainingSample& s : samples)
        for (size_t t = 0; t < s.count; ++t) {
            for (int d = 0; d < width; ++d) {
                double x = s.frames[t * width + d];
                gMean[d] += x;
                gVar[d] += x * x;
            }
            n += 1;
        }
    for (int d = 0; d < width; ++d) {
        gMean[d] /= std::max(n, 1.0);
        // Mean of the squares minus the square of the mean: the values 1 and 3 give 5 - 4 = 1. The
        // floor keeps a feature that never changes from giving a zero variance, which accumulate()
        // would divide by.
        gVar[d] = std::max(gVar[d] / std::max(n, 1.0) - gMean[d] * gMean[d], 1e-6);
    }
    Params p;
    p.width = width;
    p.models = names.size();
    p.mean.resize(p.models * kEmitting * width);
    p.var.resize(p.models * kEmitting * width);
    p.self.assign(p.models * kEmitting, kInitialSelf);
    p.next.assign(p.models * kEmitting, 1.0 - kInitialSelf);
    for (size_t k = 0; k < p.models * kEmitting; ++k)
        for (int d = 0; d < width; ++d) {
            p.mean[k * width + d] = gMean[d];
            p.var[k * width + d] = gVar[d];
        }

    char line[160];
    for (int it = 0; it < options.iterations; ++it) {
        refreshConstants(p);
        std::vector<Accumulator> parts(kChunks, Accumulator(p));
        std::atomic<int> nextChunk{0};
        // Each worker takes the next free chunk until none is left. Results go to the chunk's own
        // part, so it does not matter which thread computed them.
        auto work = [&]() {
            for (int c; (c = nextChunk++) < kChunks;) {
                // The bounds meet without gap or overlap: 40 samples give 0 to 2, then 2 to 5.
                // With fewer than 16 samples some chunks are empty.
                size_t from = samples.size() * c / kChunks, to = samples.size() * (c + 1) / kChunks;
                for (size_t i = from; i < to; ++i)
                    accumulate(samples[i], chains[i], p, parts[c]);
            }
        };
        std::vector<std::thread> pool;
        // The calling thread works too, so 4 threads start 3 helpers, and 1 or less starts none.
        for (int k = 1; k < std::max(1, options.threads); ++k)
            pool.emplace_back(work);
        work();
        for (std::thread& t : pool)
            t.join();
        Accumulator acc(p);
        for (const Accumulator& part : parts)
            acc.add(part);
        for (size_t k = 0; k < p.models * kEmitting; ++k) {
            // A state seen too rarely keeps its previous mean and variance.
            if (acc.occ[k] >= kMinOccupancy) {
                for (int d = 0; d < width; ++d) {
                    double mu = acc.sum[k * width + d] / acc.occ[k];
                    double var = acc.sq[k * width + d] / acc.occ[k] - mu * mu;
                    p.mean[k * width + d] = mu;
                    // With a share of 0.02 and a global variance of 5 no state falls below 0.1, so
                    // a few similar frames cannot make a needle-sharp Gaussian.
                    p.var[k * width + d] = std::max(var, options.varianceFloor * gVar[d]);
                }
            }
            double total = acc.selfOcc[k] + acc.nextOcc[k];
            if (total > 0) {
                // Expected stays of 8 and moves of 2 give 0.8 and 0.2.
                double self = std::clamp(acc.selfOcc[k] / total, kMinTransition, 1.0 - kMinTransition);
                p.self[k] = self;
                p.next[k] = 1.0 - self;
            }
        }
        std::snprintf(line, sizeof line, "iteration %d: %zu frames, log likelihood per frame %.4f, %zu skipped\n",
                      it + 1, acc.frames, acc.frames ? acc.logLik / acc.frames : 0.0, acc.skipped);
        log += line;
    }

    // The short pause takes the silence's parameters.
    size_t sil = index["sil"], sp = index["sp"];
    for (int s = 0; s < kEmitting; ++s) {
        for (int d = 0; d < width; ++d) {
            p.mean[p.at(sp, s) * width + d] = p.mean[p.at(sil, s) * width + d];
            p.var[p.at(sp, s) * width + d] = p.var[p.at(sil, s) * width + d];
        }
        p.self[p.at(sp, s)] = p.self[p.at(sil, s)];
        p.next[p.at(sp, s)] = p.next[p.at(sil, s)];
    }
    refreshConstants(p);

    recog::HmmSet set;
    recog::parseParmKind(kindName, set.kind);
    set.vecSize = width;
    for (size_t m = 0; m < p.models; ++m) {
        recog::HmmDef def;
        def.name = names[m];
        // The format adds an entry and an exit state without output around the emitting ones.
        def.numStates = kEmitting + 2;
        recog::TransMatrix tm;
        tm.n = kEmitting + 2;
        tm.prob.assign(size_t(tm.n) * tm.n, 0.0f);
        // Row 0, column 1: the entry state always goes to the first emitting state.
        tm.prob[1] = 1.0f;
        for (int s = 0; s < kEmitting; ++s) {
            size_t k = p.at(m, s);
            recog::Gaussian g;
            g.mean.resize(width);
            g.var.resize(width);
            for (int d = 0; d < width; ++d) {
                g.mean[d] = float(p.mean[k * width + d]);
                g.var[d] = float(p.var[k * width + d]);
            }
            // Computed from the rounded float variances, so that the constant agrees with the
            // values stored beside it.
            double gc = width * kLog2Pi;
            for (float v : g.var)
                gc += std::log(double(v));
            g.gconst = float(gc);
            set.gaussians.push_back(std::move(g));
            set.states.push_back(recog::StateDef{{recog::MixtureComponent{1.0f, int(set.gaussians.size() - 1)}}});
            def.states.push_back(int(set.states.size() - 1));
            // Emitting state s is matrix row s + 1, with the stay on the diagonal and the move one
            // column to the right. For s = 2 that move is row 3, column 4, the exit.
            int row = s + 1;
            tm.prob[size_t(row) * tm.n + row] = float(p.self[k]);
            tm.prob[size_t(row) * tm.n + row + 1] = float(p.next[k]);
        }
        set.transitions.push_back(std::move(tm));
        def.trans = int(set.transitions.size() - 1);
        set.models.push_back(std::move(def));
    }
    set.bindAll();
    return set;
}

}  // namespace amtrain
