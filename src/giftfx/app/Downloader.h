// The gift effect program's binding of the download manager, which it loads
// by name at run time (lib<name>.so beside the program).
//
// Thread contract: GUI thread only; the manager's own slots may be called from
// any thread.
#pragma once

#include "newdownloader/IManager.h"

// The library's name, loaded as lib<name>.so beside the program.
constexpr const char* kDownloaderLibrary = "downloader";

// Loads the library once for the process; whether it is loaded.
bool loadDownloaderDll();
// The process's manager (loading the library first when needed), or null
// when the library or its export is missing.
HttpDownloader::IManager* callCreateDownloadMgr();
// Gives one reference of the manager back.
void callDestroyDownloadMgr(HttpDownloader::IManager* manager);
// Forgets the library.
void unloadDownloaderDll();
