// A set of hidden Markov models in the text form of HMM definition files:
// macros "~o" (global options), "~h" (a model), "~s" (a state), "~t" (a
// transition matrix), "~m" (a mixture component), "~u" (a mean) and "~v" (a
// variance), and the keywords <BEGINHMM> <NUMSTATES> <STATE> <NUMMIXES>
// <MIXTURE> <MEAN> <VARIANCE> <GCONST> <TRANSP> <ENDHMM> with the options
// <STREAMINFO> <VECSIZE> <DIAGC> <NULLD> and a parameter kind such as
// <MFCC_D_A_Z_0>. One stream, diagonal covariances, no duration models.
//
// Models are named twice: physical models are the "~h" definitions, and
// logical names (the names of an HMM list, "logical [physical]") point at
// them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ParmKind.h"

namespace recog {

// log(0) of the recogniser.
constexpr float kLogZero = -1.0e10f;

struct Gaussian {
    std::vector<float> mean;
    std::vector<float> var;
    std::vector<float> invVar;  // set by prepare()
    float gconst = 0;           // n log(2 pi) + sum log var
};

struct MixtureComponent {
    float weight;
    int gaussian;  // index into HmmSet::gaussians
};

struct StateDef {
    std::vector<MixtureComponent> mixtures;
};

struct TransMatrix {
    int n = 0;
    std::vector<float> prob;  // n x n, row = from state (states 1..n as 0..n-1)
    std::vector<float> logp;  // set by prepare()
    float at(int from, int to) const { return logp[size_t(from - 1) * n + (to - 1)]; }
};

struct HmmDef {
    std::string name;
    int numStates = 0;        // including the entry and exit states
    std::vector<int> states;  // state 2..N-1 as indices into HmmSet::states
    int trans = -1;           // index into HmmSet::transitions
};

class HmmSet {
public:
    ParmKind kind;
    int vecSize = 0;
    std::vector<Gaussian> gaussians;
    std::vector<StateDef> states;
    std::vector<TransMatrix> transitions;
    std::vector<HmmDef> models;                    // physical models
    std::unordered_map<std::string, int> logical;  // logical name -> physical model

    // Reads definitions from an HMM definition text; `name` names it in
    // messages. Malformed text raises a fatal error.
    void readDefinitions(std::string_view text, const char* name);

    // Binds the logical names of an HMM list text: "logical [physical]" per
    // line; a line without a physical name names a physical model of the same
    // name. A physical model that has not been defined raises a fatal error.
    void bindList(std::string_view text, const char* name);

    // Makes every physical model its own logical name.
    void bindAll();

    // Inverse variances, constants and log transition probabilities, ready
    // for recognition.
    void prepare();

    // The physical model of a logical name, or -1.
    int find(std::string_view name) const;

    // Log output probability of state `s` for observation `x`.
    float outputLogProb(int s, const float* x) const;

    // The set as definition text: one "~o" macro, then every physical model
    // in its order with its states and transitions written in full.
    std::string write() const;

private:
    class Parser;
    std::map<std::string, int> stateMacros_, transMacros_, mixMacros_, meanMacros_, varMacros_;
    std::vector<std::vector<float>> meanPool_, varPool_;  // vectors named by "~u" and "~v"
    std::map<std::string, int> modelIndex_;
};

}  // namespace recog
