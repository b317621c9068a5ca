// The sound module's configuration: one record per process, built when the
// module is loaded and filled from "config/Sonmod.ini" (section "General")
// in the program's folder when the manager is made.
//
// Thread contract: the ini is read on the facade's thread before the
// module's threads start; the mode and the two switches may change later on
// the facade's thread and are read by every thread (atomics).
#pragma once

#include "Dumps.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace sonmod {

// The module's two PCM formats, 16-bit stereo: (name, rate, frame length in
// ms, built-in music buffering in s).
#define SONMOD_MODES(X) \
    X(Mode441, 44100, 46.44, 0.09288) \
    X(Mode48, 48000, 72.0, 0.144)

constexpr int kChannels = 2;
// The rates of the grading feed and of the lyric engine's feed.
constexpr int kGradeRate = 11025;
constexpr int kLyricRate = 16000;
constexpr int kBitsPerSample = 16;
constexpr int kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr uint16_t kWaveFormatPcm = 1;

// A WAVEFORMATEX, 18 bytes as the other system lays it out.
#pragma pack(push, 1)
struct WaveFormatEx {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSec;
    uint32_t avgBytesPerSec;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatEx) == 18, "WAVEFORMATEX");

// The integer keys of the ini file: (key, field, built-in value).
#define SONMOD_INI_INTS(X) \
    X("REALTIME_PITCH_ALGORITHM", realtimePitchAlgorithm, 0) \
    X("MUSIC_BUFFERING_ALIGN", musicBufferingAlign, 0) \
    X("OUTPUT_TYPE", outputType, 26) \
    X("OUTPUT_LEVEL", outputLevel, 63) \
    X("OUTPUT_DELAY_MSEC", outputDelayMs, 100) \
    X("RECORDING_MUTE_CHECKNUM", recordingMuteCheckNum, 15)
constexpr const char* kIniFile = "config/Sonmod.ini";
constexpr const char* kIniSection = "General";
constexpr const char* kIniMusicBuffering = "MUSIC_BUFFERING_MSEC";
constexpr const char* kIniMusicAlignBegin = "MUSIC_ALIGN_BEGIN_MSEC";
constexpr const char* kIniDumpFolder = "WAVFILE_SAVEPATH";
constexpr const char* kDefaultDumpSubfolder = "Replay/";
constexpr size_t kPathChars = 259;  // the longest path a name field keeps
constexpr double kMusicAlignBeginS = 1.0;

class SoundConfig {
public:
    SoundConfig();

    // Reads the ini file `path`: a missing file, or a missing or unreadable
    // key, keeps the value in place. Then builds the dump file names and
    // tells the dumps which are on.
    void readIni(const std::string& path);

#define SONMOD_INI_FIELD(key, field, builtIn) int field = builtIn;
    SONMOD_INI_INTS(SONMOD_INI_FIELD)
#undef SONMOD_INI_FIELD
    double musicAlignBeginS = kMusicAlignBeginS;
    std::string dumpFolder;  // ends with '/' unless the ini says otherwise
    int dumpSwitch[kDumpCount] = {};

    std::atomic<bool> softwareMix{true};
    std::atomic<bool> usePlayerSharedMemory{false};

    // The mode: 44.1 kHz unless set to 48 kHz; setting it also resets the
    // music buffering to the mode's built-in value.
    void setMode441(bool on);
    bool is441() const { return mode441_.load(std::memory_order_acquire); }
    double musicBufferingS() const { return musicBufferingS_.load(std::memory_order_acquire); }
    int sampleRate() const;
    int bytesPerSecond() const { return sampleRate() * kBlockAlign; }
    double frameMs() const;
    // The whole-number part of bytes per second × frame length.
    int getPcmDataFrameSize() const;
    int frameSamples() const { return getPcmDataFrameSize() / kBlockAlign; }
    WaveFormatEx waveFormat() const;

private:
    std::atomic<bool> mode441_{true};
    std::atomic<double> musicBufferingS_;
};

SoundConfig& soundConfig();

// The running program's folder, ending with '/'.
const std::string& programFolder();

// (int)(frame length in ms × rate / 1000): a frame's length in samples at `rate`.
int frameSamplesAt(double frameMs, int rate);

}  // namespace sonmod
