// The sanitizer build's defaults, in every program of the project that has
// none of its own (the environment's LSAN_OPTIONS still adds to them).

// libx265 (3.5) loses some of what x265_encoder_open allocates even when the
// encoder is closed and its parameters freed (its loop filter's buffers,
// copied parameter strings, one parameter block). Only allocations made inside
// libx265 are passed over: an encoder the program never closes still shows as
// the encoder library's handle that owns it. A program with suppressions of
// its own replaces these.
extern "C" __attribute__((weak, visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libx265.so\n";
}
