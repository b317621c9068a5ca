// Picture addresses into local file names: a name is empty or a plain file
// name of at most 255 bytes, without separators, control characters, "."
// or "..".
#include "lobby/RoomData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string address(reinterpret_cast<const char*>(data), size);
    const std::string name = roomdata::pictureFileName(address);
    if (name.empty())
        return 0;
    if (name.size() > roomdata::kMaxPictureName || name == "." || name == "..")
        std::abort();
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            std::abort();
    if (address.size() < name.size() || address.compare(address.size() - name.size(), name.size(), name) != 0)
        std::abort();
    return 0;
}
