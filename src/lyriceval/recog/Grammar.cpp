/*
 * Compiles grammar text into a word lattice in three stages. The text is first scanned into
 * tokens; a recursive descent over them then builds a network of word nodes and word-less glue
 * nodes; finally the glue is bypassed so that words link directly to words. Variables are kept as
 * token ranges and parsed again at each use, which gives every use its own nodes. The stages share
 * the token, node and link vectors, whose indexes serve as identifiers, and must run in that
 * order. Errors leave through fail(), so no partial lattice is returned.
 */
#include "Grammar.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Arena.h"
#include "Dictionary.h"
#include "Errors.h"

namespace recog {
namespace {

// Each bracket or variable use adds one level, so this bounds the parser's recursion.
constexpr int kMaxDepth = 200;
// Variables are expanded at every use, so short texts can grow quickly: a one-word variable
// doubled through 16 definitions yields 65536 words, more than this limit allows.
constexpr int32_t kMaxNetNodes = 50000;
constexpr int32_t kMaxNetLinks = 200000;
constexpr size_t kMaxWordChars = 255;

// Names the compiler keeps for itself.
constexpr const char* kReservedNames[] = {"$$$HPARSE_ENTER", "$$$HPARSE_EXIT", "WD_BEGIN", "WD_END",
                                          kNullWordName};

// Opt brackets are [ ], Rep brackets { } for zero or more, Plus brackets < > for one or more.
enum class Tok : uint8_t {
    Word,
    Variable,
    Open,
    Close,
    OptOpen,
    OptClose,
    RepOpen,
    RepClose,
    PlusOpen,
    PlusClose,
    Bar,
    Equals,
    Semicolon
};

// The text pointer is null for brackets and punctuation; names live in the names arena.
struct Token {
    Tok kind;
    const char* text;  // word or variable name
    int32_t line;
};

// The order stays -1 until toLattice numbers the node, and stays so for inner glue.
struct GNode {
    int32_t word;   // vocabulary id, or kNullWord for glue
    int32_t order;  // lattice node number of a word node
};

// Both ends are indexes into the node vector.
struct GLink {
    int32_t from;
    int32_t to;
};

// A piece of network with one way in and one way out, which lets larger pieces be joined by
// linking an exit to an entry. For a single word both are the same node.
struct Fragment {
    int32_t entry;
    int32_t exit;
};

// Stores where the body stands in the token vector, not its nodes, so that it can be parsed
// afresh.
struct VarDef {
    const char* name;
    int32_t begin;  // first token of the expression
    int32_t end;    // the ';'
};

class Compiler {
public:
    Compiler(std::string_view text, Vocab& vocab, GrammarHeaps& heaps)
        : text_(text),
          vocab_(vocab),
          heaps_(heaps),
          tokens_(heaps.tokens, 64),
          nodes_(heaps.nodes, 64),
          links_(heaps.links, 64),
          vars_(heaps.subnets, 8) {}

    // Reads the leading variable definitions, then the bracketed grammar itself.
    Lattice run() {
        scan();
        int32_t pos = 0;
        while (pos < int32_t(tokens_.size()) && tokens_[pos].kind == Tok::Variable) {
            const Token& name = tokens_[pos];
            if (pos + 1 >= int32_t(tokens_.size()) || tokens_[pos + 1].kind != Tok::Equals)
                error(name.line, "expected '=' after a variable name");
            if (findVar(name.text) >= 0)
                error(name.line, "variable defined twice");
            int32_t end = pos + 2;
            while (end < int32_t(tokens_.size()) && tokens_[end].kind != Tok::Semicolon)
                ++end;
            if (end >= int32_t(tokens_.size()))
                error(name.line, "variable definition without ';'");
            // The body must parse on its own; it is built again at every use.
            int32_t check = pos + 2;
            // Advances a copy of the position. An empty body fails here, as a sequence needs at
            // least one item. This trial parse also adds the body's words to the vocabulary, even
            // if the variable is never used.
            expression(check, end, 0);
            if (check != end)
                error(tokens_[check].line, "unexpected text in a variable definition");
            // Registered only after its body has parsed, so a variable can refer to earlier ones
            // but not to itself, which rules out endless expansion.
            vars_.push(VarDef{name.text, pos + 2, end});
            pos = end + 1;
        }
        // Nodes built while checking definitions are left unlinked and dropped.
        nodes_.clear();
        links_.clear();
        // Created after the clearing, because node numbers are vector indexes. The entry becomes
        // node 0 and the exit node 1.
        int32_t enter = newNode(kNullWord), exit = newNode(kNullWord);
        if (pos >= int32_t(tokens_.size()) || tokens_[pos].kind != Tok::Open)
            error(pos < int32_t(tokens_.size()) ? tokens_[pos].line : lastLine_,
                  "expected '(' to start the grammar");
        ++pos;
        // The outer brackets are taken off here rather than parsed as a group. In "(a) (b)" the
        // body therefore stops at the first ')', short of the end, and is reported.
        int32_t end = int32_t(tokens_.size()) - 1;
        if (end < pos || tokens_[end].kind != Tok::Close)
            error(lastLine_, "expected ')' to end the grammar");
        Fragment body = expression(pos, end, 0);
        if (pos != end)
            error(tokens_[pos].line, "unexpected text after the grammar");
        // These are the sole links at the two ends: nothing leads into the entry or out of the
        // exit.
        link(enter, body.entry);
        link(body.exit, exit);
        return toLattice(enter, exit);
    }

private:
    [[noreturn]] void error(int line, const char* what) { fail(Err::Grammar, "grammar line %d: %s", line, what); }

