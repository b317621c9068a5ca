/*
 * Builds a chain of filters from an output pin to the renderers, then drives it through stopped,
 * paused and running states while keeping time, position and events. Rendering is a recursive
 * search: renderPin tries a filter's inputs through tryInputsOf, which asks renderOutputs to carry
 * on from that filter. Position is segmentStart_ plus stream time, which comes from the clock
 * picked when the graph leaves the stopped state. lock_ guards the filter list and the state;
 * clockLock_ and eventLock_ are separate, so that reading the clock or reporting an event need not
 * wait for a state change.
 */
#include "engine/FilterGraph.h"

#include "platform/CodePage.h"
#include "platform/ThreadMessage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace player {

using mg::ComPtr;
using mg::E_NOTIMPL;
using mg::E_POINTER;
using mg::S_FALSE;
using mg::S_OK;

namespace {

// Deepest level at which renderPin still searches. The first pin is level 0, so a chain can gain
// eleven filters before the search gives up; this also ends a search that would keep adding
// converters.
constexpr int kMaxChainDepth = 10;
constexpr HRESULT E_ABORT_EVENT = static_cast<HRESULT>(0x80004004);

// Steady clock in units of 100 ns, so one second is 10,000,000. It never steps backwards, which
// the subtraction in streamTime relies on.
mg::RefTime steadyNow() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / 100;
}

bool pinConnected(mg::IPin* p) {
    ComPtr<mg::IPin> peer;
    return p->ConnectedTo(peer.put()) == S_OK;
}

// A pin whose query leaves the variable untouched counts as an input.
mg::PinDirection directionOf(mg::IPin* p) {
    mg::PinDirection d = mg::PinDirection::Input;
    p->QueryDirection(&d);
    return d;
}

// Walks the pins by index until GetPin returns something other than S_OK. The pin passed to fn is
// held just for that call, so fn must take its own reference to keep it.
template <class Fn>
void forEachPin(mg::IBaseFilter* f, Fn fn) {
    ComPtr<mg::IPin> p;
    for (int i = 0; f->GetPin(i, p.put()) == S_OK; ++i)
        fn(p.get());
}

bool hasConnected(mg::IBaseFilter* f, mg::PinDirection dir) {
    bool any = false;
    forEachPin(f, [&](mg::IPin* p) { any |= directionOf(p) == dir && pinConnected(p); });
    return any;
}

}  // namespace

// The graph's clock: the audio renderer's played time while the graph has
// one connected, else the system's steady clock.
class FilterGraph::Clock final : public mg::SimpleObject<mg::IReferenceClock> {
public:
    explicit Clock(FilterGraph* g) : SimpleObject(mg::IID_IReferenceClock), graph_(g) {}
    HRESULT GetTime(mg::RefTime* time) override {
        if (!time)
            return E_POINTER;
        // Loaded once into a local, so the test and the call use the same pointer. After detach,
        // callers that still hold the clock get the steady clock.
        FilterGraph* g = graph_.load();
        *time = g ? g->clockNow() : steadyNow();
        return S_OK;
    }
    void detach() { graph_ = nullptr; }

private:
    std::atomic<FilterGraph*> graph_;
};

FilterGraph::FilterGraph() : clock_(new Clock(this)) {}

// The order matters: streaming ends first, then the time source is let go, then the filters leave.
// Stop returns early on a stopped graph without touching timeSource_, hence the explicit reset.
// The clock is detached last because filters may hold references to it that outlive the graph.
FilterGraph::~FilterGraph() {
    Stop();
    {
        std::lock_guard<std::mutex> c(clockLock_);
        timeSource_.reset();
    }
    while (!filters_.empty())
        RemoveFilter(filters_.back().filter.get());
    static_cast<Clock*>(clock_.get())->detach();
}

