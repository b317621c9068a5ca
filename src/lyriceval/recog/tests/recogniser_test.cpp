// The recogniser through its interface: start-up with two configuration
// files, a grammar compiled and written, a model set of three sounds made
// here from their own features, forced alignment of a signal that switches
// between them, re-scoring against the replace set, and the failures the
// engine relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Config.h"
#include "Features.h"
#include "HmmSet.h"
#include "TestFiles.h"
#include "ThreadState.h"
#include "Units.h"
#include "recog/HtkCommon.h"
#include "recog/InitHmm.h"
#include "recog/InitLattice.h"
#include "recog/ModelTexts.h"

namespace {

using recogtest::Captured;
using recogtest::TempDir;

constexpr int kRate = 16000;

// Half a second of each: quiet noise, a 500 Hz tone, loud noise; and again
// quiet noise at the end.
std::vector<int16_t> switchingSignal() {
    // The fixed seed makes each call return the same samples. The models are built from one call
    // and the fixture aligns another, so the frame ranges in modelText fit only as long as both
    // agree.
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<int16_t> pcm;
    auto add = [&](int ms, double toneAmp, double noiseAmp) {
        for (int i = 0; i < kRate * ms / 1000; ++i) {
            // The phase runs on the sample's place in the whole signal, not on its place in the
            // part being added. The values stay well inside 16 bits: the loud noise has a
            // deviation of 3000, so the limit is more than ten deviations away.
            double v = toneAmp * std::sin(2 * M_PI * 500.0 * pcm.size() / kRate) + noiseAmp * noise(rng);
            pcm.push_back(int16_t(std::lround(v)));
        }
    };
    add(500, 0, 20);
    add(500, 8000, 20);
    add(500, 0, 3000);
    add(300, 0, 20);
    return pcm;
}

std::vector<float> featuresOf(const std::vector<int16_t>& pcm, size_t& frames) {
    recog::Config config;
    std::string error;
    config.parse(recog::kParameterisationConfig, error);
    recog::FrontEnd fe(recog::FrontEndSettings::fromConfig(config));
    std::vector<float> samples(pcm.begin(), pcm.end());
    frames = fe.frameCount(samples.size());
    // One row of fe.width() values for each frame. compute() writes into memory the caller
    // provides, so the size has to come from frameCount() first.
    std::vector<float> out(frames * fe.width());
    fe.compute(samples.data(), samples.size(), out.data());
    return out;
}

// Three-state models whose states all have the mean and variance of the
// signal's frames [from, to), for each named part; plus Male when asked.
std::string modelText(bool withFemale, const char* kind = "MFCC_D_A_Z_0") {
    size_t frames = 0;
    std::vector<float> f = featuresOf(switchingSignal(), frames);
    // The width is that of the features computed above and does not follow `kind`. A test can thus
    // label the models with another kind while the numbers stay the same.
    const int w = 39;
    recog::HmmSet set;
    recog::parseParmKind(kind, set.kind);
    set.vecSize = w;
    struct Part {
        const char* name;
        size_t from, to;
    };
    // At 100 frames a second the signal switches at frames 50, 100 and 150. Each range keeps five
    // frames away from these, so that no window in it covers two sounds. Male and Female take the
    // whole signal and come out with equal values.
    std::vector<Part> parts = {{"sil", 5, 45}, {"tone", 55, 95}, {"hiss", 105, 145}, {"Male", 0, frames}};
    if (withFemale)
        parts.push_back({"Female", 0, frames});
    for (const Part& p : parts) {
        recog::Gaussian g;
        g.mean.assign(w, 0);
        g.var.assign(w, 0);
        // The means must be complete before the next loop starts, because the variances are taken
        // around them.
        for (size_t t = p.from; t < p.to; ++t)
            for (int d = 0; d < w; ++d)
                g.mean[d] += f[t * w + d] / (p.to - p.from);
        for (size_t t = p.from; t < p.to; ++t)
            for (int d = 0; d < w; ++d)
                g.var[d] += std::pow(f[t * w + d] - g.mean[d], 2) / (p.to - p.from);
        // gconst is w log(2 pi) plus the sum of the log variances. Each variance is floored at
        // 0.01 before its log is added, so that the constant matches the variance stored and no
        // log of 0 can occur.
        double gc = w * std::log(2 * M_PI);
        for (float& v : g.var) {
            v = std::max(v, 0.01f);
            gc += std::log(v);
        }
        g.gconst = float(gc);
        set.gaussians.push_back(g);
        // The state refers to its Gaussian by index, so the Gaussian has to be pushed first. The
        // same holds for the state and the matrix before the model below is made from their
        // indices.
        set.states.push_back(recog::StateDef{{recog::MixtureComponent{1.0f, int(set.gaussians.size() - 1)}}});
        recog::TransMatrix tm;
        tm.n = 5;
        // Five rows of five. The entry state passes straight to state 2, each emitting state stays
        // with 0.8 or moves on with 0.2, and the exit row is all 0. No state can be skipped, so a
        // model lasts at least three frames.
        tm.prob = {0, 1, 0, 0, 0, 0, 0.8f, 0.2f, 0, 0, 0, 0, 0.8f, 0.2f, 0, 0, 0, 0, 0.8f, 0.2f, 0, 0, 0, 0, 0};
        set.transitions.push_back(tm);
        int s = int(set.states.size() - 1);
        // The three emitting states are one shared state, so a model scores the same sound
        // throughout, and its length is limited only by the matrix.
        set.models.push_back(recog::HmmDef{p.name, 5, {s, s, s}, int(set.transitions.size() - 1)});
    }
    return set.write();
}

struct RecogniserTest : ::testing::Test {
    TempDir dir;
    InitLattice lattice;
    InitHmm hmm;
    std::vector<int16_t> pcm = switchingSignal();
    StreamDesc stream{};

