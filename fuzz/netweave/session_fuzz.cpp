// What a server's bytes reach in a plug-in that has logged in: frames as
// the servers send them, tunnel events and the user's commands (the input
// format is in SessionHarness.h) through the real wire client's decoders, the
// response intake, every handler and the store, up to a listener that reads
// every report.
#include "SessionHarness.h"
#include "TouchingListener.h"

#include <cstddef>
#include <cstdint>

namespace {
fuzzsession::TouchingListener g_listener;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (fuzzsession::setUp(&g_listener), true);
    (void)once;
    fuzzsession::reset();
    fuzzsession::play(data, size);
    return 0;
}
