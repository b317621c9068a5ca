// A package's manifest as the server may send it.
#include "Uplift/Manifest.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Parses the input as one text and aborts if a failed read leaves entries behind or a name or
// digest is longer than the whole input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<uplift::ManifestEntry> entries;
    const bool read = uplift::readManifest(text, entries);
    if (!read && !entries.empty())
        abort();
    for (const uplift::ManifestEntry& e : entries)
        if (e.name.size() > size || e.md5.size() > size)
            abort();
    // Whatever digest text the reader let through must equal itself.
    if (!entries.empty() && !uplift::sameDigest(entries[0].md5, entries[0].md5))
        abort();
    return 0;
}
