// An encoder library for the factory's tests, loaded by the factory like
// the real one: it records every Control call, and each Encode writes a
// small payload made of the frame's number, a key frame whenever the number
// is a multiple of the interval it was given.
#pragma once

#include <cstdint>

struct RecordedControl {
    int32_t code;
    int32_t value;  // the int32 the argument points at (0 for an input picture)
};

extern "C" {
// The calls recorded since the last reset.
typedef const RecordedControl* (*RecordedControlsFn)(int32_t* count);
typedef void (*ResetRecordingFn)();
// Makes Encode report a payload one byte longer than the room it was given.
typedef void (*OverreportFn)(int32_t on);
}
