// The virtual-camera link (libVcamlink.so): tells whether the virtual
// camera runs, starts it, and delivers its sound in blocks. Load it by
// name, call "CreateVcamlinkCommObject", end the object with Release.
//
// This stand-in has no virtual camera: with LUMENO_VCAMLINK_WAV naming a WAV
// file of 44100 Hz, 2 channels, 16 bits it plays that file, looped, as the
// camera's sound (paced by LUMENO_AUDIO_PACE, as the sound devices are);
// without it the camera is not available.
#pragma once

// Thread contract: called on the link's own thread, one block at a time;
// `data` is valid during the call only.
class IVCAudioSampleCB {
public:
    virtual void OnAudioSample(const void* data, int bytes, int unused1, int unused2) = 0;

protected:
    ~IVCAudioSampleCB() = default;
};

// Thread contract: one thread at a time calls the slots.
class IVcamlinkComm {
public:
    virtual bool IsReady() = 0;
    virtual bool IsRunning() = 0;
    // Starts the virtual camera; 0, or -1 when it cannot run.
    virtual int Run() = 0;
    // Delivers the camera's sound in blocks of `blockBytes` to `cb` until
    // Stop; 0, or -1 for a format the camera does not give.
    virtual int Start(int sampleRate, int channels, int bitsPerSample, int blockBytes, IVCAudioSampleCB* cb) = 0;
    virtual void Stop() = 0;
    virtual void Release() = 0;

protected:
    ~IVcamlinkComm() = default;
};

extern "C" IVcamlinkComm* CreateVcamlinkCommObject();
using CreateVcamlinkCommObjectFn = IVcamlinkComm* (*)();

constexpr const char* kVcamlinkWavSetting = "LUMENO_VCAMLINK_WAV";
