/*
 * Counts misuse reports and writes text to standard error; the quiet flag gates only the writing,
 * so AssertThings raises the count whether or not its line appears.
 */
#include "DebugOut.h"

#include <atomic>
#include <cstdio>

namespace ac {

namespace {
std::atomic<uint32_t> g_asserts{0};
std::atomic<bool> g_quiet{false};
}  // namespace

void DebugOutput(const char* text) {
    if (!g_quiet.load(std::memory_order_relaxed))
        std::fputs(text, stderr);
}

void SetDebugOutputQuiet(bool quiet) { g_quiet.store(quiet, std::memory_order_relaxed); }

void AssertThings() {
    g_asserts.fetch_add(1, std::memory_order_relaxed);
    DebugOutput("assert things !\r\n");
}

uint32_t AssertCount() { return g_asserts.load(std::memory_order_relaxed); }

}  // namespace ac
