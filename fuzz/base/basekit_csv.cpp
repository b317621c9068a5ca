// CSV text of any bytes: parse must return, keeping only whole rows.
#include "base/FileCsv.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::vector<std::string>> rows;
    CFileCsv csv;
    csv.parse(text.c_str(), rows);
    for (const auto& row : rows)
        if (row.empty())
            __builtin_trap();
    return 0;
}
