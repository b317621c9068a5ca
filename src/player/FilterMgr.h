// The filters of one opened file: the configured ones, in load order, and
// those the player adds; how they are connected, how the renderers give way
// to the sample grabbers, and the audio streams and tracks.
//
// Thread contract: the owner's thread (and the fade threads for nothing
// here); the grabbers' callback objects run on streaming threads and read
// only their pair and their stopped flag.
#pragma once

#include "Filter.h"
#include "player/IPlayer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace player {

// The owner's pair behind a sample grabber; not reference-counted.
class CSampleCallback final : public ISampleGrabberCB {
public:
    HRESULT QueryInterface(const Guid& iid, void** out) override;
    uint32_t AddRef() override { return 2; }
    uint32_t Release() override { return 1; }
    HRESULT SampleCB(double, mg::IMediaSample*) override { return mg::S_OK; }
    HRESULT BufferCB(double time, uint8_t* buffer, long length) override;

    void bind(PlayerSampleCallback pair) { pair_ = pair; }
    void setStopped(bool stopped) { stopped_ = stopped; }

private:
    PlayerSampleCallback pair_;
    std::atomic<bool> stopped_{false};
};

enum class PinMedia { Any, Video, Audio };

// Names of the filters the player adds.
constexpr const char* kVideoGrabberName = "Qorv Video Sample Grabber";
constexpr const char* kVideoNullRendererName = "Qorv NULL Render For Video(system)";
constexpr const char* kAcmWrapperName = "Qorv Audio AcmWrapper(System)";
constexpr const char* kAudioGrabberName = "Qorv Audio Sample Grabber(System)";
constexpr const char* kVocalTransName = "Qorv Audio Vocal Transfer";
constexpr const char* kVocalTransFile = vocalshift::kVocalshiftFile;
constexpr Guid CLSID_VocalTrans = vocalshift::CLSID_Vocalshift;
constexpr const char* kAudioRenderName = "QorvAudio Render";
constexpr size_t kMaxLanguageList = 260;
constexpr size_t kStreamNameUnits = 260;

// A media file's path as the system names it (UTF-8, or code page 936 for a
// file an earlier version wrote) as the graph opens it (UTF-16): the whole
// path, which on this platform may run to PATH_MAX. False for a path that
// long or longer, or one that does not convert.
bool mediaPathWide(const std::string& path, std::u16string& wide);

class CFilterMgr {
public:
    CFilterMgr();
    ~CFilterMgr();
    CFilterMgr(const CFilterMgr&) = delete;
    CFilterMgr& operator=(const CFilterMgr&) = delete;

    bool Init(FilterGraph* graph, MediaInfo media, const std::string& path, PlayerSampleCallback video,
              PlayerSampleCallback audio, CConfigMgr* config);
    bool AddFilter(std::unique_ptr<CFilter> filter);
    CFilter* FindFilterByType(FilterType type);
    bool RemoveFilterAt(size_t index, bool fromGraph);
    bool RemoveAllFilter();
    void RemoveUnconnected();
    bool LoadFile();
    bool ConnectAudioFile();
    bool ConnectVs4File();
    bool ConnectOtherFilter();
    bool ConnectSwitchChains(int count, size_t source, size_t start);

    // Renderers and grabbers.
    bool ConnectBreakFilter();
    bool BreakAudioRender();
    bool BreakVideoRender();
    bool ConnectBreakVideo();
    bool ConnectBreakAudio();
    bool SetVideoSample(CFilter* grabber);
    bool SetAudioSample(CFilter* grabber);
    bool SetACMWrapperFilter(CFilter* wrapper);
    int SpecifyAudioRender(const std::string& deviceName);
    bool GetFilterByName(const std::string& deviceName, mg::IBaseFilter** filter);
    bool GetPin(mg::IPin** pin, mg::PinDirection direction, bool connected, PinMedia media,
                mg::IBaseFilter* filter);
    bool GetFilterPin(mg::IPin** pin, mg::PinDirection direction, bool connected, PinMedia media, CFilter* filter);
    bool GetAudioRender(mg::IBaseFilter** filter, bool connected);
    bool GetVideoRender(mg::IBaseFilter** filter);
    bool GetBreakAudioDecoderOutputPin(mg::IPin** pin);
    bool GetBreakVideoDecoderOutputPin(mg::IPin** pin);
    bool GetVocalTransform(CFilter* vocal);
    void EnableVocalTrans(bool enable);
    bool SetVocalTransValue(float value);
    bool IsVocalTransEnable() const { return vocalOn_; }
    float GetVocalTransValue() const { return vocalValue_; }
    bool GetVideoSize(int* width, int* height);
    // After the graph was asked to stop: both callbacks stay silent.
    void SilenceSamples();

    // Streams and tracks.
    bool SelectTrack(uint16_t mode);
    bool SelectStream(uint16_t index);
    bool IsMultStream(bool* multi);
    bool GetStreamCount(PlayerStreamList* list);

    void SetWantedFormat(const PlayerAudioFormat& format) { wanted_ = format; }
    const PlayerAudioFormat& WantedFormat() const { return wanted_; }
    MediaInfo Media() const { return media_; }
    size_t FilterCount() const { return filters_.size(); }
    CFilter* FilterAt(size_t index) { return index < filters_.size() ? filters_[index].get() : nullptr; }

private:
    bool addOwn(const char* name, const Guid& clsid, FilterType type, const std::string& file = std::string());
    bool connect(mg::IPin* out, mg::IPin* in);
    IAudioSwitch* findSwitch(const char* logFailed, const char* logNoInterface, mg::ComPtr<IAudioSwitch>* out);
    void freeStreamList();

    FilterGraph* graph_ = nullptr;  // a reference held while set
    std::string path_;
    std::vector<std::unique_ptr<CFilter>> filters_;
    MediaInfo media_;
    CSampleCallback videoSample_;
    CSampleCallback audioSample_;
    PlayerSampleCallback videoPair_;
    PlayerSampleCallback audioPair_;
    PlayerAudioFormat wanted_;
    mg::ComPtr<IVocalTransform> vocal_;
    bool vocalOn_ = false;
    float vocalValue_ = 1.0f;
    PlayerStreamList* streamList_ = nullptr;  // owned, with its names
    CConfigMgr* config_ = nullptr;            // borrowed
};

}  // namespace player
