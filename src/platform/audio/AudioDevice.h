// The sound devices: PCM capture and playback in blocks, on ALSA, on a WAV
// file (a file played in as the microphone, or written with what is played)
// or on a null device (silence in, everything out dropped).
//
// Which backend serves a process is a setting (AudioSettings, by default from
// the environment):
//   LUMENO_AUDIO       alsa (default), file or null
//   LUMENO_AUDIO_IN    file backend: the WAV file capture plays in; several
//                      files separated by ':' are several capture devices,
//                      "WAV file in", "WAV file in 2", ... (a device whose
//                      file is gone is not listed)
//   LUMENO_AUDIO_OUT   file backend: the WAV file playback writes
//   LUMENO_AUDIO_PACE  file and null backends: realtime (default), free (never
//                      waits) or a number, the speed as a multiple of real time
//
// To add a backend: implement AudioSystem in a file of its own, add its name
// to AudioBackend and to the switch in makeAudioSystem (AudioDevice.cpp).
#pragma once

#include "platform/audio/Pace.h"
#include "platform/audio/PcmFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::audio {

enum class Direction { Capture, Playback };

struct DeviceInfo {
    std::string name;         // what open() takes; code page 936
    std::string description;  // what the backend says of it, may be empty
};

// One open stream of PCM blocks. Thread contract: one thread at a time reads
// (capture) or writes (playback); stop() may come from any thread and ends a
// read or write that waits.
class PcmStream {
public:
    virtual ~PcmStream() = default;
    virtual Direction direction() const = 0;
    virtual const PcmFormat& format() const = 0;
    // The frames the device moves at once (its period).
    virtual int blockFrames() const = 0;
    // The name of the device that was opened.
    virtual const std::string& deviceName() const = 0;

    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;

    // Capture: fills `dst` with `frames` frames, waiting until the device has
    // them. Returns `frames`, 0 when the stream is stopped, -1 on a device
    // error (the frames in `dst` are then not valid).
    virtual int read(void* dst, int frames) = 0;
    // Playback: queues `frames` frames, waiting while the device's buffer is
    // full. Returns `frames`, 0 when stopped, -1 on a device error.
    virtual int write(const void* src, int frames) = 0;
};

enum class AudioBackend { Alsa, File, Null };

struct AudioSettings {
    AudioBackend backend = AudioBackend::Alsa;
    std::string captureFile;     // file backend
    std::string playbackFile;    // file backend
    std::shared_ptr<Pace> pace;  // file and null backends; null: real time

    // The settings the environment variables above give.
    static AudioSettings fromEnvironment();
};

// A backend: its devices and how to open them.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;
    // The devices of one direction, the default device first; empty when the
    // backend has none (or cannot list them).
    virtual std::vector<DeviceInfo> devices(Direction direction) = 0;
    // Opens the device named `name` for `format` in blocks of `blockFrames`;
    // a null, empty or unknown name opens the default device. Null, with
    // `error` set, when the device cannot be opened in that format.
    virtual std::unique_ptr<PcmStream> open(Direction direction, const char* name, const PcmFormat& format,
                                            int blockFrames, std::string* error) = 0;
};

std::unique_ptr<AudioSystem> makeAudioSystem(const AudioSettings& settings);

// The backends, for callers that pick one themselves.
std::unique_ptr<AudioSystem> makeAlsaSystem();
std::unique_ptr<AudioSystem> makeFileSystem(const std::string& captureFile, const std::string& playbackFile,
                                            std::shared_ptr<Pace> pace);
std::unique_ptr<AudioSystem> makeNullSystem(std::shared_ptr<Pace> pace);

}  // namespace plat::audio
