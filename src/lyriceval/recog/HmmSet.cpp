/*
 * Reads hidden Markov models from definition text, binds list names to them, scores observations
 * against their states and writes them out as text. The nested parser reads with one token of
 * lookahead and appends to the set's pools, so states, Gaussians and transition matrices are
 * referred to by index and one macro can serve many users. Definitions have to be read before
 * bindList(), which looks up physical names in the index that the parser fills. prepare() then
 * derives the inverse variances and log probabilities used in scoring, and has to run again if
 * more definitions are read.
 */
#include "HmmSet.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Config.h"
#include "Errors.h"
#include "TextFile.h"

namespace recog {
namespace {

// Counts the entry and exit states too, so a model has at most 62 emitting states.
constexpr int kMaxStates = 64;
constexpr int kMaxMixtures = 256;
constexpr int kMaxVecSize = 1024;
constexpr size_t kMaxModels = 100000;
constexpr size_t kMaxNameChars = 255;
constexpr double kLog2Pi = 1.8378770664093453;
// Numbers stay well inside the float range, so that a written set reads again.
constexpr double kMaxMagnitude = 1.0e37;

// Returns log(exp(a) + exp(b)) without leaving the log domain, where very low scores would
// underflow. The larger value is factored out, so the exponent b - a is at most 0 and cannot
// overflow: for a = b = -2 the result is -2 + log 2, about -1.307.
float logAdd(float a, float b) {
    if (a < b)
        std::swap(a, b);
    // A term at or below kLogZero counts as probability 0 and adds nothing. A running total that
    // starts at kLogZero takes its first term this way.
    if (b <= kLogZero)
        return a;
    return a + std::log1p(std::exp(b - a));
}

}  // namespace

// Reads tokens of a definition text: <KEYWORDS> (in capitals), "~x" macro
// types, quoted or bare strings and numbers.
class HmmSet::Parser {
public:
    enum class Kind { End, Keyword, Macro, Word };
    struct Token {
        Kind kind = Kind::End;
        std::string text;  // keyword without brackets, macro letter, or the word
    };

    Parser(HmmSet& set, std::string_view text, const char* name) : set_(set), text_(text), name_(name) {}

    void readAll() {
        for (;;) {
            Token t = next();
            if (t.kind == Kind::End)
                return;
            if (t.kind != Kind::Macro)
                error(Err::HmmSyntax, "expected a macro, found %s", describe(t).c_str());
            readMacro(t.text[0]);
        }
    }

private:
    // The format in what has at most one %s, filled from detail. Text from the file goes in
    // through detail and never into the format, so a percent sign in a name is harmless. The line
    // number is where the lexer has got to, which can be past the faulty token when another has
    // been peeked.
    [[noreturn]] void error(Err code, const char* what, const std::string& detail = std::string()) {
        char msg[400];
        std::snprintf(msg, sizeof msg, what, detail.c_str());
        fail(code, "%s: line %d: %s", name_, line_, msg);
    }

    std::string describe(const Token& t) const {
        switch (t.kind) {
            case Kind::End: return "the end of the text";
            case Kind::Keyword: return "<" + t.text.substr(0, 40) + ">";
            case Kind::Macro: return "~" + t.text;
            case Kind::Word: return "\"" + t.text.substr(0, 40) + "\"";
        }
        return std::string();
    }

