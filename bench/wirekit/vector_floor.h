#pragma once

#include <cstddef>
#include <cstdint>

namespace benchfloor {

// Registers of eight blocks deciphered per step.
constexpr size_t kGroupsPerStep = 4;
constexpr size_t kBytesPerStep = kGroupsPerStep * 64;

// Runs `steps` steps; the result keeps the work from being dropped.
uint32_t decipherInRegisters(size_t steps, const uint32_t key[4]);

}  // namespace benchfloor
