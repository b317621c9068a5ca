// The debug dumps: WAV files of the audio at the stages of the pipeline,
// each switched on by its key in the module's ini file.
//
// To add a dump: a line in SONMOD_DUMPS (its name, ini key, file name and
// header format), then append to it where its audio passes.
//
// Thread contract: opened, appended and closed on the processing thread;
// the folder may be set from the facade's thread at any time.
#pragma once

#include "platform/audio/WavFile.h"

#include <mutex>
#include <string>

namespace sonmod {

enum class DumpFormat {
    Module,   // the module's format
    Sent,     // what the transport is sent: 44100 Hz in the 44.1 kHz mode, 16000 Hz in the 48 kHz mode
    Lyric,    // 1 channel, 16 bits, 16000 Hz
    Grade8k,  // 1 channel, 8 bits, 11025 Hz
};

#define SONMOD_DUMPS(X) \
    X(Music, "WRITE_MUSIC_BUFF", "Music.wav", Module) \
    X(Mix, "WRITE_MIX_BUFF", "Mix.wav", Module) \
    X(Mic, "WRITE_MIC_BUFF", "Mic.wav", Module) \
    X(MicEffect, "WRITE_MIC_EFFECT", "MicEffect.wav", Module) \
    X(MixAndResample, "WRITE_WAVE_DEBUG", "MixAndResample.wav", Sent) \
    X(Lyric, "WRITE_WAVE_LYRIC", "Lyric.wav", Lyric) \
    X(Grade, "WRITE_WAVE_GRADE", "Grade.wav", Grade8k)

enum class Dump {
#define SONMOD_DUMP_ID(name, key, file, format) name,
    SONMOD_DUMPS(SONMOD_DUMP_ID)
#undef SONMOD_DUMP_ID
        Count
};
constexpr int kDumpCount = static_cast<int>(Dump::Count);

struct DumpInfo {
    const char* iniKey;
    const char* fileName;
    DumpFormat format;
};
const DumpInfo& dumpInfo(Dump d);

class DebugDumps {
public:
    // Which dumps have a writer (their switch was on when the ini was read).
    void setSwitches(const int (&on)[kDumpCount]);
    // Each dump's file is the folder followed by its file name.
    void setFolder(const std::string& folder);
    std::string fileName(Dump d);
    // Opens every dump that has a writer as a new file (message 17).
    void openAll();
    void append(Dump d, const void* data, int bytes);
    // Writes the final sizes and closes (message 18). A dump the disk did not
    // take (full, or read-only) is logged once and removed, at its first
    // failed write or here: no file is left cut off.
    void closeAll();

private:
    // Closes and removes dump i after a failure (under the lock).
    void drop(int i, const char* why);

    std::mutex m_;
    bool enabled_[kDumpCount] = {};
    std::string names_[kDumpCount];
    plat::audio::WavWriter writers_[kDumpCount];
};

DebugDumps& debugDumps();

}  // namespace sonmod
