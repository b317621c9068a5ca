#include "giftfx/app/Downloader.h"

#include "platform/Library.h"

#include <memory>

namespace {

std::unique_ptr<plat::Library>& downloaderDll() {
    static std::unique_ptr<plat::Library> library;
    return library;
}

}  // namespace

bool loadDownloaderDll() {
    auto& library = downloaderDll();
    if (!library)
        library = std::make_unique<plat::Library>();
    return library->isOpen() || library->open(kDownloaderLibrary);
}

HttpDownloader::IManager* callCreateDownloadMgr() {
    if (!loadDownloaderDll())
        return nullptr;
    const auto create = downloaderDll()->function<CreateDownloadMgrFn>(kCreateDownloadMgrName);
    return create ? create() : nullptr;
}

void callDestroyDownloadMgr(HttpDownloader::IManager*) {
    if (!loadDownloaderDll())
        return;
    if (const auto destroy = downloaderDll()->function<DestroyDownloadMgrFn>(kDestroyDownloadMgrName))
        destroy();
}

void unloadDownloaderDll() { downloaderDll().reset(); }
