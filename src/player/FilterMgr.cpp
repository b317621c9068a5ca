// The filter list of a file: loading the configured filters and the three
// ways of connecting them.
#include "FilterMgr.h"

#include "PlayerLog.h"
#include "platform/FileName.h"

#include <climits>
#include <cstdio>

namespace player {

using mg::ComPtr;
using mg::PinDirection;
using mg::S_OK;

// The pointer is handed out without counting, since AddRef and Release return fixed numbers. The
// object is a member of CFilterMgr and lives exactly as long as the manager, whatever references a
// grabber believes it holds.
HRESULT CSampleCallback::QueryInterface(const Guid& iid, void** out) {
    if (!out)
        return mg::E_POINTER;
    if (iid == IID_ISampleGrabberCB || iid == mg::IID_IUnknown) {
        *out = static_cast<ISampleGrabberCB*>(this);
        return S_OK;
    }
    *out = nullptr;
    return mg::E_NOINTERFACE;
}

HRESULT CSampleCallback::BufferCB(double time, uint8_t* buffer, long length) {
    // Tested for each buffer on the streaming thread. While the flag is set, buffers are dropped,
    // yet the grabber still gets 0 as if they had been handled.
    if (stopped_)
        return 0;
    if (pair_.function)
        pair_.function(pair_.object, time, buffer, static_cast<int32_t>(length));
    return 0;
}

CFilterMgr::CFilterMgr() = default;

// The order matters: vocal_ is an interface of an object that one of the entries also holds, so it
// goes before the entries, and their destructors then count without it. The graph goes last
// because the entries hold references on it too.
CFilterMgr::~CFilterMgr() {
    freeStreamList();
    vocal_.reset();
    filters_.clear();
    if (graph_)
        graph_->Release();
}

bool CFilterMgr::Init(FilterGraph* graph, MediaInfo media, const std::string& path, PlayerSampleCallback video,
                      PlayerSampleCallback audio, CConfigMgr* config) {
    if (!graph)
        return false;
    if (!config) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::Init pCodecCfgXml == NULL failed.");
        return false;
    }
    // Counted before the old graph is released, so a second Init with the same graph cannot
    // destroy it.
    graph->AddRef();
    if (graph_)
        graph_->Release();
    graph_ = graph;
    path_ = path;
    media_ = media;
    videoPair_ = video;
    audioPair_ = audio;
    config_ = config;
    std::vector<FilterEntry> entries;
    if (!config->Read(media, &entries)) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::Init XML Read failed.");
        return false;
    }
    for (const FilterEntry& e : entries) {
        auto f = std::make_unique<CFilter>();
        f->name = e.name;
        f->file = e.file;
        f->clsid = e.clsid;
        f->type = e.type;
        // The first entry that cannot be created ends the loading. The entries before it stay in
        // the list and in the graph until RemoveAllFilter or the destructor.
        if (!f->CreateFilter(graph_)) {
            if (!e.name.empty())
                PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::Init CFilter %s Init failed.", e.name.c_str());
            return false;
        }
        // The result is not looked at: an entry that the graph refuses stays in the list, and
        // loading goes on, so positions still follow the configured order.
        AddFilter(std::move(f));
    }
    return true;
}

// False has two meanings. Without a graph or a created object the entry is destroyed and the list
// is unchanged; when the graph refuses the filter, the entry has been appended all the same.
bool CFilterMgr::AddFilter(std::unique_ptr<CFilter> filter) {
    if (!graph_ || !filter || !filter->filter)
        return false;
    HRESULT hr = graph_->AddFilter(filter->filter.get(), filter->name);
    CFilter* kept = filter.get();
    filters_.push_back(std::move(filter));
    if (mg::failed(hr)) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::AddFilter failed. ErrorCode:[%x]",
                   static_cast<unsigned>(hr));
        (void)kept;
        return false;
    }
    return true;
}

bool CFilterMgr::addOwn(const char* name, const Guid& clsid, FilterType type, const std::string& file) {
    auto f = std::make_unique<CFilter>();
    f->name = name;
    f->clsid = clsid;
    f->type = type;
    f->file = file;
    if (!f->CreateFilter(graph_))
        return false;
    if (!AddFilter(std::move(f))) {
        // The object was created, so false here comes from the graph's refusal and the entry is
        // already at the end of the list. Unlike Init, a filter of the player's own is not kept in
        // that state.
        filters_.pop_back();
        return false;
    }
    return true;
}

// The first match in list order wins. The pointer stays the list's property and dies when the
// entry is removed.
CFilter* CFilterMgr::FindFilterByType(FilterType type) {
    for (auto& f : filters_)
        if (f->type == type)
            return f.get();
    return nullptr;
}

