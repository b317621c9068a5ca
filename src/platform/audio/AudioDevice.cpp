/*
 * Turns environment variables into AudioSettings and AudioSettings into a backend. A backend word
 * other than file or null leaves the ALSA default standing, and ALSA is the one backend that is
 * built without the pace.
 */
#include "platform/audio/AudioDevice.h"

#include <cstdlib>
#include <cstring>

namespace plat::audio {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

AudioSettings AudioSettings::fromEnvironment() {
    AudioSettings s;
    const std::string backend = env("LUMENO_AUDIO");
    if (backend == "file")
        s.backend = AudioBackend::File;
    else if (backend == "null")
        s.backend = AudioBackend::Null;
    s.captureFile = env("LUMENO_AUDIO_IN");
    s.playbackFile = env("LUMENO_AUDIO_OUT");
    const std::string pace = env("LUMENO_AUDIO_PACE");
    if (pace == "free") {
        s.pace = freePace();
    } else if (!pace.empty() && pace != "realtime") {
        char* end = nullptr;
        double speed = std::strtod(pace.c_str(), &end);
        // The whole text has to parse as a number above zero: "2.5" gives speed 2.5, while "2x",
        // "abc" and "-1" all fall back to 1.0, which is real time.
        s.pace = realTimePace(end && *end == '\0' && speed > 0 ? speed : 1.0);
    }
    return s;
}

std::unique_ptr<AudioSystem> makeAudioSystem(const AudioSettings& settings) {
    std::shared_ptr<Pace> pace = settings.pace ? settings.pace : realTimePace();
    switch (settings.backend) {
        case AudioBackend::File: return makeFileSystem(settings.captureFile, settings.playbackFile, pace);
        case AudioBackend::Null: return makeNullSystem(pace);
        case AudioBackend::Alsa: break;
    }
    return makeAlsaSystem();
}

}  // namespace plat::audio