    // strchr also matches the string's terminator, so a zero byte counts as reserved; at the start
    // of a token it leaves the name empty and raises an error.
    bool reserved(char c) { return std::strchr("()[]{}<>|=;$%", c) != nullptr; }

    // Splits the text into tokens and copies names into the arena. Line numbers are tracked for
    // the error messages.
    void scan() {
        int line = 1;
        size_t i = 0;
        std::string word;
        while (i < text_.size()) {
            char c = text_[i];
            if (c == '\n') {
                ++line;
                ++i;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
                continue;
            }
            Token t{Tok::Word, nullptr, line};
            switch (c) {
                case '(': t.kind = Tok::Open; break;
                case ')': t.kind = Tok::Close; break;
                case '[': t.kind = Tok::OptOpen; break;
                case ']': t.kind = Tok::OptClose; break;
                case '{': t.kind = Tok::RepOpen; break;
                case '}': t.kind = Tok::RepClose; break;
                case '<': t.kind = Tok::PlusOpen; break;
                case '>': t.kind = Tok::PlusClose; break;
                case '|': t.kind = Tok::Bar; break;
                case '=': t.kind = Tok::Equals; break;
                case ';': t.kind = Tok::Semicolon; break;
                case '%': error(line, "output symbols are not supported");
                default: break;
            }
            // The check looks at adjacent characters, so "<<a>>" is refused while "< <a> >" scans
            // as two nested repeats.
            if ((c == '<' || c == '>') && i + 1 < text_.size() && text_[i + 1] == c)
                error(line, "context loops are not supported");
            // Steps over punctuation or the '$'. A plain word's first character is left for the
            // loop below, which also handles an escape there.
            if (t.kind != Tok::Word || c == '$') {
                if (c == '$')
                    t.kind = Tok::Variable;
                ++i;
            }
            if (t.kind == Tok::Word || t.kind == Tok::Variable) {
                word.clear();
                while (i < text_.size()) {
                    char d = text_[i];
                    if (std::isspace(static_cast<unsigned char>(d)) || reserved(d))
                        break;
                    if (d == '\\' && i + 1 < text_.size())
                        d = text_[++i];
                    // Tested after the escape, so an escaped newline is refused as well and cannot
                    // upset the line count.
                    if (static_cast<unsigned char>(d) < 0x20)
                        error(line, "control character in a name");
                    word += d;
                    ++i;
                    // Checked after appending: 255 characters pass, the 256th fails.
                    if (word.size() > kMaxWordChars)
                        error(line, "name too long");
                }
                if (word.empty())
                    error(line, t.kind == Tok::Variable ? "variable without a name" : "unexpected character");
                t.text = arenaString(heaps_.names, word.data(), word.size());
            }
            tokens_.push(t);
            lastLine_ = line;
        }
    }

    int32_t findVar(const char* name) const {
        for (size_t i = 0; i < vars_.size(); ++i)
            if (std::strcmp(vars_[i].name, name) == 0)
                return int32_t(i);
        return -1;
    }

    // Returns the index of the new node. Nodes made while checking definitions count towards the
    // limit too, since they are cleared after the last definition.
    int32_t newNode(int32_t word) {
        if (int32_t(nodes_.size()) >= kMaxNetNodes)
            fail(Err::Grammar, "grammar network has more than %d nodes", kMaxNetNodes);
        nodes_.push(GNode{word, -1});
        return int32_t(nodes_.size() - 1);
    }