uint32_t FilterGraph::Release() {
    // The count is kept in a local because no member may be read after the delete.
    uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

// Returns the name itself if it is free, else the first free numbered form: a second "Decoder"
// becomes "Decoder 0001", a third "Decoder 0002". The caller must hold lock_, since the list is
// read here and changed afterwards.
std::string FilterGraph::uniqueName(const std::string& name) {
    auto taken = [&](const std::string& n) {
        return std::any_of(filters_.begin(), filters_.end(), [&](const Entry& e) { return e.name == n; });
    };
    if (!taken(name))
        return name;
    for (int i = 1;; ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, " %04d", i);
        if (!taken(name + suffix))
            return name + suffix;
    }
}

HRESULT FilterGraph::AddFilter(mg::IBaseFilter* filter, const std::string& name) {
    if (!filter)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(lock_);
    for (const Entry& e : filters_)
        if (e.filter.get() == filter)
            return mg::E_INVALIDARG;
    Entry e{ComPtr<mg::IBaseFilter>(filter), uniqueName(name)};
    // The filter joins before it enters the list, so a refusal leaves the list as it was. The same
    // filter cannot be added twice, which lets the other methods identify an entry by its pointer.
    HRESULT hr = filter->JoinFilterGraph(this, e.name);
    if (mg::failed(hr))
        return hr;
    filter->SetSyncSource(clock_.get());
    filters_.push_back(std::move(e));
    return S_OK;
}

HRESULT FilterGraph::RemoveFilter(mg::IBaseFilter* filter) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    auto it =
        std::find_if(filters_.begin(), filters_.end(), [&](const Entry& e) { return e.filter.get() == filter; });
    if (it == filters_.end())
        return mg::E_INVALIDARG;
    // This reference keeps the filter alive through the calls below and past the erase, which
    // drops the list's own.
    ComPtr<mg::IBaseFilter> keep = it->filter;
    keep->Stop();
    forEachPin(keep.get(), [&](mg::IPin* p) {
        ComPtr<mg::IPin> peer;
        if (p->ConnectedTo(peer.put()) == S_OK) {
            // Each end holds its own connection, so both are told to disconnect. The local
            // reference to the peer keeps it valid once the first end has let go.
            peer->Disconnect();
            p->Disconnect();
        }
    });
    keep->SetSyncSource(nullptr);
    keep->JoinFilterGraph(nullptr, std::string());
    filters_.erase(it);
    return S_OK;
}

HRESULT FilterGraph::EnumFilter(int index, mg::IBaseFilter** filter) {
    if (!filter)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(lock_);
    *filter = nullptr;
    if (index < 0)
        return mg::E_INVALIDARG;
    if (static_cast<size_t>(index) >= filters_.size())
        return S_FALSE;
    *filter = filters_[static_cast<size_t>(index)].filter.get();
    (*filter)->AddRef();
    return S_OK;
}

std::string FilterGraph::nameOf(mg::IBaseFilter* filter) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    for (const Entry& e : filters_)
        if (e.filter.get() == filter)
            return e.name;
    return std::string();
}

// Joins exactly these two pins; unlike Render, it looks for no filter to put between them.
HRESULT FilterGraph::ConnectDirect(mg::IPin* out, mg::IPin* in, const mg::MediaType* type) {
    if (!out || !in)
        return E_POINTER;
    return out->Connect(in, type);
}

HRESULT FilterGraph::Disconnect(mg::IPin* pin) { return pin ? pin->Disconnect() : E_POINTER; }

// Tries to attach out to a free input of the filter, and accepts it only if the filter's own
// outputs can be rendered too. If they cannot, both ends are disconnected and the next input is
// tried, so a false return leaves out unconnected.
bool FilterGraph::tryInputsOf(mg::IBaseFilter* filter, mg::IPin* out, int depth) {
    ComPtr<mg::IPin> in;
    for (int i = 0; filter->GetPin(i, in.put()) == S_OK; ++i) {
        if (directionOf(in.get()) != mg::PinDirection::Input || pinConnected(in.get()))
            continue;
        if (out->Connect(in.get(), nullptr) != S_OK)
            continue;
        if (renderOutputs(filter, depth + 1) == S_OK)
            return true;
        out->Disconnect();
        in->Disconnect();
    }
    return false;
}

