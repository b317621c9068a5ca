/*
 * Keeps the process-wide sound settings and derives sample rates, frame sizes and the wave header
 * from them. The constructor sets built-in values and a default dump folder; readIni then
 * overrides what the file supplies and passes the folder and switches on to the dump set. Rates
 * and frame lengths are looked up from the mode at each call, so they follow a mode change at
 * once. Calling setMode441 after readIni replaces a music buffering value taken from the file.
 */
#include "Config.h"

#include "platform/Path.h"
#include "platform/Profile.h"

#include <cerrno>
#include <cstdlib>

namespace sonmod {

namespace {

struct Mode {
    int rate;
    double frameMs;
    double musicBufferingS;
};
enum ModeIndex {
#define SONMOD_MODE_INDEX(name, rate, ms, buffering) name,
    SONMOD_MODES(SONMOD_MODE_INDEX)
#undef SONMOD_MODE_INDEX
};
// Rows and ModeIndex expand from the same list, so an index cannot drift from its row.
constexpr Mode kModes[] = {
#define SONMOD_MODE(name, rate, ms, buffering) {rate, ms, buffering},
    SONMOD_MODES(SONMOD_MODE)
#undef SONMOD_MODE
};
const Mode& modeOf(bool is441) { return kModes[is441 ? Mode441 : Mode48]; }

// The key's value as an integer; false when it is missing or holds no number.
bool readInt(const std::string& file, const char* key, int* out) {
    const std::string text = plat::readProfileString(file, kIniSection, key, "");
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it; a stale ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Text after the digits is ignored: "12ms" gives 12, while "ms" leaves end at the start and
    // fails.
    if (end == text.c_str() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

SoundConfig::SoundConfig() : musicBufferingS_(modeOf(true).musicBufferingS) {
    dumpFolder = programFolder() + kDefaultDumpSubfolder;
    debugDumps().setFolder(dumpFolder);
}

void SoundConfig::readIni(const std::string& path) {
    if (plat::fileExists(path)) {
#define SONMOD_INI_READ(key, field, builtIn) readInt(path, key, &field);
        SONMOD_INI_INTS(SONMOD_INI_READ)
#undef SONMOD_INI_READ
        int ms = 0;
        if (readInt(path, kIniMusicBuffering, &ms))
            musicBufferingS_.store(ms / 1000.0, std::memory_order_release);
        if (readInt(path, kIniMusicAlignBegin, &ms))
            musicAlignBeginS = ms / 1000.0;
        for (int i = 0; i < kDumpCount; ++i)
            readInt(path, dumpInfo(static_cast<Dump>(i)).iniKey, &dumpSwitch[i]);
        const std::string folder = plat::readProfileString(path, kIniSection, kIniDumpFolder, "", kPathChars);
        if (!folder.empty())
            dumpFolder = plat::toNativePath(folder);
    }
    // Done even without an ini file, so the dumps still receive the built-in values.
    debugDumps().setFolder(dumpFolder);
    debugDumps().setSwitches(dumpSwitch);
}

void SoundConfig::setMode441(bool on) {
    mode441_.store(on, std::memory_order_release);
    musicBufferingS_.store(modeOf(on).musicBufferingS, std::memory_order_release);
}

int SoundConfig::sampleRate() const { return modeOf(is441()).rate; }

double SoundConfig::frameMs() const { return modeOf(is441()).frameMs; }

int SoundConfig::getPcmDataFrameSize() const {
    // One lookup, so rate and frame length belong to the same mode.
    const Mode& m = modeOf(is441());
    // 44100 × 4 × 46.44 / 1000 = 8192.016, cut to 8192 bytes; the 48 kHz mode gives 13824.
    return static_cast<int>(m.rate * kBlockAlign * m.frameMs / 1000.0);
}

WaveFormatEx SoundConfig::waveFormat() const {
    const int rate = sampleRate();
    return WaveFormatEx{kWaveFormatPcm,
                        kChannels,
                        static_cast<uint32_t>(rate),
                        static_cast<uint32_t>(rate * kBlockAlign),
                        kBlockAlign,
                        kBitsPerSample,
                        0};
}

SoundConfig& soundConfig() {
    static SoundConfig config;
    return config;
}

const std::string& programFolder() {
    static const std::string folder = [] {
        std::string exe = plat::exePath();
        const size_t sep = exe.rfind('/');
        return sep == std::string::npos ? std::string() : exe.substr(0, sep + 1);
    }();
    return folder;
}

// Truncates: 72 ms at 11025 Hz is 793.8, so 793 samples.
int frameSamplesAt(double frameMs, int rate) { return static_cast<int>(frameMs * rate / 1000.0); }

}  // namespace sonmod
