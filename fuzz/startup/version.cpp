// version.dat of any content: the installed version is the low 32 bits of
// the little-endian number at bytes 8 to 15, the missing bytes of a short
// file counting as zero, and 0 for a file of 8 bytes or fewer.
#include "FuzzFolder.h"

#include "app/FrameApp.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzfiles::Folder folder("fuzz_version");
    static CFrameApp app(folder.widePath());
    folder.write("version.dat", data, size);
    app._loadVersion();
    uint32_t expected = 0;
    for (size_t i = 0; i < 4 && 8 + i < size; ++i)
        expected |= uint32_t(data[8 + i]) << (8 * i);
    if (app.version != static_cast<int32_t>(expected))
        __builtin_trap();
    return 0;
}
