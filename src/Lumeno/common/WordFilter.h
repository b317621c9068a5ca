// The forbidden-word filter: masks the words of the first list in outgoing
// chat and loudspeaker texts and tells whether a text holds a word of either
// list (the nickname check). One object per process, main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CWordFilter {
public:
    // The process's filter, loaded on the first call from the configuration
    // folder's two forbidden-word files.
    static CWordFilter* instance();

    // A filter loaded from the two files (a missing file leaves its list
    // empty; without the first, masking is off).
    CWordFilter(const std::string& firstFile, const std::string& secondFile);

    // Replaces every occurrence of a first-list word in the zero-terminated
    // text by one '*' per character; writes at most `size` bytes, the
    // terminator included.
    void maskText(char* text, size_t size) const;
    bool containsWord(const std::string& text) const;
    bool containsWord2(const std::string& text) const;

    bool enabled() const { return m_enabled; }
    const std::vector<std::string>& words() const { return m_words; }
    const std::vector<std::string>& words2() const { return m_words2; }

    // The words of a forbidden-word file's content: hexadecimal text, two
    // digits a byte, decoding to code page 936 text up to its first zero byte;
    // words are separated by line feeds and empty lines are skipped.
    static std::vector<std::string> parseWordFile(const std::string& content);

private:
    bool m_enabled = false;
    std::vector<std::string> m_words;
    std::vector<std::string> m_words2;
};
