// The readers of the recogniser's texts: configuration, HMM definitions and
// lists, dictionaries, replace files, grammars and lattices, each with a
// hand-written text and the faults that must raise an error.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Arena.h"
#include "Config.h"
#include "Dictionary.h"
#include "Grammar.h"
#include "HmmSet.h"
#include "Lattice.h"
#include "ParmKind.h"
#include "Replace.h"
#include "TestFiles.h"
#include "recog/HtkCommon.h"

namespace {

using recogtest::Captured;

// Runs `f` and expects an htk_error whose text holds `part`.
template <typename F>
void expectError(F f, const std::string& part, const std::string& name) {
    // The readers print their message as well as throwing it. The capture lives for the whole
    // helper, so the output of a table of faults does not fill the test log.
    Captured quiet;
    try {
        f();
        // This is a non-fatal failure, so a table of cases goes on to its next entry after one
        // that raised nothing. An exception of another type is not caught here and ends the whole
        // test.
        ADD_FAILURE() << name << ": no error";
    } catch (const HtkCommon::htk_error& e) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << name << ": " << e.what();
        // rfind with position 0 can match only at index 0, so this is a prefix test. The prefix is
        // compared letter by letter, so its spelling here must stay the same as the one the error
        // class writes.
        EXPECT_EQ(std::string(e.what()).rfind("Htk fetal Error:  ERROR [+", 0), 0u) << name << ": " << e.what();
    }
}

// Both texts are parsed into one Config, so the second adds to the first and replaces only a
// setting with the same module and name. NUMCHANS shows the difference: 20 is kept under HPARM,
// while 24 becomes the general value.
TEST(ConfigTest, ModulesCommentsQuotesAndLaterSettingsWin) {
    recog::Config c;
    std::string error;
    ASSERT_TRUE(
        c.parse("# comment\nTARGETKIND = MFCC\nHPARM: numchans = 20 # trailing\n"
                "name = \"a # b\"\nDELTAWINDOW\t= 3\n",
                error))
        << error;
    ASSERT_TRUE(c.parse("NUMCHANS = 24\nTARGETKIND = MFCC_D_A_0_Z\n", error));
    EXPECT_EQ(c.getString(nullptr, "TARGETKIND", ""), "MFCC_D_A_0_Z");
    EXPECT_EQ(c.getInt("HPARM", "NUMCHANS", 0), 20);  // the module's own setting wins over a general one
    // HREC has no NUMCHANS of its own, so the lookup falls back to the setting without a module.
    EXPECT_EQ(c.getInt("HREC", "NUMCHANS", 0), 24);
    // The name was written in small letters and is asked for in capitals. The # inside the quotes
    // belongs to the value, whereas the one after 20 starts a comment.
    EXPECT_EQ(c.getString(nullptr, "NAME", ""), "a # b");
    EXPECT_EQ(c.getInt(nullptr, "DELTAWINDOW", 0), 3);
    EXPECT_EQ(c.getInt(nullptr, "MISSING", 7), 7);
    // In order: no equals sign, a blank inside the name, a quote left open, and a module colon
    // with no names around it.
    const char* bad[] = {"NOVALUE\n", "A B = 1\n", "X = \"open\n", ": = 1\n"};
    for (const char* b : bad) {
        recog::Config d;
        EXPECT_FALSE(d.parse(b, error)) << b;
        EXPECT_EQ(d.size(), 0u) << b;
    }
    // A value that is present but of the wrong type raises an error. The default covers only a
    // missing name, as with MISSING above, so a mistyped number cannot silently turn into 0.
    expectError([&] { c.getInt(nullptr, "TARGETKIND", 0); }, "not a whole number", "int");
    expectError([&] { c.getBool(nullptr, "NAME", false); }, "not T or F", "bool");
}

TEST(ParmKindTest, QualifiersInAnyOrderNameOneKind) {
    recog::ParmKind a, b;
    ASSERT_TRUE(recog::parseParmKind("MFCC_D_A_Z_0", a));
    ASSERT_TRUE(recog::parseParmKind("mfcc_d_a_0_z", b));
    EXPECT_TRUE(a == b);
    // The name is built from the parsed flags in the fixed order D, A, Z, 0 and not from the text
    // read. Two spellings of one kind therefore print alike, and messages and written models can
    // be compared as strings.
    EXPECT_EQ(recog::parmKindName(b), "MFCC_D_A_Z_0");
    // In order: a qualifier given twice, an unknown qualifier, an unknown base kind, an underscore
    // with nothing after it, and two qualifier letters without an underscore between them.
    for (const char* bad : {"MFCC_D_D", "MFCC_X", "SPECTRUM", "MFCC_", "MFCC_DA"})
        EXPECT_FALSE(recog::parseParmKind(bad, a)) << bad;
}