    void link(int32_t from, int32_t to) {
        if (int32_t(links_.size()) >= kMaxNetLinks)
            fail(Err::Grammar, "grammar network has more than %d links", kMaxNetLinks);
        links_.push(GLink{from, to});
    }

    // expression = sequence { '|' sequence }
    Fragment expression(int32_t& pos, int32_t end, int depth) {
        if (depth > kMaxDepth)
            error(tokens_[pos < end ? pos : end - 1].line, "grammar nested too deeply");
        Fragment first = sequence(pos, end, depth);
        if (pos >= end || tokens_[pos].kind != Tok::Bar)
            return first;
        Fragment alt{newNode(kNullWord), newNode(kNullWord)};
        link(alt.entry, first.entry);
        link(first.exit, alt.exit);
        while (pos < end && tokens_[pos].kind == Tok::Bar) {
            ++pos;
            Fragment next = sequence(pos, end, depth);
            link(alt.entry, next.entry);
            link(next.exit, alt.exit);
        }
        return alt;
    }

    // sequence = item { item }
    Fragment sequence(int32_t& pos, int32_t end, int depth) {
        // Rejects empty parts, such as "()" or the missing side of "a |".
        if (pos >= end || !startsItem(tokens_[pos].kind))
            error(pos < int32_t(tokens_.size()) ? tokens_[pos].line : lastLine_, "expected a word or a group");
        Fragment seq = item(pos, end, depth);
        while (pos < end && startsItem(tokens_[pos].kind)) {
            Fragment next = item(pos, end, depth);
            link(seq.exit, next.entry);
            seq.exit = next.exit;
        }
        return seq;
    }

    static bool startsItem(Tok k) {
        return k == Tok::Word || k == Tok::Variable || k == Tok::Open || k == Tok::OptOpen || k == Tok::RepOpen ||
               k == Tok::PlusOpen;
    }

    static Tok closing(Tok open) {
        switch (open) {
            case Tok::Open: return Tok::Close;
            case Tok::OptOpen: return Tok::OptClose;
            case Tok::RepOpen: return Tok::RepClose;
            default: return Tok::PlusClose;
        }
    }

    // Parses one word, variable or bracketed group. The token reference stays valid throughout,
    // because no tokens are added after scanning.
    Fragment item(int32_t& pos, int32_t end, int depth) {
        const Token& t = tokens_[pos];
        if (t.kind == Tok::Word) {
            ++pos;
            for (const char* r : kReservedNames)
                if (std::strcmp(r, t.text) == 0)
                    error(t.line, "a reserved name is used as a word");
            Word* w = vocab_.findOrAdd(t.text);
            if (!w)
                error(t.line, "too many words");
            int32_t n = newNode(vocab_.id(w));
            return Fragment{n, n};
        }
        if (t.kind == Tok::Variable) {
            ++pos;
            int32_t v = findVar(t.text);
            if (v < 0)
                error(t.line, "variable used before it is defined");
            // Parses from a local position, so the caller's moves past the name alone. Fresh nodes
            // are needed for each use: shared ones would let a path enter at one use and leave at
            // another.
            int32_t body = vars_[v].begin;
            Fragment f = expression(body, vars_[v].end, depth + 1);
            return f;
        }
        Tok open = t.kind;
        ++pos;
        Fragment inner = expression(pos, end, depth + 1);
        if (pos >= end || tokens_[pos].kind != closing(open))
            error(pos < int32_t(tokens_.size()) ? tokens_[pos].line : lastLine_, "unbalanced brackets");
        ++pos;
        if (open == Tok::Open)
            return inner;
        // Glue on both sides carries the bypass and keeps it apart from the loop. For "{a}" the
        // links are entry to a, a to exit, entry to exit, and a back to a; "<a>" lacks the bypass
        // and "[a]" the loop.
        Fragment f{newNode(kNullWord), newNode(kNullWord)};
        link(f.entry, inner.entry);
        link(inner.exit, f.exit);
        if (open == Tok::OptOpen || open == Tok::RepOpen)
            link(f.entry, f.exit);
        if (open == Tok::RepOpen || open == Tok::PlusOpen)
            link(inner.exit, inner.entry);
        return f;
    }

