// Interfaces of the graph's own filters that the player calls: the sample
// grabber and its callback, the format control of the ACM wrapper's output,
// the audio renderer's volume, the audio switch and the vocal transform.
#pragma once

#include "mediagraph/Filters.h"
#include "vocalshift/Vocalshift.h"

namespace player {

using mg::Guid;
using mg::HRESULT;

struct ISampleGrabberCB : mg::IUnknown {
    virtual HRESULT SampleCB(double time, mg::IMediaSample* sample) = 0;
    virtual HRESULT BufferCB(double time, uint8_t* buffer, long length) = 0;

protected:
    ~ISampleGrabberCB() = default;
};
constexpr Guid IID_ISampleGrabberCB = mg::guid("{0579154A-2B53-4994-B0D0-E773148EFF85}");

struct ISampleGrabber : mg::IUnknown {
    virtual HRESULT SetOneShot(bool oneShot) = 0;
    // The type the input accepts; null fields accept anything.
    virtual HRESULT SetMediaType(const mg::MediaType& type) = 0;
    virtual HRESULT GetConnectedMediaType(mg::MediaType* type) = 0;
    virtual HRESULT SetBufferSamples(bool buffer) = 0;
    // `which` 0: SampleCB, 1: BufferCB. The callback is borrowed.
    virtual HRESULT SetCallback(ISampleGrabberCB* callback, int which) = 0;

protected:
    ~ISampleGrabber() = default;
};
constexpr Guid IID_ISampleGrabber = mg::guid("{6B652FFF-11FE-4FCE-92AD-0266B5D7C78F}");

struct IAMStreamConfig : mg::IUnknown {
    virtual HRESULT SetFormat(const mg::MediaType& type) = 0;
    virtual HRESULT GetFormat(mg::MediaType* type) = 0;

protected:
    ~IAMStreamConfig() = default;
};
constexpr Guid IID_IAMStreamConfig = mg::guid("{C6E13340-30AC-11D0-A18C-00A0C9118AF6}");

// Levels in hundredths of a decibel: 0 full volume, -10000 silence.
struct IBasicAudio : mg::IUnknown {
    virtual HRESULT put_Volume(long level) = 0;
    virtual HRESULT get_Volume(long* level) = 0;

protected:
    ~IBasicAudio() = default;
};
constexpr Guid IID_IBasicAudio = mg::guid("{56A868B3-0AD4-11CE-B03A-0020AF0BA770}");
constexpr long kVolumeSilence = -10000;

// The audio switch: two audio streams in, the selected one out, its tracks
// as they are (mode 0), or the first (1) or second (2) channel on both.
struct IAudioSwitch : mg::IUnknown {
    virtual HRESULT SelectStream(int32_t second) = 0;        // slot 3
    virtual HRESULT GetSelectedStream(int32_t* second) = 0;  // slot 4
    virtual HRESULT GetTrackMode(uint16_t* mode) = 0;        // slot 5
    virtual HRESULT SetTrackMode(uint16_t mode) = 0;         // slot 6

protected:
    ~IAudioSwitch() = default;
};
constexpr Guid IID_IAudioSwitch = mg::guid("{01454652-6904-4FFA-B00C-46538B6CA23A}");

// The vocal-transform filter's controls (the filter is a library of its own).
using vocalshift::IID_IVocalTransform;
using vocalshift::IVocalTransform;

}  // namespace player
