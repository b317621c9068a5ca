// Database-agent tables of any bytes: parse, then read every column of row 0.
#include <cstddef>
#include <cstdint>

#include "DbResult.h"
#include "base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(WIREKIT_HAVE_LOG)
    static bool quiet = (logSetOutputs(logInstance(), 0), true);  // every malformed input logs a line
    (void)quiet;
#endif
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