// Erasing destroys the entry and moves the later ones down by one, so indexes after it and
// pointers to it are no longer valid.
bool CFilterMgr::RemoveFilterAt(size_t index, bool fromGraph) {
    if (index >= filters_.size())
        return false;
    if (fromGraph && graph_ && filters_[index]->filter)
        graph_->RemoveFilter(filters_[index]->filter.get());
    filters_.erase(filters_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool CFilterMgr::RemoveAllFilter() {
    if (filters_.empty())
        return true;
    if (graph_) {
        ComPtr<mg::IBaseFilter> f;
        // Index 0 is asked for each time because a removal moves the rest down. The walk goes
        // through the graph and not the list, so it also takes out filters that the graph added by
        // itself while rendering.
        while (graph_->EnumFilter(0, f.put()) == S_OK) {
            HRESULT hr = graph_->RemoveFilter(f.get());
            if (mg::failed(hr)) {
                PLAYER_LOG(LOG_ERROR,
                           "Play.dll CFilterMgr::RemoveAllFilter  m_pGraphBuilder->RemoveFilter failed.:[%x]",
                           static_cast<unsigned>(hr));
                // Without this the loop would fetch the same filter again and never end.
                break;
            }
        }
    }
    PLAYER_LOG(LOG_INFO, "Play.dll CFilterMgr::RemoveAllFilter Release RemoveFilter begin");
    vocal_.reset();
    for (auto& f : filters_)
        if (!f->name.empty())
            PLAYER_LOG(LOG_INFO, "Play.dll CFilterMgr::RemoveAllFilter RemoveFilter Name = %s", f->name.c_str());
    filters_.clear();
    PLAYER_LOG(LOG_INFO, "Play.dll CFilterMgr::RemoveAllFilter Release RemoveFilter end");
    return true;
}

void CFilterMgr::RemoveUnconnected() {
    // The index advances only past an entry that is kept. If entry 1 of 0 to 3 is removed, the
    // former entry 2 is now at 1 and is tested next.
    for (size_t i = 0; i < filters_.size();) {
        ComPtr<mg::IPin> pin;
        CFilter* f = filters_[i].get();
        bool used = f->GetConnectedPin(PinDirection::Input, pin.put()) ||
                    f->GetConnectedPin(PinDirection::Output, pin.put());
        if (used)
            ++i;
        else
            RemoveFilterAt(i, true);
    }
}

bool mediaPathWide(const std::string& path, std::u16string& wide) {
    wide.clear();
    // PATH_MAX counts the ending zero, so where it is 4096 the longest accepted path has 4095
    // bytes.
    if (path.size() >= PATH_MAX)
        return false;
    wide = plat::widePath(path);
    // An empty result means a failed conversion unless the path was empty itself; an empty path
    // gives true and an empty string.
    return !wide.empty() || path.empty();
}

bool CFilterMgr::LoadFile() {
    if (filters_.empty()) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::LoadFile  m_vtFilter.empty failed.");
        return false;
    }
    // The source must be the first entry, so the order of the elements in PlayerCfg.xml decides
    // which filter is asked to open the file.
    auto source = filters_[0]->filter.as<mg::IFileSourceFilter>(mg::IID_IFileSourceFilter);
    if (!source) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::LoadFile  IFileSourceFilter failed.ErrorCode:[%x]",
                   static_cast<unsigned>(mg::E_NOINTERFACE));
        return false;
    }
    std::u16string wide;
    if (!mediaPathWide(path_, wide)) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::LoadFile  path too long or not convertible:%s",
                   path_.c_str());
        return false;
    }
    HRESULT hr = source->Load(wide.c_str(), nullptr);
    if (mg::failed(hr)) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::LoadFile  Load failed.ErrorCode:[%x]",
                   static_cast<unsigned>(hr));
        return false;
    }
    return true;
}

// Null pins give false, so callers may pass the results of pin lookups unchecked. No media type is
// imposed, and a success code other than S_OK counts as not connected.
bool CFilterMgr::connect(mg::IPin* out, mg::IPin* in) {
    return out && in && graph_ && graph_->ConnectDirect(out, in, nullptr) == S_OK;
}

bool CFilterMgr::ConnectAudioFile() {
    if (!LoadFile())
        return false;
    ComPtr<mg::IPin> out;
    // With the switch at position 1 nothing stands between it and the source, so up to two audio
    // outputs of the source go straight into it. The switch's own output is then the one to
    // render.
    if (filters_.size() > 1 && filters_[1]->type == FT_AUDIO_SWITCH) {
        if (!ConnectSwitchChains(2, 0, 0))
            return false;
        filters_[1]->GetUnConnectedPin(PinDirection::Output, out.put());
    } else {
        filters_[0]->GetUnConnectedPin(PinDirection::Output, out.put());
    }
    if (!out)
        return false;
    return graph_->Render(out.get()) == S_OK;
}