// Two models that cover the ways parts can be given. State 2 of both is the macro "shared", bc
// takes its matrix from the macro "lr3", and a has its matrix inline. One mixture carries its
// GCONST and the others leave it to be computed. Names appear in double and in single quotes. The
// first and last states of a model have no output, so four states need only states 2 and 3.
const char* kHmmText =
    "~o <STREAMINFO> 1 2 <VECSIZE> 2 <NULLD><MFCC_0><DIAGC>\n"
    "~v \"varFloor1\" <VARIANCE> 2 0.01 0.01\n"
    "~s \"shared\" <MEAN> 2 1.0 -1.0 <VARIANCE> 2 0.5 2.0\n"
    "~t \"lr3\" <TRANSP> 3\n 0 1 0\n 0 0.5 0.5\n 0 0 0\n"
    "~h \"a\" <BEGINHMM> <NUMSTATES> 4\n"
    "<STATE> 2 ~s \"shared\"\n"
    "<STATE> 3 <NUMMIXES> 2 <MIXTURE> 1 0.25 <MEAN> 2 0 0 <VARIANCE> 2 1 1 <GCONST> 3.0\n"
    "  <MIXTURE> 2 0.75 <MEAN> 2 2 2 <VARIANCE> 2 1 1\n"
    "<TRANSP> 4\n 0 1 0 0\n 0 0.6 0.4 0\n 0 0 0.7 0.3\n 0 0 0 0\n<ENDHMM>\n"
    "~h 'bc' <BEGINHMM> <NUMSTATES> 3 <STATE> 2 ~s \"shared\" ~t \"lr3\" <ENDHMM>\n";

TEST(HmmSetTest, HandWrittenDefinitionsAndList) {
    recog::HmmSet set;
    set.readDefinitions(kHmmText, "hmm");
    // A line with one name binds a logical name to the model of the same name. A line with two
    // gives the logical name first and the physical model second. Blank lines are skipped.
    set.bindList("a\nb_alias bc\n\n", "list");
    ASSERT_EQ(set.models.size(), 2u);
    EXPECT_EQ(set.vecSize, 2);
    EXPECT_EQ(recog::parmKindName(set.kind), "MFCC_0");
    EXPECT_EQ(set.find("a"), 0);
    EXPECT_EQ(set.find("b_alias"), 1);
    EXPECT_EQ(set.find("bc"), -1);  // only the list's names are logical names
    const recog::HmmDef& a = set.models[0];
    EXPECT_EQ(a.numStates, 4);
    // The states vector starts at the first emitting state, so index 0 is state 2 of the text. Its
    // entries are indices into set.states, whose mixtures in turn index set.gaussians; equal
    // indices therefore mean one state in memory, not two equal copies.
    EXPECT_EQ(a.states[0], set.models[1].states[0]);  // one shared state
    const recog::StateDef& mix = set.states[a.states[1]];
    ASSERT_EQ(mix.mixtures.size(), 2u);
    EXPECT_FLOAT_EQ(mix.mixtures[1].weight, 0.75f);
    EXPECT_FLOAT_EQ(set.gaussians[mix.mixtures[0].gaussian].gconst, 3.0f);  // given
    // Computed: 2 log(2 pi) + log 0.5 + log 2.
    EXPECT_NEAR(set.gaussians[set.states[a.states[0]].mixtures[0].gaussian].gconst, 2 * std::log(2 * M_PI), 1e-5);
    // prepare() turns the transition probabilities into logs and has to run before they are read
    // as such. The indices of at() count from 1 as in the text: row 2 of a is 0 0.6 0.4 0, so (2,
    // 3) is log 0.4, and the 0 at (2, 4) becomes kLogZero instead of minus infinity.
    set.prepare();
    EXPECT_NEAR(set.transitions[a.trans].at(2, 3), std::log(0.4), 1e-6);
    EXPECT_EQ(set.transitions[a.trans].at(2, 4), recog::kLogZero);
    // At the mean of the shared state: -0.5 gconst.
    const float x[2] = {1.0f, -1.0f};
    // The variances 0.5 and 2.0 multiply to 1, so their logs cancel and gconst is 2 log(2 pi).
    // Half of it, negated, is -log(2 pi), about -1.838. The single mixture has weight 1 and adds
    // nothing.
    EXPECT_NEAR(set.outputLogProb(a.states[0], x), -std::log(2 * M_PI), 1e-5);
    // The written text reads back to the same model.
    recog::HmmSet again;
    again.readDefinitions(set.write(), "written");
    // No list is at hand for the written text, so every model is bound under its own name. The
    // state compared below is the one with two mixtures, which checks the weights and a given
    // gconst as well as means and variances.
    again.bindAll();
    ASSERT_EQ(again.models.size(), 2u);
    again.prepare();
    EXPECT_NEAR(again.outputLogProb(again.models[0].states[1], x), set.outputLogProb(a.states[1], x), 1e-4);
}

