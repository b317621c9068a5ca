// The voice-effect library (libFxline.so): a reverb and an echo laid under
// the dry voice, and the mix of voice and music. Load it by name and look up
// the entry points of FXLINE_ENTRY_POINTS; every call on one handle comes
// from one thread at a time.
//
// Parameters (names as the caller passes them):
//   LINE_dryVolume        float 0..1, the dry voice (default 1)
//   LINE_reverbVolume     float 0..1, the reverb under it (default 0.3)
//   LINE_reverbIRSelect   text, the reverb's room: FXLINE_REVERB_ROOMS (default "hall")
//   LINE_echoVolume       float 0..1, the echo under it (default 0)
//   LINE_echoDelay        float 20..1000, the echo's delay in ms (default 250)
//   LINE_echoDecay        float 0..1, how loud each repeat is (default 0.4)
// To add a parameter: a line in FXLINE_FLOAT_PARAMETERS (Fxline.cpp) or a
// room in FXLINE_REVERB_ROOMS.
#pragma once

#include <cstdint>

// The longest text value a character parameter has, terminator included.
constexpr int kFxlineTextBytes = 256;

extern "C" {
// 0 and a handle, or non-zero when the rate or block size cannot be served.
int LINE_init(void** handle, int sampleRate, int blockFrames);
int LINE_unInit(void* handle);
// `frames` stereo frames of 16-bit PCM from `in` to `out` (they may be the
// same buffer); 0, or non-zero on a bad handle or argument.
int LINE_processFrame(void* handle, const int16_t* in, int16_t* out, int frames);
// out = voice + music, saturated; `out` may be `voice`.
int MeetingMixVoice(const int16_t* voice, const int16_t* music, int16_t* out, int frames);
int LINE_setParaFloat(void* handle, const char* name, float value);
int LINE_setParaChar(void* handle, const char* name, const char* value);
// 0.0 for an unknown name.
float LINE_getParaFloat(void* handle, const char* name);
// Writes at most `outBytes` bytes, terminator included; -1 for an unknown name.
int LINE_getParaChar(void* handle, const char* name, char* out, int outBytes);
}

// The entry points, for the loader (their types are decltype(&name)).
#define FXLINE_ENTRY_POINTS(X) \
    X(LINE_init) \
    X(LINE_unInit) \
    X(MeetingMixVoice) \
    X(LINE_processFrame) \
    X(LINE_setParaFloat) \
    X(LINE_setParaChar) \
    X(LINE_getParaFloat) \
    X(LINE_getParaChar)
