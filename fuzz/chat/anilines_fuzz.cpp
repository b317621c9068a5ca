// The lines of chat_ani.cfg.
#include "chat/ChatStyles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Splits the input at line feeds, offers each line to one growing set of faces and aborts if a
// line reported as added is not found there.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnimatedFaces faces;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // Equality lets the empty piece after a final line feed through: "a\n" gives "a", then "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // A stored line is the line read and its line feed.
        if (addAnimatedFaceLine(line, faces)) {
            bool found = false;
            for (const auto& face : faces)
                found = found || face.second == line + "\n";
            if (!found)
                std::abort();
        }
        start = end + 1;
    }
    return 0;
}
