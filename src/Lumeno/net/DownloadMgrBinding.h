// The program's one binding of the download manager's library (Fetchkit):
// one library handle and the two exported functions, looked up once and kept
// for the life of the process, shared by everything in the program that
// takes a manager (the room states, the file downloads, the resource
// updater, the shop). The library is loaded by the first use and never
// unloaded here; another handle on it (the initial state's) may come and go
// without taking it away from a running manager.
//
// Thread contract: main thread only (the manager itself has its own lock).
#pragma once

#include <string>

namespace HttpDownloader {
class IManager;
}  // namespace HttpDownloader

class CDownloadMgrBinding {
public:
    // The process's binding.
    static CDownloadMgrBinding& instance();

    // createDownloadMgr: the process-wide manager with one more reference;
    // null when the library, the export or the manager is not available.
    HttpDownloader::IManager* create();
    // destroyDownloadMgr: drops one reference of a manager create gave.
    // Nothing for null or without the export.
    void destroy(HttpDownloader::IManager* manager);

    // Whether the library was loaded and both exports were found.
    bool bound();

    // The library the binding loads: a bare name is lib<name>.so in the
    // program's folder, a path is taken as it is. "Fetchkit" unless set; a
    // change takes effect only while nothing has been bound yet.
    static const std::string& libraryName();
    static void setLibraryName(const std::string& nameOrPath);

private:
    CDownloadMgrBinding() = default;
    // Loads the library and looks both exports up, once.
    void bind();

    bool m_tried = false;
    void* m_create = nullptr;
    void* m_destroy = nullptr;
};