// Renders each free output and fails if one of them fails, though the remaining ones are still
// tried. A filter with no free output, such as a renderer, gives S_OK, and this is what ends the
// recursion successfully.
HRESULT FilterGraph::renderOutputs(mg::IBaseFilter* filter, int depth) {
    HRESULT result = S_OK;
    bool anyOutput = false;
    forEachPin(filter, [&](mg::IPin* p) {
        if (directionOf(p) != mg::PinDirection::Output || pinConnected(p))
            return;
        anyOutput = true;
        if (renderPin(p, depth) != S_OK)
            result = mg::VFW_E_CANNOT_RENDER;
    });
    (void)anyOutput;  // a filter without free outputs ends the chain
    return result;
}

HRESULT FilterGraph::renderPin(mg::IPin* out, int depth) {
    if (depth > kMaxChainDepth)
        return mg::VFW_E_CANNOT_RENDER;
    ComPtr<mg::IBaseFilter> owner;
    out->QueryFilter(owner.put());
    // Filters already in the graph first.
    std::vector<ComPtr<mg::IBaseFilter>> present;
    {
        // Works on a copy of the list, because the recursion below adds and removes entries, which
        // would invalidate iterators into filters_.
        std::lock_guard<std::recursive_mutex> g(lock_);
        for (const Entry& e : filters_)
            present.push_back(e.filter);
    }
    // The pin's own filter is skipped, so that it is not connected to itself.
    for (auto& f : present)
        if (f.get() != owner.get() && tryInputsOf(f.get(), out, depth))
            return S_OK;
    // Then the known classes, best merit first.
    std::vector<FilterClass> classes = systemFilters();
    // The stable sort keeps classes of equal merit in the order systemFilters lists them.
    std::stable_sort(classes.begin(), classes.end(),
                     [](const FilterClass& a, const FilterClass& b) { return a.merit > b.merit; });
    for (const FilterClass& c : classes) {
        if (c.merit <= kMeritDoNotUse)
            continue;
        ComPtr<mg::IBaseFilter> f;
        if (createSystemFilter(c.clsid, f.put()) != S_OK)
            continue;
        // The filter joins the graph before the attempt, so deeper levels of the search find it
        // among those present. If the attempt fails, RemoveFilter takes it out again.
        if (AddFilter(f.get(), c.name) != S_OK)
            continue;
        if (tryInputsOf(f.get(), out, depth))
            return S_OK;
        RemoveFilter(f.get());
    }
    return mg::VFW_E_CANNOT_RENDER;
}

HRESULT FilterGraph::Render(mg::IPin* out) {
    if (!out)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (pinConnected(out))
        return mg::VFW_E_ALREADY_CONNECTED;
    return renderPin(out, 0);
}

// Loads the file into a new source filter and renders each of its free outputs separately. Losing
// some streams is still a success: with video rendered and audio lost the result is
// VFW_S_AUDIO_NOT_RENDERED. If both kinds lost a stream while another was rendered, the audio code
// is returned.
HRESULT FilterGraph::RenderFile(const std::u16string& path) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    ComPtr<mg::IBaseFilter> source;
    HRESULT hr = createSystemFilter(classIdOf(SystemFilter::FileSource), source.put());
    if (hr != S_OK)
        return hr;
    std::string name;
    plat::fromUtf16(path.data(), path.size(), plat::CodePage::Cp936, name);
    if (mg::failed(hr = AddFilter(source.get(), name)))
        return hr;
    auto file = source.as<mg::IFileSourceFilter>(mg::IID_IFileSourceFilter);
    if (!file || mg::failed(hr = file->Load(path.c_str(), nullptr))) {
        RemoveFilter(source.get());
        return mg::VFW_E_CANNOT_RENDER;
    }
    int rendered = 0, audioLost = 0, videoLost = 0;
    forEachPin(source.get(), [&](mg::IPin* p) {
        if (directionOf(p) != mg::PinDirection::Output || pinConnected(p))
            return;
        mg::MediaType mt;
        // The type is asked for before rendering, so that a failure can be counted as audio or
        // otherwise.
        p->GetMediaType(0, &mt);
        if (renderPin(p, 0) == S_OK)
            ++rendered;
        else if (isAudioMajor(mt.majortype))
            ++audioLost;
        else
            ++videoLost;
    });
    if (rendered == 0) {
        RemoveFilter(source.get());
        // Missing hardware is reported only when an audio stream was lost and there is no audio
        // device; a source without outputs also ends here, as VFW_E_CANNOT_RENDER.
        return audioLost && audioDevices().empty() ? mg::VFW_E_NO_AUDIO_HARDWARE : mg::VFW_E_CANNOT_RENDER;
    }
    if (audioLost)
        return mg::VFW_S_AUDIO_NOT_RENDERED;
    if (videoLost)
        return mg::VFW_S_VIDEO_NOT_RENDERED;
    return S_OK;
}

