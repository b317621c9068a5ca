// The microphone effect graph: capture → vocal transform → reverb → output,
// handing the caller every buffer before and after the effects.
//
// Call "CreateMicEffectObject" and free the object with delete (slot 22).
#pragma once

#include "soundport/DeviceNames.h"

#include <cstdint>

// The caller's receiver of buffers. Thread contract: called on the graph's
// streaming thread, once per buffer; it must return quickly and copy what
// it keeps.
class IMicEffectSink {
public:
    virtual void OnOriginalData(const uint8_t* data, int32_t bytes) = 0;  // before the effects
    virtual void OnEffectData(const uint8_t* data, int32_t bytes) = 0;    // after them

protected:
    ~IMicEffectSink() = default;
};

// Thread contract: every slot on the thread that created the object.
class IMicEffect {
public:
    // Buffers of bufferMs milliseconds (bufferCount of them queued); -1 for a null sink.
    virtual int Init(int bufferCount, int bufferMs, int channels, int samplesPerSecond, int bitsPerSample,
                     IMicEffectSink* sink) = 0;
    // 0 and the list, -1 for a null `out` or no device.
    virtual int EnumInputDevice(DeviceNames** out) = 0;
    virtual int EnumOutputDevice(DeviceNames** out) = 0;
    // 0 (or a positive value) when the graph was built; a negative result code otherwise.
    virtual int32_t BuildGraph(const char* inputDevice, const char* outputDevice) = 0;
    virtual void Uninit() = 0;
    // -1 unless the graph is built and stopped.
    virtual int Run() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual float GetMicVolume() = 0;
    virtual void SetMicVolume(float volume) = 0;
    virtual bool IsRenderOn() = 0;
    // Whether the graph's output is heard (it runs silent otherwise).
    virtual bool EnableRender(bool on) = 0;
    virtual bool IsReverbOn() = 0;
    virtual void EnableReverb(bool on) = 0;
    // The reverb's mix (-48 to 0 dB) and time (100 to 2100 ms), each as 0 to 1.
    virtual float GetReverbMix() = 0;
    virtual bool SetReverbMix(float position) = 0;
    virtual float GetReverbTime() = 0;
    virtual bool SetReverbTime(float position) = 0;
    virtual bool IsVocalEffectOn() = 0;
    virtual void EnableVocalEffect(bool on) = 0;
    virtual bool SetVocalEffectValue(float value) = 0;
    virtual float GetVocalEffectValue() = 0;
    virtual ~IMicEffect() = default;
};

extern "C" IMicEffect* CreateMicEffectObject();
using CreateMicEffectObjectFn = IMicEffect* (*)();