    void SetUp() override {
        std::string c1 = dir.write("hcopy", recog::kParameterisationConfig);
        std::string c2 = dir.write("adapt", recog::kAdaptationConfig);
        // Start-up puts the settings into the thread's state, and later tests read them there. It
        // runs again before each test, so a test that starts the toolkit with other files does not
        // affect the next.
        ASSERT_TRUE(HtkCommon::InitHtklib(c1.c_str(), c2.c_str(), false));
        HtkCommon::SelectFrontEndRate(16000);
        lattice.Init();
        std::strcpy(stream.name, "1.wav");
        // The descriptor only points to the samples, so pcm must stay alive and must not be
        // resized while the stream is in use. The length is in bytes: 28,800 samples give 57,600.
        stream.data = pcm.data();
        stream.length = int32_t(pcm.size() * 2);
        stream.is16k = 1;
    }

    // Writes the five files and initialises the recogniser from them. The phone fil stands in the
    // replace set for hiss but has neither a model nor a list entry, which the scoring test
    // depends on. The path of the channel file is also the name under which its settings are found
    // later.
    bool load(bool withFemale = true, const char* kind = "MFCC_D_A_Z_0",
              const char* replace = "tone tone|hiss|sil\nhiss hiss|tone|fil|sil\n") {
        std::string model = dir.write("model", modelText(withFemale, kind));
        std::string list =
            dir.write("list", std::string("sil\ntone\nhiss\nMale\n") + (withFemale ? "Female\n" : ""));
        std::string dict = dir.write("dict", "beep tone\nshh hiss\nbeepshh tone hiss\n");
        std::string repl = dir.write("repl.txt", replace);
        std::string channel = dir.write("hvite", recog::kRecognitionConfig);
        return hmm.Initialise(model.c_str(), list.c_str(), dict.c_str(), repl.c_str(), channel.c_str());
    }

