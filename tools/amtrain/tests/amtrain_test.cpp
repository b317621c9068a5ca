// The model trainer and the models it made: a tiny corpus trains into files
// that the recogniser loads, the committed files decipher to what the
// trainer wrote, and held-out synthetic sentences align with the
// synthesiser's timing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Corpus.h"
#include "Evaluate.h"
#include "ModelCipher.h"
#include "Pinyin.h"
#include "Pipeline.h"
#include "recog/HtkCommon.h"
#include "recog/InitHmm.h"
#include "recog/InitLattice.h"
#include "recog/ModelTexts.h"
#include "tests/TestFiles.h"

namespace {

using amtrain::ModelTexts;
using recogtest::TempDir;

// Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
// function that returns one.
std::vector<unsigned char> testKey() {
    std::vector<unsigned char> key(amtrain::kModelKeyBytes);
    EXPECT_TRUE(amtrain::readModelKey(AMTRAIN_TEST_KEY, key.data()));
    return key;
}

// Deciphers the files of a model folder.
bool readModelFolder(const std::string& folder, ModelTexts& texts) {
    std::vector<unsigned char> key = testKey();
    std::string cipher;
    // Stops at the first file that cannot be read or deciphered; the texts before it are filled by
    // then, so the caller must not use them after false.
    for (auto f : {std::make_pair(amtrain::kModel8kFile, &texts.model8k),
                   std::make_pair(amtrain::kModel16kFile, &texts.model16k),
                   std::make_pair(amtrain::kDictFile, &texts.dict)}) {
        if (!amtrain::readFile(folder + "/" + f.first, cipher) ||
            !amtrain::decipher(cipher, key.data(), *f.second))
            return false;
    }
    return true;
}

// Loads a model set with the engine's phone list, dictionary and replace set.
bool loadSet(InitHmm& hmm, const std::string& model, const std::string& dict, const std::string& phones,
             const std::string& replace) {
    return hmm.Initialise(RecogInput::memory(model, "model"), RecogInput::memory(phones, "phones"),
                          RecogInput::memory(dict, "dict"), RecogInput::memory(replace, "replace"), "channel");
}

// Two engines, one for each rate, sharing one lattice builder. start() must succeed before align()
// is called, and align() clears the lattice and the engine it used, so sentences can follow each
// other at either rate.
struct Recogniser {
    InitLattice lattice;
    InitHmm hmm8k, hmm16k;
    std::string phones = recog::phoneListText();
    std::string replace = recog::replaceSetText();

    bool start(const ModelTexts& t) {
        // InitHtklib takes file paths, so the built-in configurations are first written to a
        // temporary folder.
        TempDir dir;
        std::string c1 = dir.write("parm", recog::kParameterisationConfig);
        std::string c2 = dir.write("adapt", recog::kAdaptationConfig);
        if (!HtkCommon::InitHtklib(c1.c_str(), c2.c_str(), false))
            return false;
        lattice.Init();
        // The gender models are loaded into an engine only after its model set; the first failure
        // skips the rest.
        return loadSet(hmm8k, t.model8k, t.dict, phones, replace) && hmm8k.LoadGender() &&
               loadSet(hmm16k, t.model16k, t.dict, phones, replace) && hmm16k.LoadGender();
    }

