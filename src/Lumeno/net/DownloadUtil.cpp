/*
 * Starts file downloads through the download manager and polls them until each has ended.
 * addDownload records an entry under its URL and asks for a task; processCompletions reads the
 * task's state, settles the entry's result, erases the entry and raises the event on the current
 * game machine. The manager is taken at first use, kept in manager_ and given back by the
 * destructor.
 */
#include "net/DownloadUtil.h"

#include "common/GameLog.h"
#include "machine/StateGameNew.h"

#include "newdownloader/IManager.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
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
                                uint8_t kind, int64_t maxBytes) {
    HttpDownloader::IManager* mgr = manager();
    if (!mgr) {
        GAME_LOG(GAME_TAG, kNoManagerText);
        return false;
    }
    // A repeated URL replaces its entry, so the old task is cancelled first; an earlier request
    // not yet reported gets no event of its own.
    if (downloads_.count(url))
        mgr->cancelTask(url);
    DownloadEntry& entry = downloads_[url];
    entry = DownloadEntry{url, savePath, ResultRunning, kind, maxBytes, md5};
    // A refused task still returns true: the entry is stored as failed and the next
    // processCompletions reports it, so the caller hears of it through the event.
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
        // An entry that already failed in addDownload skips the polling and goes straight to its
        // report.
        if (it->second.result == ResultRunning) {
            HttpDownloader::TaskInfo info{};
            if (manager_)
                manager_->getTaskInfo(url, &info);
            if (tooLarge(it->second, info)) {
                stopTooLarge(it->second);
            } else if (info.state == HttpDownloader::TS_FINISHDOWN) {
                it->second.result = ResultFinished;
            } else if (info.state == HttpDownloader::TS_FAILDOWN) {
                it->second.result = ResultFailed;
            } else {
                continue;
            }
        }
        // Copied and erased before the event goes out, because the handler may call addDownload
        // for the same URL; erasing afterwards would drop the new entry. Without a current machine
        // the result is discarded.
        const DownloadEntry done = it->second;
        downloads_.erase(it);
        if (GameMachine* machine = currentGameMachine())
            (*machine)->eventDownloadFinished(done.result, done.kind, done.savePath,
                                              done.result == ResultFinished ? kFinishedText : kFailedText);
    }
}

bool CDownloadUtil::tooLarge(const DownloadEntry& entry, const HttpDownloader::TaskInfo& info) {
    if (entry.maxBytes <= 0)
        return false;
    // The marker for an unknown length is ruled out before comparing. With a limit of 1000, an
    // announced 5000 stops the download at once, while an unannounced one stops when a poll sees
    // 1001 bytes or more.
    const bool announced =
        info.totalBytes != HttpDownloader::kUnknownTotalBytes && info.totalBytes > entry.maxBytes;
    if (announced || info.receivedBytes > entry.maxBytes)
        return true;
    // A finished file is measured too: its answer may have had no length.
    struct stat st {};
    return info.state == HttpDownloader::TS_FINISHDOWN && ::stat(entry.savePath.c_str(), &st) == 0 &&
           st.st_size > entry.maxBytes;
}

void CDownloadUtil::stopTooLarge(DownloadEntry& entry) {
    GAME_LOG(ERROR_GAME_TAG, "download stopped, larger than ", std::to_string(entry.maxBytes),
             " bytes: ", entry.url);
    // Cancelled before the files are removed; in the other order the running task could still be
    // writing them.
    if (manager_)
        manager_->cancelTask(entry.url);
    // The manager writes beside the file, under the file's name, a dot and
    // the digest asked for, until the download has finished.
    std::remove((entry.savePath + "." + entry.md5).c_str());
    std::remove(entry.savePath.c_str());
    entry.result = ResultFailed;
}

std::string CDownloadUtil::fileNameOf(const std::string& path) {
    std::string p = path;
    // Both separators are made alike first: "a\b/c.txt" gives "c.txt", and a path ending in a
    // separator gives an empty name.
    for (char& c : p)
        if (c == '\\')
            c = '/';
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}
