// Reading a received parameter block of arbitrary bytes field by field, as a
// handler would: nothing is read outside the block.
#include "DebugOut.h"
#include "ParamManage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every read past the block's end is a reported misuse: counted, not printed.
    static const bool quiet = (ac::SetDebugOutputQuiet(true), true);
    (void)quiet;
    if (size < 1)
        return 0;
    const std::vector<uint8_t> block(data + 1, data + size);
    ac::CParamManage r;
    r.Attach(block.empty() ? nullptr : block.data(), static_cast<uint32_t>(block.size()));
    const uint8_t plan = data[0];
    for (int k = 0; k < 64 && r.Cursor() && r.Used() < block.size(); ++k) {
        switch ((plan >> (k % 4 * 2)) & 3) {
            case 0: r.ReadInt(); break;
            case 1: r.ReadShort(); break;
            case 2: r.ReadByte(); break;
            case 3: {
                uint32_t n = 0;
                const char* s = r.ReadString(&n);
                if (s && n && s[n - 1] != 0)
                    __builtin_trap();
                break;
            }
        }
    }
    return 0;
}
