#include "chat/MarkupReader.h"

#include <cstring>

namespace chatmarkup {

namespace {

constexpr char kMsgName[] = "msg";

// The character classes of the markup, as the C library's classes give them
// for the bytes below 127; bytes above 126 count as letters. One table
// lookup a byte: the reader tests every byte it reads.
enum : uint8_t { kWhite = 1, kNameStart = 2, kNameByte = 4 };
struct Classes {
    uint8_t of[256] = {};
    constexpr Classes() {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 127;
            const bool digit = c >= '0' && c <= '9';
            if (c == ' ' || (c >= '\t' && c <= '\r'))
                of[c] |= kWhite;
            if (letter || c == '_')
                of[c] |= kNameStart;
            if (letter || digit || c == '_' || c == '-' || c == '.' || c == ':')
                of[c] |= kNameByte;
        }
    }
};
constexpr Classes kClasses;

bool isWhite(char c) { return kClasses.of[static_cast<unsigned char>(c)] & kWhite; }
bool isNameStart(unsigned char c) { return kClasses.of[c] & kNameStart; }
bool isNameByte(unsigned char c) { return kClasses.of[c] & kNameByte; }
char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Null at the end of the text, else the first byte that is no white space
// (which may be the end).
const char* skipWhite(const char* p) {
    if (!p || !*p)
        return nullptr;
    while (*p && isWhite(*p))
        ++p;
    return p;
}

// Whether the text at p starts with `tag` (false at the end of the text).
bool startsWith(const char* p, const char* tag) {
    if (!p || !*p)
        return false;
    while (*p && *tag && *p == *tag) {
        ++p;
        ++tag;
    }
    return *tag == 0;
}

bool startsWithAnyCase(const char* p, const char* tag) {
    if (!p || !*p)
        return false;
    while (*p && *tag && lowerCase(*p) == lowerCase(*tag)) {
        ++p;
        ++tag;
    }
    return *tag == 0;
}

struct NamedEntity {
    const char* text;
    size_t length;
    char value;
};
constexpr NamedEntity kEntities[] = {
    {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};

// Where decoded text goes: into the reader's block, or nowhere.
struct Out {
    char* at = nullptr;
    void put(char c) {
        if (at)
            *at++ = c;
    }
};

// The value of the digit `c` in `base` (10 or 16), or -1 when it is none.
int digitValue(char c, unsigned base) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One character at p (an entity at '&') into `out`; null on a character
// reference that is not one. An '&' that starts no entity yields nothing.
const char* readChar(const char* p, Out& out) {
    if (*p != '&') {
        out.put(*p);
        return p + 1;
    }
    if (p[1] == '#' && p[2]) {
        // The digits run back from the first ';' anywhere after them to the
        // '#' (or 'x'); the reference stands for their value's low byte.
        const bool hex = p[2] == 'x';
        const char* digits = p + (hex ? 3 : 2);
        if (!*digits)
            return nullptr;
        const char* semicolon = std::strchr(digits, ';');
        if (!semicolon)
            return nullptr;
        const unsigned base = hex ? 16 : 10;
        unsigned long value = 0;
        unsigned scale = 1;
        for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q, scale *= base) {
            const int digit = digitValue(*q, base);
            if (digit < 0)
                return nullptr;
            value += scale * static_cast<unsigned>(digit);
        }
        out.put(static_cast<char>(value));
        return semicolon + 1;
    }
    for (const NamedEntity& e : kEntities)
        if (std::strncmp(e.text, p, e.length) == 0) {
            out.put(e.value);
            return p + e.length;
        }
    return p + 1;
}

// Text up to `end` into `out`, its white space condensed when `condense`
// (leading and trailing runs dropped, each inner run one blank). The place
// after `end`, or null at the end of the markup or on a bad reference.
const char* readText(const char* p, Out& out, bool condense, const char* end, size_t endLength) {
    if (!condense) {
        while (p && *p && !startsWith(p, end))
            p = readChar(p, out);
    } else {
        bool blank = false;
        p = skipWhite(p);
        while (p && *p && !startsWith(p, end)) {
            if (isWhite(*p)) {
                blank = true;
                ++p;
                continue;
            }
            if (blank) {
                out.put(' ');
                blank = false;
            }
            p = readChar(p, out);
        }
    }
    if (p && *p)
        p += endLength;
    return p && *p ? p : nullptr;
}

// A name at p: its end, or null when p starts none.
const char* readName(const char* p) {
    if (!p || !*p || !isNameStart(static_cast<unsigned char>(*p)))
        return nullptr;
    while (*p && isNameByte(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

}  // namespace

// One reading of a markup text. Each step takes the place it starts at and
// returns the place after what it read, or null where reading stops; `failed`
// records whether the markup holds an error.
class MarkupReader::Pass {
public:
    Pass(MarkupReader& reader, char* block) : r_(reader), block_(block) {}
    bool failed = false;

    void document(const char* p) {
        p = skipWhite(p);
        if (!p) {
            failed = true;
            return;
        }
        bool any = false;
        while (p && *p) {
            const Kind kind = identify(p);
            if (kind == Kind::None)
                break;
            any = true;
            if (kind == Kind::Element && !r_.hasMsg_ && isMsgName(p + 1)) {
                r_.hasMsg_ = true;
                p = element(p, &r_.msg_, Keep::Msg);
            } else if (kind == Kind::Element) {
                p = element(p, nullptr, Keep::None);
            } else {
                p = other(kind, p, nullptr);
            }
            p = skipWhite(p);
        }
        if (!any)
            failed = true;
    }

private:
    enum class Kind { None, Declaration, Comment, CData, Unknown, Element };
    // What of an element is kept: the attributes and children of the msg
    // element; the attributes and first text of each child; nothing else.
    enum class Keep { None, Msg, Child };

    static bool isMsgName(const char* p) {
        const char* end = readName(p);
        return end && end - p == 3 && std::memcmp(p, kMsgName, 3) == 0;
    }

    static Kind identify(const char* p) {
        p = skipWhite(p);
        if (!p || !*p || *p != '<')
            return Kind::None;
        if (startsWithAnyCase(p, "<?xml"))
            return Kind::Declaration;
        if (startsWith(p, "<!--"))
            return Kind::Comment;
        if (startsWith(p, "<![CDATA["))
            return Kind::CData;
        if (startsWith(p, "<!"))
            return Kind::Unknown;
        if (isNameStart(static_cast<unsigned char>(p[1])))
            return Kind::Element;
        return Kind::Unknown;
    }

    // A node that is no element, at its '<'. A CDATA section's bytes go to
    // `text` when given.
    const char* other(Kind kind, const char* p, Out* text) {
        switch (kind) {
            case Kind::Declaration: return declaration(p + 5);
            case Kind::Comment:
                p += 4;
                while (*p && !startsWith(p, "-->"))
                    ++p;
                return *p ? p + 3 : p;
            case Kind::CData:
                p += 9;
                while (*p && !startsWith(p, "]]>")) {
                    if (text)
                        text->put(*p);
                    ++p;
                }
                if (!*p)
                    return nullptr;
                p += 3;
                return *p ? p : nullptr;
            case Kind::Unknown:
                ++p;
                while (*p && *p != '>')
                    ++p;
                return *p ? p + 1 : p;
            default: return nullptr;
        }
    }

    // The rest of <?xml ...>: read over; what goes wrong in it is no error.
    const char* declaration(const char* p) {
        while (p && *p) {
            if (*p == '>')
                return p + 1;
            p = skipWhite(p);
            if (startsWithAnyCase(p, "version") || startsWithAnyCase(p, "encoding") ||
                startsWithAnyCase(p, "standalone")) {
                Out none;
                p = attribute(p, nullptr, none, false);
            } else {
                while (p && *p && *p != '>' && !isWhite(*p))
                    ++p;
            }
        }
        return nullptr;
    }

    // name = value, the value to `out`, the name's end to `nameEnd`; a
    // failure counts as an error of the markup only when `report`.
    const char* attribute(const char* p, const char** nameEnd, Out& out, bool report) {
        p = skipWhite(p);
        if (!p || !*p)
            return nullptr;
        p = readName(p);
        if (!p || !*p)
            return fail(report);
        if (nameEnd)
            *nameEnd = p;
        p = skipWhite(p);
        if (!p || !*p || *p != '=')
            return fail(report);
        p = skipWhite(p + 1);
        if (!p || !*p)
            return fail(report);
        if (*p == '\'')
            return readText(p + 1, out, false, "'", 1);
        if (*p == '"')
            return readText(p + 1, out, false, "\"", 1);
        while (*p && !isWhite(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"')
                return fail(report);
            out.put(*p);
            ++p;
        }
        return p;
    }

    const char* fail(bool report = true) {
        if (report)
            failed = true;
        return nullptr;
    }

    // The element at its '<'; `kept` receives a kept element's record.
    const char* element(const char* p, MarkupElement* kept, Keep keep) {
        p = skipWhite(p + 1);
        const char* name = p;
        p = readName(p);
        if (!p || !*p)
            return fail();
        const size_t nameLength = static_cast<size_t>(p - name);
        const size_t namesMark = names_.size();
        if (kept) {
            kept->reader_ = &r_;
            kept->firstAttribute_ = static_cast<uint32_t>(r_.attributes_.size());
        }
        const char* result = nullptr;
        bool counted = false;
        for (;;) {
            p = skipWhite(p);
            if (!p || !*p) {
                result = fail();
                break;
            }
            if (*p == '/') {
                result = p[1] == '>' ? p + 2 : fail();
                break;
            }
            if (*p == '>') {
                // The element's own attributes end where its children's begin.
                countAttributes(kept);
                counted = true;
                p = content(p + 1, kept, keep);
                // "</", the name, white space, ">".
                if (!p || !*p || p[0] != '<' || p[1] != '/' || std::strncmp(p + 2, name, nameLength) != 0) {
                    result = fail();
                    break;
                }
                p = skipWhite(p + 2 + nameLength);
                result = p && *p == '>' ? p + 1 : fail();
                break;
            }
            const char* attributeName = p;
            const char* nameEnd = nullptr;
            Out out;
            out.at = kept ? block_ : nullptr;
            p = attribute(p, &nameEnd, out, true);
            if (!p || !*p) {
                result = fail();
                break;
            }
            const auto length = static_cast<uint32_t>(nameEnd - attributeName);
            bool repeated = false;
            for (size_t i = namesMark; i < names_.size() && !repeated; ++i)
                repeated = names_[i].second == length && std::memcmp(names_[i].first, attributeName, length) == 0;
            if (repeated) {
                result = fail();
                break;
            }
            names_.emplace_back(attributeName, length);
            if (kept) {
                // The value, then the name, each terminated.
                const char* value = block_;
                *out.at++ = '\0';
                char* storedName = out.at;
                std::memcpy(storedName, attributeName, length);
                storedName[length] = '\0';
                block_ = storedName + length + 1;
                r_.attributes_.push_back({storedName, length, value});
            }
        }
        names_.resize(namesMark);
        if (!counted)
            countAttributes(kept);
        return result;
    }

    void countAttributes(MarkupElement* kept) const {
        if (kept)
            kept->attributeCount_ = static_cast<uint32_t>(r_.attributes_.size()) - kept->firstAttribute_;
    }

    // An element's content: the place of its "</", or null.
    const char* content(const char* p, MarkupElement* kept, Keep keep) {
        bool linked = false;  // whether a child node precedes
        p = skipWhite(p);
        while (p && *p) {
            if (*p != '<') {
                // A text: a child unless it is empty or white space only.
                const bool wanted = keep == Keep::Child && !linked;
                Out out;
                out.at = wanted ? block_ : nullptr;
                p = readText(p, out, true, "<", 1);
                p = p && *p ? p - 1 : nullptr;
                if (wanted) {
                    bool blank = true;
                    for (const char* c = block_; c < out.at && blank; ++c)
                        blank = isWhite(*c);
                    if (!blank) {
                        *out.at++ = '\0';
                        kept->text_ = block_;
                        block_ = out.at;
                        linked = true;
                    }
                }
            } else if (p[1] == '/') {
                return p;
            } else {
                const Kind kind = identify(p);
                if (kind == Kind::Element && keep == Keep::Msg) {
                    MarkupElement child;
                    p = element(p, &child, Keep::Child);
                    child.isChild_ = true;
                    child.index_ = static_cast<uint32_t>(r_.children_.size());
                    r_.children_.push_back(child);
                } else if (kind == Kind::Element) {
                    p = element(p, nullptr, Keep::None);
                } else if (kind == Kind::CData && keep == Keep::Child && !linked) {
                    Out out;
                    out.at = block_;
                    p = other(kind, p, &out);
                    *out.at++ = '\0';
                    kept->text_ = block_;
                    block_ = out.at;
                } else {
                    p = other(kind, p, nullptr);
                }
                linked = true;
            }
            p = skipWhite(p);
        }
        if (!p)
            failed = true;
        return p;
    }

    MarkupReader& r_;
    char* block_;
    std::vector<std::pair<const char*, uint32_t>> names_;
};

bool MarkupReader::read(const char* markup) {
    ok_ = false;
    hasMsg_ = false;
    msg_ = MarkupElement();
    children_.clear();
    attributes_.clear();
    if (!markup || !*markup)
        return false;
    // Decoded text is never longer than what it was read from; each kept
    // piece adds its terminator.
    const size_t need = 2 * std::strlen(markup) + 16;
    if (need > blockSize_) {
        block_.reset(new char[need]);
        blockSize_ = need;
    }
    attributes_.reserve(16);
    children_.reserve(8);
    Pass pass(*this, block_.get());
    pass.document(markup);
    ok_ = !pass.failed;
    if (!ok_) {
        hasMsg_ = false;
        children_.clear();
        attributes_.clear();
    }
    msg_.childCount_ = static_cast<uint32_t>(children_.size());
    return ok_;
}

const char* MarkupElement::attribute(const char* name) const {
    if (!reader_)
        return nullptr;
    const size_t length = std::strlen(name);
    for (uint32_t i = 0; i < attributeCount_; ++i) {
        const MarkupReader::Attribute& a = reader_->attributes_[firstAttribute_ + i];
        if (a.nameLength == length && std::memcmp(a.name, name, length) == 0)
            return a.value;
    }
    return nullptr;
}

const MarkupElement* MarkupElement::firstChild() const {
    if (!reader_ || isChild_ || reader_->children_.empty())
        return nullptr;
    return &reader_->children_.front();
}

const MarkupElement* MarkupElement::next() const {
    if (!reader_ || !isChild_ || index_ + 1 >= reader_->children_.size())
        return nullptr;
    return &reader_->children_[index_ + 1];
}

}  // namespace chatmarkup
