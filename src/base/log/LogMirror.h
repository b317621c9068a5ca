// Layout of the log mirror block that an outside viewer reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kLogMirrorSize = 0x20000;  // 131072 bytes
constexpr uint32_t kLogMirrorSlots = 127;
constexpr size_t kLogMirrorTextSize = 1016;  // text and its terminator
constexpr size_t kLogMirrorTextMax = 1015;

struct LogMirrorSlot {
    uint32_t level;
    char text[kLogMirrorTextSize];
};

struct LogMirrorBlock {
    uint32_t reserved0;
    uint32_t next;  // slot written next, 0 to 126
    uint32_t reserved1;
    LogMirrorSlot slots[kLogMirrorSlots];
};

static_assert(sizeof(LogMirrorSlot) == 1020, "slot layout");
static_assert(offsetof(LogMirrorBlock, slots) == 12, "header layout");
static_assert(sizeof(LogMirrorBlock) <= kLogMirrorSize, "block size");

// Names of the shared block and its event for a program name.
inline std::string logMirrorBlockName(const std::string& name) { return "Global" + name + ".mem"; }
inline std::string logMirrorEventName(const std::string& name) { return "Global" + name + ".evt"; }
