// The whole road from synthetic speech to the enciphered model files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Corpus.h"
#include "Trainer.h"

namespace amtrain {

// The model files as plain text: the 8 kHz and 16 kHz model sets and the
// dictionary.
struct ModelTexts {
    std::string model8k;
    std::string model16k;
    std::string dict;
};

// Names of the files in the model folder.
constexpr const char* kModel8kFile = "MEE";
constexpr const char* kModel16kFile = "MSE";
constexpr const char* kDictFile = "DE";
constexpr const char* kDigestFile = "SHA256SUMS";

// Features of 16-bit audio at `sampleRate` (16000 or 8000), computed as the
// recogniser computes them; `count` frames of `width` floats.
std::vector<float> features(const std::vector<int16_t>& pcm, int sampleRate, size_t& count, int& width);

// Speaks the corpus and trains both model sets. False when the synthesiser
// fails; `log` gets progress lines.
bool buildModels(const CorpusOptions& corpus, const TrainOptions& train, ModelTexts& out, std::string& log);

// Enciphers the texts into `folder` (MEE, MSE, DE) and writes the plain
// texts' SHA-256 digests beside them (SHA256SUMS). False when a file cannot
// be written.
bool writeModelFiles(const std::string& folder, const unsigned char* key, const ModelTexts& texts);

// Reads a file whole; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);

}  // namespace amtrain