// ---- state

std::vector<ComPtr<mg::IBaseFilter>> FilterGraph::sinks() {
    // A sink has a connected input and no connected output. Filters left unconnected are not
    // counted, since they would never report an end of stream and EC_COMPLETE would wait for them.
    std::vector<ComPtr<mg::IBaseFilter>> out;
    for (const Entry& e : filters_)
        if (hasConnected(e.filter.get(), mg::PinDirection::Input) &&
            !hasConnected(e.filter.get(), mg::PinDirection::Output))
            out.push_back(e.filter);
    return out;
}

namespace {

// Downstream filters before those that feed them, so that a renderer is
// ready before its source pushes and lets go before its source stops.
std::vector<ComPtr<mg::IBaseFilter>> downstreamFirst(const std::vector<ComPtr<mg::IBaseFilter>>& all) {
    // Repeated passes place a filter once the filters fed by its outputs are placed. With source,
    // decoder and renderer listed in that order, the first pass places the renderer, the second
    // the decoder and the third the source.
    std::vector<ComPtr<mg::IBaseFilter>> order, left = all;
    while (!left.empty()) {
        size_t before = left.size();
        for (auto it = left.begin(); it != left.end();) {
            bool ready = true;
            forEachPin(it->get(), [&](mg::IPin* p) {
                ComPtr<mg::IPin> peer;
                if (directionOf(p) != mg::PinDirection::Output || p->ConnectedTo(peer.put()) != S_OK)
                    return;
                ComPtr<mg::IBaseFilter> next;
                peer->QueryFilter(next.put());
                bool placed = std::any_of(order.begin(), order.end(), [&](auto& f) { return f == next; });
                // A peer outside the given list is never placed, so waiting for it would block its
                // feeder for good.
                bool known = std::any_of(all.begin(), all.end(), [&](auto& f) { return f == next; });
                if (!placed && known)
                    ready = false;
            });
            if (ready) {
                order.push_back(*it);
                it = left.erase(it);
            } else {
                ++it;
            }
        }
        if (left.size() == before) {  // a loop: take the rest as they are
            order.insert(order.end(), left.begin(), left.end());
            break;
        }
    }
    return order;
}

}  // namespace

// Picks the first filter, in the order added, that has a connected input and offers a clock. An
// unconnected audio renderer is passed over, as its played time would not advance with the stream.
mg::IReferenceClock* FilterGraph::clockSource() {
    for (const Entry& e : filters_) {
        if (!hasConnected(e.filter.get(), mg::PinDirection::Input))
            continue;
        ComPtr<mg::IReferenceClock> c = e.filter.as<mg::IReferenceClock>(mg::IID_IReferenceClock);
        if (c)
            return c.get();  // the filter keeps it alive while in the graph
    }
    return nullptr;
}

