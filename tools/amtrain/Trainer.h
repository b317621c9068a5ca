// Training of single-Gaussian acoustic models: a flat start from the
// corpus's global mean and variance, then embedded re-estimation
// (Baum-Welch over each sentence's chain of phone models), each phone kept
// near where the synthesiser says it is. The gender
// models Male and Female are trained the same way, each over the whole of
// every sentence of its gender.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recog {
class HmmSet;
}

namespace amtrain {

// Frames a model may occupy, first and last inclusive.
struct FrameWindow {
    int first;
    int last;
};

// One training sentence: its features, the names of its models in order
// and, where the synthesiser's timing is known, the frames each model may
// occupy (empty: anywhere).
struct TrainingSample {
    const float* frames = nullptr;  // count x width, owned by the caller
    size_t count = 0;
    std::vector<std::string> models;
    std::vector<FrameWindow> windows;
};

struct TrainOptions {
    int iterations = 10;
    int threads = 4;
    double varianceFloor = 0.02;  // share of the global variance
};

// Trains every model of Phones.def with 3 emitting states. Models that no
// sample uses keep the flat start, except sp, which takes sil's parameters.
// Returns the set ready to write; `log` gets one line per iteration.
recog::HmmSet train(const std::vector<TrainingSample>& samples, int width, const std::string& kindName,
                    const TrainOptions& options, std::string& log);

}  // namespace amtrain
