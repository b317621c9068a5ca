// The program's fire-and-forget file downloads: a caller names a URL and a
// local file, and in the first frame in which the download manager reports
// the file finished or failed, the current game state receives
// eventDownloadFinished once.
#pragma once

#include "common/Singleton.h"
#include "machine/FramePolls.h"
#include "common/DownloadMgrBinding.h"

#include <cstdint>
#include <map>
#include <string>

namespace HttpDownloader {
class IManager;
struct TaskInfo;
}  // namespace HttpDownloader

// Main thread only: state handlers call addDownload, the frame handler
// processCompletions; the map takes no lock. The downloads run on the
// manager's own thread, which is only polled.
class CDownloadUtil : public Bs::Singleton<CDownloadUtil>, public IFramePoll {
public:
    enum Result : uint8_t { ResultRunning = 0, ResultFinished = 2, ResultFailed = 3 };

    static constexpr const char* kFinishedText = "文件下载成功！";
    static constexpr const char* kFailedText = "文件下载失败！";
    static constexpr const char* kNoManagerText = "下载文件：创建下载器失败！";

    struct DownloadEntry {
        std::string url;
        std::string savePath;
        uint8_t result = ResultRunning;
        uint8_t kind = 0;      // the caller's tag, handed back in the event
        int64_t maxBytes = 0;  // the file's size limit in bytes; 0: none
        std::string md5;       // as given (the manager's partial file is named after it)
    };

    // The manager comes from `binding` at the first download.
    explicit CDownloadUtil(CDownloadMgrBinding& binding = CDownloadMgrBinding::instance());
    // Gives the manager back.
    ~CDownloadUtil() override;

    // Starts, or restarts, the download of `url` into `savePath`, checked
    // against `md5` when it is not empty. False, with a log line, when no
    // manager is available. A task the manager refuses is reported failed
    // in the next frame. With `maxBytes` (> 0) a download whose answer
    // announces, or brings, more bytes than that is stopped in the frame
    // that sees it, its partial file removed, and reported failed.
    bool addDownload(const std::string& url, const std::string& savePath, const std::string& md5, uint8_t kind,
                     int64_t maxBytes = 0);
    // Once per frame: raises the event for each download that ended, in URL
    // order. Virtual so that a test may stand in for the service.
    virtual void processCompletions();
    void pollFrame() override { processCompletions(); }

    // The text after the last '\' or '/' of `path`; all of it when it has
    // neither.
    static std::string fileNameOf(const std::string& path);

    // The current object: the program's own unless a later one replaced it.
    static CDownloadUtil* instance();

    // The downloads not reported yet.
    const std::map<std::string, DownloadEntry>& downloads() const { return downloads_; }

private:
    HttpDownloader::IManager* manager();
    static bool tooLarge(const DownloadEntry& entry, const HttpDownloader::TaskInfo& info);
    void stopTooLarge(DownloadEntry& entry);

    CDownloadMgrBinding& binding_;
    HttpDownloader::IManager* manager_ = nullptr;
    std::map<std::string, DownloadEntry> downloads_;
};