TEST(HmmSetTest, MalformedDefinitionsRaiseErrors) {
    // Most texts stop right at the fault, so an error must be raised there and not at the end of
    // the text. Two states are too few because they are only entry and exit. With four states, 2
    // and 3 must both be given. A 4 by 4 matrix does not fit a model of three states. The huge
    // count is refused by its range, before the numbers that should follow it are missed.
    const struct {
        const char* name;
        const char* text;
        const char* message;
    } cases[] = {
        {"unknown macro", "~q \"x\" <MEAN> 1 0", "unknown macro type ~q"},
        {"unsupported macro", "~r \"x\"", "not supported"},
        {"undefined state", "~h \"a\" <BEGINHMM> <NUMSTATES> 3 <STATE> 2 ~s \"none\"", "is not defined"},
        {"too few states", "~h \"a\" <BEGINHMM> <NUMSTATES> 2", "out of range"},
        {"missing state", "~h \"a\" <BEGINHMM> <NUMSTATES> 4 <STATE> 2 <MEAN> 1 0 <VARIANCE> 1 1 <TRANSP> 4",
         "lacks a state"},
        {"width", "~o <VECSIZE> 2\n~u \"m\" <MEAN> 3 0 0 0", "does not match"},
        {"variance", "~v \"v\" <VARIANCE> 1 0", "not above 0"},
        {"number", "~v \"v\" <VARIANCE> 1 abc", "expected a number"},
        {"matrix size",
         "~h \"a\" <BEGINHMM> <NUMSTATES> 3 <STATE> 2 <MEAN> 1 0 <VARIANCE> 1 1 <TRANSP> 4 "
         "0 1 0 0 0 .5 .5 0 0 0 .5 .5 0 0 0 0 <ENDHMM>",
         "wrong size"},
        {"two streams", "~o <STREAMINFO> 2 1 1", "more than one stream"},
        {"full covariance", "~o <FULLC>", "not supported"},
        {"repeated model",
         "~h \"a\" <BEGINHMM> <NUMSTATES> 3 <STATE> 2 <MEAN> 1 0 <VARIANCE> 1 1 "
         "<TRANSP> 3 0 1 0 0 .5 .5 0 0 0 <ENDHMM>\n~h \"a\"",
         "defined twice"},
        {"unclosed keyword", "~o <VECSIZE", "unclosed keyword"},
        {"huge count", "~u \"m\" <MEAN> 99999999", "out of range"},
    };
    for (const auto& c : cases) {
        // Each case gets a set of its own, because definitions add up in a set and a macro or
        // vector size left by one case could change the error of the next.
        recog::HmmSet set;
        expectError([&] { set.readDefinitions(c.text, "hmm"); }, c.message, c.name);
    }
    recog::HmmSet set;
    set.readDefinitions(kHmmText, "hmm");
    expectError([&] { set.bindList("zz\n", "list"); }, "is not defined", "list");
    expectError([&] { set.bindList("a b c d\n", "list"); }, "logical [physical]", "list fields");
}

