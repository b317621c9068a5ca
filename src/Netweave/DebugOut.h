// The debugger output channel: tolerated misuse (a write past a buffer's end,
// an operation without a current transaction, a read past a block's end) is
// reported here and the program goes on.
#pragma once

#include <cstdint>

namespace ac {

// Writes `text` to the debugger output (standard error on this system).
void DebugOutput(const char* text);

// Reports one tolerated misuse: "assert things !\r\n".
void AssertThings();

// How many misuse reports were written since the process started (read by
// tests to see that an operation did or did not complain).
uint32_t AssertCount();

// While quiet, nothing is written to the debugger output (the reports are
// still counted): for a harness that feeds millions of malformed inputs.
void SetDebugOutputQuiet(bool quiet);

}  // namespace ac