    // Picks the token type by the first character after white space. At the end of the text it
    // returns an End token, and does so again on further calls because pos_ no longer moves.
    Token lex() {
        Token t;
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            if (text_[pos_] == '\n')
                ++line_;
            ++pos_;
        }
        if (pos_ >= text_.size())
            return t;
        char c = text_[pos_];
        if (c == '<') {
            size_t end = text_.find('>', pos_);
            if (end == std::string_view::npos || end - pos_ - 1 > kMaxNameChars)
                error(Err::HmmSyntax, "unclosed keyword");
            t.kind = Kind::Keyword;
            // Capitals let the parser compare keywords without regard to case, so <BeginHMM>
            // matches BEGINHMM.
            for (size_t i = pos_ + 1; i < end; ++i)
                t.text += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[i])));
            pos_ = end + 1;
            return t;
        }
        if (c == '~') {
            if (pos_ + 1 >= text_.size() || !std::isalpha(static_cast<unsigned char>(text_[pos_ + 1])))
                error(Err::HmmSyntax, "malformed macro type");
            t.kind = Kind::Macro;
            t.text = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_ + 1]))));
            pos_ += 2;
            return t;
        }
        t.kind = Kind::Word;
        if (c == '"' || c == '\'') {
            ++pos_;
            while (pos_ < text_.size() && text_[pos_] != c) {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the name; write() relies on this for model names.
                if (text_[pos_] == '\\' && pos_ + 1 < text_.size())
                    ++pos_;
                if (text_[pos_] == '\n')
                    ++line_;
                t.text += text_[pos_++];
                if (t.text.size() > kMaxNameChars)
                    error(Err::HmmSyntax, "name too long");
            }
            if (pos_ >= text_.size())
                error(Err::HmmSyntax, "unclosed quote");
            ++pos_;
            return t;
        }
        // A bare word also ends at '<', so a keyword may follow without a space: "39<NULLD>" gives
        // the word 39 and then the keyword, a form that write() itself produces.
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
               text_[pos_] != '<') {
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size())
                ++pos_;
            t.text += text_[pos_++];
            if (t.text.size() > kMaxNameChars)
                error(Err::HmmSyntax, "word too long");
        }
        return t;
    }

    // Hands out a peeked token first, so peek() and next() can be mixed without losing or
    // repeating a token.
    Token next() {
        if (hasPeek_) {
            hasPeek_ = false;
            return peeked_;
        }
        return lex();
    }
    const Token& peek() {
        if (!hasPeek_) {
            peeked_ = lex();
            hasPeek_ = true;
        }
        return peeked_;
    }
    bool peekKeyword(const char* k) {
        const Token& t = peek();
        return t.kind == Kind::Keyword && t.text == k;
    }
    void expectKeyword(const char* k) {
        Token t = next();
        if (t.kind != Kind::Keyword || t.text != k)
            error(Err::HmmSyntax, ("expected <" + std::string(k) + ">, found %s").c_str(), describe(t));
    }
    std::string name() {
        Token t = next();
        if (t.kind != Kind::Word || t.text.empty())
            error(Err::HmmSyntax, "expected a name, found %s", describe(t));
        return t.text;
    }
    // The range is checked on the long long before the cast, so a huge count in the text cannot
    // wrap round into a valid one.
    long integer(long lo, long hi) {
        Token t = next();
        long long v = 0;
        if (t.kind != Kind::Word || !parseInt(t.text, v))
            error(Err::HmmSyntax, "expected a whole number, found %s", describe(t));
        if (v < lo || v > hi)
            error(Err::HmmSyntax, "number %s out of range", t.text);
        return static_cast<long>(v);
    }
    float number() {
        Token t = next();
        double v = 0;
        if (t.kind != Kind::Word || !parseDouble(t.text, v) || !std::isfinite(v) || std::fabs(v) > kMaxMagnitude)
            error(Err::HmmSyntax, "expected a number, found %s", describe(t));
        return static_cast<float>(v);
    }

    // The first width seen, from an option or a vector, fixes vecSize for the whole set, with 0
    // meaning not yet known. With 39 in force, a mean of 13 values is an error.
    void checkWidth(long n) {
        if (set_.vecSize == 0)
            set_.vecSize = static_cast<int>(n);
        else if (n != set_.vecSize)
            error(Err::HmmSyntax, "vector of width %s does not match the set", std::to_string(n));
    }
    std::vector<float> vector(bool positive) {
        long n = integer(1, kMaxVecSize);
        checkWidth(n);
        std::vector<float> v(n);
        for (long i = 0; i < n; ++i) {
            v[i] = number();
            // The test is on the stored float, so a positive number that rounds to 0, such as
            // 1e-60, is refused as well. Both the log in gaussian() and the division in prepare()
            // need a variance above 0.
            if (positive && !(v[i] > 0))
                error(Err::HmmSyntax, "variance not above 0");
        }
        return v;
    }

    // Options of "~o" and of a model's head; stops at the first other token.
    void options() {
        for (;;) {
            // Only peeks, so the token that ends the options, such as <NUMSTATES> or the next
            // macro, is left for the caller. An unknown keyword ends them too and then fails the
            // caller's own check.
            const Token& t = peek();
            if (t.kind != Kind::Keyword)
                return;
            ParmKind kind;
            if (t.text == "STREAMINFO") {
                next();
                long streams = integer(1, 8);
                if (streams != 1)
                    error(Err::HmmUnsupported, "more than one stream");
                checkWidth(integer(1, kMaxVecSize));
            } else if (t.text == "VECSIZE") {
                next();
                checkWidth(integer(1, kMaxVecSize));
            } else if (t.text == "DIAGC" || t.text == "NULLD") {
                next();
            } else if (t.text == "HMMSETID") {
                next();
                name();
            } else if (t.text == "INVDIAGC" || t.text == "FULLC" || t.text == "LLTC" || t.text == "XFORMC" ||
                       t.text == "POISSOND" || t.text == "GAMMAD" || t.text == "GEND" || t.text == "MSDINFO") {
                error(Err::HmmUnsupported, "option <%s> is not supported", t.text);
            } else if (parseParmKind(t.text, kind)) {
                next();
                // The kind belongs to the whole set even when it stands in a model's head, and the
                // last one read wins.
                set_.kind = kind;
            } else {
                return;
            }
        }
    }

    // Returns an index into the set's Gaussians. A ~m reference gives the index of the shared
    // entry and adds nothing, while a body written out appends a new Gaussian.
    int gaussian() {
        if (peek().kind == Kind::Macro && peek().text == "m") {
            next();
            return lookup(set_.mixMacros_, 'm', name());
        }
        Gaussian g;
        if (peek().kind == Kind::Macro && peek().text == "u") {
            next();
            // Copied from the pool, so Gaussians that name the same ~u macro hold separate means.
            g.mean = set_.meanPool_[lookup(set_.meanMacros_, 'u', name())];
        } else {
            expectKeyword("MEAN");
            g.mean = vector(false);
        }
        if (peek().kind == Kind::Macro && peek().text == "v") {
            next();
            g.var = set_.varPool_[lookup(set_.varMacros_, 'v', name())];
        } else {
            const Token& t = peek();
            if (t.kind == Kind::Keyword && (t.text == "INVCOVAR" || t.text == "LLTCOVAR" || t.text == "XFORM"))
                error(Err::HmmUnsupported, "covariance <%s> is not supported", t.text);
            expectKeyword("VARIANCE");
            g.var = vector(true);
        }
        if (g.mean.size() != g.var.size())
            error(Err::HmmSyntax, "mean and variance differ in width");
        // The part of the log density that does not depend on the observation, computed once here.
        // For width 2 with variances 1 and 1 it is 2 * 1.837877, about 3.6758.
        double gc = g.mean.size() * kLog2Pi;
        for (float v : g.var)
            gc += std::log(v);
        g.gconst = static_cast<float>(gc);
        if (peekKeyword("GCONST")) {
            next();
            g.gconst = number();
        }
        set_.gaussians.push_back(std::move(g));
        return static_cast<int>(set_.gaussians.size() - 1);
    }

    // Returns an index into the set's states, shared for a ~s reference. A state with a single
    // Gaussian may leave out <NUMMIXES> and <MIXTURE>, and its weight is then 1.
    int stateInfo() {
        if (peek().kind == Kind::Macro && peek().text == "s") {
            next();
            return lookup(set_.stateMacros_, 's', name());
        }
        long mixes = 1;
        if (peekKeyword("NUMMIXES")) {
            next();
            mixes = integer(1, kMaxMixtures);
        }
        if (peekKeyword("SWEIGHTS"))
            error(Err::HmmUnsupported, "stream weights are not supported");
        if (peekKeyword("STREAM")) {
            next();
            if (integer(1, 8) != 1)
                error(Err::HmmUnsupported, "more than one stream");
        }
        StateDef state;
        if (!peekKeyword("MIXTURE")) {
            if (mixes != 1)
                error(Err::HmmSyntax, "expected <MIXTURE>");
            state.mixtures.push_back(MixtureComponent{1.0f, gaussian()});
        } else {
            // Components are numbered from 1, so slot 0 stays unused. A number may be left out:
            // with <NUMMIXES> 3 and only 1 and 3 given, the state keeps two components.
            std::vector<bool> seen(mixes + 1, false);
            while (peekKeyword("MIXTURE")) {
                next();
                long i = integer(1, mixes);
                if (seen[i])
                    error(Err::HmmSyntax, "mixture component repeated");
                seen[i] = true;
                float w = number();
                if (w < 0 || w > 1.0001f)
                    error(Err::HmmSyntax, "mixture weight out of range");
                // The Gaussian is read even for weight 0, because its tokens have to be consumed.
                // Dropping the component afterwards means that every stored weight has a finite
                // log for outputLogProb().
                int g = gaussian();
                if (w > 0)
                    state.mixtures.push_back(MixtureComponent{w, g});
            }
            if (state.mixtures.empty())
                error(Err::HmmSyntax, "state without a mixture component");
        }
        set_.states.push_back(std::move(state));
        return static_cast<int>(set_.states.size() - 1);
    }

    // Reads the matrix row by row, or returns the shared index of a ~t macro. The smallest size,
    // 3, is an entry state, one emitting state and an exit state.
    int transP() {
        if (peek().kind == Kind::Macro && peek().text == "t") {
            next();
            return lookup(set_.transMacros_, 't', name());
        }
        expectKeyword("TRANSP");
        TransMatrix m;
        m.n = static_cast<int>(integer(3, kMaxStates));
        m.prob.resize(size_t(m.n) * m.n);
        for (float& p : m.prob) {
            p = number();
            if (p < 0 || p > 1.0001f)
                error(Err::HmmSyntax, "transition probability out of range");
        }
        set_.transitions.push_back(std::move(m));
        return static_cast<int>(set_.transitions.size() - 1);
    }

    // Collects the model in a local definition and adds it only after <ENDHMM>, so a model that
    // fails half way is not listed, though its states and Gaussians may already be in the pools.
    void hmm(const std::string& modelName) {
        if (set_.modelIndex_.count(modelName))
            error(Err::HmmMacro, "model ~h \"%s\" defined twice", modelName);
        if (set_.models.size() >= kMaxModels)
            error(Err::HmmSyntax, "too many models");
        expectKeyword("BEGINHMM");
        options();
        expectKeyword("NUMSTATES");
        HmmDef def;
        def.name = modelName;
        def.numStates = static_cast<int>(integer(3, kMaxStates));
        // The entry and exit states have no output distribution, so two fewer are stored: with
        // <NUMSTATES> 5, states 2 to 4 go to slots 0 to 2. The value -1 marks a state not yet
        // read.
        def.states.assign(def.numStates - 2, -1);
        while (peekKeyword("STATE")) {
            next();
            long i = integer(2, def.numStates - 1);
            if (def.states[i - 2] >= 0)
                error(Err::HmmSyntax, "state %s defined twice", std::to_string(i));
            def.states[i - 2] = stateInfo();
        }
        for (int s : def.states)
            if (s < 0)
                error(Err::HmmSyntax, "model \"%s\" lacks a state", modelName);
        def.trans = transP();
        // A ~t macro can have a size of its own, so the match with the model has to be checked
        // here.
        if (set_.transitions[def.trans].n != def.numStates)
            error(Err::HmmSyntax, "transition matrix of model \"%s\" has the wrong size", modelName);
        if (peekKeyword("DURATION"))
            error(Err::HmmUnsupported, "duration models are not supported");
        expectKeyword("ENDHMM");
        // The index is taken before push_back(), while size() is still the position the model will
        // get.
        set_.modelIndex_[modelName] = static_cast<int>(set_.models.size());
        set_.models.push_back(std::move(def));
    }

    // A macro has to be defined before it is used, as nothing is resolved afterwards.
    int lookup(const std::map<std::string, int>& macros, char type, const std::string& macroName) {
        auto it = macros.find(macroName);
        if (it == macros.end())
            error(Err::HmmMacro, ("macro ~" + std::string(1, type) + " \"%s\" is not defined").c_str(), macroName);
        return it->second;
    }

    // emplace() leaves an existing entry alone and reports it through second, so a repeated name
    // is an error instead of a silent replacement.
    void define(std::map<std::string, int>& macros, char type, const std::string& macroName, int value) {
        if (!macros.emplace(macroName, value).second)
            error(Err::HmmMacro, ("macro ~" + std::string(1, type) + " \"%s\" defined twice").c_str(), macroName);
    }

    void readMacro(char type) {
        switch (type) {
            case 'o': options(); return;
            case 'h': hmm(name()); return;
            case 's': {
                // The name is read in a statement of its own because C++ leaves the order of
                // function arguments open, and name() has to take its token before stateInfo()
                // does.
                std::string n = name();
                define(set_.stateMacros_, 's', n, stateInfo());
                return;
            }
            case 't': {
                std::string n = name();
                define(set_.transMacros_, 't', n, transP());
                return;
            }
            case 'm': {
                std::string n = name();
                define(set_.mixMacros_, 'm', n, gaussian());
                return;
            }
            case 'u': {
                std::string n = name();
                expectKeyword("MEAN");
                set_.meanPool_.push_back(vector(false));
                define(set_.meanMacros_, 'u', n, static_cast<int>(set_.meanPool_.size() - 1));
                return;
            }
            case 'v': {
                std::string n = name();
                expectKeyword("VARIANCE");
                set_.varPool_.push_back(vector(true));
                define(set_.varMacros_, 'v', n, static_cast<int>(set_.varPool_.size() - 1));
                return;
            }
            case 'i':
            case 'c':
            case 'x':
            case 'r':
            case 'j':
            case 'b':
            case 'a':
            case 'd':
            case 'w':
            case 'p': error(Err::HmmUnsupported, "macro type ~%s is not supported", std::string(1, type));
            default: error(Err::HmmMacro, "unknown macro type ~%s", std::string(1, type));
        }
    }

    HmmSet& set_;
    std::string_view text_;
    const char* name_;
    size_t pos_ = 0;
    int line_ = 1;
    Token peeked_;
    bool hasPeek_ = false;
};