TEST(DictionaryTest, HandWrittenDictionary) {
    recog::Vocab v;
    // The lines cover plain phones, an output symbol with a probability, a quoted word holding a
    // blank, an empty output symbol, a carriage return at the line end and a tab as separator. The
    // escaped blank in the second line for ni joins n and i into the single phone "n i". A
    // repeated word gains a second pronunciation in the order read.
    v.readDict("ni n i\nni [NI] 0.5 n\\ i\n'a b' _a an\nsil [] sil\r\n\nhao\th ao\n", "dict");
    const recog::Word* ni = v.find("ni");
    ASSERT_TRUE(ni);
    ASSERT_EQ(ni->prons.size(), 2u);
    EXPECT_EQ(ni->prons[0].phones, (std::vector<std::string>{"n", "i"}));
    EXPECT_EQ(ni->prons[1].phones, (std::vector<std::string>{"n i"}));
    EXPECT_EQ(ni->prons[1].outSym, "NI");
    // The probability is stored as a natural log, so 0.5 becomes about -0.693.
    EXPECT_NEAR(ni->prons[1].logProb, std::log(0.5), 1e-6);
    ASSERT_TRUE(v.find("a b"));
    // An empty pair of brackets still counts as a given output symbol, which the flag keeps apart
    // from a word with no brackets at all.
    EXPECT_TRUE(v.find("sil")->prons[0].hasOutSym);
    EXPECT_EQ(v.find("hao")->prons[0].phones.size(), 2u);
    // Each listed model becomes a word pronounced by itself. The word sil already has a
    // pronunciation from the dictionary and gains a second; sp is new.
    v.addModelWords("sil\nsp\n", "list");
    EXPECT_EQ(v.find("sil")->prons.size(), 2u);
    EXPECT_EQ(v.find("sp")->prons[0].phones, (std::vector<std::string>{"sp"}));
    const struct {
        std::string text;
        const char* message;
    } bad[] = {{"w\n", "no phone"},
               {"w 1.5 a\n", "probability"},
               {"w [x a\n", "unclosed output symbol"},
               {"w 'a\n", "unclosed quote"},
               {"'' a\n", "empty word"},
               {"w " + std::string(300, 'p') + "\n", "longer than"}};
    for (const auto& b : bad) {
        recog::Vocab d;
        // The case is named by at most 20 characters of its text, which keeps the one with 300
        // letters readable in a failure message.
        expectError([&] { d.readDict(b.text, "dict"); }, b.message, b.text.substr(0, 20));
    }
}

TEST(ReplaceTest, LinesWithoutBlankAndRepeatedKeys) {
    recog::ReplaceTable t;
    t.read("a a|ai|sil\nsil\nai\tai|a|fil\na a|o\nb b c|d\n\n");
    EXPECT_STREQ(t.lookup("a"), "a|ai|sil");  // the later line for a is ignored
    EXPECT_STREQ(t.lookup("sil"), "sil");     // a line without blank maps itself
    EXPECT_STREQ(t.lookup("ai"), "ai|a|fil");
    EXPECT_STREQ(t.lookup("b"), "b c|d");  // the value is all after the first blank
    // The name o occurs only among the alternatives of a line, and alternatives are not keys.
    EXPECT_EQ(t.lookup("o"), nullptr);
}

TEST(ReplaceTest, ContextDependentLabels) {
    recog::ReplaceTable t;
    t.read("a a|ai|sil\nxTONE x|y\n");
    Captured out;
    // The centre phone a is looked up, and the contexts n- and +i are put back around each
    // alternative. The silence takes no context, so "a|ai|sil" becomes "n-a+i|n-ai+i|sil".
    EXPECT_STREQ(t.lookup("n-a+i"), "n-a+i|n-ai+i|sil");
    // A label with a context on one side only is refused with a printed message and a null result,
    // although its centre phone has a line.
    EXPECT_EQ(t.lookup("n-a"), nullptr);
    EXPECT_NE(out.out().find("Error: Boundary Rec Phoneme n-a not surrported\n"), std::string::npos);
    EXPECT_EQ(t.lookup("n-o+i"), nullptr);
    EXPECT_STREQ(t.lookup("xTONE"), "x|y");
    EXPECT_EQ(t.lookup("a-TONE+b"), nullptr);  // T, O, N, E: looked up whole
}

struct GrammarFixture : ::testing::Test {
    recog::Arena a{"a", 4096, 65536}, b{"b", 4096, 65536}, c{"c", 4096, 65536}, d{"d", 4096, 65536},
        e{"e", 4096, 65536}, f{"f", 4096, 65536}, g{"g", 4096, 65536}, h{"h", 4096, 65536};
    // Members are initialised in the order they are declared, so the eight arenas must stay above
    // the heaps that are built from them.
    recog::GrammarHeaps heaps{a, b, c, d, e, f, g, h};
    recog::Vocab vocab;

