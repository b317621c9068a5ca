// Replace file text of any bytes: read, then every key looked up whole and
// inside a context.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Quiet.h"
#include "Replace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrecog::quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    recog::ReplaceTable t;
    t.read(text);
    // Labels made of the input's first line, as the aligner would hand them over.
    std::string first(text.substr(0, text.find('\n')));
    for (const std::string& label : {first, "l-" + first + "+r", first + "-x", "a-" + first})
        t.lookup(label.c_str());
    t.lookup("n-a+i");
    return 0;
}
