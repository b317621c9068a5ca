/*
 * Converts word lattices to text and back. writeLattice collects header, node and link lines in a
 * BufferWriter and learns of an overflow once, at the end. readLattice goes line by line, lets
 * splitFields cut a line into name and value pairs, and picks the node, link or header branch by
 * the name of the first field. The counts must come before the lines they size, and a lattice is
 * returned only when every id below its count has been given. Its arrays live in the caller's
 * arena.
 */
#include "Lattice.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Arena.h"
#include "Config.h"
#include "Dictionary.h"
#include "Errors.h"
#include "TextFile.h"

namespace recog {
namespace {

constexpr int32_t kMaxNodes = 100000;
constexpr int32_t kMaxLinks = 400000;
constexpr size_t kMaxValueChars = 255;

// Appends text to a fixed buffer, noting when it would overflow.
class BufferWriter {
public:
    BufferWriter(char* buffer, size_t size) : buffer_(buffer), size_(size) {}
    // Refusing n equal to the space left keeps one byte for the terminator: the 12 characters of
    // the version line fit a buffer of 13 bytes but not one of 12. With a nonzero size pos_ stays
    // below size_, so the subtraction cannot wrap. The overflow flag is sticky; otherwise a short
    // text could still be added after a longer one was dropped.
    void put(const char* text, size_t n) {
        if (overflow_ || n >= size_ - pos_) {
            overflow_ = true;
            return;
        }
        std::memcpy(buffer_ + pos_, text, n);
        pos_ += n;
    }
    void put(const char* text) { put(text, std::strlen(text)); }
    bool finish() {
        if (overflow_ || pos_ >= size_)
            return false;
        buffer_[pos_] = 0;
        return true;
    }

private:
    char* buffer_;
    size_t size_;
    size_t pos_ = 0;
    bool overflow_ = false;
};

// These characters would end an unquoted value or have a meaning of their own in a lattice line. A
// backslash before them makes splitFields take them literally.
bool needsEscape(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '"' || c == '\'' || c == '\\' || c == '=';
}

// False for a name that no lattice line can hold.
bool putName(BufferWriter& w, const std::string& name) {
    for (char c : name) {
        // Lines are cut before escapes are looked at, so a backslash could not protect a line
        // break.
        if (c == '\n' || c == '\r')
            return false;
        if (needsEscape(c))
            w.put("\\", 1);
        w.put(&c, 1);
    }
    return true;
}

struct Field {
    std::string name;
    std::string value;
};

// Splits a lattice line into its fields.
void splitFields(std::string_view line, int number, Field* fields, int& count, int capacity) {
    count = 0;
    size_t pos = 0;
    for (;;) {
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos])))
            ++pos;
        if (pos >= line.size())
            return;
        size_t eq = pos;
        // The name also stops at a blank, so "N =3" is refused because no '=' follows the name
        // directly.
        while (eq < line.size() && line[eq] != '=' && !std::isspace(static_cast<unsigned char>(line[eq])))
            ++eq;
        if (eq >= line.size() || line[eq] != '=' || eq == pos)
            fail(Err::LatticeRead, "lattice line %d: field without '='", number);
        // Checked before the slot is taken, so a line may fill the array exactly.
        if (count == capacity)
            fail(Err::LatticeRead, "lattice line %d: too many fields", number);
        Field& f = fields[count++];
        f.name.assign(line.substr(pos, eq - pos));
        f.value.clear();
        pos = eq + 1;
        if (pos < line.size() && (line[pos] == '"' || line[pos] == '\'')) {
            char q = line[pos++];
            while (pos < line.size() && line[pos] != q) {
                // The character after a backslash is added without being compared with the quote,
                // so an escaped quote does not close the value.
                if (line[pos] == '\\' && pos + 1 < line.size())
                    ++pos;
                f.value += line[pos++];
            }
            if (pos >= line.size())
                fail(Err::LatticeRead, "lattice line %d: unclosed quote", number);
            ++pos;
        } else {
            while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos]))) {
                if (line[pos] == '\\' && pos + 1 < line.size())
                    ++pos;
                f.value += line[pos++];
            }
        }
        if (f.value.size() > kMaxValueChars)
            fail(Err::LatticeRead, "lattice line %d: value too long", number);
    }
}

