/*
 * Supplies the XML readers with paths, parsed documents and typed attribute values. The number
 * parsers share parseWhole, which accepts a value only if the entire trimmed text was consumed,
 * and the attribute readers on top of them turn a refusal into a fallback. A missing attribute
 * arrives as a null pointer and is refused in trimmed, so it takes the same route as a malformed
 * one.
 */
#include "renderer/XmlFile.h"

#include "platform/CodePage.h"
#include "renderer/Log.h"

#include <tinyxml.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace glimmer {
namespace {

// Spelled out instead of calling isspace, whose answer depends on the locale and which must not be
// given a negative char.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text between surrounding blanks; false when nothing is left.
bool trimmed(const char* text, const char*& begin, const char*& end) {
    if (!text)
        return false;
    begin = text;
    end = text + std::strlen(text);
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return begin < end;
}

}  // namespace

bool fileSystemPath(const std::string& narrow, std::string& out) {
    std::u16string wide;
    out.clear();
    // Goes through UTF-16, the form both code page conversions share; the second runs only if the
    // first succeeds.
    return plat::toUtf16(narrow.data(), narrow.size(), plat::CodePage::Cp936, wide) &&
           plat::fromUtf16(wide.data(), wide.size(), plat::CodePage::Utf8, out);
}

bool parseXml(const char* text, size_t size, TiXmlDocument& doc, const std::string& what, bool quiet) {
    // The parser wants a terminated text and may look a few bytes past the
    // end of a malformed one: give it a zero-padded copy.
    std::string padded(text, size);
    padded.append(8, '\0');
    doc.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (doc.Error()) {
        if (!quiet)
            logRawf("setContent error: %s\n", what.c_str());
        return false;
    }
    if (!doc.FirstChild()) {
        if (!quiet)
            logRaw("document is null !\n");
        return false;
    }
    return true;
}

namespace {

// The whole of `text`, blanks round it allowed, read as a T by `read` (a
// from_chars call); `hex` also takes an "0x" prefix and refuses a sign.
template <class T, class Read>
bool parseWhole(const char* text, T& out, bool hex, Read read) {
    const char *b, *e;
    if (!trimmed(text, b, e))
        return false;
    // std::from_chars takes no leading plus, so one is dropped here. In "+-5" it stays, which
    // makes the read fail instead of giving -5.
    if (*b == '+' && e - b > 1 && b[1] != '-')
        ++b;
    // Needs a character after the prefix: a bare "0x" keeps its x and fails the end test below.
    if (hex && e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X'))
        b += 2;
    if (hex && (b == e || *b == '-' || *b == '+'))
        return false;
    T v;
    auto r = read(b, e, v);
    // "12px" stops at the p and "3000000000" overflows an int32_t; both are refused, and `out`
    // keeps its old value.
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    out = v;
    return true;
}

}  // namespace

bool parseInt(const char* text, int32_t& out) {
    return parseWhole(text, out, false,
                      [](const char* b, const char* e, int32_t& v) { return std::from_chars(b, e, v, 10); });
}

bool parseFloat(const char* text, float& out) {
    // from_chars ignores the locale: "1.5e3" reads as 1500 anywhere, while "1,5" stops at the
    // comma and is refused.
    return parseWhole(text, out, false, [](const char* b, const char* e, float& v) {
        return std::from_chars(b, e, v, std::chars_format::general);
    });
}

bool parseHex(const char* text, uint32_t& out) {
    return parseWhole(text, out, true,
                      [](const char* b, const char* e, uint32_t& v) { return std::from_chars(b, e, v, 16); });
}

int32_t intAttribute(const TiXmlElement& e, const char* name, int32_t fallback) {
    int32_t v;
    return parseInt(e.Attribute(name), v) ? v : fallback;
}

float floatAttribute(const TiXmlElement& e, const char* name, float fallback) {
    float v;
    return parseFloat(e.Attribute(name), v) ? v : fallback;
}

bool switchAttribute(const TiXmlElement& e, const char* name) {
    int32_t v;
    return parseInt(e.Attribute(name), v) && v == 1;
}

// A value over 32 bits, such as "1FFFFFFFF", also gives 0, which callers cannot tell from a
// written 0.
uint32_t colourAttribute(const TiXmlElement& e, const char* name) {
    uint32_t v;
    return parseHex(e.Attribute(name), v) ? v : 0;
}

std::string textAttribute(const TiXmlElement& e, const char* name) {
    const char* v = e.Attribute(name);
    // The test is needed because a std::string must not be built from a null pointer.
    return v ? std::string(v) : std::string();
}

}  // namespace glimmer