// The macro tables live in the set and not in the parser, so a later call adds to the set and may
// use macros defined by an earlier one.
void HmmSet::readDefinitions(std::string_view text, const char* name) { Parser(*this, text, name).readAll(); }

// Splits a line at white space into one or two fields. The physical name is the last field, so a
// single name is bound to itself, while "a-b+c b" binds a-b+c to model b.
void HmmSet::bindList(std::string_view text, const char* name) {
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        std::vector<std::string> fields;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                ++i;
            if (i > start)
                fields.emplace_back(line.substr(start, i - start));
        }
        if (fields.empty())
            continue;
        if (fields.size() > 2 || fields[0].size() > kMaxNameChars)
            fail(Err::HmmList, "%s: line %d is not \"logical [physical]\"", name, lines.number());
        const std::string& physical = fields.back();
        auto it = modelIndex_.find(physical);
        if (it == modelIndex_.end())
            fail(Err::HmmList, "%s: line %d: model %.60s is not defined", name, lines.number(), physical.c_str());
        if (logical.size() >= kMaxModels)
            fail(Err::HmmList, "%s: too many names", name);
        // The first binding of a logical name stands, as emplace() does not replace it.
        logical.emplace(fields[0], it->second);
    }
}

// Names already bound by a list keep their binding.
void HmmSet::bindAll() {
    for (size_t i = 0; i < models.size(); ++i)
        logical.emplace(models[i].name, static_cast<int>(i));
}

