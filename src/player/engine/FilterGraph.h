// The filter graph of one player: the filters under their names, direct
// connections and the graph's own render, run/pause/stop, the events its
// renderers report (to a message window), positions and the audio volume.
//
// Thread contract: building, state changes and seeking come from one thread
// at a time (the owner's or a fade thread, never two at once for building);
// NotifyEvent comes from streaming threads; GetEvent and the volume may be
// called from any thread.
#pragma once

#include "engine/Engine.h"

#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace player {

class FilterGraph final : public mg::IFilterGraph {
public:
    FilterGraph();
    ~FilterGraph();
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // References held on the graph (the player logs them when it lets go).
    uint32_t AddRef() { return ++refs_; }
    uint32_t Release();

    HRESULT AddFilter(mg::IBaseFilter* filter, const std::string& name);
    HRESULT RemoveFilter(mg::IBaseFilter* filter);
    // The filters in the order they were added; S_FALSE past the last.
    HRESULT EnumFilter(int index, mg::IBaseFilter** filter);
    // The name the filter holds in this graph.
    std::string nameOf(mg::IBaseFilter* filter);

    HRESULT ConnectDirect(mg::IPin* out, mg::IPin* in, const mg::MediaType* type);
    HRESULT Disconnect(mg::IPin* pin);
    // Builds a chain from the output pin to a renderer, filters of the graph
    // first, then the known classes by merit.
    HRESULT Render(mg::IPin* out);
    // A source for the file and a chain for each of its streams: S_OK, or
    // VFW_S_AUDIO_NOT_RENDERED / VFW_S_VIDEO_NOT_RENDERED when part stayed
    // unrendered, VFW_E_CANNOT_RENDER when none could be.
    HRESULT RenderFile(const std::u16string& path);

    HRESULT Run();  // S_OK, or S_FALSE when not every filter runs yet
    HRESULT Pause();
    HRESULT Stop();
    HRESULT GetState(uint32_t waitMs, mg::FilterState* state);

    // Positions in 100-ns units; stop flags are accepted and ignored.
    HRESULT SetPositions(mg::RefTime* current, uint32_t currentFlags, mg::RefTime* stop, uint32_t stopFlags);
    HRESULT GetCurrentPosition(mg::RefTime* position);
    HRESULT GetDuration(mg::RefTime* duration);
    HRESULT SetTimeFormat(const Guid& format);

    HRESULT put_Volume(long level);
    HRESULT get_Volume(long* level);

    // Events: the oldest, without waiting; E_ABORT-like failure when none.
    HRESULT GetEvent(int32_t* code, intptr_t* param1, intptr_t* param2, uint32_t waitMs);
    HRESULT FreeEventParams(int32_t, intptr_t, intptr_t) { return mg::S_OK; }
    // Posts `message` to the message window for every event (window 0: none).
    HRESULT SetNotifyWindow(uint32_t window, uint32_t message, intptr_t instance);

    void NotifyEvent(int32_t code, intptr_t param1, mg::IBaseFilter* filter) override;

private:
    struct Entry {
        mg::ComPtr<mg::IBaseFilter> filter;
        std::string name;
    };
    HRESULT renderPin(mg::IPin* out, int depth);
    HRESULT renderOutputs(mg::IBaseFilter* filter, int depth);
    bool tryInputsOf(mg::IBaseFilter* filter, mg::IPin* out, int depth);
    std::vector<mg::ComPtr<mg::IBaseFilter>> sinks();
    mg::IReferenceClock* clockSource();
    mg::RefTime clockNow();
    mg::RefTime streamTime();
    void queueEvent(int32_t code, intptr_t p1, intptr_t p2);
    std::string uniqueName(const std::string& name);
    std::vector<mg::ComPtr<mg::IMediaSeeking>> seekers();

    std::atomic<uint32_t> refs_{1};
    std::recursive_mutex lock_;
    std::vector<Entry> filters_;
    mg::FilterState state_ = mg::FilterState::Stopped;

    class Clock;
    mg::ComPtr<mg::IReferenceClock> clock_;
    std::mutex clockLock_;
    mg::ComPtr<mg::IReferenceClock> timeSource_;  // chosen when the graph leaves stopped
    mg::RefTime runStart_ = 0;                    // clock time of stream time 0
    mg::RefTime pausedAt_ = 0;                    // stream time when paused
    mg::RefTime segmentStart_ = 0;                // position of stream time 0

    std::mutex eventLock_;
    std::deque<std::array<intptr_t, 3>> events_;
    uint32_t window_ = 0;
    uint32_t message_ = 0;
    intptr_t instance_ = 0;
    int sinksExpected_ = 0;
    int sinksComplete_ = 0;
    std::vector<mg::IBaseFilter*> completed_;  // borrowed, compared only
};

}  // namespace player
