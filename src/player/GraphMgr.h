// The graph of one player: built anew for every file, from the configured
// filters or by the graph's own render, its renderers replaced by the
// grabbers; runs, pauses, stops, seeks, sets the volume and reports the
// graph's events to the player's window.
//
// Thread contract: used by the owner's thread, the fade threads (volume,
// run, pause) and the window thread (events); fields change only while a file
// is opened or the manager goes, which the player keeps apart from its fades.
#pragma once

#include "FilterMgr.h"

#include <atomic>
#include <memory>

namespace player {

constexpr uint32_t kGraphEventMessage = 0x414;

enum GraphEvent : int {
    kGraphEventNone = 0,
    kGraphEventComplete = 1,
    kGraphEventBufferingEnded = 2,
    kGraphEventBufferingStarted = 3,
    kGraphEventError = 4  // a filter gave up on its stream (EC_ERRORABORT)
};

// Volume 0-100 and hundredths of a decibel.
long volumeToLevel(uint16_t volume);
uint16_t levelToVolume(long level);

class CGraphMgr {
public:
    CGraphMgr();
    ~CGraphMgr();
    CGraphMgr(const CGraphMgr&) = delete;
    CGraphMgr& operator=(const CGraphMgr&) = delete;

    bool SetWindow(uint32_t window, intptr_t player);
    int CreateGraph();
    int SetMediaFileName(const char* path, PlayerSampleCallback video, PlayerSampleCallback audio,
                         CConfigMgr* config, MediaInfo media);
    int SmartConnent(const char* path);
    int AutoConnent(const char* path);
    bool LoadDecoderFilter();

    bool Run();
    bool Pause();
    bool Stop();
    bool IsRunning();
    bool IsPaused();
    bool IsStopped();
    bool SetPositions(double start, double stop);
    bool GetPositions(double* seconds);
    bool GetDuration(double* seconds);
    bool SetVolume(uint16_t volume);
    bool GetVolume(uint16_t* volume);
    bool SetMute(bool mute);
    int GetGraphEvent();
    bool SetNotifyWindow(uint32_t window);

    void SetAudioFormat(const PlayerAudioFormat& format);
    bool GetAudioFormat(PlayerAudioFormat* format);
    void SetRenderName(const char* name);
    void SetCutMode(bool cut) { cut_ = cut; }

    bool SelectTrack(uint16_t mode) { return filterMgr_ && filterMgr_->SelectTrack(mode); }
    bool SelectStream(uint16_t index);
    bool IsMultStream(bool* multi) { return filterMgr_ && filterMgr_->IsMultStream(multi); }
    bool GetStreamCount(PlayerStreamList* list) { return filterMgr_ && filterMgr_->GetStreamCount(list); }
    bool GetVideoSize(int* width, int* height) { return filterMgr_ && filterMgr_->GetVideoSize(width, height); }
    bool IsVocalTransEnable() { return filterMgr_ && filterMgr_->IsVocalTransEnable(); }
    void EnableVocalTrans(bool on) {
        if (filterMgr_)
            filterMgr_->EnableVocalTrans(on);
    }
    bool SetVocalTransValue(float v) { return filterMgr_ && filterMgr_->SetVocalTransValue(v); }
    float GetVocalTransValue() { return filterMgr_ ? filterMgr_->GetVocalTransValue() : 0.0f; }
    bool HasFile() const { return filterMgr_ != nullptr; }
    FilterGraph* Graph() { return graph_; }

private:
    void ReleaseAllInterface();

    FilterGraph* graph_ = nullptr;  // a reference held while set
    std::unique_ptr<CFilterMgr> filterMgr_;
    uint32_t window_ = 0;
    bool formatSet_ = false;
    PlayerAudioFormat format_;
    char renderName_[256] = {};
    long mutedLevel_ = 0;
    bool cut_ = false;
    intptr_t player_ = 0;
    MediaInfo media_;
};

}  // namespace player
