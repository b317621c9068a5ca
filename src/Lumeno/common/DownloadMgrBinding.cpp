#include "common/DownloadMgrBinding.h"

#include "common/GameLog.h"

#include "newdownloader/IManager.h"
#include "platform/Library.h"

#include <memory>
#include <vector>

namespace {

std::mutex g_programLock;  // the process binding's name and whether it has bound

std::string& programLibraryName() {
    static std::string name = "Fetchkit";
    return name;
}
bool g_programBound = false;

// Every library a binding loaded. Never closed: a running manager's code
// lives in it, so the list is kept for the life of the process.
plat::Library* keptLibrary() {
    static std::mutex lock;
    static auto* kept = new std::vector<std::unique_ptr<plat::Library>>;
    std::lock_guard<std::mutex> g(lock);
    kept->push_back(std::make_unique<plat::Library>());
    return kept->back().get();
}

}  // namespace

CDownloadMgrBinding& CDownloadMgrBinding::instance() {
    // Never destroyed: the program's own downloads give their manager back
    // while the process ends.
    static auto* binding = new CDownloadMgrBinding(std::string());
    return *binding;
}

CDownloadMgrBinding::CDownloadMgrBinding(std::string nameOrPath) : m_library(std::move(nameOrPath)) {}

const std::string& CDownloadMgrBinding::libraryName() {
    std::lock_guard<std::mutex> g(g_programLock);
    return programLibraryName();
}

void CDownloadMgrBinding::setLibraryName(const std::string& nameOrPath) {
    std::lock_guard<std::mutex> g(g_programLock);
    if (!g_programBound)
        programLibraryName() = nameOrPath;
}

void CDownloadMgrBinding::bind() {
    std::call_once(m_once, [this] {
        std::string name = m_library;
        if (name.empty()) {
            std::lock_guard<std::mutex> g(g_programLock);
            g_programBound = true;
            name = programLibraryName();
        }
        plat::Library* library = keptLibrary();
        if (!library->open(name)) {
            GAME_LOG(ERROR_GAME_TAG, "download manager library not loaded: ", library->error());
            return;
        }
        m_create = library->function<CreateFn>(kCreateDownloadMgrName);
        m_destroy = library->function<DestroyFn>(kDestroyDownloadMgrName);
        if (!m_create || !m_destroy)
            GAME_LOG(ERROR_GAME_TAG, "download manager library without its exports: ", library->error());
    });
}

bool CDownloadMgrBinding::bound() {
    bind();
    return m_create && m_destroy;
}

HttpDownloader::IManager* CDownloadMgrBinding::create() {
    // A manager is handed out only where it can be given back.
    return bound() ? m_create() : nullptr;
}

void CDownloadMgrBinding::destroy(HttpDownloader::IManager* manager) {
    bind();
    if (manager && m_destroy)
        m_destroy();
}
