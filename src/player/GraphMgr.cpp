/*
 * Builds a filter graph for a media file and then drives it. SetMediaFileName replaces the old
 * graph, tries the configured filters through SmartConnent, falls back to AutoConnent, and finally
 * applies the renderer name, cut mode and notify window. Format, renderer name and cut mode are
 * only stored by their setters and take effect at the next open. Transport calls need graph_,
 * while stream and format queries need filterMgr_, which can be gone after a failed open although
 * the graph remains.
 */
#include "GraphMgr.h"

#include "PlayerLog.h"

#include <cmath>
#include <cstring>

namespace player {

namespace {

// Reference time counts 100 ns units, so 1.5 seconds is 15000000.
constexpr double kUnits = 10000000.0;
constexpr double kSilentVolume = 0.01;  // what volume 0 is taken as

// Two of these are success codes for a file rendered only in part, so a plain test for failure
// would miss them.
bool isRenderFailure(HRESULT hr) {
    return hr == mg::VFW_E_NO_AUDIO_HARDWARE || hr == mg::VFW_S_VIDEO_NOT_RENDERED ||
           hr == mg::VFW_S_AUDIO_NOT_RENDERED || hr == mg::VFW_E_CANNOT_RENDER;
}

}  // namespace

// Truncates to whole decibels before scaling to hundredths: volume 50 is -6.02 dB, which becomes
// -600, and volume 100 becomes 0. Volume 0 is replaced first because its logarithm has no finite
// value; it ends near -80 dB.
long volumeToLevel(uint16_t volume) {
    double x = volume == 0 ? kSilentVolume : static_cast<double>(volume);
    return static_cast<long>(std::trunc(20.0 * std::log10(x / 100.0))) * 100;
}

// Inverse of volumeToLevel, but not an exact one, as both directions truncate: 50 returns as 50,
// while 60 becomes -400 and returns as 63.
uint16_t levelToVolume(long level) {
    return static_cast<uint16_t>(std::trunc(std::pow(10.0, static_cast<double>(level) / 2000.0) * 100.0));
}

CGraphMgr::CGraphMgr() = default;

CGraphMgr::~CGraphMgr() {
    if (graph_)
        graph_->Stop();
    ReleaseAllInterface();
}

// Only remembers the target; SetMediaFileName hands it to each new graph. A zero window is refused
// and the earlier one kept.
bool CGraphMgr::SetWindow(uint32_t window, intptr_t player) {
    if (!window)
        return false;
    window_ = window;
    player_ = player;
    return true;
}

void CGraphMgr::ReleaseAllInterface() {
    if (!graph_) {
        filterMgr_.reset();
        return;
    }
    // Notification is switched off first, so that the teardown posts nothing more to the window.
    // The filter manager goes next, while the graph it was initialised with still exists.
    graph_->SetNotifyWindow(0, 0, 0);
    filterMgr_.reset();
    // This AddRef and Release pair changes nothing and serves to read the count for the log. The
    // second Release gives up the manager's own reference; a count above 0 there means someone
    // else still holds the graph.
    graph_->AddRef();
    uint32_t count = graph_->Release();
    PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::ReleaseAllInterface pGraphBuilder GetLastCount m_cRef = %d.",
               static_cast<int>(count));
    count = graph_->Release();
    graph_ = nullptr;
    PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::ReleaseAllInterface pGraphBuilder All Release m_cRef = %d.",
               static_cast<int>(count));
}

int CGraphMgr::CreateGraph() {
    PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::CreateGraph DestroyGraph begin");
    if (graph_)
        graph_->Stop();
    ReleaseAllInterface();
    PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::CreateGraph DestroyGraph end");
    filterMgr_ = std::make_unique<CFilterMgr>();
    PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::CreateGraph CoCreateInstance GraphBuilder Begin");
    graph_ = new FilterGraph;
    PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::CreateGraph CoCreateInstance GraphBuilder end");
    // SetPositions, GetPositions and GetDuration convert with kUnits, which is right only in this
    // time format.
    graph_->SetTimeFormat(mg::TIME_FORMAT_MEDIA_TIME);
    return 0;
}