    // Goes from grammar to lattice to text, so that a test can compare all nodes and links with
    // one string. The vocabulary starts empty: a grammar may use words that no dictionary has
    // given.
    std::string compile(const std::string& grammar) {
        recog::Lattice lat = recog::compileGrammar(grammar, vocab, heaps);
        char buf[4096];
        EXPECT_TRUE(recog::writeLattice(lat, vocab, buf, sizeof buf));
        return buf;
    }
};

// Six words and the two !NULL ends make 8 nodes, and the links are numbered by start node and then
// by end node. The link from 0 to 2 skips the opening silence. The word hao has three ways on, to
// either closing silence or straight to the end.
TEST_F(GrammarFixture, SentenceGrammarGivesTheHandWrittenLattice) {
    // [sil] ni [sil] hao [sil] [sil]: each word links to what it reaches
    // through optional silences.
    EXPECT_EQ(compile("( \n [sil] ni [sil] hao [sil]  [sil]\n)\n"),
              "VERSION=1.0\n"
              "N=8\tL=12\n"
              "I=0\tW=!NULL\n"
              "I=1\tW=sil\n"
              "I=2\tW=ni\n"
              "I=3\tW=sil\n"
              "I=4\tW=hao\n"
              "I=5\tW=sil\n"
              "I=6\tW=sil\n"
              "I=7\tW=!NULL\n"
              "J=0\tS=0\tE=1\n"
              "J=1\tS=0\tE=2\n"
              "J=2\tS=1\tE=2\n"
              "J=3\tS=2\tE=3\n"
              "J=4\tS=2\tE=4\n"
              "J=5\tS=3\tE=4\n"
              "J=6\tS=4\tE=5\n"
              "J=7\tS=4\tE=6\n"
              "J=8\tS=4\tE=7\n"
              "J=9\tS=5\tE=6\n"
              "J=10\tS=5\tE=7\n"
              "J=11\tS=6\tE=7\n");
}

// Two uses of $w give the separate node pairs 1, 2 and 5, 6. Node 3 for c has a link to itself and
// is bypassed by the links from 1 and 2 to 4. Node 4 for d also repeats, but no link goes round
// it.
TEST_F(GrammarFixture, VariablesAlternativesAndRepeats) {
    // $w is built once per use; { } may be skipped and repeats, < > repeats.
    EXPECT_EQ(compile("$w = a | b;\n( $w { c } < d > $w )"),
              "VERSION=1.0\nN=8\tL=13\n"
              "I=0\tW=!NULL\nI=1\tW=a\nI=2\tW=b\nI=3\tW=c\nI=4\tW=d\nI=5\tW=a\nI=6\tW=b\nI=7\tW=!NULL\n"
              "J=0\tS=0\tE=1\nJ=1\tS=0\tE=2\n"
              "J=2\tS=1\tE=3\nJ=3\tS=1\tE=4\nJ=4\tS=2\tE=3\nJ=5\tS=2\tE=4\n"
              "J=6\tS=3\tE=3\nJ=7\tS=3\tE=4\n"
              "J=8\tS=4\tE=4\nJ=9\tS=4\tE=5\nJ=10\tS=4\tE=6\n"
              "J=11\tS=5\tE=7\nJ=12\tS=6\tE=7\n");
}

TEST_F(GrammarFixture, MalformedGrammarsRaiseErrors) {
    // The last case grows tenfold with each variable, because every use is a copy: $a holds 10
    // words, $b 100, and $e would hold 100,000. A short text must therefore meet a limit on size
    // and not exhaust the memory.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {{"( a ", "expected ')'"},
               {"a b", "expected '('"},
               {"( a ] )", "unexpected text"},
               {"( [ a ) )", "unbalanced"},
               {"( $v )", "before it is defined"},
               {"$v = a\n( $v )", "without ';'"},
               {"$v = ;\n( $v )", "expected a word"},
               {"( a%b )", "output symbols"},
               {"( << a >> )", "context loops"},
               {"( !NULL )", "reserved name"},
               {"( )", "expected a word"},
               {"$a = x x x x x x x x x x;\n$b = $a $a $a $a $a $a $a $a $a $a;\n"
                "$c = $b $b $b $b $b $b $b $b $b $b;\n$d = $c $c $c $c $c $c $c $c $c $c;\n"
                "$e = $d $d $d $d $d $d $d $d $d $d;\n( $e )",
                "more than"}};
    for (const auto& b : bad)
        expectError([&] { recog::compileGrammar(b.text, vocab, heaps); }, b.message, b.text);
}

