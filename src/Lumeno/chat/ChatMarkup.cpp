/*
 * Builds chat markup by appending to a string, and takes user links apart again. A line is made by
 * beginMsg, then any pieces, then endMsg; convertPlainText follows that path for old text, after
 * turning it into code page 936. Searching and cutting step through whole characters, because the
 * second byte of a two-byte character can look like an ASCII sign.
 */
#include "chat/ChatMarkup.h"

#include "chat/ChatMsgInfo.h"

#include "common/XmlEscape.h"

#include "base/Utility.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

void clearChatMsgInfo(_tChatMsgInfo& msg) { std::memset(&msg, 0, sizeof msg); }

void copyChatMsgInfo(_tChatMsgInfo& to, const _tChatMsgInfo& from) {
    if (&to == &from)
        return;
    // One block holds every field before the text; kind and roomId lie behind it and are copied
    // singly below.
    std::memcpy(&to, &from, offsetof(_tChatMsgInfo, text));
    // Stopping one byte short leaves room for the terminator even when the source text has none.
    const size_t n = strnlen(from.text, sizeof from.text - 1);
    std::memcpy(to.text, from.text, n);
    to.text[n] = '\0';
    to.kind = from.kind;
    to.roomId = from.roomId;
}

namespace chatmarkup {

namespace {

// The face code's colour and font in converted plain text.
constexpr char kPlainTextFontId[] = "1";
constexpr char kPlainTextColour[] = "ff000000";
constexpr char kFaceMarker[] = "[a/";
constexpr char kFacePrefix[] = "QQFace";
constexpr size_t kUserLinkWindow = 255;

void appendPlainPiece(std::string& out, const std::string& s, size_t from, size_t to) {
    if (from >= to)
        return;
    std::string piece = s.substr(from, to - from);
    // appendTxt writes its text as it stands, so free text has to be escaped before it gets there.
    escapeXmlText(piece);
    appendTxt(out, kPlainTextFontId, kPlainTextColour, piece);
}

// The face number of a valid code whose digits start at `at`, or 0; `end`
// is set past its "]".
int faceCode(const std::string& s, size_t at, size_t& end) {
    int n = 0;
    size_t digits = 0;
    // Four digits are enough to see that a number is too long, and they keep n from overflowing.
    while (at + digits < s.size() && digits < 4 && s[at + digits] >= '0' && s[at + digits] <= '9')
        n = n * 10 + (s[at + digits++] - '0');
    // The digit count expected for n rejects leading zeros: "007" gives n = 7 with three digits
    // where one is expected. No digits at all leave n at 0, below kFirstFace.
    const size_t expected = n < 10 ? 1 : n < 100 ? 2 : 3;
    if (n < kFirstFace || n > kLastFace || digits != expected || at + digits >= s.size() || s[at + digits] != ']')
        return 0;
    end = at + digits + 1;
    return n;
}

}  // namespace

void beginMsg(std::string& out) { out.assign(kHead); }

void appendTxt(std::string& out, const std::string& fontId, const std::string& colour, const std::string& text) {
    out.append("<txt type=\"txt\" fontid=\"").append(fontId);
    out.append("\" colour=\"").append(colour);
    out.append("\" fontsize=\"\">").append(text).append("</txt>");
}

void appendImg(std::string& out, const std::string& set, const std::string& image) {
    out.append("<img type=\"img\" set=\"").append(set);
    out.append("\" image=\"").append(image).append("\" src=\"\" />");
}

void appendLink(std::string& out, const std::string& show, const std::string& target) {
    out.append("<link type=\"link\" show=\"").append(show);
    out.append("\" link=\"").append(target).append("\" />");
}

void endMsg(std::string& out) { out.append(kTail); }

std::string convertPlainText(const char* plainTextUtf8) {
    std::string s;
    CUtility::utf2mbc(plainTextUtf8, s);
    std::string out;
    beginMsg(out);
    size_t p = 0;
    while (p < s.size()) {
        const size_t m = findWhole(s, kFaceMarker, p);
        if (m == std::string::npos) {
            appendPlainPiece(out, s, p, s.size());
            break;
        }
        size_t end = 0;
        const int face = faceCode(s, m + 3, end);
        if (face == 0) {
            // An invalid code ends the conversion: the rest stays text.
            appendPlainPiece(out, s, p, s.size());
            break;
        }
        // The text before the code goes out first, to keep the order: "hi[a/5]!" becomes a text
        // piece "hi", the image QQFace5 and a text piece "!".
        appendPlainPiece(out, s, p, m);
        appendImg(out, kImageSet, kFacePrefix + std::to_string(face));
        p = end;
    }
    endMsg(out);
    cutWhole(out, kPlainTextMarkupLimit);
    return out;
}

void makeUserLink(const std::string& name, int id, std::string& shown, std::string& link) {
    const std::string number = std::to_string(id);
    shown = name + "(" + number + ")";
    // The id stands before the name so that parentheses in a name do no harm: "a(1)" with id 7
    // gives "user:(7)a(1)", from which parseUserLink takes 7 and "a(1)".
    link = std::string(kUserPrefix) + "(" + number + ")" + name;
}

void makeRoomLink(int roomId, std::string& shown, std::string& link) {
    shown = "...去看看";
    link = std::string(kRoomPrefix) + "(" + std::to_string(roomId) + ")";
}

bool parseUserLink(const std::string& link, int& id, std::string& nickname) {
    if (link.size() <= kPrefixLength)
        return false;
    std::string rest = link.substr(kPrefixLength);
    cutWhole(rest, kUserLinkWindow);
    const size_t open = rest.find('(');
    if (open == std::string::npos)
        return false;
    const size_t close = rest.find(')', open + 1);
    if (close == std::string::npos)
        return false;
    const std::string number = rest.substr(open + 1, close - open - 1);
    // Text without digits reads as 0 and still counts as a link. A long may be wider than an int,
    // hence the clamping below: 99999999999 becomes 2147483647.
    long value = std::strtol(number.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    id = static_cast<int>(value);
    nickname = rest.substr(close + 1);
    return true;
}

size_t wholePrefix(const char* text, size_t length, size_t maxBytes) {
    if (length <= maxBytes)
        return length;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t n = 0;
    while (n < maxBytes) {
        // A lead byte at the very end of the text has no partner and counts as one byte. With two
        // two-byte characters and maxBytes 3, the second would end at 4, so the result is 2.
        const size_t len = isLeadByte(p[n]) && n + 1 < length ? 2 : 1;
        if (n + len > maxBytes)
            break;
        n += len;
    }
    return n;
}

void cutWhole(std::string& text, size_t maxBytes) { text.resize(wholePrefix(text.data(), text.size(), maxBytes)); }

size_t findWhole(const std::string& text, const std::string& needle, size_t from) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = from; i < text.size();) {
        // Only character starts are compared. The byte 0x5B, "[" in ASCII, can also be the second
        // half of a character, where a plain find would match it.
        if (text.compare(i, needle.size(), needle) == 0)
            return i;
        i += isLeadByte(p[i]) && i + 1 < text.size() ? 2 : 1;
    }
    return std::string::npos;
}

}  // namespace chatmarkup