// Has to run before outputLogProb() and TransMatrix::at(), which index invVar and logp directly.
void HmmSet::prepare() {
    for (Gaussian& g : gaussians) {
        g.invVar.resize(g.var.size());
        for (size_t i = 0; i < g.var.size(); ++i)
            g.invVar[i] = 1.0f / g.var[i];
    }
    for (TransMatrix& m : transitions) {
        m.logp.resize(m.prob.size());
        // Probability 0 becomes kLogZero and not minus infinity, so later sums stay finite.
        for (size_t i = 0; i < m.prob.size(); ++i)
            m.logp[i] = m.prob[i] > 0 ? std::log(m.prob[i]) : kLogZero;
    }
}

// The result is an index into models. Nothing is found until bindList() or bindAll() has run.
int HmmSet::find(std::string_view name) const {
    auto it = logical.find(std::string(name));
    return it == logical.end() ? -1 : it->second;
}

// Here s is an index into states, as held in HmmDef::states, not a model's own state number, and x
// has to hold as many values as the mean. A component's log density is -0.5 * (gconst + sum of d *
// d / var): for width 1 with mean 0, variance 1 and x = 1 it is -0.5 * (1.8379 + 1), about
// -1.4189.
float HmmSet::outputLogProb(int s, const float* x) const {
    const StateDef& state = states[s];
    float total = kLogZero;
    for (const MixtureComponent& mc : state.mixtures) {
        const Gaussian& g = gaussians[mc.gaussian];
        float sum = g.gconst;
        const size_t n = g.mean.size();
        for (size_t i = 0; i < n; ++i) {
            float d = x[i] - g.mean[i];
            sum += d * d * g.invVar[i];
        }
        float lp = -0.5f * sum;
        if (state.mixtures.size() == 1)
            return lp;
        total = logAdd(total, lp + std::log(mc.weight));
    }
    return total;
}