    // Runs the whole chain, each step working on what the one before it left. The lattice passes
    // from one object to the other as text. The first step that returns false stops the chain,
    // while some faults, such as a text that does not fit, are thrown instead.
    bool align(const std::string& grammar, std::vector<AlignedUnit>& units) {
        char text[30000] = {0};
        return lattice.LoadGram(grammar.c_str()) && lattice.SaveLattice(text, sizeof text) &&
               hmm.LoadLattice(text) && hmm.LoadFeatureForStream(&stream) && hmm.ForceAlign(units);
    }
};

TEST_F(RecogniserTest, StartUpReadsBothFilesTheSecondWinning) {
    std::string c1 = dir.write("one", "TARGETKIND = MFCC_0\nNUMCHANS = 20\nHADAPT:USEBIAS = TRUE\n");
    std::string c2 = dir.write("two", "NUMCHANS = 26\nHREC:NTOKS = 1\n");
    ASSERT_TRUE(HtkCommon::InitHtklib(c1.c_str(), c2.c_str(), false));
    // The second file replaces 20 by 26. It does not name a target kind, so the one from the first
    // file remains, as does the setting made for the module HADAPT.
    EXPECT_EQ(recog::toolkitThread().frontEnd.numChannels, 26);
    EXPECT_EQ(recog::parmKindName(recog::toolkitThread().frontEnd.targetKind), "MFCC_0");
    EXPECT_TRUE(recog::toolkitThread().adapt.useBias);
    Captured out;
    EXPECT_FALSE(HtkCommon::InitHtklib(c1.c_str(), (dir.path + "/missing").c_str(), false));
    EXPECT_NE(out.out().find(" WARNING [-1000]  HtkCommon: InitShell failed"), std::string::npos);
    // A value of the wrong type makes start-up return false and not throw, unlike a direct call of
    // the configuration's getters.
    std::string bad = dir.write("bad", "NUMCHANS = many\n");
    EXPECT_FALSE(HtkCommon::InitHtklib(c1.c_str(), bad.c_str(), false));
    // This text parses without error. It is refused only when the front end's settings are made
    // from it, hence the separate message.
    std::string unusable = dir.write("unusable", "TARGETKIND = LPC\n");
    EXPECT_FALSE(HtkCommon::InitHtklib(c1.c_str(), unusable.c_str(), false));
    EXPECT_NE(out.out().find("Init Parm Failed\n"), std::string::npos);
    // The failed starts leave the last good settings in place.
    EXPECT_EQ(recog::toolkitThread().frontEnd.numChannels, 26);
    EXPECT_TRUE(HtkCommon::ReleaseConsole());
}

TEST_F(RecogniserTest, FrontEndRateSwitchesEveryChannel) {
    ASSERT_TRUE(load());
    HtkCommon::SelectFrontEndRate(8000);
    // Source rates are sample periods in units of 100 ns: 10,000,000 / 8000 = 1250, and 625 at 16
    // kHz. The upper filter edge moves to half the sample rate along with it.
    EXPECT_EQ(recog::channelSettings(dir.path + "/hvite").sourceRate, 1250.0);
    EXPECT_EQ(recog::channelSettings(dir.path + "/HVITE").hiFreq, 4000.0);  // names compared in capitals
    EXPECT_EQ(recog::toolkitThread().frontEnd.sourceRate, 1250.0);
    HtkCommon::SelectFrontEndRate(16000);
    EXPECT_EQ(recog::channelSettings(dir.path + "/hvite").sourceRate, 625.0);
}

TEST_F(RecogniserTest, AlignsTheSwitchingSignalAndRescoresIt) {
    ASSERT_TRUE(load());
    EXPECT_TRUE(hmm.LoadGender());
    std::vector<AlignedUnit> units;
    ASSERT_TRUE(align("( \n [sil] beep [sil] shh [sil]  [sil]\n)\n", units));
    // Silence around the words; the optional silences may also take the
    // few frames whose window straddles a switch.
    std::vector<const AlignedUnit*> sounds;
    // sounds keeps pointers into units, so units must not grow or be replaced while they are used.
    // Scoring fills the units in place, and the second alignment below goes into a vector of its
    // own.
    for (const AlignedUnit& u : units) {
        EXPECT_LT(u.score, 0.0f) << u.phone;
        if (std::strcmp(u.phone, "sil") == 0)
            EXPECT_STREQ(u.word, "sil");
        else
            sounds.push_back(&u);
    }
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_STREQ(sounds[0]->phone, "tone");
    EXPECT_STREQ(sounds[0]->word, "beep");
    EXPECT_STREQ(sounds[1]->phone, "hiss");
    EXPECT_STREQ(sounds[1]->word, "shh");
    // The signal switches at 0.5 s, 1.0 s and 1.5 s: frames 50, 100 and 150,
    // less the window's reach.
    EXPECT_NEAR(sounds[0]->start, 49, 3);
    // The end has a wider margin than the other edges because the optional silence between the two
    // words may take some frames at the switch.
    EXPECT_NEAR(sounds[0]->end, 99, 5);
    // Frame t covers the samples from 160 t up to 160 t + 400. The first to reach the switch at
    // sample 16,000 is frame 98, which covers 15,680 to 16,080.
    EXPECT_NEAR(sounds[1]->start, 99, 3);
    EXPECT_NEAR(sounds[1]->end, 149, 3);
    EXPECT_EQ(units.front().start, 0);
    EXPECT_EQ(units.back().end, 178);  // (28800 - 400) / 160 + 1 frames
    // The end of a unit is one past its last frame. Together with the two checks above, this shows
    // that the units cover each frame once, without gap or overlap.
    for (size_t i = 1; i < units.size(); ++i)
        EXPECT_EQ(units[i].start, units[i - 1].end) << i;

    // Scores the frames of each unit against the alternatives its phone has in the replace set,
    // and stores the results in the unit with the best first.
    ASSERT_TRUE(hmm.RecAfterFA(units));
    EXPECT_EQ(units.front().resultCount, 0);  // sil has no replace set
    ASSERT_EQ(sounds[0]->resultCount, 3);
    EXPECT_STREQ(sounds[0]->results[0].name, "tone");
    ASSERT_EQ(sounds[1]->resultCount, 2);  // fil has no model: the scoring stops there
    EXPECT_STREQ(sounds[1]->results[0].name, "hiss");
    for (const AlignedUnit& u : units)
        for (int r = 1; r < u.resultCount; ++r)
            EXPECT_GE(u.results[r - 1].score, u.results[r].score);
    // The resets drop the sentence but keep the models, dictionary and replace set, so the next
    // alignment needs no new initialisation.
    hmm.Reset();
    lattice.Reset();
    // The same sentence again, after the resets, gives the same alignment.
    std::vector<AlignedUnit> again;
    ASSERT_TRUE(align("( \n [sil] beep [sil] shh [sil]  [sil]\n)\n", again));
    ASSERT_EQ(again.size(), units.size());
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(again[i].start, units[i].start) << i;
}

TEST_F(RecogniserTest, AWordOfTwoPhonesStartsOnItsFirstPhone) {
    ASSERT_TRUE(load());
    std::vector<AlignedUnit> units;
    ASSERT_TRUE(align("( [sil] beepshh [sil] )", units));
    size_t i = 0;
    while (i < units.size() && std::strcmp(units[i].phone, "tone") != 0)
        ++i;
    ASSERT_LT(i + 1, units.size());
    EXPECT_STREQ(units[i].word, "beepshh");
    EXPECT_STREQ(units[i + 1].phone, "hiss");
    // Only the first phone of a word carries its name. The empty name is how a reader of the units
    // tells a later phone of the same word from the start of a new one.
    EXPECT_STREQ(units[i + 1].word, "");
}

TEST_F(RecogniserTest, RescoringStopsAtAHundredResults) {
    // One line with 150 alternatives, all of which have models, so that nothing but the limit can
    // end the scoring.
    std::string many = "tone ";
    for (int i = 0; i < 150; ++i)
        many += std::string(i ? "|" : "") + (i % 2 ? "tone" : "hiss");
    ASSERT_TRUE(load(true, "MFCC_D_A_Z_0", many.c_str()));
    std::vector<AlignedUnit> units;
    ASSERT_TRUE(align("( [sil] beep [sil] shh [sil] )", units));
    Captured quiet;
    ASSERT_TRUE(hmm.RecAfterFA(units));
    AlignedUnit* tone = &*std::find_if(units.begin(), units.end(),
                                       [](const AlignedUnit& u) { return std::strcmp(u.phone, "tone") == 0; });
    EXPECT_EQ(tone->resultCount, kMaxUnitResults);
    // A unit without frames scores nothing.
    tone->end = tone->start;
    // The unit still holds the full set of results from the first pass. The second must set the
    // count back to 0 and not leave the old results standing.
    ASSERT_TRUE(hmm.RecAfterFA(units));
    EXPECT_EQ(tone->resultCount, 0);
}

TEST_F(RecogniserTest, MissingModelOfAnAlternativeIsReported) {
    ASSERT_TRUE(load(true, "MFCC_D_A_Z_0", "hiss hiss|nosuch|tone\n"));
    std::vector<AlignedUnit> units;
    ASSERT_TRUE(align("( [sil] beep [sil] shh [sil] )", units));
    Captured out;
    ASSERT_TRUE(hmm.RecAfterFA(units));
    // The message names the unit by its index, so the place in the vector is needed and not only
    // the unit.
    size_t hiss = std::find_if(units.begin(), units.end(),
                               [](const AlignedUnit& u) { return std::strcmp(u.phone, "hiss") == 0; }) -
                  units.begin();
    ASSERT_LT(hiss, units.size());
    // The scoring stops at the first alternative without a model: hiss is kept, and tone is not
    // tried although it has one. The call as a whole still succeeds.
    EXPECT_EQ(units[hiss].resultCount, 1);
    EXPECT_NE(out.out().find(std::to_string(hiss) + " Rec error\n"), std::string::npos);
}

TEST_F(RecogniserTest, GenderModelsMustBothBePresent) {
    // Without Female the set itself loads, and only the check for the gender models fails. The
    // second load goes into the same object, so Initialise must replace what an earlier call left.
    ASSERT_TRUE(load(false));
    EXPECT_FALSE(hmm.LoadGender());
    ASSERT_TRUE(load(true));
    EXPECT_TRUE(hmm.LoadGender());
}

TEST_F(RecogniserTest, NoTokenSurvivesOnTooLittleSilence) {
    ASSERT_TRUE(load());
    std::vector<int16_t> silence(800, 0);  // 50 ms, three frames: fewer than the sentence's six states
    stream.data = silence.data();
    stream.length = int32_t(silence.size() * 2);
    Captured out;
    // The vector starts with three units to show that a failed alignment empties it, so a caller
    // cannot take old units for a result.
    std::vector<AlignedUnit> units(3);
    EXPECT_FALSE(align("( beep shh )", units));
    EXPECT_TRUE(units.empty());
    EXPECT_NE(out.out().find("No Token survived\n"), std::string::npos);
}

TEST_F(RecogniserTest, ForceAlignRefusesMissingOrForeignFeatures) {
    // The model file says MFCC_0_D while the features are MFCC_D_A_Z_0. Loading the models and the
    // lattice does not compare the two; the alignment does, once it has features.
    ASSERT_TRUE(load(true, "MFCC_0_D"));
    std::vector<AlignedUnit> units;
    char text[30000] = {0};
    ASSERT_TRUE(lattice.LoadGram("( beep )"));
    ASSERT_TRUE(lattice.SaveLattice(text, sizeof text));
    ASSERT_TRUE(hmm.LoadLattice(text));
    EXPECT_FALSE(hmm.ForceAlign(units));  // no features yet
    EXPECT_FALSE(hmm.LoadFeatureForStream(nullptr));
    StreamDesc empty{};
    EXPECT_FALSE(hmm.LoadFeatureForStream(&empty));
    ASSERT_TRUE(hmm.LoadFeatureForStream(&stream));
    Captured out;
    EXPECT_FALSE(hmm.ForceAlign(units));
    // The kind of the features comes first and that of the models second. Both are printed with
    // the qualifiers in fixed order, so MFCC_0_D appears as MFCC_D_0.
    EXPECT_NE(out.out().find(" Incompatible sample kind MFCC_D_A_Z_0 vs MFCC_D_0"), std::string::npos)
        << out.out();
}

TEST_F(RecogniserTest, SaveLatticeFailsWith3111WhenTheTextDoesNotFit) {
    ASSERT_TRUE(lattice.LoadGram("( [sil] ni [sil] hao [sil] )"));
    char small[40];
    Captured quiet;
    try {
        lattice.SaveLattice(small, sizeof small);
        FAIL() << "no error";
    } catch (const HtkCommon::htk_error& e) {
        EXPECT_STREQ(e.what(), "Htk fetal Error:  ERROR [+3111]  SaveLattice : WriteLattice failed");
    }
    EXPECT_NE(quiet.err().find(" ERROR [+3111]  SaveLattice : WriteLattice failed"), std::string::npos);
    lattice.Reset();
    char big[1000];
    // With no lattice to write, even a buffer that is large enough gives the error. A blank
    // grammar, by contrast, is refused by a plain false.
    EXPECT_THROW(lattice.SaveLattice(big, sizeof big), HtkCommon::htk_error);  // no lattice after the reset
    EXPECT_FALSE(lattice.LoadGram("  \n"));
}

TEST_F(RecogniserTest, LoadingFailuresPrintAndReturnFalse) {
    Captured out;
    std::string list = dir.write("list", "sil\n");
    EXPECT_FALSE(hmm.Initialise((dir.path + "/none").c_str(), list.c_str(), "", "", "ch"));
    EXPECT_FALSE(hmm.Initialise("", (dir.path + "/none").c_str(), "", "", "ch"));
    std::string model = dir.write("model", modelText(true));
    EXPECT_FALSE(hmm.Initialise(model.c_str(), list.c_str(), (dir.path + "/none").c_str(), "", "ch"));
    EXPECT_FALSE(hmm.Initialise(model.c_str(), list.c_str(), "", (dir.path + "/none").c_str(), "ch"));
    // The output of all four failed calls is checked together, so these checks show that each
    // message was printed but not which call printed it.
    std::string text = out.out();
    EXPECT_NE(text.find("InitHmm::LoadHMMSet Failed\n"), std::string::npos);
    EXPECT_NE(text.find("InitHmm::MakeHMMSet Failed\n"), std::string::npos);
    EXPECT_NE(text.find("HmmInitialise:: ReadDict failed\n"), std::string::npos);
    EXPECT_NE(text.find("Can't open replace file \n"), std::string::npos);
    // A malformed model file raises the error instead.
    std::string bad = dir.write("bad", "~q \"x\"\n");
    // A file that cannot be opened gives false, but one that opens and has bad contents throws. A
    // caller must handle both.
    EXPECT_THROW(hmm.Initialise(bad.c_str(), list.c_str(), "", "", "ch"), HtkCommon::htk_error);
    EXPECT_FALSE(hmm.LoadLattice("N=1 L=0\nI=0\n"));  // not initialised after the failure
}

TEST_F(RecogniserTest, LatticesTheNetworkCannotUse) {
    ASSERT_TRUE(load());
    // The reader accepts all three texts; the faults show only when the network is built. In the
    // first, node 2 has no link and is a second start and end. In the second, both nodes have
    // links in and out. In the third, nodes 1 and 2 link to each other and carry no word, so a
    // path could go round without using a frame.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {{"N=3 L=1\nI=0\nI=1 W=beep\nI=2\nJ=0 S=0 E=1\n", "more than one"},
               {"N=2 L=2\nI=0\nI=1\nJ=0 S=0 E=1\nJ=1 S=1 E=0\n", "no start or no end"},
               {"N=4 L=4\nI=0\nI=1\nI=2\nI=3\nJ=0 S=0 E=1\nJ=1 S=1 E=2\nJ=2 S=2 E=1\nJ=3 S=2 E=3\n",
                "loop that passes no word"}};
    for (const auto& b : bad) {
        Captured quiet;
        try {
            hmm.LoadLattice(b.text);
            ADD_FAILURE() << b.text;
        } catch (const HtkCommon::htk_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
        // Each refused lattice is cleared before the next, so that a case is judged on its own
        // text.
        hmm.Reset();
    }
    EXPECT_FALSE(hmm.LoadLattice(""));
}

TEST(UnitsTest, FramesRoundToTheNearestHalvesUp) {
    // Times are in units of 100 ns, and a frame of 10 ms is 100,000 of them. 12,355,000 is
    // therefore frame 123.55, which rounds to 124.
    EXPECT_EQ(recog::unitFrame(123.45 * 100000), 123);
    EXPECT_EQ(recog::unitFrame(123.55 * 100000), 124);
    EXPECT_EQ(recog::unitFrame(123.5 * 100000), 124);
    EXPECT_EQ(recog::unitFrame(0), 0);
}

TEST(UnitsTest, ResultsSortBestFirst) {
    AlignedUnit u{};
    const float scores[] = {-50, -20, -30};
    for (int i = 0; i < 3; ++i) {
        u.results[i].score = scores[i];
        std::snprintf(u.results[i].name, sizeof u.results[i].name, "p%d", i);
    }
    u.resultCount = 3;
    recog::sortResults(u);
    EXPECT_EQ(u.results[0].score, -20);
    EXPECT_EQ(u.results[1].score, -30);
    EXPECT_EQ(u.results[2].score, -50);
    // The name moves with its score: p1 was stored second with -20 and comes first after the sort.
    EXPECT_STREQ(u.results[0].name, "p1");
}

TEST(ModelTextsTest, TheWrittenTexts) {
    EXPECT_EQ(std::string(recog::kParameterisationConfig).substr(0, 38),
              "SOURCEFORMAT = WAV\nSOURCERATE = 625\nHE");
    // Each text is paired with its number of lines. The last line has no newline, so 16 lines hold
    // 15 newlines.
    for (auto t : {std::make_pair(recog::kParameterisationConfig, 16), std::make_pair(recog::kAdaptationConfig, 7),
                   std::make_pair(recog::kRecognitionConfig, 5)}) {
        std::string s = t.first;
        EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), t.second - 1) << s;
        EXPECT_NE(s.back(), '\n');
    }
    std::string phones = recog::phoneListText();
    // The list does not end in a newline either, so 68 newlines separate 69 names.
    EXPECT_EQ(std::count(phones.begin(), phones.end(), '\n'), 68);
    EXPECT_EQ(phones.substr(0, 9), "_a\n_o\n_e\n");
    EXPECT_EQ(phones.substr(phones.size() - 23), "\nsp\nsil\nfil\nMale\nFemale");
    std::string repl = recog::replaceSetText();
    EXPECT_EQ(std::count(repl.begin(), repl.end(), '\n'), 63);
    EXPECT_EQ(repl.substr(0, 52), "_a _a|b|_u|_i|m|n|_v|c|f|z|ch|zh|q|s|j|sh|x|sil|fil\n");
    EXPECT_NE(
        repl.find("\nvn vn|e|ei|u|uen|iou|an|ong|uei|iang|ii|ai|ang|uan|ou|iao|uo|uang|iong|ia|a|iii|ao|o|uai|"
                  "er|ua|sil|fil"),
        std::string::npos);
}

}  // namespace
