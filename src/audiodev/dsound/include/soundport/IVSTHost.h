// The sound card door of the sound module: microphone capture in fixed-size
// blocks and playback of blocks through a 100-block ring.
//
// Load libSoundport.so by name, call "CreateVSTHostObject" once and free the
// object with Release (slot 2), never with delete.
#pragma once

#include "soundport/DeviceNames.h"

// The receiver of captured blocks (implemented by the sound module).
// Thread contract: called on the capture thread only, once per block, in
// block order; `block` is reused for the next block, so copy what you keep.
class IRecorder {
public:
    virtual void OnOriginalMicData(const void* block, int bytes) = 0;

protected:
    ~IRecorder() = default;
};

// Thread contract: every slot runs on the caller's thread, one call at a time;
// WriteOutputData may also come from the capture thread (inside
// OnOriginalMicData), but never at the same time as the output slots 7, 9, 11
// or 13.
class IVSTHost {
public:
    // Stores the block format: `blockSeconds` × `samplesPerSecond` frames per
    // block, rounded. Always true; touches no device.
    virtual bool Init(float blockSeconds, int channels, int samplesPerSecond, int bitsPerSample, int unused) = 0;
    virtual void Uninit() = 0;
    virtual void Release() = 0;
    // Queues one block (at most one block of `frames`) for playback; dropped
    // unless the output is started.
    virtual void WriteOutputData(const void* pcm, int frames) = 0;
    // 0 and the list, or -1 when `out` is null or the list cannot be made.
    virtual int GetOutputDeviceList(DeviceNames** out) = 0;
    virtual int GetInputDeviceList(DeviceNames** out) = 0;
    // A null or unknown name opens the default device.
    virtual bool OpenInput(const char* deviceName, IRecorder* recorder) = 0;
    virtual bool OpenOutput(const char* deviceName) = 0;
    virtual bool StartInput() = 0;
    // Playback of the first block written begins `leadMs` after it is written.
    virtual bool StartOutput(int leadMs) = 0;
    virtual void StopInput() = 0;
    virtual void StopOutput() = 0;
    // No block reaches the recorder after CloseInput returns.
    virtual void CloseInput() = 0;
    virtual void CloseOutput() = 0;

protected:
    ~IVSTHost() = default;
};

extern "C" IVSTHost* CreateVSTHostObject();
using CreateVSTHostObjectFn = IVSTHost* (*)();
