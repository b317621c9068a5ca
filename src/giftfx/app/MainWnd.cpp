#include "giftfx/app/MainWnd.h"

#include "giftfx/app/Downloader.h"
#include "giftfx/app/Unpacker.h"

#include <algorithm>
#include <cstring>

MainWnd::MainWnd() : versionBuffer_(new char[kVersionBufferSize]()) {
    readGiftConfig(absolutePath(kGiftConfigPath), &localVersion_, &gifts_);
}

MainWnd::~MainWnd() {
    unpacker_.reset();
    releaseDownloader();
}

bool MainWnd::findGift(int id, GiftConfigEntry* entry) const {
    const auto it = gifts_.find(id);
    if (it == gifts_.end())
        return false;
    *entry = it->second;
    return true;
}

void MainWnd::bindDownloader() {
    loadDownloaderDll();
    downloadMgr_ = callCreateDownloadMgr();
}

void MainWnd::releaseDownloader() {
    if (!downloadMgr_)
        return;
    callDestroyDownloadMgr(downloadMgr_);
    unloadDownloaderDll();
    downloadMgr_ = nullptr;
}

int MainWnd::parseVersion(int received) const {
    const size_t length = received < 0 ? 0 : std::min<size_t>(static_cast<size_t>(received), kVersionBufferSize);
    return ::parseVersion(versionBuffer_.get(), length);
}