    // Aligns one sentence the way the engine does.
    bool align(const amtrain::Utterance& u, int rate, std::vector<AlignedUnit>& units) {
        // A static setting, not one of the engine object, so it is selected anew for each sentence
        // before features are computed.
        HtkCommon::SelectFrontEndRate(rate);
        InitHmm& hmm = rate == 8000 ? hmm8k : hmm16k;
        const std::vector<int16_t>& pcm = rate == 8000 ? u.pcm8k : u.pcm16k;
        std::vector<char> text(30000, 0);
        StreamDesc stream{};
        std::snprintf(stream.name, sizeof stream.name, "1.wav");
        stream.data = pcm.data();
        // The length is in bytes, two per sample: 16000 samples make 32000.
        stream.length = int32_t(pcm.size() * 2);
        stream.is16k = rate == 16000;
        // Each step feeds the next: the grammar becomes a lattice, the lattice is written as text,
        // and the engine reads that text before it computes features and aligns them. RecAfterFA
        // works on the units that ForceAlign filled in.
        bool ok = lattice.LoadGram(amtrain::sentenceGrammar(u.words).c_str()) &&
                  lattice.SaveLattice(text.data(), text.size()) && hmm.LoadLattice(text.data()) &&
                  hmm.LoadFeatureForStream(&stream) && hmm.ForceAlign(units) && hmm.RecAfterFA(units);
        // The result is held in ok so that both resets also run after a failure; otherwise the
        // next sentence would start with leftovers of this one.
        hmm.Reset();
        lattice.Reset();
        return ok;
    }
};

TEST(AmtrainTest, DictionaryHasEverySyllableWithModelledPhones) {
    // Line breaks at both ends let the searches below match whole lines, so that "a" is not found
    // inside "an".
    std::string phones = "\n" + recog::phoneListText() + "\n";
    std::string dict = amtrain::dictionaryText();
    size_t lines = 0;
    for (const std::string& s : amtrain::syllables()) {
        amtrain::SyllablePhones p;
        ASSERT_TRUE(amtrain::syllablePhones(s, p)) << s;
        EXPECT_NE(phones.find("\n" + p.initial + "\n"), std::string::npos) << s;
        EXPECT_NE(phones.find("\n" + p.final + "\n"), std::string::npos) << s;
        ++lines;
    }
    EXPECT_EQ(lines, amtrain::syllables().size());
    // Zero initials, and ii and iii after the sibilants.
    const struct {
        const char* syllable;
        const char* phones;
    } cases[] = {{"an", "_a an"}, {"ou", "_o ou"},   {"er", "_e er"},  {"yi", "_i i"},     {"you", "_i iou"},
                 {"wu", "_u u"},  {"wei", "_u uei"}, {"yu", "_v v"},   {"yuan", "_v van"}, {"zi", "z ii"},
                 {"si", "s ii"},  {"zhi", "zh iii"}, {"ri", "r iii"},  {"ju", "j v"},      {"xue", "x ve"},
                 {"lv", "l v"},   {"gui", "g uei"},  {"niu", "n iou"}, {"lun", "l uen"},   {"qun", "q vn"}};
    for (const auto& c : cases)
        EXPECT_NE(dict.find(std::string("\n") + c.syllable + " " + c.phones + "\n"), std::string::npos)
            << c.syllable;
}

TEST(AmtrainTest, CipherRoundTripsWithPadding) {
    std::vector<unsigned char> key = testKey();
    // Lengths around the 8-byte block. Padding is always added, 1 to 8 bytes: 7 bytes become 8,
    // while 8 become 16 and even an empty text becomes 8.
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 100u}) {
        std::string plain(n, 'x');
        std::string cipher = amtrain::encipher(plain, key.data());
        EXPECT_EQ(cipher.size(), (n / 8 + 1) * 8) << n;
        std::string back;
        ASSERT_TRUE(amtrain::decipher(cipher, key.data(), back)) << n;
        EXPECT_EQ(back, plain) << n;
    }
}

