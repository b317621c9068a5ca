// Forced alignment of one 5-second sung sentence (grammar and lattice built
// for it, as the lyric engine does per sentence), alone and followed by the
// engine's re-scoring, beside PocketSphinx aligning the same audio through a
// grammar of one path of as many words, compiled for each sentence too.
// PocketSphinx here has no forced alignment of its own and no model of our
// language: it runs its grammar search with beams opened wide on its en-us
// model, which its output says. Aim: the recogniser under 150 ms per
// sentence.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Corpus.h"
#include "Evaluate.h"
#include "ModelCipher.h"
#include "Pipeline.h"
#include "recog/HtkCommon.h"
#include "recog/InitHmm.h"
#include "recog/InitLattice.h"
#include "recog/ModelTexts.h"

#ifdef BENCH_HAVE_POCKETSPHINX
#include <pocketsphinx.h>
#endif

namespace {

constexpr int kSentenceSamples = 5 * 16000;

// A 5-second sentence: fourteen syllables with two pauses, spoken by one
// voice, cut or padded with quiet to exactly five seconds.
struct Sentence {
    amtrain::Utterance utterance;
    bool ok = false;

    Sentence() {
        amtrain::Speaker& speaker = amtrain::Speaker::instance();
        std::vector<std::string> words = {"wo",   "men", "yi", "qi",  "chang", "zhe",  "zhe",
                                          "shou", "ge",  "ni", "hao", "ma",    "peng", "you"};
        std::vector<bool> pauses(words.size(), false);
        pauses[4] = pauses[9] = true;
        std::mt19937 rng(5);
        ok = speaker.ok() && amtrain::speakSentence(speaker, words, pauses, true, rng, 3.0, utterance);
        utterance.pcm16k.resize(kSentenceSamples, 0);
        utterance.pcm8k.resize(kSentenceSamples / 2, 0);
    }
};

const Sentence& sentence() {
    static Sentence s;
    return s;
}

struct Recogniser {
    InitLattice lattice;
    InitHmm hmm[2];  // 16 kHz, 8 kHz
    bool ok = false;

