// Synthetic training and test sentences: random pinyin sentences spoken by
// male and female voices, with the phone sequence from the dictionary and
// the synthesiser's timing of every syllable.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Synth.h"

namespace amtrain {

// Where the synthesiser puts a syllable: its start, the start of its final
// (-1 where the synthesiser gives the syllable no separate onset) and its
// end, in ms.
struct SyllableTiming {
    std::string syllable;
    int startMs;
    int finalMs;
    int endMs;
};

struct Utterance {
    std::string text;                 // what the synthesiser spoke
    std::vector<std::string> words;   // toneless syllables
    std::vector<bool> pauseAfter;     // a pause follows the word
    std::vector<std::string> phones;  // sil, the words' phones with sil at pauses, sil
    bool male = true;
    std::vector<int16_t> pcm16k;
    std::vector<int16_t> pcm8k;
    std::vector<SyllableTiming> timing;
};

struct CorpusOptions {
    uint32_t seed = 1;
    int sentencesPerGender = 10;
    int minWords = 3;
    int maxWords = 9;
    double pauseChance = 0.15;
    double noise = 3.0;  // standard deviation of the added noise, sample units
};

// The voices of each gender.
const std::vector<std::string>& voices(bool male);

// The frames each phone of `u.phones` may occupy in training: its span by
// the synthesiser's timing, widened by `slack` frames on either side.
// `frames` is the sentence's frame count.
std::vector<std::pair<int, int>> phoneWindows(const Utterance& u, int frames, int slack);

// Speaks `options.sentencesPerGender` sentences per gender. False when the
// synthesiser fails.
bool makeCorpus(Speaker& speaker, const CorpusOptions& options, std::vector<Utterance>& out);

// One sentence of the given syllables (tones chosen from `rng`).
bool speakSentence(Speaker& speaker, const std::vector<std::string>& words, const std::vector<bool>& pauses,
                   bool male, std::mt19937& rng, double noise, Utterance& out);

}  // namespace amtrain
