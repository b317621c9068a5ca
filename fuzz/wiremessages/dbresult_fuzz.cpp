// Database-agent tables of any bytes: parse, then read every column of row 0.
#include <cstddef>
#include <cstdint>

#include "DbResult.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ac::dbresult rs;
    ac::dbresultParse(data, uint32_t(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size), rs);
    char buf[64];
    int32_t n;
    for (int c = 0; c < 16; ++c) {
        ac::dbresultGetText(c, rs, buf, sizeof buf);
        ac::dbresultGetNumber(rs, &n, c);
    }
    return 0;
}
