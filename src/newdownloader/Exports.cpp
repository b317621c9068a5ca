// The library's two exported functions and the process's one manager.
#include "base/Log.h"
#include "newdownloader/ManagerImpl.h"

#include <mutex>
#include <new>

namespace {

// Both functions take this lock: hosts may call them from any thread.
std::mutex g_managerLock;
HttpDownloader::IManager* g_manager = nullptr;
int g_references = 0;
bool g_logOpened = false;  // a manager has set the logger up

// When a host unloads the library, its logger's file and mirror go with it.
__attribute__((destructor)) void closeLogAtUnload() {
    if (g_logOpened)
        logClose(logInstance());
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HttpDownloader::IManager* createDownloadMgr() {
    std::lock_guard<std::mutex> g(g_managerLock);
    if (g_references > 0) {
        ++g_references;
        return g_manager;
    }
    g_logOpened = true;
    auto* manager = new (std::nothrow) HttpDownloader::CManagerImpl();
    if (!manager)
        return nullptr;
    if (!manager->started()) {
        delete manager;
        return nullptr;
    }
    g_manager = manager;
    g_references = 1;
    return g_manager;
}

__attribute__((visibility("default"))) void destroyDownloadMgr() {
    std::lock_guard<std::mutex> g(g_managerLock);
    if (!g_manager || g_references <= 0)
        return;
    if (--g_references > 0)
        return;
    g_manager->uninit();
    delete g_manager;
    g_manager = nullptr;
}

}  // extern "C"
