// Speech of pinyin sentences from espeak-ng, with the time of every phoneme
// that the synthesiser reports, resampled to the recogniser's rates.
//
// Thread contract: the synthesiser library keeps one global state that
// cannot be started twice in a process: there is one Speaker, used from one
// thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace amtrain {

struct SpokenPhoneme {
    int ms;            // start within the speech
    std::string name;  // the synthesiser's phoneme name
    int word;          // index of the word (syllable) it belongs to
};

struct Speech {
    std::vector<float> samples;  // at `rate`
    int rate = 0;
    std::vector<SpokenPhoneme> phonemes;  // sounding phonemes only, pauses left out
    std::vector<int> wordEndMs;           // where each word's sound ends
    int words = 0;
};

class Speaker {
public:
    // The process's speaker, started on first use and kept until exit.
    static Speaker& instance();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    bool ok() const { return rate_ > 0; }

    // Speaks `text` (pinyin syllables with tone digits, words separated by
    // blanks, "," for a pause) with voice `voice` (e.g. "cmn-latn-pinyin+m3"),
    // `wordsPerMinute` and `pitch` (0-100). False when the synthesiser fails.
    bool speak(const std::string& text, const std::string& voice, int wordsPerMinute, int pitch, Speech& out);

private:
    Speaker();
    int rate_ = 0;
};

// `in` resampled from `from` Hz to `to` Hz.
std::vector<float> resample(const std::vector<float>& in, int from, int to);

// 16-bit samples: rounded, clipped, with deterministic Gaussian noise of
// `noise` (standard deviation in sample units) from `seed`.
std::vector<int16_t> toPcm16(const std::vector<float>& in, double noise, uint32_t seed);

}  // namespace amtrain
