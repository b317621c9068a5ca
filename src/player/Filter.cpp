/*
 * Turns one configured entry into a live filter object and gives that object back when the entry
 * dies. CreateFilter either asks the system for the class id or, when a file is named, goes
 * through LoadFilter to the library's class factory; the entry takes its reference on the graph
 * after that has succeeded. Loaded libraries sit in one process-wide table behind a mutex, shared
 * by the entries. The pin lookups walk the created filter's pins and hand the caller a reference
 * to the first match.
 */
#include "Filter.h"

#include "PlayerLog.h"
#include "platform/Library.h"
#include "platform/Path.h"

#include <map>
#include <memory>
#include <mutex>

namespace player {

namespace {

// Filter libraries stay loaded for the process: a graph may still hold one
// of their objects after the entry that loaded it is gone.
mg::GetClassObjectFn loadClassObject(const std::string& path, bool* loaded) {
    // The lock covers the lookup and the opening together, so two threads that ask for the same
    // path cannot both load it. The table is allocated with new and not deleted, so no static
    // destructor unloads a library at exit.
    static std::mutex lock;
    static auto* libraries = new std::map<std::string, std::unique_ptr<plat::Library>>;
    std::lock_guard<std::mutex> g(lock);
    auto& lib = (*libraries)[path];
    if (!lib) {
        auto l = std::make_unique<plat::Library>();
        if (!l->open(path)) {
            // The lookup above has already made an empty slot for this path. `lib` refers into
            // that slot and is invalid once it is erased.
            libraries->erase(path);
            *loaded = false;
            return nullptr;
        }
        lib = std::move(l);
    }
    *loaded = true;
    // A library without this entry point gives null while `loaded` stays true, which is how
    // LoadFilter tells its two failures apart.
    return lib->function<mg::GetClassObjectFn>("DllGetClassObject");
}

const Guid kDmoDecoders[] = {mg::guid("{2EEB4ADF-4578-4D10-BCA7-BB955F56320A}"),
                             mg::guid("{82D353DF-90BD-4382-8BC2-3F6192B76E34}"),
                             mg::guid("{BBEEA841-0A63-4F52-A7AB-A9B3A84ED38A}")};

}  // namespace

CFilter::~CFilter() {
    if (filter) {
        // Detached so that the count left after the last Release of this entry can be read. A
        // count above zero means that another owner, such as the graph, still holds the object.
        mg::IBaseFilter* f = filter.detach();
        uint32_t left = f->Release();
        if (left > 0) {
            PLAYER_LOG(LOG_INFO, "Play.dll CFilter::~CFilter Delete m_pBaseFilter cRef = %d.",
                       static_cast<int>(left));
            PLAYER_LOG(LOG_INFO, "Play.dll CFilter::~CFilter Delete m_pBaseFilter Type = [%d].",
                       static_cast<int>(type));
            PLAYER_LOG(LOG_INFO, "Play.dll CFilter::~CFilter Delete m_pBaseFilter Name = [%s].", name.c_str());
        }
    }
    setGraph(nullptr);
}

// The new reference is taken before the old one is dropped, so setting the same graph again cannot
// bring its count to zero in between. Null just releases.
void CFilter::setGraph(FilterGraph* g) {
    if (g)
        g->AddRef();
    if (graph)
        graph->Release();
    graph = g;
}

bool CFilter::LoadFilter() {
    if (!plat::fileExists(file)) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilter::LoadFilter PathFileExists failed.");
        return false;
    }
    bool loaded = false;
    classObject = loadClassObject(file, &loaded);
    if (!loaded) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilter::LoadFilter LoadLibrary failed.");
        return false;
    }
    if (!classObject) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilter::LoadFilter ::GetProcAddress failed.");
        return false;
    }
    return true;
}

bool CFilter::CreateFilter(FilterGraph* g) {
    // An existing object is kept, and so is the graph it was created for: `g` is ignored on this
    // path.
    if (filter)
        return true;
    if (file.empty()) {
        for (const Guid& dmo : kDmoDecoders) {
            if (clsid != dmo)
                continue;
            mg::ComPtr<mg::IBaseFilter> wrapper;
            HRESULT hr = createSystemFilter(CLSID_DMOWrapperFilter, wrapper.put());
            PLAYER_LOG(LOG_ERROR,
                       "Play.dll CFilter::CreateFilter Create  CLSID_DMOWrapperFilter failed.ErrorCode:[%x]",
                       static_cast<unsigned>(hr));
            return false;
        }
        HRESULT hr = createSystemFilter(clsid, filter.put());
        if (hr != mg::S_OK) {
            PLAYER_LOG(LOG_ERROR, "Play.dll CFilter:: CoCreateInstance failed.ErrorCode[%x]",
                       static_cast<unsigned>(hr));
            PLAYER_LOG(LOG_ERROR, "Play.dll CFilter::CreateFilter %s CoCreateInstance failed.", name.c_str());
            return false;
        }
    } else {
        bool ok = LoadFilter();
        // The factory is needed just for this one object and is released at the end of the block.
        mg::ComPtr<mg::IClassFactory> factory;
        if (ok) {
            HRESULT hr = classObject(clsid, mg::IID_IClassFactory, factory.putVoid());
            if (mg::failed(hr) || !factory) {
                PLAYER_LOG(LOG_ERROR, "Play.dll CFilter::CreateFilter Get IID_IClassFactory failed.ErrorCode:[%x]",
                           static_cast<unsigned>(hr));
                ok = false;
            }
        }
        if (ok &&
            (mg::failed(factory->CreateInstance(nullptr, mg::IID_IBaseFilter, filter.putVoid())) || !filter)) {
            PLAYER_LOG(LOG_ERROR, "Play.dll CFilter::CreateFilter create IID_IBaseFilter failed.");
            ok = false;
        }
        if (!ok) {
            PLAYER_LOG(LOG_ERROR, "Play.dll CFilter::CreateFilter LoadFilter Or CreateFilter failed.");
            return false;
        }
    }
    // Reached only with a created object, so a failed attempt takes no graph reference.
    setGraph(g);
    return true;
}

namespace {

// Pins are asked for by index until the filter answers with something other than S_OK. A pin
// counts as connected when it can name its peer.
bool findPin(mg::IBaseFilter* f, mg::PinDirection direction, bool connected, mg::IPin** out) {
    mg::ComPtr<mg::IPin> p;
    for (int i = 0; f->GetPin(i, p.put()) == mg::S_OK; ++i) {
        mg::PinDirection d;
        p->QueryDirection(&d);
        mg::ComPtr<mg::IPin> peer;
        const bool isConnected = p->ConnectedTo(peer.put()) == mg::S_OK;
        if (d == direction && isConnected == connected) {
            *out = p.detach();
            return true;
        }
    }
    return false;
}

}  // namespace

// Finding none is logged here but not in GetConnectedPin, where RemoveUnconnected takes false as
// an ordinary answer.
bool CFilter::GetUnConnectedPin(mg::PinDirection direction, mg::IPin** pin) {
    if (!filter || !pin)
        return false;
    if (findPin(filter.get(), direction, false, pin))
        return true;
    PLAYER_LOG(LOG_ERROR, "Play.dll CFilter::GetUnConnectedPin failed.");
    return false;
}

bool CFilter::GetConnectedPin(mg::PinDirection direction, mg::IPin** pin) {
    if (!filter || !pin)
        return false;
    return findPin(filter.get(), direction, true, pin);
}

}  // namespace player
