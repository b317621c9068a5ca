// A list of device names handed out by a device library. It stays owned by
// the library and is valid until the next call of the slot that gave it, or
// until the object that gave it is released.
#pragma once

#include <cstdint>

struct DeviceNames {
    char** names;  // `count` zero-terminated names in code page 936 (a 32-bit
                   // address in the original layout, pointer-sized here)
    int32_t count;
};

// The result of choosing a device by a name its library does not list (the
// device went since it was listed): nothing changes.
constexpr int kDeviceNotListed = -2;