mg::RefTime FilterGraph::clockNow() {
    // Takes clockLock_ and not lock_, so a filter thread can read the time while Stop holds lock_
    // and waits on that filter.
    std::lock_guard<std::mutex> g(clockLock_);
    mg::RefTime t = 0;
    if (timeSource_ && timeSource_->GetTime(&t) == S_OK)
        return t;
    return steadyNow();
}

// Time since the segment began, without pauses. While not running it stays at pausedAt_; the clamp
// covers a clock that reads slightly earlier than runStart_.
mg::RefTime FilterGraph::streamTime() {
    if (state_ != mg::FilterState::Running)
        return pausedAt_;
    mg::RefTime t = clockNow() - runStart_;
    return t > 0 ? t : 0;
}

HRESULT FilterGraph::Pause() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    // Must be read before state_ changes, since streamTime returns the old pausedAt_ once the
    // state is no longer Running.
    if (state_ == mg::FilterState::Running)
        pausedAt_ = streamTime();
    // The time source is chosen only on leaving the stopped state. A pause and resume thus keep
    // the same clock, and the end-of-stream reports already collected still count.
    if (state_ == mg::FilterState::Stopped) {
        pausedAt_ = 0;
        {
            std::lock_guard<std::mutex> c(clockLock_);
            timeSource_ = clockSource();
        }
        // The sinks are counted before the event lock is taken: counting
        // takes the pins' locks, and a streaming thread reports its end of
        // stream under its filter's lock and then takes the event lock.
        const int expected = static_cast<int>(sinks().size());
        std::lock_guard<std::mutex> e(eventLock_);
        sinksExpected_ = expected;
        completed_.clear();
    }
    std::vector<ComPtr<mg::IBaseFilter>> all;
    for (const Entry& e : filters_)
        all.push_back(e.filter);
    HRESULT result = S_OK;
    for (auto& f : downstreamFirst(all)) {
        HRESULT hr = f->Pause();
        // The first failure is kept for the caller, but the remaining filters are still paused.
        if (mg::failed(hr) && mg::succeeded(result))
            result = hr;
    }
    if (mg::failed(result) && state_ == mg::FilterState::Stopped) {
        // A filter that cannot leave the stopped state (a renderer without
        // its device) stops the graph again: no source goes on streaming
        // into a chain that does not run.
        for (auto& f : downstreamFirst(all))
            f->Stop();
        return result;
    }
    state_ = mg::FilterState::Paused;
    return result;
}

HRESULT FilterGraph::Run() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (state_ == mg::FilterState::Running)
        return S_OK;
    if (state_ == mg::FilterState::Stopped) {
        HRESULT hr = Pause();
        if (mg::failed(hr))
            return hr;
    }
    // Computed before the state changes: stream time goes on from the pause.
    state_ = mg::FilterState::Paused;
    // Shifts the start by the time already played. With the clock at 500 and pausedAt_ at 120,
    // runStart_ is 380, so at clock 510 the stream time is 130.
    runStart_ = clockNow() - pausedAt_;
    std::vector<ComPtr<mg::IBaseFilter>> all;
    for (const Entry& e : filters_)
        all.push_back(e.filter);
    HRESULT result = S_OK;
    for (auto& f : downstreamFirst(all)) {
        HRESULT hr = f->Run(runStart_);
        if (mg::failed(hr) && mg::succeeded(result))
            result = hr;
    }
    state_ = mg::FilterState::Running;
    return result;
}

HRESULT FilterGraph::Stop() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (state_ == mg::FilterState::Stopped)
        return S_OK;
    // Read first, because it depends on state_, runStart_ and pausedAt_, which are reset below.
    mg::RefTime position = 0;
    GetCurrentPosition(&position);
    std::vector<ComPtr<mg::IBaseFilter>> all;
    for (const Entry& e : filters_)
        all.push_back(e.filter);
    HRESULT result = S_OK;
    for (auto& f : downstreamFirst(all)) {
        HRESULT hr = f->Stop();
        if (mg::failed(hr) && mg::succeeded(result))
            result = hr;
    }
    state_ = mg::FilterState::Stopped;
    pausedAt_ = 0;
    {
        std::lock_guard<std::mutex> c(clockLock_);
        timeSource_.reset();
    }
    // The next run goes on from where the graph stopped.
    segmentStart_ = position;
    // Moves the sources to the same place as segmentStart_, or the reported position would not
    // match the data. The stop position is left alone.
    for (auto& s : seekers())
        s->SetPositions(&position, mg::AM_SEEKING_AbsolutePositioning, nullptr, mg::AM_SEEKING_NoPositioning);
    return result;
}

