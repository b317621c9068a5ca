// The forbidden-word file's decoding, and masking with the words it gives.
#include "FuzzFolder.h"
#include "common/WordFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

// Runs the input through the word parser in memory, trapping on a word that is empty or holds a
// line break or zero byte, then builds a filter from the same bytes on disk and lets it mask and
// search a short chat line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string content(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words = CWordFilter::parseWordFile(content);
    for (const std::string& w : words)
        if (w.empty() || w.find('\n') != std::string::npos || w.find('\0') != std::string::npos)
            __builtin_trap();

    static const fuzzfiles::Folder folder("fuzz_wordfile");
    const std::string path = folder.write("words", data, size);
    CWordFilter filter(path, path);
    char text[64] = "some chat line with words";
    // Zero bytes keep the default character and index 63 is left alone, so the text stays
    // terminated.
    for (size_t i = 0; i + 1 < sizeof text && i < size; ++i)
        if (data[i])
            text[i] = static_cast<char>(data[i]);
    filter.maskText(text, sizeof text);
    if (text[sizeof text - 1] != '\0')
        __builtin_trap();
    filter.containsWord(text);
    filter.containsWord2(text);
    return 0;
}