bool CFilterMgr::ConnectVs4File() {
    if (!LoadFile())
        return false;
    if (filters_.size() > 1) {
        ComPtr<mg::IPin> out, in;
        filters_[0]->GetUnConnectedPin(PinDirection::Output, out.put());
        filters_[1]->GetUnConnectedPin(PinDirection::Input, in.put());
        // Only a refused link ends here. If one of the two pins is missing, the steps below decide
        // by whether they find an output to render.
        if (out && in && !connect(out.get(), in.get()))
            return false;
    }
    ComPtr<mg::IPin> out;
    if (filters_.size() > 3 && filters_[3]->type == FT_AUDIO_SWITCH) {
        // Expects entry 1 to supply the audio outputs, entry 2 to be the link of each chain and
        // entry 3 the switch.
        if (!ConnectSwitchChains(2, 1, 1))
            return false;
        filters_[3]->GetUnConnectedPin(PinDirection::Output, out.put());
    } else if (filters_.size() > 1) {
        filters_[1]->GetUnConnectedPin(PinDirection::Output, out.put());
    }
    if (!out)
        return false;
    return graph_->Render(out.get()) == S_OK;
}

bool CFilterMgr::ConnectOtherFilter() {
    std::u16string wide;
    if (!mediaPathWide(path_, wide)) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::ConnectOtherFilter path too long or not convertible:%s",
                   path_.c_str());
        return false;
    }
    HRESULT hr = graph_->RenderFile(wide);
    // The graph does the linking here, and the list's order plays no part. Anything but S_OK
    // fails, partial success included.
    if (hr != S_OK) {
        PLAYER_LOG(LOG_ERROR,
                   "Play.dll CFilterMgr::ConnectOtherFilter m_pGraphBuilder->RenderFile failed.ErrorCode:[%x]",
                   static_cast<unsigned>(hr));
        return false;
    }
    return true;
}

// Builds up to `count` parallel chains from the audio outputs of filters_[source], through the
// entries after `start`, into the audio switch. With (2, 1, 1) and four entries, the first pass
// links 1 to 2 to 3. The second takes the next free output of 1, appends a copy of entry 2 at
// index 4 and links 1 to 4 to 3. `from` is the filter whose output is pending and `to` the one to
// be fed.
bool CFilterMgr::ConnectSwitchChains(int count, size_t source, size_t start) {
    if (!graph_ || source >= filters_.size())
        return false;
    size_t from = source;
    size_t to = start + 1;
    for (int i = 0; i < count; ++i) {
        ComPtr<mg::IPin> sourcePin;
        // Running out of free audio outputs is no failure: a file with one stream gets one chain,
        // and the result is still true.
        if (!GetFilterPin(sourcePin.put(), PinDirection::Output, false, PinMedia::Audio, filters_[source].get()))
            break;
        bool firstLink = true;
        // The pending output: the source's audio pin first, then each link's.
        auto pendingOutput = [&](ComPtr<mg::IPin>* out) {
            if (firstLink)
                *out = sourcePin;
            else
                filters_[from]->GetUnConnectedPin(PinDirection::Output, out->put());
        };
        // The walk covers the entries as they were: duplicates go after them.
        const size_t end = filters_.size();
        for (size_t j = start + 1; j < end; ++j) {
            if (filters_[j]->type == FT_AUDIO_SWITCH) {
                ComPtr<mg::IPin> out, in;
                pendingOutput(&out);
                filters_[j]->GetUnConnectedPin(PinDirection::Input, in.put());
                connect(out.get(), in.get());
                break;
            }
            // The first pass connects the configured entries themselves, so their pins are taken
            // and each later chain needs copies of its own. A copy is named after its entry and
            // the pass, such as "X 1".
            if (i > 0) {
                auto dup = std::make_unique<CFilter>();
                char name[255];
                std::snprintf(name, sizeof name, "%s %d", filters_[j]->name.c_str(), i);
                dup->name = name;
                dup->file = filters_[j]->file;
                dup->clsid = filters_[j]->clsid;
                // The separate type keeps FindFilterByType from returning a copy when it is asked
                // for the configured role.
                dup->type = FT_DUPLICATE_DECODER;
                if (dup->CreateFilter(graph_))
                    AddFilter(std::move(dup));
                to = filters_.size() - 1;
            }
            ComPtr<mg::IPin> out, in;
            pendingOutput(&out);
            filters_[to]->GetUnConnectedPin(PinDirection::Input, in.put());
            connect(out.get(), in.get());
            firstLink = false;
            if (i == 0) {
                from = j;
                to = j + 1;
            } else {
                from = to = filters_.size() - 1;
            }
        }
        // Each pass starts again at the source; the copies of the last pass must not be its
        // starting point.
        from = source;
        to = start + 1;
    }
    return true;
}

}  // namespace player
