// Dictionary text of any bytes, read as a dictionary and as an HMM list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Dictionary.h"
#include "Quiet.h"
#include "recog/HtkCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrecog::quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    recog::Vocab v;
    try {
        v.readDict(text, "fuzz");
        for (size_t i = 0; i < v.size(); ++i)
            if (v.word(int(i)).prons.empty() || v.word(int(i)).prons[0].phones.empty())
                __builtin_trap();
    } catch (const HtkCommon::htk_error&) {
    }
    recog::Vocab list;
    try {
        list.addModelWords(text, "fuzz");
    } catch (const HtkCommon::htk_error&) {
    }
    return 0;
}