// Ids count from zero: with a limit of 3, the values 0, 1 and 2 pass. The range is tested on the
// wide integer, before the cast could cut it.
int32_t index(const Field& f, int32_t limit, int number) {
    long long v = 0;
    if (!parseInt(f.value, v) || v < 0 || v >= limit)
        fail(Err::LatticeRead, "lattice line %d: %s=%.40s out of range", number, f.name.c_str(), f.value.c_str());
    return static_cast<int32_t>(v);
}

bool is(const Field& f, const char* shortName, const char* longName) {
    return f.name == shortName || (longName && f.name == longName);
}

}  // namespace

// On false the buffer may hold part of the text without a terminator, so it must not be used as a
// string.
bool writeLattice(const Lattice& lattice, const Vocab& vocab, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return false;
    BufferWriter w(buffer, size);
    // The longest link line has three numbers of up to 11 characters and a score of up to 44, in
    // all 89 characters with the labels, plus the terminator.
    char line[96];
    w.put("VERSION=1.0\n");
    std::snprintf(line, sizeof line, "N=%d\tL=%d\n", lattice.nodeCount, lattice.linkCount);
    w.put(line);
    for (int32_t i = 0; i < lattice.nodeCount; ++i) {
        std::snprintf(line, sizeof line, "I=%d\tW=", i);
        w.put(line);
        int32_t word = lattice.nodes[i].word;
        if (word == kNullWord)
            w.put(kNullWordName);
        else if (!putName(w, vocab.word(word).name))
            return false;
        w.put("\n", 1);
    }
    for (int32_t j = 0; j < lattice.linkCount; ++j) {
        const LatLink& l = lattice.links[j];
        // A zero score is left out because readLattice takes a missing score as zero. Others keep
        // three decimals, so -1.23456 is written as -1.235.
        if (l.lmScore != 0)
            std::snprintf(line, sizeof line, "J=%d\tS=%d\tE=%d\tl=%.3f\n", j, l.start, l.end, l.lmScore);
        else
            std::snprintf(line, sizeof line, "J=%d\tS=%d\tE=%d\n", j, l.start, l.end);
        w.put(line);
    }
    return w.finish();
}

