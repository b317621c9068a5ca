#include "giftfx/app/Downloader.h"

#include "platform/Library.h"

#include <QCryptographicHash>
#include <QFile>

#include <memory>

namespace {

using CreateDownloadMgrFn = HttpDownloader::IManager* (*)();
using DestroyDownloadMgrFn = void (*)();

std::unique_ptr<plat::Library>& downloaderDll() {
    static std::unique_ptr<plat::Library> library;
    return library;
}

}  // namespace

std::string getFileMD5(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return hash.result().toHex().toStdString();
}

bool loadDownloaderDll() {
    auto& library = downloaderDll();
    if (!library)
        library = std::make_unique<plat::Library>();
    return library->isOpen() || library->open(kDownloaderLibrary);
}

HttpDownloader::IManager* callCreateDownloadMgr() {
    if (!loadDownloaderDll())
        return nullptr;
    const auto create = downloaderDll()->function<CreateDownloadMgrFn>("createDownloadMgr");
    return create ? create() : nullptr;
}

void callDestroyDownloadMgr(HttpDownloader::IManager*) {
    if (!loadDownloaderDll())
        return;
    if (const auto destroy = downloaderDll()->function<DestroyDownloadMgrFn>("destroyDownloadMgr"))
        destroy();
}

void unloadDownloaderDll() {
    downloaderDll().reset();
}
