// score.xml of any content.
#include "ScoreTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<scorepane::ScoreTitle> table =
        scorepane::readScoreTable(std::string(reinterpret_cast<const char*>(data), size));
    size_t chars = 0;
    for (const scorepane::ScoreTitle& t : table)
        chars += t.text.size();
    if (chars > size)
        __builtin_trap();  // no text longer than the document
    return 0;
}
