// The media graph's filters, pins, samples and the interfaces filters offer
// one another. A filter library implements IBaseFilter (with the base classes
// of mediagraph/Base.h) and hands it out through its class factory.
//
// Times are 64-bit counts of 100 nanoseconds ("reference time"). Media types
// are values; a format block holds the record its format type names (a wave
// format of 18 bytes and more, a video header), never a pointer.
#pragma once

#include "mediagraph/Com.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mg {

using RefTime = int64_t;
constexpr RefTime kUnitsPerSecond = 10000000;

// Results of the graph's calls.
constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
constexpr HRESULT VFW_S_AUDIO_NOT_RENDERED = 0x00040257;
constexpr HRESULT VFW_S_VIDEO_NOT_RENDERED = 0x00040258;
constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = static_cast<HRESULT>(0x80040207);
constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209);
constexpr HRESULT VFW_E_NO_ALLOCATOR = static_cast<HRESULT>(0x8004020A);
constexpr HRESULT VFW_E_NOT_COMMITTED = static_cast<HRESULT>(0x80040211);
constexpr HRESULT VFW_E_SIZENOTSET = static_cast<HRESULT>(0x80040212);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204);
constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218);
constexpr HRESULT VFW_E_NOT_STOPPED = static_cast<HRESULT>(0x80040224);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022A);
constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227);
constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = static_cast<HRESULT>(0x80040249);
constexpr HRESULT VFW_E_NO_AUDIO_HARDWARE = static_cast<HRESULT>(0x80040256);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022F);

// Events a filter reports to its graph (NotifyEvent), and the graph to its owner.
constexpr int32_t EC_COMPLETE = 0x01;
constexpr int32_t EC_ERRORABORT = 0x03;
constexpr int32_t EC_BUFFERING_DATA = 0x11;

// Major types, subtypes and format types.
constexpr Guid MEDIATYPE_Video = guid("{73646976-0000-0010-8000-00AA00389B71}");
constexpr Guid MEDIATYPE_Audio = guid("{73647561-0000-0010-8000-00AA00389B71}");
constexpr Guid MEDIATYPE_AnalogVideo = guid("{0482DDE1-7817-11CF-8A03-00AA006ECB65}");
constexpr Guid MEDIATYPE_AnalogAudio = guid("{0482DEE1-7817-11CF-8A03-00AA006ECB65}");
constexpr Guid MEDIASUBTYPE_PCM = guid("{00000001-0000-0010-8000-00AA00389B71}");
constexpr Guid MEDIASUBTYPE_RGB24 = guid("{E436EB7D-524F-11CE-9F53-0020AF0BA770}");
constexpr Guid FORMAT_VideoInfo = guid("{05589F80-C356-11CE-BF01-00AA0055595A}");
constexpr Guid FORMAT_WaveFormatEx = guid("{05589F81-C356-11CE-BF01-00AA0055595A}");
constexpr Guid TIME_FORMAT_MEDIA_TIME = guid("{7B785574-8C82-11CF-BC0C-00AA00AC74F6}");

// The wave format record: 18 bytes, then `extraSize` bytes of extra data.
#pragma pack(push, 1)
struct WaveFormatEx {
    uint16_t formatTag = 1;  // 1: PCM
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
    uint16_t extraSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormatEx) == 18, "wave format record");
constexpr uint16_t kWaveFormatPcm = 1;

// The video header of FORMAT_VideoInfo: two rectangles, rates, the time per
// frame and a bitmap header (width at byte 52, height at byte 56).
#pragma pack(push, 1)
struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;  // above 0: rows bottom-up
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};
struct VideoInfoHeader {
    int32_t source[4] = {};
    int32_t target[4] = {};
    uint32_t bitRate = 0;
    uint32_t bitErrorRate = 0;
    int64_t avgTimePerFrame = 0;
    BitmapInfoHeader bmi;
};
#pragma pack(pop)
static_assert(sizeof(BitmapInfoHeader) == 40, "bitmap header");
static_assert(sizeof(VideoInfoHeader) == 88, "video header");
static_assert(offsetof(VideoInfoHeader, bmi) + offsetof(BitmapInfoHeader, width) == 52, "width at 52");
static_assert(offsetof(VideoInfoHeader, bmi) + offsetof(BitmapInfoHeader, height) == 56, "height at 56");