// Returns 0 on success, 2 when no graph could be made, and otherwise the code of the step that
// failed. A failed connection or renderer change drops filterMgr_, so HasFile turns false.
int CGraphMgr::SetMediaFileName(const char* path, PlayerSampleCallback video, PlayerSampleCallback audio,
                                CConfigMgr* config, MediaInfo media) {
    if (CreateGraph() != 0) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CGraphMgr::SetMediaFileName is failed.");
        return 2;
    }
    media_ = media;
    PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::SetMediaFileName file : %s", path);
    int result = 0;
    // If Init fails, the configured route is skipped and the graph renders the file on its own.
    if (filterMgr_->Init(graph_, media, path, video, audio, config)) {
        if (formatSet_)
            filterMgr_->SetWantedFormat(format_);
        result = SmartConnent(path);
        if (result != 0)
            result = AutoConnent(path);
    } else {
        result = AutoConnent(path);
    }
    if (result != 0) {
        filterMgr_.reset();
        PLAYER_LOG(LOG_ERROR, "Play.dll CGraphMgr::SetMediaFileName  AutoConnent faild");
        return result;
    }
    if (renderName_[0] && !cut_) {
        int r = filterMgr_ ? filterMgr_->SpecifyAudioRender(renderName_) : 3;
        if (r != 0) {
            filterMgr_.reset();
            return r;
        }
    }
    if (cut_) {
        PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::SetMediaFileName Begin Cut.");
        filterMgr_->BreakAudioRender();
    }
    // A new graph has no notify window, so this must be repeated for each file; without it the
    // window would get no events.
    return SetNotifyWindow(window_) ? 0 : 4;
}

bool CGraphMgr::LoadDecoderFilter() {
    if (!graph_ || !filterMgr_)
        return false;
    // The code is tested before the kind, so a vs4 file takes its own route whatever kind it has.
    if (media_.code == kMediaCodeVs4)
        return filterMgr_->ConnectVs4File();
    if (media_.kind == MediaKind::Audio)
        return filterMgr_->ConnectAudioFile();
    return filterMgr_->ConnectOtherFilter();
}

int CGraphMgr::SmartConnent(const char*) {
    if (!filterMgr_)
        return 3;
    PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::SmartConnent In.");
    if (!LoadDecoderFilter()) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CGraphMgr::SmartConnent  LoadDecoderFilter is failed");
        return 4;
    }
    if (!filterMgr_->ConnectBreakFilter()) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CGraphMgr::SmartConnent  m_pFilterMgr->ConnectBreakFilter is failed");
        return 4;
    }
    // Unconnected filters are removed only after both connection steps, when it is settled which
    // ones found a place.
    filterMgr_->RemoveUnconnected();
    PLAYER_LOG(LOG_INFO, "Play.dll CGraphMgr::SmartConnent Success.");
    return 0;
}

int CGraphMgr::AutoConnent(const char* path) {
    if (!graph_)
        return 4;
    PLAYER_LOG(LOG_WARNING, "Play.dll CGraphMgr::AutoConnent m_pFilterMgr AutoConnent Begin");
    if (!filterMgr_)
        return 3;
    // Clears what Init or a failed SmartConnent left behind, so that RenderFile does not build on
    // half-connected filters.
    filterMgr_->RemoveAllFilter();
    std::u16string wide;
    if (!mediaPathWide(path ? path : "", wide)) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CGraphMgr::AutoConnent  path too long or not convertible:%s",
                   path ? path : "");
        return 3;
    }
    HRESULT hr = graph_->RenderFile(wide);
    // Anything but S_OK is refused, including the success codes for partly rendered files, which
    // isRenderFailure turns into 3.
    if (hr != mg::S_OK) {
        PLAYER_LOG(LOG_ERROR,
                   "Play.dll CGraphMgr::AutoConnent  m_pGraphBuilder->RenderFile is failed.ErrorCode:[%x]",
                   static_cast<unsigned>(hr));
        return isRenderFailure(hr) ? 3 : 4;
    }
    graph_->Stop();
    if (!filterMgr_->ConnectBreakFilter()) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CGraphMgr::AutoConnent  m_pFilterMgr->ConnectBreakFilter is failed");
        return 4;
    }
    PLAYER_LOG(LOG_WARNING, "Play.dll CGraphMgr::AutoConnent Success.");
    return 0;
}

// Only S_OK counts here, so a graph that is still on its way to running gives false; Pause accepts
// any success code.
bool CGraphMgr::Run() { return graph_ && graph_->Run() == mg::S_OK; }
bool CGraphMgr::Pause() { return graph_ && mg::succeeded(graph_->Pause()); }

bool CGraphMgr::Stop() {
    if (!graph_)
        return false;
    bool ok = mg::succeeded(graph_->Stop());
    if (filterMgr_)
        filterMgr_->SilenceSamples();
    return ok;
}

namespace {

// Waits at most 10 ms for a pending change. A graph still in transition matches no state, so
// IsRunning, IsPaused and IsStopped can all be false at once.
bool stateIs(FilterGraph* g, mg::FilterState want) {
    constexpr uint32_t kStateWaitMs = 10;
    mg::FilterState s;
    return g && g->GetState(kStateWaitMs, &s) == mg::S_OK && s == want;
}

}  // namespace

