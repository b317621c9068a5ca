// The voice-effect library (libFxline.so): effects laid under the dry voice,
// and the mix of voice and music. Load it by name and look up the entry
// points of FXLINE_ENTRY_POINTS.
//
// Thread contract: LINE_processFrame on one handle runs on one thread at a
// time (the processing thread); the parameter calls on that handle may come
// from one other thread at a time meanwhile. A parameter change allocates and
// frees nothing while a block is processed: an effect it restarts is made
// beside the running one, swapped in between two blocks and the old one freed
// after.
#pragma once

#include <cstdint>

// The effects and their parameters, declared once, in the order the effects
// are laid under the voice:
//   EFFECT(effect, libsox effect, channels one instance of it takes)
//   FLOAT(effect, field, name, default, lowest, highest, rule)
//   TEXT(effect, field, name, default, rule)
// `name` is what the caller passes to LINE_setParaFloat / LINE_setParaChar;
// a float is held in [lowest, highest]; a text takes what its effect's
// arguments accept (the reverb's room: FXLINE_REVERB_ROOMS in Fxline.cpp).
// The levels (dryVolume, reverbVolume, echoVolume) are gains: 0 silent, 1
// the voice as sung, 2 twice that. The reverb's rooms are the program's
// presets "KTV", "HIFI" and "CD", and "room", "studio", "hall", "church".
// Rules: Mix, the effect's level under the voice (exactly one per effect;
// for `voice`, the dry voice's own level), taken at the next block; Restart,
// the effect is made again with the new value. `voice` is the dry voice and
// has no libsox effect.
//
// To add an effect: its EFFECT row, its Mix row and its other parameters here,
// and in Fxline.cpp the arguments<Effect::...> that turn them into libsox's
// options. To add a room: a row of FXLINE_REVERB_ROOMS.
#define FXLINE_EFFECTS(EFFECT, FLOAT, TEXT) \
    EFFECT(voice, nullptr, 0) \
    FLOAT(voice, dryVolume, "LINE_dryVolume", 1.0f, 0.0f, 2.0f, Mix) \
    EFFECT(reverb, "reverb", 2) \
    FLOAT(reverb, reverbVolume, "LINE_reverbVolume", 0.3f, 0.0f, 2.0f, Mix) \
    TEXT(reverb, reverbRoom, "LINE_reverbIRSelect", "hall", Restart) \
    EFFECT(echo, "echo", 1) \
    FLOAT(echo, echoVolume, "LINE_echoVolume", 0.0f, 0.0f, 1.0f, Mix) \
    FLOAT(echo, echoDelayMs, "LINE_echoDelay", 250.0f, 20.0f, 1000.0f, Restart) \
    FLOAT(echo, echoDecay, "LINE_echoDecay", 0.4f, 0.0f, 1.0f, Restart)

namespace fxline {
// The parameters' names by field: fxline::param::dryVolume is "LINE_dryVolume".
namespace param {
#define FXLINE_NO_NAME(...)
#define FXLINE_NAME(effect, field, name, ...) constexpr const char* field = name;
FXLINE_EFFECTS(FXLINE_NO_NAME, FXLINE_NAME, FXLINE_NAME)
#undef FXLINE_NAME
#undef FXLINE_NO_NAME
}  // namespace param
}  // namespace fxline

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
// 0, or -1 for an unknown name, a value the effect refuses (the parameter
// keeps its value) or a bad handle.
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