struct MediaType {
    Guid majortype;
    Guid subtype;
    bool fixedSizeSamples = true;
    bool temporalCompression = false;
    uint32_t sampleSize = 1;
    Guid formattype;
    std::vector<uint8_t> format;

    // The format block as a record, when it is at least that long.
    template <class T>
    const T* formatAs() const {
        return format.size() >= sizeof(T) ? reinterpret_cast<const T*>(format.data()) : nullptr;
    }
    template <class T>
    void setFormat(const Guid& type, const T& record, const void* extra = nullptr, size_t extraBytes = 0) {
        formattype = type;
        format.resize(sizeof(T) + extraBytes);
        std::memcpy(format.data(), &record, sizeof(T));
        if (extraBytes)
            std::memcpy(format.data() + sizeof(T), extra, extraBytes);
    }
};

// A PCM media type of the wave format.
MediaType pcmMediaType(const WaveFormatEx& wf);
// A wave format for PCM with its derived fields filled in.
WaveFormatEx pcmFormat(uint32_t rate, uint16_t channels, uint16_t bits);

enum class PinDirection { Input, Output };
enum class FilterState { Stopped, Paused, Running };

struct IBaseFilter;
struct IMediaSample;
struct IMemAllocator;

struct IMediaSample : IUnknown {
    virtual HRESULT GetPointer(uint8_t** buffer) = 0;
    virtual int32_t GetSize() = 0;
    virtual int32_t GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(int32_t length) = 0;
    virtual HRESULT GetTime(RefTime* start, RefTime* end) = 0;  // VFW_E_SAMPLE_TIME_NOT_SET
    virtual HRESULT SetTime(const RefTime* start, const RefTime* end) = 0;
    virtual HRESULT IsSyncPoint() = 0;
    virtual HRESULT SetSyncPoint(bool sync) = 0;
    virtual HRESULT IsDiscontinuity() = 0;
    virtual HRESULT SetDiscontinuity(bool discontinuity) = 0;

protected:
    ~IMediaSample() = default;
};
constexpr Guid IID_IMediaSample = guid("{56A8689A-0AD4-11CE-B03A-0020AF0BA770}");

struct AllocatorProperties {
    int32_t buffers = 0;
    int32_t bufferBytes = 0;
    int32_t align = 1;
    int32_t prefix = 0;
};

struct IMemAllocator : IUnknown {
    virtual HRESULT SetProperties(const AllocatorProperties& request, AllocatorProperties* actual) = 0;
    virtual HRESULT GetProperties(AllocatorProperties* props) = 0;
    virtual HRESULT Commit() = 0;
    // Frees the buffers once they return, and ends every waiting GetBuffer.
    virtual HRESULT Decommit() = 0;
    // Waits for a free buffer; VFW_E_NOT_COMMITTED while decommitted.
    virtual HRESULT GetBuffer(IMediaSample** sample) = 0;

protected:
    ~IMemAllocator() = default;
};
constexpr Guid IID_IMemAllocator = guid("{56A8689C-0AD4-11CE-B03A-0020AF0BA770}");

// A pin's reference counts are its filter's.
struct IPin : IUnknown {
    // Output pins: connects to `receiver`, with `type` when given (a type with
    // a null major type stands for any), else with the first type both accept.
    virtual HRESULT Connect(IPin* receiver, const MediaType* type) = 0;
    // Input pins: takes a connection the output pin `connector` offers.
    virtual HRESULT ReceiveConnection(IPin* connector, const MediaType& type) = 0;
    // Breaks this side of a connection (the graph breaks both).
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin** pin) = 0;  // VFW_E_NOT_CONNECTED
    virtual HRESULT ConnectionMediaType(MediaType* type) = 0;
    virtual HRESULT QueryDirection(PinDirection* direction) = 0;
    virtual HRESULT QueryFilter(IBaseFilter** filter) = 0;  // with a reference
    virtual HRESULT QueryName(std::string* name) = 0;
    // The types the pin offers: S_OK for `position`, VFW_S_NO_MORE_ITEMS past the last.
    virtual HRESULT GetMediaType(int position, MediaType* type) = 0;
    virtual HRESULT QueryAccept(const MediaType& type) = 0;  // S_OK or S_FALSE

    // Streaming, on input pins, called by the connected output pin.
    virtual HRESULT Receive(IMediaSample* sample) = 0;
    virtual HRESULT EndOfStream() = 0;
    virtual HRESULT BeginFlush() = 0;
    virtual HRESULT EndFlush() = 0;
    virtual HRESULT NewSegment(RefTime start, RefTime stop, double rate) = 0;