HRESULT FilterGraph::GetState(uint32_t, mg::FilterState* state) {
    if (!state)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(lock_);
    *state = state_;
    return S_OK;
}

// ---- positions

std::vector<ComPtr<mg::IMediaSeeking>> FilterGraph::seekers() {
    std::vector<ComPtr<mg::IMediaSeeking>> out;
    for (const Entry& e : filters_) {
        // A filter without a connected input counts as a source. Its own seeking interface is
        // preferred; otherwise each connected output pin that offers one is listed, so one source
        // can appear several times.
        if (hasConnected(e.filter.get(), mg::PinDirection::Input))
            continue;  // only sources seek
        if (auto s = e.filter.as<mg::IMediaSeeking>(mg::IID_IMediaSeeking)) {
            out.push_back(s);
            continue;
        }
        forEachPin(e.filter.get(), [&](mg::IPin* p) {
            if (directionOf(p) != mg::PinDirection::Output || !pinConnected(p))
                return;
            ComPtr<mg::IMediaSeeking> s;
            if (p->QueryInterface(mg::IID_IMediaSeeking, s.putVoid()) == S_OK)
                out.push_back(s);
        });
    }
    return out;
}

HRESULT FilterGraph::SetPositions(mg::RefTime* current, uint32_t currentFlags, mg::RefTime* stop,
                                  uint32_t stopFlags) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    auto list = seekers();
    if (list.empty())
        return E_NOTIMPL;
    // Without an absolute current position nothing is moved, and a stop position given alone is
    // not passed on.
    if (!(currentFlags & mg::AM_SEEKING_AbsolutePositioning) || !current)
        return S_OK;
    mg::RefTime target = *current < 0 ? 0 : *current;
    const mg::FilterState was = state_;
    if (was == mg::FilterState::Running)
        Pause();
    HRESULT result = S_OK;
    for (auto& s : list) {
        // A fresh copy for each seeker, so that a value one of them writes back does not reach the
        // next.
        mg::RefTime t = target;
        HRESULT hr = s->SetPositions(&t, currentFlags, stop, stopFlags);
        if (hr != S_OK && result == S_OK)
            result = hr;
    }
    segmentStart_ = target;
    // Stream time restarts at zero from the new segment. After a seek to 300,000,000 (30 s), two
    // seconds of running give 300,000,000 + 20,000,000. Run must come after this, since it derives
    // runStart_ from pausedAt_.
    pausedAt_ = 0;
    {
        std::lock_guard<std::mutex> e(eventLock_);
        // Sinks that had reached the end will report it again after the seek; with their old
        // entries left in, NotifyEvent would drop those reports as duplicates.
        completed_.clear();
    }
    if (was == mg::FilterState::Running)
        Run();
    return result;
}

HRESULT FilterGraph::GetCurrentPosition(mg::RefTime* position) {
    if (!position)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(lock_);
    mg::RefTime p = segmentStart_ + streamTime();
    mg::RefTime duration = 0;
    // The clock may run on past the last sample, so the position is held at the duration when one
    // is known.
    if (GetDuration(&duration) == S_OK && duration > 0 && p > duration)
        p = duration;
    *position = p;
    return S_OK;
}