Lattice readLattice(std::string_view text, const Vocab& vocab, Arena& arena) {
    constexpr int kFields = 32;
    Field fields[kFields];
    int count = 0;
    // While nodeCount is -1, index refuses any link end, so a link line cannot be accepted before
    // the node count is known.
    int32_t nodeCount = -1, linkCount = -1;
    LatNode* nodes = nullptr;
    LatLink* links = nullptr;
    bool* nodeSeen = nullptr;
    bool* linkSeen = nullptr;
    LineReader lines(text);
    std::string_view line;
    while (lines.next(line)) {
        size_t first = 0;
        while (first < line.size() && std::isspace(static_cast<unsigned char>(line[first])))
            ++first;
        // Blank lines must not go further: splitFields would return no fields, and the tests on
        // fields[0] would see text from an earlier line.
        if (first >= line.size() || line[first] == '#')
            continue;
        splitFields(line, lines.number(), fields, count, kFields);
        const int n = lines.number();
        if (is(fields[0], "I", nullptr)) {
            if (!nodes)
                fail(Err::LatticeRead, "lattice line %d: node before the node count", n);
            int32_t i = index(fields[0], nodeCount, n);
            // The flags are read before anything sets them, so this relies on the arena handing
            // out zeroed memory.
            if (nodeSeen[i])
                fail(Err::LatticeRead, "lattice line %d: node %d given twice", n, i);
            nodeSeen[i] = true;
            // A node without a word field, or with the null name as its word, stays word-less.
            // Other fields on the line are ignored.
            nodes[i].word = kNullWord;
            for (int k = 1; k < count; ++k) {
                if (!is(fields[k], "W", "WORD"))
                    continue;
                if (fields[k].value == kNullWordName)
                    continue;
                int id = vocab.idOf(fields[k].value);
                if (id < 0)
                    fail(Err::LatticeRead, "lattice line %d: word %.60s is not in the dictionary", n,
                         fields[k].value.c_str());
                nodes[i].word = id;
            }
            continue;
        }
        if (is(fields[0], "J", nullptr)) {
            if (!links)
                fail(Err::LatticeRead, "lattice line %d: link before the link count", n);
            int32_t j = index(fields[0], linkCount, n);
            if (linkSeen[j])
                fail(Err::LatticeRead, "lattice line %d: link %d given twice", n, j);
            linkSeen[j] = true;
            LatLink& l = links[j];
            // The value -1 marks an end not yet given, which is tested after all fields have been
            // read.
            l.start = l.end = -1;
            l.lmScore = 0;
            for (int k = 1; k < count; ++k) {
                const Field& f = fields[k];
                if (is(f, "S", "START")) {
                    l.start = index(f, nodeCount, n);
                } else if (is(f, "E", "END")) {
                    l.end = index(f, nodeCount, n);
                } else if (is(f, "l", "language")) {
                    double v = 0;
                    // The bound of 1e30 lies well inside the range of a float, so the cast below
                    // cannot give infinity.
                    if (!parseDouble(f.value, v) || !std::isfinite(v) || std::fabs(v) > 1e30)
                        fail(Err::LatticeRead, "lattice line %d: malformed score", n);
                    l.lmScore = static_cast<float>(v);
                }
            }
            if (l.start < 0 || l.end < 0)
                fail(Err::LatticeRead, "lattice line %d: link without both ends", n);
            continue;
        }
        // Header fields.
        for (int k = 0; k < count; ++k) {
            const Field& f = fields[k];
            if (is(f, "SUBLAT", nullptr))
                fail(Err::LatticeRead, "lattice line %d: sub-lattices are not supported", n);
            if (is(f, "N", "NODES") || is(f, "L", "LINKS")) {
                bool isNodes = is(f, "N", "NODES");
                long long v = 0;
                long long limit = isNodes ? kMaxNodes : kMaxLinks;
                // At least one node is required, while zero links are allowed. The upper limits
                // bound the memory reserved on the word of the header alone.
                if (!parseInt(f.value, v) || v < (isNodes ? 1 : 0) || v > limit)
                    fail(Err::LatticeRead, "lattice line %d: count %.40s out of range", n, f.value.c_str());
                if (isNodes) {
                    if (nodes)
                        fail(Err::LatticeRead, "lattice line %d: node count given twice", n);
                    nodeCount = static_cast<int32_t>(v);
                    nodes = arena.make<LatNode>(nodeCount);
                    nodeSeen = arena.make<bool>(nodeCount);
                } else {
                    if (links)
                        fail(Err::LatticeRead, "lattice line %d: link count given twice", n);
                    linkCount = static_cast<int32_t>(v);
                    // One element is reserved even for zero links, because a non-null pointer is
                    // what shows that the count was given.
                    links = arena.make<LatLink>(linkCount ? linkCount : 1);
                    linkSeen = arena.make<bool>(linkCount ? linkCount : 1);
                }
            }
        }
    }
    if (!nodes || !links)
        fail(Err::LatticeRead, "lattice without node or link count");
    for (int32_t i = 0; i < nodeCount; ++i)
        if (!nodeSeen[i])
            fail(Err::LatticeRead, "lattice node %d is not given", i);
    for (int32_t j = 0; j < linkCount; ++j)
        if (!linkSeen[j])
            fail(Err::LatticeRead, "lattice link %d is not given", j);
    Lattice lat;
    lat.nodes = nodes;
    lat.nodeCount = nodeCount;
    lat.links = links;
    lat.linkCount = linkCount;
    return lat;
}

}  // namespace recog