protected:
    ~IPin() = default;
};
constexpr Guid IID_IPin = guid("{56A86891-0AD4-11CE-B03A-0020AF0BA770}");

// The graph as its filters see it.
struct IFilterGraph {
    // A filter reports an event (EC_ codes); `filter` names the sender.
    virtual void NotifyEvent(int32_t code, intptr_t param1, IBaseFilter* filter) = 0;

protected:
    ~IFilterGraph() = default;
};

struct IReferenceClock : IUnknown {
    virtual HRESULT GetTime(RefTime* time) = 0;

protected:
    ~IReferenceClock() = default;
};
constexpr Guid IID_IReferenceClock = guid("{56A86897-0AD4-11CE-B03A-0020AF0BA770}");

struct IBaseFilter : IUnknown {
    virtual HRESULT GetClassID(Guid* clsid) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    // Runs; stream time 0 is the clock's time `streamStart`.
    virtual HRESULT Run(RefTime streamStart) = 0;
    virtual HRESULT GetState(uint32_t waitMs, FilterState* state) = 0;
    virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;
    // The pins in order: S_OK with a reference, S_FALSE past the last.
    virtual HRESULT GetPin(int index, IPin** pin) = 0;
    // Joins (graph non-null) or leaves the graph, under the name it gets there.
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, const std::string& name) = 0;
    virtual HRESULT QueryName(std::string* name) = 0;

protected:
    ~IBaseFilter() = default;
};
constexpr Guid IID_IBaseFilter = guid("{56A86895-0AD4-11CE-B03A-0020AF0BA770}");

struct IFileSourceFilter : IUnknown {
    virtual HRESULT Load(const char16_t* path, const MediaType* type) = 0;
    virtual HRESULT GetCurFile(std::u16string* path, MediaType* type) = 0;

protected:
    ~IFileSourceFilter() = default;
};
constexpr Guid IID_IFileSourceFilter = guid("{56A868A6-0AD4-11CE-B03A-0020AF0BA770}");

// Seeking capabilities and position flags.
constexpr uint32_t AM_SEEKING_CanSeekAbsolute = 0x1;
constexpr uint32_t AM_SEEKING_CanSeekForwards = 0x2;
constexpr uint32_t AM_SEEKING_CanSeekBackwards = 0x4;
constexpr uint32_t AM_SEEKING_CanGetCurrentPos = 0x8;
constexpr uint32_t AM_SEEKING_CanGetStopPos = 0x10;
constexpr uint32_t AM_SEEKING_CanGetDuration = 0x20;
constexpr uint32_t AM_SEEKING_NoPositioning = 0x0;
constexpr uint32_t AM_SEEKING_AbsolutePositioning = 0x1;
constexpr uint32_t AM_SEEKING_SeekToKeyFrame = 0x4;

struct IMediaSeeking : IUnknown {
    virtual HRESULT GetCapabilities(uint32_t* caps) = 0;
    virtual HRESULT SetPositions(RefTime* current, uint32_t currentFlags, RefTime* stop, uint32_t stopFlags) = 0;
    virtual HRESULT GetPositions(RefTime* current, RefTime* stop) = 0;
    virtual HRESULT GetDuration(RefTime* duration) = 0;
    virtual HRESULT SetTimeFormat(const Guid& format) = 0;

protected:
    ~IMediaSeeking() = default;
};
constexpr Guid IID_IMediaSeeking = guid("{36B73880-C2C8-11CF-8B46-00805F6CEF60}");

}  // namespace mg