    // Removes the glue: each word node (and the entry) links straight to the
    // words and the exit it reaches through glue nodes alone.
    Lattice toLattice(int32_t enter, int32_t exit) {
        const int32_t n = int32_t(nodes_.size());
        // Successor lists in one array: counts are stored one place ahead, then summed into start
        // offsets. Links 0-2, 0-3 and 2-1 among four nodes give 0, 2, 2, 3, 3, so node 2 owns slot
        // 2. The counting needs make() to return zeroed memory.
        int32_t* first = heaps_.adjacency.make<int32_t>(n + 1);
        int32_t* succ = heaps_.adjacency.make<int32_t>(links_.size() ? links_.size() : 1);
        for (const GLink& l : links_)
            ++first[l.from + 1];
        for (int32_t i = 0; i < n; ++i)
            first[i + 1] += first[i];
        int32_t* fill = heaps_.scratch.make<int32_t>(n);
        for (const GLink& l : links_)
            succ[first[l.from] + fill[l.from]++] = l.to;

        // Lattice numbering: entry, words in creation order, exit.
        int32_t count = 0;
        // In "(a [b])" the entry is 0, a is 1, b is 2 and the exit 3; the links become 0-1, 1-2,
        // 1-3 and 2-3.
        nodes_[enter].order = count++;
        for (int32_t i = 0; i < n; ++i)
            if (nodes_[i].word != kNullWord)
                nodes_[i].order = count++;
        nodes_[exit].order = count++;

        LatNode* latNodes = heaps_.lattice.make<LatNode>(count);
        latNodes[0].word = kNullWord;
        latNodes[count - 1].word = kNullWord;
        for (int32_t i = 0; i < n; ++i)
            if (nodes_[i].word != kNullWord)
                latNodes[nodes_[i].order].word = nodes_[i].word;

        // Nodes and links are placed in the lattice arena, so the result must not be used once
        // that area is emptied.
        ArenaVec<LatLink> out(heaps_.lattice, 64);
        // Holds the round in which a node was last visited. Rounds start at 1, so zeroed entries
        // mean unvisited, and nothing has to be reset between start nodes.
        int32_t* stamp = heaps_.scratch.make<int32_t>(n);
        // Large enough because a node's successors are pushed at most once per round, which bounds
        // the pushes by the number of links.
        int32_t* stack = heaps_.scratch.make<int32_t>(links_.size() + 1);
        ArenaVec<int32_t> reached(heaps_.scratch, 16);
        int32_t round = 0;
        for (int32_t u = 0; u < n; ++u) {
            if (u != enter && nodes_[u].word == kNullWord)
                continue;
            ++round;
            reached.clear();
            int32_t top = 0;
            for (int32_t k = first[u]; k < first[u + 1]; ++k)
                stack[top++] = succ[k];
            while (top > 0) {
                int32_t v = stack[--top];
                // Ends cycles made of glue alone, as in "{[a]}", and keeps a word reached by
                // several paths from being linked twice.
                if (stamp[v] == round)
                    continue;
                stamp[v] = round;
                // The search stops at a word or the exit; what lies beyond belongs to that word's
                // own round. A repeated word can reach itself and gets a link to itself.
                if (nodes_[v].word != kNullWord || v == exit) {
                    reached.push(nodes_[v].order);
                    continue;
                }
                for (int32_t k = first[v]; k < first[v + 1]; ++k)
                    if (stamp[succ[k]] != round)
                        stack[top++] = succ[k];
            }
            std::sort(reached.begin(), reached.end());
            for (int32_t to : reached) {
                if (int32_t(out.size()) >= kMaxNetLinks)
                    fail(Err::Grammar, "grammar lattice has more than %d links", kMaxNetLinks);
                out.push(LatLink{nodes_[u].order, to, 0.0f});
            }
        }
        // No two links share both ends, since each target is recorded once per start node, so the
        // order is fully determined.
        std::sort(out.begin(), out.end(), [](const LatLink& a, const LatLink& b) {
            return a.start != b.start ? a.start < b.start : a.end < b.end;
        });
        Lattice lat;
        lat.nodes = latNodes;
        lat.nodeCount = count;
        lat.links = out.data();
        lat.linkCount = int32_t(out.size());
        return lat;
    }

    std::string_view text_;
    Vocab& vocab_;
    GrammarHeaps& heaps_;
    ArenaVec<Token> tokens_;
    ArenaVec<GNode> nodes_;
    ArenaVec<GLink> links_;
    ArenaVec<VarDef> vars_;
    int lastLine_ = 1;
};

}  // namespace

// The compiler object is temporary; the returned lattice refers to arrays in the caller's arena.
Lattice compileGrammar(std::string_view text, Vocab& vocab, GrammarHeaps& heaps) {
    return Compiler(text, vocab, heaps).run();
}

}  // namespace recog