bool CGraphMgr::IsRunning() { return stateIs(graph_, mg::FilterState::Running); }
bool CGraphMgr::IsPaused() { return stateIs(graph_, mg::FilterState::Paused); }
bool CGraphMgr::IsStopped() { return stateIs(graph_, mg::FilterState::Stopped); }

// Only the start is set; the second argument is ignored and the stop position left alone. The seek
// goes to a key frame, so playback may begin somewhat off the requested time.
bool CGraphMgr::SetPositions(double start, double) {
    if (!graph_)
        return false;
    mg::RefTime t = static_cast<mg::RefTime>(start * kUnits);
    return graph_->SetPositions(&t, mg::AM_SEEKING_AbsolutePositioning | mg::AM_SEEKING_SeekToKeyFrame, nullptr,
                                mg::AM_SEEKING_NoPositioning) == mg::S_OK;
}

bool CGraphMgr::GetPositions(double* seconds) {
    mg::RefTime t = 0;
    if (!graph_ || graph_->GetCurrentPosition(&t) != mg::S_OK)
        return false;
    *seconds = static_cast<double>(t) / kUnits;
    return true;
}

bool CGraphMgr::GetDuration(double* seconds) {
    mg::RefTime t = 0;
    if (!graph_ || mg::failed(graph_->GetDuration(&t)))
        return false;
    *seconds = static_cast<double>(t) / kUnits;
    return true;
}

bool CGraphMgr::SetVolume(uint16_t volume) {
    return graph_ && mg::succeeded(graph_->put_Volume(volumeToLevel(volume)));
}

bool CGraphMgr::GetVolume(uint16_t* volume) {
    long level = 0;
    if (!graph_ || mg::failed(graph_->get_Volume(&level)))
        return false;
    *volume = levelToVolume(level);
    return true;
}

bool CGraphMgr::SetMute(bool mute) {
    if (!graph_)
        return false;
    if (mute) {
        long level = 0;
        if (mg::failed(graph_->get_Volume(&level)))
            return false;
        // Keeps the raw level rather than the 0-100 volume, so that unmuting does not suffer the
        // rounding of the conversions.
        mutedLevel_ = level;
        return mg::succeeded(graph_->put_Volume(kVolumeSilence));
    }
    return mg::succeeded(graph_->put_Volume(mutedLevel_));
}

// Skips events it has no code for and returns at the first one it knows, leaving later events
// queued. To empty the queue, call it until kGraphEventNone comes back; the zero timeout keeps it
// from blocking.
int CGraphMgr::GetGraphEvent() {
    if (!graph_)
        return kGraphEventNone;
    int32_t code = 0;
    intptr_t p1 = 0, p2 = 0;
    while (graph_->GetEvent(&code, &p1, &p2, 0) == mg::S_OK) {
        // p1 may still be tested after this, because EC_BUFFERING_DATA carries a plain number in
        // it and no allocated object.
        graph_->FreeEventParams(code, p1, p2);
        if (code == mg::EC_BUFFERING_DATA)
            return p1 == 0 ? kGraphEventBufferingEnded : kGraphEventBufferingStarted;
        if (code == mg::EC_COMPLETE)
            return kGraphEventComplete;
        if (code == mg::EC_ERRORABORT)
            return kGraphEventError;
    }
    return kGraphEventNone;
}

bool CGraphMgr::SetNotifyWindow(uint32_t window) {
    return graph_ && graph_->SetNotifyWindow(window, kGraphEventMessage, player_) == mg::S_OK;
}

void CGraphMgr::SetAudioFormat(const PlayerAudioFormat& format) {
    format_ = format;
    formatSet_ = true;
}

bool CGraphMgr::GetAudioFormat(PlayerAudioFormat* format) {
    if (!filterMgr_ || !format)
        return false;
    *format = filterMgr_->WantedFormat();
    return true;
}

// A null name clears the choice, and SetMediaFileName then leaves the renderer alone. Longer names
// are cut to 255 bytes, and the zeroed last byte keeps the string terminated.
void CGraphMgr::SetRenderName(const char* name) {
    std::memset(renderName_, 0, sizeof renderName_);
    if (name)
        std::strncpy(renderName_, name, sizeof renderName_ - 1);
}

// When the switch cannot be made, playback jumps back one second, from 12.0 to 11.0 for example,
// and the result is still false.
bool CGraphMgr::SelectStream(uint16_t index) {
    if (!filterMgr_)
        return false;
    if (filterMgr_->SelectStream(index))
        return true;
    double now = 0;
    if (GetPositions(&now))
        SetPositions(now - 1.0, 0);
    return false;
}

}  // namespace player
