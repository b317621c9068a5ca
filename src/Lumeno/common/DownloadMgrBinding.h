// The program's one binding of the download manager's library (Fetchkit):
// one library handle and the two exported functions, looked up once and kept
// for the life of the process, shared by everything in the program that
// takes a manager (the room states, the file downloads, the resource
// updater, the shop). The library is loaded by the first use and never
// unloaded here; another handle on it (the initial state's) may come and go
// without taking it away from a running manager.
//
// Thread contract: any thread; the first use binds under a lock of the
// binding's own, later uses only read what it found. The manager has its
// own lock.
#pragma once

#include <mutex>
#include <string>

namespace HttpDownloader {
class IManager;
}  // namespace HttpDownloader

class CDownloadMgrBinding {
public:
    // The process's binding, on libraryName().
    static CDownloadMgrBinding& instance();

    // A binding of its own on `nameOrPath` (a bare name is lib<name>.so in
    // the program's folder, a path is taken as it is). Two bindings on one
    // library share the library's one manager.
    explicit CDownloadMgrBinding(std::string nameOrPath);
    CDownloadMgrBinding(const CDownloadMgrBinding&) = delete;
    CDownloadMgrBinding& operator=(const CDownloadMgrBinding&) = delete;

    // createDownloadMgr: the process-wide manager with one more reference;
    // null when the library, the export or the manager is not available.
    HttpDownloader::IManager* create();
    // destroyDownloadMgr: drops one reference of a manager create gave.
    // Nothing for null or without the export.
    void destroy(HttpDownloader::IManager* manager);

    // Whether the library was loaded and both exports were found.
    bool bound();

    // The library the process's binding loads: "Fetchkit" unless set; a
    // change takes effect only while the process's binding has not bound yet.
    static const std::string& libraryName();
    static void setLibraryName(const std::string& nameOrPath);

private:
    using CreateFn = HttpDownloader::IManager* (*)();
    using DestroyFn = void (*)();

    // Loads the library and looks both exports up, once.
    void bind();

    std::string m_library;
    std::once_flag m_once;
    CreateFn m_create = nullptr;
    DestroyFn m_destroy = nullptr;
};
