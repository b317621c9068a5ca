// The player's graph engine: the filter classes it knows, the audio output
// devices, and the media types its FFmpeg filters pass between them.
#pragma once

#include "engine/Interfaces.h"
#include "mediagraph/Base.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::audio {
class AudioSystem;
}

namespace player {

constexpr uint32_t kMeritDoNotUse = 0x200000;
constexpr uint32_t kMeritNormal = 0x600000;
constexpr uint32_t kMeritPreferred = 0x800000;

enum class SystemFilter {
#define SYSTEM_FILTER(id, clsid, name, merit) id,
#include "engine/SystemFilters.def"
#undef SYSTEM_FILTER
};

struct FilterClass {
    SystemFilter id;
    Guid clsid;
    const char* name;
    uint32_t merit;
};

const std::vector<FilterClass>& systemFilters();
Guid classIdOf(SystemFilter id);
// A new filter of a known class (what creating a registered class does);
// E_FAIL-like results: CLASS_E_CLASSNOTAVAILABLE for an unknown class.
HRESULT createSystemFilter(const Guid& clsid, mg::IBaseFilter** filter);

// The DMO wrapper is not here: creating it fails as for a missing class.
constexpr Guid CLSID_DMOWrapperFilter = mg::guid("{94297043-BD82-4DFD-B0DE-8177739C6D20}");

// ---- audio output devices

// The audio renderer category as the device enumerator lists it: the default
// device first, then "DirectSound: " and each playback device's name.
struct AudioDevice {
    std::string friendlyName;
    std::string deviceName;  // what the sound layer opens; empty: its default
};
constexpr const char* kDefaultAudioDeviceName = "Default DirectSound Device";
constexpr const char* kAudioDevicePrefix = "DirectSound: ";
std::vector<AudioDevice> audioDevices();
// The renderer of one device.
HRESULT createAudioRenderer(const AudioDevice& device, mg::IBaseFilter** filter);

// The sound devices the renderers play on: from the environment (LUMENO_AUDIO
// and its fellows) unless a test set its own.
plat::audio::AudioSystem& audioSystem();
void setAudioSystem(std::unique_ptr<plat::audio::AudioSystem> system);

// ---- the types the FFmpeg filters exchange

// Compressed packets of one stream; the format block is CodecRecord and the
// codec's extra data.
constexpr Guid MEDIASUBTYPE_CodecPackets = mg::guid("{8F3B3B10-4C1E-4B5E-9D2A-6C0F2A7E2001}");
constexpr Guid FORMAT_CodecRecord = mg::guid("{8F3B3B10-4C1E-4B5E-9D2A-6C0F2A7E2002}");
// Decoded pictures in an FFmpeg pixel format: a video header followed by the
// 32-bit pixel format number.
constexpr Guid MEDIASUBTYPE_RawPictures = mg::guid("{8F3B3B10-4C1E-4B5E-9D2A-6C0F2A7E2003}");

#pragma pack(push, 1)
struct CodecRecord {
    int32_t codecId = 0;
    int32_t mediaType = 0;  // 0 video, 1 audio
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = -1;  // pixel or sample format
    int32_t blockAlign = 0;
    int32_t bitsPerCodedSample = 0;
    int64_t bitRate = 0;
    int32_t timeBaseNum = 1;
    int32_t timeBaseDen = 1;
    int32_t frameSize = 0;
};
#pragma pack(pop)

bool isAudioMajor(const Guid& g);
bool isVideoMajor(const Guid& g);

}  // namespace player