TEST(LatticeTest, ReadsTheTextFormWithLongNamesAndComments) {
    recog::Vocab v;
    v.readDict("ni n i\nhao h ao\n", "dict");
    recog::Arena arena("lattice", 4096, 65536);
    // Long and short field names are mixed, and link 2 comes before link 1. Links are stored by
    // their J number and not by their place in the text, which is why links[1] below starts at
    // node 1.
    recog::Lattice lat = recog::readLattice(
        "# a comment\nVERSION=1.0\nUTTERANCE=x lmscale=1.0\nNODES=4 LINKS=3\nI=0 W=!NULL t=0.0\n"
        "I=1\tWORD=ni\nI=2 W=hao\nI=3 W=!NULL\nJ=0 START=0 END=1\nJ=2 S=2 E=3\nJ=1 S=1 E=2 l=-1.5 a=0\n",
        v, arena);
    ASSERT_EQ(lat.nodeCount, 4);
    ASSERT_EQ(lat.linkCount, 3);
    EXPECT_EQ(lat.nodes[1].word, v.idOf("ni"));
    EXPECT_EQ(lat.nodes[3].word, recog::kNullWord);
    EXPECT_EQ(lat.links[1].start, 1);
    EXPECT_FLOAT_EQ(lat.links[1].lmScore, -1.5f);
    char buf[512];
    ASSERT_TRUE(recog::writeLattice(lat, v, buf, sizeof buf));
    // The writer uses the short names, orders the links by number and leaves out the fields t and
    // a. A language model score is written with three decimals, and only for the link that has
    // one.
    EXPECT_STREQ(buf,
                 "VERSION=1.0\nN=4\tL=3\nI=0\tW=!NULL\nI=1\tW=ni\nI=2\tW=hao\nI=3\tW=!NULL\n"
                 "J=0\tS=0\tE=1\nJ=1\tS=1\tE=2\tl=-1.500\nJ=2\tS=2\tE=3\n");
    // The two header lines take 12 + 8 = 20 characters, so a buffer of 20 has no room for a node
    // line or even the closing zero. The writer reports this by returning false, not by an error.
    EXPECT_FALSE(recog::writeLattice(lat, v, buf, 20));
    EXPECT_FALSE(recog::writeLattice(lat, v, buf, strlen("VERSION=1.0\nN=4\tL=3\n")));
}

TEST(LatticeTest, MalformedLatticesRaiseErrors) {
    recog::Vocab v;
    v.readDict("ni n i\n", "dict");
    // The counts must come before any node or link, and afterwards each number below them must be
    // given exactly once. With N=2 the node 2 is out of range, since numbers start at 0. A lattice
    // needs at least one node, and a word must already be in the vocabulary.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {{"I=0 W=ni\n", "before the node count"},
               {"N=2 L=1\nI=0 W=ni\nI=1 W=zz\nJ=0 S=0 E=1\n", "not in the dictionary"},
               {"N=2 L=1\nI=0\nI=2\n", "out of range"},
               {"N=2 L=1\nI=0\nI=0\n", "given twice"},
               {"N=2 L=1\nI=0\nI=1\nJ=0 S=0\n", "without both ends"},
               {"N=2 L=2\nI=0\nI=1\nJ=0 S=0 E=1\n", "link 1 is not given"},
               {"N=2 L=1\nI=0\nJ=0 S=0 E=1\n", "node 1 is not given"},
               {"N=0 L=0\n", "out of range"},
               {"N=99999999 L=0\n", "out of range"},
               {"N=1 L=0 SUBLAT=x\n", "sub-lattices"},
               {"N=2 L=1\nI=0 W=\"ni\nI=1\n", "unclosed quote"},
               {"N=2 L=1 junk\n", "without '='"},
               {"VERSION=1.0\n", "without node or link count"}};
    for (const auto& b : bad) {
        recog::Arena arena("lattice", 4096, 65536);
        expectError([&] { recog::readLattice(b.text, v, arena); }, b.message, b.text);
    }
}

}  // namespace
