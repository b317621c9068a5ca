// The song library's transfers through the download manager: the two files
// of a song the user chose (song tasks), the song information the stage
// asks for when a song's data file is missing (information requests), and
// the data file fetched on the strength of that information (data tasks).
//
// Main thread only: the library starts and cancels transfers and polls the
// manager once per frame; the manager transfers on its own thread and
// writes only into the information requests' reply buffers, which stay in
// place until their transfer is cancelled.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CDownloadMgrBinding;
class CSongStorage;
namespace HttpDownloader {
class IManager;
}  // namespace HttpDownloader

class CSongStorageDownload {
public:
    // The manager's states this class acts on.
    static constexpr int32_t kDownloading = 2;
    static constexpr int32_t kFinished = 3;
    static constexpr int32_t kFailed = 4;
    // What `changed` says of a task.
    static constexpr int32_t kNothingNew = 0;
    static constexpr int32_t kNews = 1;
    static constexpr int32_t kCancelled = -1;
    // An information reply's room: the manager writes at most 65535 bytes,
    // so the text stays zero-terminated.
    static constexpr int32_t kReplyCapacity = 65535;

    struct SongTask {
        int32_t changed = kNothingNew;
        std::string mediaPath, mediaUrl, mediaMd5;
        int32_t mediaTotal = 0, mediaReceived = 0, mediaState = 0;
        std::string dataPath, dataUrl, dataMd5;
        int32_t dataTotal = 0, dataReceived = 0, dataState = 0;
    };
    struct DataTask {
        int32_t changed = kNothingNew;
        std::string songName, label, dataPath, url, md5;
        int32_t total = 0, received = 0, state = 0;
    };
    struct InfoRequest {
        int32_t changed = kNothingNew;
        int32_t songId = -1;
        std::string url;
        std::unique_ptr<char[]> reply;
        int32_t replyCapacity = kReplyCapacity;
        int32_t state = 0;
    };

    // Takes a manager from `binding` (none when the library or its exports
    // are missing: every start then returns -1).
    CSongStorageDownload(CSongStorage* owner, CDownloadMgrBinding& binding);
    // Cancels the transfers still registered, then gives the manager back.
    ~CSongStorageDownload();
    CSongStorageDownload(const CSongStorageDownload&) = delete;
    CSongStorageDownload& operator=(const CSongStorageDownload&) = delete;

    // Each 0, or -1 without a manager (or, for the information request, an
    // address over the path limit).
    int addSongTask(const SongTask& task, int32_t songId);
    int downloadSongData(int32_t songId);
    int addDataTask(const DataTask& task, int32_t songId);
    int cancelSong(int32_t songId);
    // Asks the manager for the state of every transfer not yet finished or
    // failed.
    void poll();
    // Removes finished, failed and cancelled entries (with their files where
    // they failed or were cancelled).
    void purge();

    HttpDownloader::IManager* manager() const { return m_manager; }
    std::map<int32_t, SongTask>& songTasks() { return m_songTasks; }
    std::map<int32_t, DataTask>& dataTasks() { return m_dataTasks; }
    std::map<int32_t, InfoRequest>& infoRequests() { return m_infoRequests; }

    // The song-information address the stage's requests start from (the
    // network configuration's; tests set their own).
    std::string infoAddress;

private:
    void cancel(const std::string& url);

    CSongStorage* m_owner;
    CDownloadMgrBinding& m_binding;
    HttpDownloader::IManager* m_manager = nullptr;
    std::map<int32_t, SongTask> m_songTasks;
    std::map<int32_t, DataTask> m_dataTasks;
    std::map<int32_t, InfoRequest> m_infoRequests;
};

// The percentage of a song download: received of total over both files,
// 0 for an empty total, within 0..100.
int songDownloadPercent(int64_t mediaReceived, int64_t dataReceived, int64_t mediaTotal, int64_t dataTotal);
