#include "net/DownloadUtil.h"

#include "common/GameLog.h"
#include "machine/StateGameNew.h"

#include "newdownloader/IManager.h"

#include <vector>

namespace {

// The program's downloads, made before the entry code runs; the manager is
// taken at the first download.
CDownloadUtil g_programDownloads;

}  // namespace

CDownloadUtil::CDownloadUtil(CDownloadMgrBinding& binding) : binding_(binding) {
    takeFramePoll(FramePollSlot::kDownload, this);
}

CDownloadUtil::~CDownloadUtil() {
    leaveFramePoll(FramePollSlot::kDownload, this);
    if (manager_)
        binding_.destroy(manager_);
    manager_ = nullptr;
    downloads_.clear();
}

CDownloadUtil* CDownloadUtil::instance() { return Bs::Singleton<CDownloadUtil>::instance(); }

HttpDownloader::IManager* CDownloadUtil::manager() {
    if (!manager_)
        manager_ = binding_.create();
    return manager_;
}

bool CDownloadUtil::addDownload(const std::string& url, const std::string& savePath, const std::string& md5,
                                uint8_t kind) {
    HttpDownloader::IManager* mgr = manager();
    if (!mgr) {
        GAME_LOG(GAME_TAG, kNoManagerText);
        return false;
    }
    if (downloads_.count(url))
        mgr->cancelTask(url);
    DownloadEntry& entry = downloads_[url];
    entry = DownloadEntry{url, savePath, ResultRunning, kind};
    if (!mgr->createTask(url, savePath, md5, 0, false))
        entry.result = ResultFailed;
    return true;
}

void CDownloadUtil::processCompletions() {
    if (downloads_.empty())
        return;
    // A handler may start or restart downloads: walk the URLs as they are
    // now and look each one up again.
    std::vector<std::string> urls;
    urls.reserve(downloads_.size());
    for (const auto& d : downloads_)
        urls.push_back(d.first);
    for (const std::string& url : urls) {
        auto it = downloads_.find(url);
        if (it == downloads_.end())
            continue;
        if (it->second.result == ResultRunning) {
            HttpDownloader::TaskInfo info{};
            if (manager_)
                manager_->getTaskInfo(url, &info);
            if (info.state == HttpDownloader::TS_FINISHDOWN)
                it->second.result = ResultFinished;
            else if (info.state == HttpDownloader::TS_FAILDOWN)
                it->second.result = ResultFailed;
            else
                continue;
        }
        const DownloadEntry done = it->second;
        downloads_.erase(it);
        if (GameMachine* machine = currentGameMachine())
            (*machine)->eventDownloadFinished(done.result, done.kind, done.savePath,
                                              done.result == ResultFinished ? kFinishedText : kFailedText);
    }
}

std::string CDownloadUtil::fileNameOf(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}