HRESULT FilterGraph::GetDuration(mg::RefTime* duration) {
    if (!duration)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(lock_);
    auto list = seekers();
    if (list.empty())
        return E_NOTIMPL;
    mg::RefTime longest = 0;
    // Streams may differ in length, so the longest counts; a seeker that gives no duration is
    // ignored.
    for (auto& s : list) {
        mg::RefTime d = 0;
        if (s->GetDuration(&d) == S_OK)
            longest = std::max(longest, d);
    }
    *duration = longest;
    return S_OK;
}

HRESULT FilterGraph::SetTimeFormat(const Guid& format) {
    return format == mg::TIME_FORMAT_MEDIA_TIME ? S_OK : mg::E_INVALIDARG;
}

// ---- volume

HRESULT FilterGraph::put_Volume(long level) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    HRESULT result = E_NOTIMPL;
    for (const Entry& e : filters_)
        if (auto a = e.filter.as<IBasicAudio>(IID_IBasicAudio)) {
            HRESULT hr = a->put_Volume(level);
            // The first answer replaces E_NOTIMPL, and later only failures do, so a success cannot
            // hide an earlier error. E_NOTIMPL remains if no filter has a volume.
            if (result == E_NOTIMPL || mg::failed(hr))
                result = hr;
        }
    return result;
}

HRESULT FilterGraph::get_Volume(long* level) {
    if (!level)
        return E_POINTER;
    std::lock_guard<std::recursive_mutex> g(lock_);
    for (const Entry& e : filters_)
        if (auto a = e.filter.as<IBasicAudio>(IID_IBasicAudio))
            return a->get_Volume(level);
    return E_NOTIMPL;
}

// ---- events

void FilterGraph::queueEvent(int32_t code, intptr_t p1, intptr_t p2) {
    uint32_t window = 0, message = 0;
    intptr_t instance = 0;
    {
        // The window data is copied under the lock and the message posted after it is released.
        // The event is queued first, so a window that reacts at once finds it.
        std::lock_guard<std::mutex> g(eventLock_);
        events_.push_back({code, p1, p2});
        window = window_;
        message = message_;
        instance = instance_;
    }
    if (window)
        plat::postWindowMessage(window, message, 0, instance);
}

void FilterGraph::NotifyEvent(int32_t code, intptr_t param1, mg::IBaseFilter* filter) {
    if (code != mg::EC_COMPLETE) {
        queueEvent(code, param1, 0);
        return;
    }
    // Completion is reported once for the whole graph. With two sinks, the first report gives 1 >=
    // 2 and nothing is queued; the second gives 2 >= 2 and queues the event. A repeated report
    // from one filter is dropped, so it cannot stand in for another.
    bool all = false;
    {
        std::lock_guard<std::mutex> g(eventLock_);
        if (std::find(completed_.begin(), completed_.end(), filter) != completed_.end())
            return;
        completed_.push_back(filter);
        all = static_cast<int>(completed_.size()) >= sinksExpected_;
    }
    if (all)
        queueEvent(mg::EC_COMPLETE, S_OK, 0);
}

// Takes the oldest event and returns at once; E_ABORT_EVENT means the queue is empty. The posted
// message does not carry the event, so a receiver calls this until it fails.
HRESULT FilterGraph::GetEvent(int32_t* code, intptr_t* param1, intptr_t* param2, uint32_t) {
    if (!code || !param1 || !param2)
        return E_POINTER;
    std::lock_guard<std::mutex> g(eventLock_);
    if (events_.empty())
        return E_ABORT_EVENT;
    auto e = events_.front();
    events_.pop_front();
    *code = static_cast<int32_t>(e[0]);
    *param1 = e[1];
    *param2 = e[2];
    return S_OK;
}

HRESULT FilterGraph::SetNotifyWindow(uint32_t window, uint32_t message, intptr_t instance) {
    std::lock_guard<std::mutex> g(eventLock_);
    // The three values change together under the lock, so queueEvent cannot pair an old window
    // with a new message. A window of 0 turns the messages off, while events are still queued.
    window_ = window;
    message_ = message;
    instance_ = instance;
    return S_OK;
}

}  // namespace player
