// The audio hook (libAudiotap.so): copies the sound of the music player
// running as `processId` into the shared-memory block `mappingName` of
// `mappingBytes` bytes (layout in audiotap/SharedBlock.h), as long as that
// process runs. Non-zero when the hook is in place.
//
// This stand-in hooks no real player: with LUMENO_AUDIOTAP_WAV naming a
// 16-bit PCM WAV file it plays that file, looped, into the block as the
// player would (from a helper process, audiotap_hook, beside the library);
// without it the hook is not available and the result is 0.
#pragma once

extern "C" int Audiotap(int processId, const char* mappingName, int mappingBytes, int hookFlag);
using AudiotapFn = int (*)(int, const char*, int, int);
constexpr const char* kAudiotapFunctionName = "Audiotap";

// The setting that names the stand-in's WAV file.
constexpr const char* kAudiotapWavSetting = "LUMENO_AUDIOTAP_WAV";

// The two sound libraries a player must have loaded before the hook can be
// attached to it: a setting of two names separated by ';' (a library is
// seen when its file's name is the name, or the name followed by '.' and
// a version), the first sound system's and the second's by default.
constexpr const char* kAudiotapModulesSetting = "LUMENO_AUDIOTAP_MODULES";
constexpr const char* kAudiotapDefaultModules = "libasound.so.2;libpulse.so.0";
