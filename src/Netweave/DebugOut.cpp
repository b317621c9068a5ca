#include "DebugOut.h"

#include <atomic>
#include <cstdio>

namespace ac {

namespace {
std::atomic<uint32_t> g_asserts{0};
}

void DebugOutput(const char* text) { std::fputs(text, stderr); }

void AssertThings() {
    g_asserts.fetch_add(1, std::memory_order_relaxed);
    DebugOutput("assert things !\r\n");
}

uint32_t AssertCount() { return g_asserts.load(std::memory_order_relaxed); }

}  // namespace ac
