/*
 * Loads two word lists from hex-coded files and checks or masks texts against them. The
 * constructor reads each file and parseWordFile turns it into words; the lists stay unchanged
 * afterwards. Masking converts to UTF-16 and uses the first list, while the two containsWord
 * methods search the bytes of the text directly.
 */
#include "common/WordFilter.h"

#include "common/AppContext.h"
#include "common/HexDigit.h"

#include "base/Utility.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A byte that is not a digit means nothing in particular: 0.
int hexByte(char c) { return hexDigit(c) < 0 ? 0 : hexDigit(c); }

// Only a regular file is read: a word file without a name is the
// configuration folder itself, which the stream would open and then throw on.
bool readFile(const std::string& path, std::string& content) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool containsAny(const std::vector<std::string>& words, const std::string& text) {
    if (text.empty())
        return false;
    for (const std::string& word : words)
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

std::string mediaPath(const std::u16string& folder, const std::u16string& file) {
    std::string narrowFolder, narrowFile;
    CUtility::wc2mbc(folder.c_str(), narrowFolder);
    CUtility::wc2mbc(file.c_str(), narrowFile);
    return JoinPath(narrowFolder, narrowFile);
}

}  // namespace

CWordFilter* CWordFilter::instance() {
    // Built once, on the first call. If no application context exists by then, both names are
    // empty and the filter stays without words for the rest of the process, so the context must
    // come first.
    static CWordFilter* filter = [] {
        std::string first, second;
        if (CAppContext* app = CAppContext::existing()) {
            first = mediaPath(app->media.DirConfig, app->media.FileCfgForbiddenWord);
            second = mediaPath(app->media.DirConfig, app->media.FileCfgForbiddenWord2);
        }
        return new CWordFilter(first, second);
    }();
    return filter;
}

CWordFilter::CWordFilter(const std::string& firstFile, const std::string& secondFile) {
    std::string content;
    m_enabled = !firstFile.empty() && readFile(firstFile, content);
    if (m_enabled)
        m_words = parseWordFile(content);
    content.clear();
    if (!secondFile.empty() && readFile(secondFile, content))
        m_words2 = parseWordFile(content);
}

std::vector<std::string> CWordFilter::parseWordFile(const std::string& content) {
    std::string text;
    // Takes two digits at a time: "61620A6364" decodes to "ab", a line feed and "cd", giving two
    // words. A single digit left at the end is ignored.
    for (size_t i = 0; i + 1 < content.size(); i += 2) {
        char byte = static_cast<char>(hexByte(content[i]) << 4 | hexByte(content[i + 1]));
        if (byte == 0)
            break;
        text += byte;
    }
    std::vector<std::string> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // An empty line is no word: kept, it would occur in every text and
        // refuse every nickname.
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

void CWordFilter::maskText(char* text, size_t size) const {
    if (!text || !*text || size == 0 || !m_enabled)
        return;
    std::u16string wide;
    // strnlen keeps the read inside the buffer even when no terminator lies within `size`.
    CUtility::mbc2wc(std::string(text, strnlen(text, size)).c_str(), wide);
    for (const std::string& word : m_words) {
        std::u16string w;
        CUtility::mbc2wc(word.c_str(), w);
        if (w.empty())
            continue;
        const std::u16string mask(w.size(), u'*');
        // The mask has the word's length, so later positions stay valid. Searching on behind it
        // also lets a word made of '*' finish instead of finding its own mask again.
        for (size_t at = wide.find(w); at != std::u16string::npos; at = wide.find(w, at + w.size()))
            wide.replace(at, w.size(), mask);
    }
    std::string narrow;
    CUtility::wc2mbc(wide.c_str(), narrow);
    // One byte is held back for the terminator, which is written even when the text became
    // shorter, as it does when a double-byte character turns into one '*'.
    size_t n = std::min(narrow.size(), size - 1);
    std::memcpy(text, narrow.data(), n);
    text[n] = '\0';
}

bool CWordFilter::containsWord(const std::string& text) const { return containsAny(m_words, text); }

bool CWordFilter::containsWord2(const std::string& text) const { return containsAny(m_words2, text); }
