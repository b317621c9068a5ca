// The resource update's setting file and version file on arbitrary text.
#include "net/Update.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Gives the same text to both parsers and traps when a failed parse leaves items behind or a
// version other than 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<CUpdate::UpdateItem> items;
    const bool parsed = CUpdate::parseSetting(text, items);
    if (!parsed && !items.empty())
        __builtin_trap();
    for (const CUpdate::UpdateItem& item : items)
        if (item.status != CUpdate::StatusRequested || item.version != 0)
            __builtin_trap();
    // Starts at -1 so that a failed parse which never stores 0 is noticed.
    int version = -1;
    if (!CUpdate::parseVersion(text, version) && version != 0)
        __builtin_trap();
    return 0;
}
