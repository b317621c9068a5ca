// The song copy over host records of any shape: every copy is nested and
// non-empty where the repairs say, and frees cleanly.
#include "FuzzInput.h"
#include "renderer/Log.h"
#include "renderer/SongCopy.h"

namespace {
void quiet(const char*, void*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    glimmer::setLogSink(quiet, nullptr);
    fuzzing::Bytes in(data, size);
    fuzzing::Song host(in);
    glimmer::SongCopy copy;
    if (!glimmer::_SongInfoCopy(&copy.song, &host.info))
        return 0;
    const SongInfo& s = copy.song;
    for (int32_t i = 0; i < s.count; ++i) {
        const SongSentence& t = s.sentences[i];
        if (t.end <= t.start && t.start != 0xFFFFFFFFu)
            __builtin_trap();
        for (int32_t w = 0; t.words && w < t.wordCount; ++w)
            if (t.words[w].text && t.words[w].text[t.words[w].textLength] != 0)
                __builtin_trap();
    }
    std::u16string chars;
    glimmer::distinctCharacters(s, chars);
    return 0;
}