// Checks that the stages fit together, not how well the models recognise: three sentences per
// gender and two passes are enough for files that load.
TEST(AmtrainTest, TinyCorpusTrainsFilesTheRecogniserLoads) {
    amtrain::CorpusOptions corpus;
    corpus.seed = 7;
    corpus.sentencesPerGender = 3;
    amtrain::TrainOptions train;
    train.iterations = 2;
    train.threads = 2;
    ModelTexts texts;
    std::string log;
    ASSERT_TRUE(amtrain::buildModels(corpus, train, texts, log)) << log;
    TempDir dir;
    ASSERT_TRUE(amtrain::writeModelFiles(dir.path, testKey().data(), texts));
    ModelTexts back;
    ASSERT_TRUE(readModelFolder(dir.path, back));
    EXPECT_EQ(back.model8k, texts.model8k);
    EXPECT_EQ(back.model16k, texts.model16k);
    EXPECT_EQ(back.dict, texts.dict);
    // Started from the texts read back, so that the recogniser sees what went through the cipher
    // and the disk.
    Recogniser r;
    ASSERT_TRUE(r.start(back));
}

TEST(AmtrainTest, CommittedFilesDecipherToWhatTheTrainerWrote) {
    ModelTexts texts;
    ASSERT_TRUE(readModelFolder(AMTRAIN_MODEL_DIR, texts));
    std::string sums;
    ASSERT_TRUE(amtrain::readFile(std::string(AMTRAIN_MODEL_DIR) + "/" + amtrain::kDigestFile, sums));
    // The digests are of the plain texts, so they can only be compared after deciphering. The
    // order of the lines and the two blanks before each name are part of the comparison.
    EXPECT_EQ(sums, amtrain::sha256Hex(texts.model8k) + "  MEE\n" + amtrain::sha256Hex(texts.model16k) +
                        "  MSE\n" + amtrain::sha256Hex(texts.dict) + "  DE\n");
    // A change to the dictionary rules makes this fail until the model folder is written again.
    EXPECT_EQ(texts.dict, amtrain::dictionaryText());
    Recogniser r;
    EXPECT_TRUE(r.start(texts));
}

// Sentences the models never heard, aligned at both rates.
TEST(AmtrainTest, HeldOutSentencesAlignWithTheSynthesiserTiming) {
    ModelTexts texts;
    ASSERT_TRUE(readModelFolder(AMTRAIN_MODEL_DIR, texts));
    Recogniser r;
    ASSERT_TRUE(r.start(texts));
    amtrain::Speaker& speaker = amtrain::Speaker::instance();
    ASSERT_TRUE(speaker.ok());
    amtrain::CorpusOptions held;
    held.seed = 20240531;
    held.sentencesPerGender = 6;
    std::vector<amtrain::Utterance> corpus;
    // Synthesised once; each utterance carries its sound at both rates, so the two rounds below
    // judge the same sentences.
    ASSERT_TRUE(amtrain::makeCorpus(speaker, held, corpus));
    const int kToleranceMs = 30;
    for (int rate : {16000, 8000}) {
        int boundaries = 0, close = 0;
        for (const amtrain::Utterance& u : corpus) {
            std::vector<AlignedUnit> units;
            // A sentence that cannot be aligned ends the test, while a mismatch below is noted and
            // the loop goes on.
            ASSERT_TRUE(r.align(u, rate, units)) << u.text << " at " << rate;
            amtrain::AlignmentCheck c = amtrain::checkAlignment(u, units, kToleranceMs);
            EXPECT_TRUE(c.wordsMatch && c.phonesMatch) << u.text << " at " << rate << ": " << c.detail;
            // Counted over all sentences, so a long sentence weighs more than a short one.
            boundaries += c.boundaries;
            close += c.close;
            for (const AlignedUnit& unit : units) {
                // Only silence may come without a result.
                if (std::strcmp(unit.phone, "sil") != 0) {
                    EXPECT_GT(unit.resultCount, 0) << unit.phone;
                }
            }
        }
        // Without any boundary the share is 0 and the check below fails, rather than dividing by
        // zero. 45 close ones of 50 give 0.9 and pass.
        double share = boundaries ? double(close) / boundaries : 0;
        std::printf("%d Hz: %d of %d boundaries within %d ms (%.1f %%)\n", rate, close, boundaries, kToleranceMs,
                    100 * share);
        EXPECT_GE(share, 0.80) << rate;
    }
}

}  // namespace