// Macros are written out in place, so a state shared by two models appears in both. Logical names
// are not part of the text, so a set read back needs binding again.
std::string HmmSet::write() const {
    std::string out;
    char buf[64];
    auto add = [&out](const char* s) { out += s; };
    auto vec = [&](const std::vector<float>& v) {
        for (float x : v) {
            std::snprintf(buf, sizeof buf, " %.6e", x);
            out += buf;
        }
        out += '\n';
    };
    std::snprintf(buf, sizeof buf, "~o\n<STREAMINFO> 1 %d\n<VECSIZE> %d", vecSize, vecSize);
    add(buf);
    add("<NULLD><");
    add(parmKindName(kind).c_str());
    add("><DIAGC>\n");
    for (const HmmDef& m : models) {
        add("~h \"");
        for (char c : m.name) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        add("\"\n<BEGINHMM>\n");
        std::snprintf(buf, sizeof buf, "<NUMSTATES> %d\n", m.numStates);
        add(buf);
        for (size_t i = 0; i < m.states.size(); ++i) {
            std::snprintf(buf, sizeof buf, "<STATE> %zu\n", i + 2);
            add(buf);
            const StateDef& st = states[m.states[i]];
            // The reader gives the short form weight 1, so a lone component with another weight,
            // such as 0.5, needs <NUMMIXES> and <MIXTURE> to keep it.
            bool single = st.mixtures.size() == 1 && st.mixtures[0].weight == 1.0f;
            if (!single) {
                std::snprintf(buf, sizeof buf, "<NUMMIXES> %zu\n", st.mixtures.size());
                add(buf);
            }
            for (size_t k = 0; k < st.mixtures.size(); ++k) {
                if (!single) {
                    // Renumbered from 1 without gaps, so the numbers fit the count in <NUMMIXES>
                    // even where components of weight 0 were dropped on reading.
                    std::snprintf(buf, sizeof buf, "<MIXTURE> %zu %.6e\n", k + 1, st.mixtures[k].weight);
                    add(buf);
                }
                const Gaussian& g = gaussians[st.mixtures[k].gaussian];
                std::snprintf(buf, sizeof buf, "<MEAN> %zu\n", g.mean.size());
                add(buf);
                vec(g.mean);
                std::snprintf(buf, sizeof buf, "<VARIANCE> %zu\n", g.var.size());
                add(buf);
                vec(g.var);
                std::snprintf(buf, sizeof buf, "<GCONST> %.6e\n", g.gconst);
                add(buf);
            }
        }
        const TransMatrix& t = transitions[m.trans];
        std::snprintf(buf, sizeof buf, "<TRANSP> %d\n", t.n);
        add(buf);
        for (int r = 0; r < t.n; ++r)
            vec(std::vector<float>(t.prob.begin() + size_t(r) * t.n, t.prob.begin() + size_t(r + 1) * t.n));
        add("<ENDHMM>\n");
    }
    return out;
}

}  // namespace recog
