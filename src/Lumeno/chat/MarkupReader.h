// The reader of received chat markup: one pass over a message's bytes that
// keeps only what the renderers look at, the msg element's attributes and
// its child elements' attributes and texts, in one block of its own.
//
// It reads the markup exactly as the program's markup has always been read
// (a general XML document reader, code page 936 bytes taken unchanged), down
// to that reader's leniencies, which received lines rely on: text runs have
// their white space condensed (trimmed, inner runs one blank); &amp; &lt;
// &gt; &quot; &apos; and &#N; / &#xN; (the low byte of N) are replaced and
// any other '&' is dropped; attribute values may be quoted either way or
// left unquoted (then taken as they stand); bytes after the last top-level
// element, comments, <!...> and <?...> pieces, CDATA sections and a tag's
// white space before its name are accepted; a repeated attribute, a missing
// end tag, an unterminated value or text and a bad character reference are
// errors. The markup comparison fuzz target holds it to that reader on
// every input.
//
// Thread contract: a reader is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace chatmarkup {

class MarkupReader;

// An element the reader kept: the msg element or one of its children.
class MarkupElement {
public:
    // The attribute's value as a terminated text (a character reference to
    // byte 0 ends it there), or null when the element has none of that name.
    const char* attribute(const char* name) const;
    // The text of the element's first child when that child is text, or null.
    const char* text() const { return text_; }
    // The msg element's first child element; the next child of the same
    // parent; null after the last.
    const MarkupElement* firstChild() const;
    const MarkupElement* next() const;

private:
    friend class MarkupReader;
    const MarkupReader* reader_ = nullptr;
    uint32_t firstAttribute_ = 0, attributeCount_ = 0;
    uint32_t firstChild_ = 0, childCount_ = 0;  // children: the msg element only
    uint32_t index_ = 0;
    bool isChild_ = false;
    const char* text_ = nullptr;
};

class MarkupReader {
public:
    MarkupReader() = default;
    MarkupReader(const MarkupReader&) = delete;
    MarkupReader& operator=(const MarkupReader&) = delete;

    // Reads the terminated markup; false when it holds an error (nothing
    // of it is kept then).
    bool read(const char* markup);
    bool ok() const { return ok_; }
    // The first top-level element named "msg", or null.
    const MarkupElement* msg() const { return ok_ && hasMsg_ ? &msg_ : nullptr; }

private:
    friend class MarkupElement;
    struct Attribute {
        const char* name;  // in the block, terminated
        uint32_t nameLength;
        const char* value;  // in the block, terminated
    };
    class Pass;

    bool ok_ = false;
    bool hasMsg_ = false;
    MarkupElement msg_;
    std::vector<MarkupElement> children_;
    std::vector<Attribute> attributes_;
    std::unique_ptr<char[]> block_;
    size_t blockSize_ = 0;
};

}  // namespace chatmarkup