    Recogniser() {
        unsigned char key[amtrain::kModelKeyBytes];
        std::string cipher, m8, m16, dict;
        std::string dir = BENCH_MODEL_DIR;
        if (!amtrain::readModelKey(BENCH_MODEL_KEY, key) || !amtrain::readFile(dir + "/MEE", cipher) ||
            !amtrain::decipher(cipher, key, m8) || !amtrain::readFile(dir + "/MSE", cipher) ||
            !amtrain::decipher(cipher, key, m16) || !amtrain::readFile(dir + "/DE", cipher) ||
            !amtrain::decipher(cipher, key, dict))
            return;
        char c1[] = "/tmp/recog_bench_XXXXXX";
        int fd = mkstemp(c1);
        if (fd < 0)
            return;
        std::FILE* f = fdopen(fd, "w");
        std::fputs(recog::kParameterisationConfig, f);
        std::fclose(f);
        bool started = HtkCommon::InitHtklib(c1, c1, false);
        std::remove(c1);
        if (!started)
            return;
        lattice.Init();
        std::string phones = recog::phoneListText(), replace = recog::replaceSetText();
        ok = hmm[0].Initialise(RecogInput::memory(m16, "MSE"), RecogInput::memory(phones, "phones"),
                               RecogInput::memory(dict, "DE"), RecogInput::memory(replace, "replace"), "bench") &&
             hmm[1].Initialise(RecogInput::memory(m8, "MEE"), RecogInput::memory(phones, "phones"),
                               RecogInput::memory(dict, "DE"), RecogInput::memory(replace, "replace"), "bench");
    }
};

void alignSentence(benchmark::State& state, int rate, bool rescore) {
    const Sentence& s = sentence();
    Recogniser r;
    if (!s.ok || !r.ok) {
        state.SkipWithError("the sentence or the models are not available");
        return;
    }
    const std::vector<int16_t>& pcm = rate == 16000 ? s.utterance.pcm16k : s.utterance.pcm8k;
    InitHmm& hmm = r.hmm[rate == 16000 ? 0 : 1];
    std::string grammar = amtrain::sentenceGrammar(s.utterance.words);
    StreamDesc stream{};
    std::snprintf(stream.name, sizeof stream.name, "1.wav");
    stream.data = pcm.data();
    stream.length = int32_t(pcm.size() * 2);
    stream.is16k = rate == 16000;
    std::vector<char> text(30000);
    std::vector<AlignedUnit> units;
    HtkCommon::SelectFrontEndRate(rate);
    size_t phones = 0;
    for (auto _ : state) {
        bool ok = r.lattice.LoadGram(grammar.c_str()) && r.lattice.SaveLattice(text.data(), text.size()) &&
                  hmm.LoadLattice(text.data()) && hmm.LoadFeatureForStream(&stream) && hmm.ForceAlign(units) &&
                  (!rescore || hmm.RecAfterFA(units));
        hmm.Reset();
        r.lattice.Reset();
        if (!ok) {
            state.SkipWithError("alignment failed");
            return;
        }
        phones = units.size();
    }
    state.counters["units"] = double(phones);
    state.counters["audio_s"] = double(pcm.size()) / rate;
}

void BM_RecogniserAlign16k(benchmark::State& state) { alignSentence(state, 16000, false); }
BENCHMARK(BM_RecogniserAlign16k)->Unit(benchmark::kMillisecond);

void BM_RecogniserAlignAndRescore16k(benchmark::State& state) { alignSentence(state, 16000, true); }
BENCHMARK(BM_RecogniserAlignAndRescore16k)->Unit(benchmark::kMillisecond);

void BM_RecogniserAlignAndRescore8k(benchmark::State& state) { alignSentence(state, 8000, true); }
BENCHMARK(BM_RecogniserAlignAndRescore8k)->Unit(benchmark::kMillisecond);

#ifdef BENCH_HAVE_POCKETSPHINX
// The reference: the same 16 kHz audio through a one-path grammar of
// English words, one per syllable, with PocketSphinx's en-us model; its
// beams are opened wide, as a forced alignment's are, so that the one path
// reaches the end. The grammar is compiled for each sentence, as ours is.
void BM_PocketSphinxAlign16k(benchmark::State& state) {
    const Sentence& s = sentence();
    if (!s.ok) {
        state.SkipWithError("the sentence is not available");
        return;
    }
    const std::string model = BENCH_POCKETSPHINX_MODEL;
    const std::string dict = model + "/../cmudict-en-us.dict";
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.c_str(), "-dict", dict.c_str(), "-logfn", "/dev/null",
                    "-beam", "1e-100", "-pbeam", "1e-100", "-wbeam", "1e-80", nullptr);
    ps_decoder_t* ps = config ? ps_init(config) : nullptr;
    static const char* kWords[] = {"war",  "men", "eye",  "see", "john", "she", "she",
                                   "sure", "go",  "knee", "how", "ma",   "run", "yow"};
    std::string jsgf = "#JSGF V1.0;\ngrammar sentence;\npublic <s> =";
    for (const char* w : kWords)
        jsgf += std::string(" ") + w;
    jsgf += ";\n";
    if (!ps) {
        state.SkipWithError("PocketSphinx cannot start with its en-us model");
        if (ps)
            ps_free(ps);
        if (config)
            cmd_ln_free_r(config);
        return;
    }
    const std::vector<int16_t>& pcm = s.utterance.pcm16k;
    int words = 0;
    for (auto _ : state) {
        if (ps_set_jsgf_string(ps, "align", jsgf.c_str()) < 0 || ps_set_search(ps, "align") < 0) {
            state.SkipWithError("PocketSphinx cannot compile the grammar");
            break;
        }
        ps_start_utt(ps);
        ps_process_raw(ps, pcm.data(), pcm.size(), FALSE, TRUE);
        ps_end_utt(ps);
        words = 0;
        for (ps_seg_t* seg = ps_seg_iter(ps); seg; seg = ps_seg_next(seg))
            ++words;
    }
    state.counters["segments"] = words;
    state.counters["audio_s"] = double(pcm.size()) / 16000;
    state.SetLabel("en-us model, one-path grammar search with wide beams (no forced alignment here)");
    ps_free(ps);
    cmd_ln_free_r(config);
}
BENCHMARK(BM_PocketSphinxAlign16k)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
