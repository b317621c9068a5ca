// The headless GUI's scripts, read and played against a root without
// listeners.
#include "GuiApp.h"

#include <cctype>
#include <cstdint>
#include <vector>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Keep each run short: no pacing and no long waits.
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (guikit::splitWords(text.substr(start, end - start), words))
            for (const auto& w : words)
                if (w == "pace" || (!w.empty() && std::isdigit(static_cast<unsigned char>(w[0])) &&
                                    (w.size() > 4 || std::stoi(w) > 1000)))
                    return 0;
        start = end + 1;
    }
    guikit::GuiApp gui(nullptr);
    gui.setPace(0);
    std::string error;
    if (!gui.loadScriptText(text + "\nend\n", error))
        return 0;
    // Every script ends: its waits are bounded and "end" closes the loop.
    gui.run();
    return 0;
}
