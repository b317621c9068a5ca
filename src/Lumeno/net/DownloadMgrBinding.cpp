/*
 * Loads the download manager's library on first demand and wraps its create and destroy exports as
 * ordinary calls. create, destroy and bound each go through bind, which does its work on the first
 * call alone, so a failed load is not tried again. The library name can therefore change only
 * before any of them has run.
 */
#include "net/DownloadMgrBinding.h"

#include "app/GameLog.h"

#include "newdownloader/IManager.h"
#include "platform/Library.h"

namespace {

std::string& configuredName() {
    static std::string name = "Fetchkit";
    return name;
}

}  // namespace

CDownloadMgrBinding& CDownloadMgrBinding::instance() {
    static CDownloadMgrBinding binding;
    return binding;
}

const std::string& CDownloadMgrBinding::libraryName() { return configuredName(); }

void CDownloadMgrBinding::setLibraryName(const std::string& nameOrPath) {
    if (!instance().m_tried)
        configuredName() = nameOrPath;
}

void CDownloadMgrBinding::bind() {
    if (m_tried)
        return;
    m_tried = true;
    // Never closed: a running manager's code lives in this library.
    static plat::Library* library = new plat::Library;
    if (!library->open(configuredName())) {
        GAME_LOG(ERROR_GAME_TAG, "download manager library not loaded: ", library->error());
        return;
    }
    m_create = library->symbol(kCreateDownloadMgrName);
    m_destroy = library->symbol(kDestroyDownloadMgrName);
    // One export may be found without the other: create and destroy each test their own pointer,
    // while bound wants both.
    if (!m_create || !m_destroy)
        GAME_LOG(ERROR_GAME_TAG, "download manager library without its exports: ", library->error());
}

bool CDownloadMgrBinding::bound() {
    bind();
    return m_create && m_destroy;
}

HttpDownloader::IManager* CDownloadMgrBinding::create() {
    bind();
    if (!m_create)
        return nullptr;
    return reinterpret_cast<CreateDownloadMgrFn>(m_create)();
}

void CDownloadMgrBinding::destroy(HttpDownloader::IManager* manager) {
    bind();
    if (!manager || !m_destroy)
        return;
    // The export takes no argument; manager serves only for the null test above.
    reinterpret_cast<DestroyDownloadMgrFn>(m_destroy)();
}
