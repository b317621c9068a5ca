#include "base/Utility.h"

#include "platform/CodePage.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstring>

namespace {

using plat::CodePage;

size_t wideLength(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

// Narrow text (code page or UTF-8) to UTF-16; `out` is empty when the text is
// null, empty or not valid in that code page.
void toWide(const char* text, CodePage cp, std::u16string& out) {
    out.clear();
    if (text && *text)
        plat::toUtf16(text, std::strlen(text), cp, out);
}

void fromWide(const char16_t* text, CodePage cp, std::string& out) {
    out.clear();
    if (text && *text)
        plat::fromUtf16(text, wideLength(text), cp, out);
}

// Lower-cases the ASCII letters only: the path holds the file system's bytes,
// whose other bytes are no letters of their own.
std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFD; }

bool isUrlSafe(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' || c == '/' ||
           c == '=' || c == '.' || c == '_';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

}  // namespace

CUtility& CUtility::operator=(const CUtility&) { return *this; }

std::string CUtility::GetExePath() {
    const std::string path = plat::exePath();
    const size_t slash = path.rfind(plat::kPathSep);
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, slash + 1);
}

std::string CUtility::GetExeName() {
    const std::string path = asciiLower(plat::exePath());
    const size_t slash = path.rfind(plat::kPathSep);
    if (slash == std::string::npos)
        return std::string();
    std::string name = path.substr(slash + 1);
    // Programs here carry no ".exe"; one that does (a name given to match its
    // counterpart elsewhere) is cut at its last ".exe" so that both give the
    // same name, and any other name is taken whole.
    const size_t ext = name.rfind(".exe");
    if (ext != std::string::npos)
        name.erase(ext);
    return name;
}

void CUtility::wc2mbc(const char16_t* text, std::string& out) { fromWide(text, CodePage::Cp936, out); }

void CUtility::mbc2wc(const char* text, std::u16string& out) { toWide(text, CodePage::Cp936, out); }

void CUtility::wc2utf(const char16_t* text, std::string& out) { fromWide(text, CodePage::Utf8, out); }

void CUtility::utf2wc(const char* text, std::u16string& out) { toWide(text, CodePage::Utf8, out); }

void CUtility::mbc2utf(const char* text, std::string& out) {
    std::u16string wide;
    toWide(text, CodePage::Cp936, wide);
    fromWide(wide.c_str(), CodePage::Utf8, out);
}

void CUtility::utf2mbc(const char* text, std::string& out) {
    std::u16string wide;
    toWide(text, CodePage::Utf8, wide);
    fromWide(wide.c_str(), CodePage::Cp936, out);
}

void CUtility::utf2sz(const char* text, char* out) {
    if (!out)
        return;
    std::string narrow;
    utf2mbc(text, narrow);
    if (narrow.empty())
        return;
    std::memcpy(out, narrow.c_str(), narrow.size() + 1);
}

void CUtility::replace(std::string& text, std::string from, std::string to) {
    if (text.empty() || from.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

void CUtility::splitString(const std::string& text, char separator, std::vector<std::string>& parts) {
    const char* p = text.c_str();
    const char* begin = p;
    for (; *p; ++p) {
        if (*p == separator) {
            parts.emplace_back(begin, p);
            begin = p + 1;
        }
    }
    if (p != begin)
        parts.emplace_back(begin, p);
}

std::string CUtility::divideString(const std::string& text, int start, int count, int dots) {
    const int64_t size = static_cast<int64_t>(text.size());
    const int64_t from = std::max<int64_t>(start, 0);
    const int64_t room = std::max<int64_t>(count, 0);
    if (from >= size)
        return std::string();
    const int64_t limit = size - from > room ? from + room - dots : size;

    std::string piece;
    int64_t pos = from;
    while (pos < limit && pos - from < room) {
        const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(pos)]);
        if (isLeadByte(c)) {
            if (pos + 1 >= limit || pos + 1 >= size || pos - from + 2 > room)
                break;
            piece.append(text, static_cast<size_t>(pos), 2);
            pos += 2;
        } else {
            piece.push_back(static_cast<char>(c));
            ++pos;
        }
    }
    if (pos < size)
        piece.append(static_cast<size_t>(std::max<int64_t>(std::min<int64_t>(dots, room), 0)), '.');
    return piece;
}

bool CUtility::IsHexNum(const char& c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int CUtility::urlEncode(const char* source, int length, char* target, int size) {
    static const char kHex[] = "0123456789ABCDEF";
    if (!source || !target || length < 1 || size < 1)
        return 0;
    int written = 0;
    for (int i = 0; i < length && written < size - 1; ++i) {
        const unsigned char c = static_cast<unsigned char>(source[i]);
        if (isUrlSafe(c)) {
            target[written++] = static_cast<char>(c);
            continue;
        }
        if (written + 3 > size - 1) {
            // Nothing usable was produced: leave an empty text behind.
            target[0] = '\0';
            return 0;
        }
        target[written++] = '%';
        target[written++] = kHex[c >> 4];
        target[written++] = kHex[c & 0x0F];
    }
    target[written] = '\0';
    return written;
}

// Decodes the whole source; a '%' that is not followed by two hex digits is
// an ordinary character and copied as it stands.
int CUtility::urlDecode(const char* source, int length, char* target, int size) {
    if (!source || !target || length < 1 || size < 1)
        return 0;
    int written = 0;
    int i = 0;
    while (i < length && written < size - 1) {
        const char c = source[i];
        if (c == '%' && i + 2 < length && IsHexNum(source[i + 1]) && IsHexNum(source[i + 2])) {
            target[written++] = static_cast<char>(hexValue(source[i + 1]) * 16 + hexValue(source[i + 2]));
            i += 3;
        } else {
            target[written++] = c;
            ++i;
        }
    }
    target[written] = '\0';
    return written;
}

void CUtility::GetFileListFromDir(std::string folder, std::string pattern, std::vector<std::string>& names) {
    plat::listFolder(plat::toNativePath(folder), pattern, names);
}
