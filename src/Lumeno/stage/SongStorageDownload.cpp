/*
 * Runs the library's transfers through a download manager that knows them by address, and turns
 * their states into list entries, progress and events. There are three kinds of work, each in a
 * map by song id: a song's file pair, a single data file, and an information request whose reply
 * leads to a data file. Each frame poll() marks records that changed, CSongStorage::update() acts
 * on the marks, and purge() then clears them and drops ended records. That order is essential,
 * because purge() erases what update() has to read.
 */
#include "stage/SongStorageDownload.h"

#include "stage/SongStorage.h"

#include "common/AppContext.h"
#include "common/GameLog.h"
#include "machine/StateGameNew.h"
#include "common/DownloadMgrBinding.h"

#include "newdownloader/IManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Progress of a media file reaches the GUI in steps of a fiftieth (2%).
constexpr int32_t kProgressSteps = 50;

}  // namespace

// With 50 of 100 media bytes and 100 of 300 data bytes the result is 150 * 100 / 400 = 37, rounded
// down. 64-bit sums keep the multiplication from overflowing for 32-bit sizes, and the clamp holds
// 100 when more arrives than was announced.
int songDownloadPercent(int64_t mediaReceived, int64_t dataReceived, int64_t mediaTotal, int64_t dataTotal) {
    const int64_t total = mediaTotal + dataTotal;
    if (total <= 0)
        return 0;
    const int64_t percent = (mediaReceived + dataReceived) * 100 / total;
    return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

// The manager may be null; the add calls then return -1 and poll() does nothing. Without the
// application object the information address stays empty.
CSongStorageDownload::CSongStorageDownload(CSongStorage* owner, CDownloadMgrBinding& binding)
    : m_owner(owner), m_binding(binding), m_manager(binding.create()) {
    if (CAppContext* app = CAppContext::existing())
        infoAddress = app->config.SongInfo;
}

CSongStorageDownload::~CSongStorageDownload() {
    if (m_manager) {
        // Nothing may be written into a reply buffer after it is gone.
        for (auto& [id, t] : m_songTasks) {
            cancel(t.mediaUrl);
            cancel(t.dataUrl);
        }
        for (auto& [id, t] : m_dataTasks)
            cancel(t.url);
        for (auto& [id, r] : m_infoRequests)
            cancel(r.url);
        GAME_LOG(GAME_TAG, "CSongStorageDownload destroyDownloadMgr.");
        // The manager goes back to the binding that created it, after the transfers are cancelled
        // and before the maps release the reply buffers.
        m_binding.destroy(m_manager);
        m_manager = nullptr;
    }
    m_songTasks.clear();
    m_dataTasks.clear();
    m_infoRequests.clear();
}

void CSongStorageDownload::cancel(const std::string& url) {
    if (m_manager && !url.empty())
        m_manager->cancelTask(url);
}

int CSongStorageDownload::addSongTask(const SongTask& task, int32_t songId) {
    if (!m_manager)
        return -1;
    // A file whose received count already equals its total gets no transfer, so one half of a pair
    // can be fetched alone.
    if (task.mediaTotal != task.mediaReceived)
        m_manager->createTask(task.mediaUrl, task.mediaPath, task.mediaMd5, 0, false);
    if (task.dataTotal != task.dataReceived)
        m_manager->createTask(task.dataUrl, task.dataPath, task.dataMd5, 0, false);
    // A record already held under this id is replaced.
    m_songTasks[songId] = task;
    return 0;
}

int CSongStorageDownload::downloadSongData(int32_t songId) {
    if (!m_manager)
        return -1;
    // The id is appended as a further parameter, as in "&SongId=12", so the configured address
    // must already contain its query part.
    const std::string url = infoAddress + "&SongId=" + std::to_string(songId);
    // Checked before the map is touched, so a refused address leaves no record behind.
    if (url.size() > kSongPathLimit)
        return -1;
    InfoRequest& request = m_infoRequests[songId];
    if (!request.reply) {
        // The buffer must outlive the transfer, as the manager writes into it; the record owns it,
        // and a repeated request for the same song reuses it. The extra zero byte after
        // kReplyCapacity ends the text that update() later reads as a C string.
        request.reply = std::make_unique<char[]>(kReplyCapacity + 1);
        std::memset(request.reply.get(), 0, kReplyCapacity + 1);
    }
    request.songId = songId;
    request.url = url;
    m_manager->createTask(request.url, request.reply.get(), request.replyCapacity, 1);
    return 0;
}

int CSongStorageDownload::addDataTask(const DataTask& task, int32_t songId) {
    if (!m_manager)
        return -1;
    if (task.total != task.received)
        m_manager->createTask(task.url, task.dataPath, task.md5, 1, false);
    m_dataTasks[songId] = task;
    return 0;
}

int CSongStorageDownload::cancelSong(int32_t songId) {
    auto it = m_songTasks.find(songId);
    if (it == m_songTasks.end())
        return 0;
    // poll() skips records with this mark, so news from a transfer cannot overwrite it before
    // purge() cleans up.
    it->second.changed = kCancelled;
    cancel(it->second.mediaUrl);
    // A data task for the same song may be fetching the same file, so the data transfer is stopped
    // only when there is none.
    if (!m_dataTasks.count(songId))
        cancel(it->second.dataUrl);
    return 0;
}

void CSongStorageDownload::poll() {
    if (!m_manager)
        return;
    // Stores the new state in the record and returns the whole information, so the branches below
    // test the state just read.
    auto ask = [this](const std::string& url, int32_t& state) {
        HttpDownloader::TaskInfo info{};
        m_manager->getTaskInfo(url, &info);
        state = info.state;
        return info;
    };
    // An ended transfer is not asked about again, so its end is reported as news once.
    auto ended = [](int32_t state) { return state == kFinished || state == kFailed; };
    for (auto& [id, t] : m_songTasks) {
        if (t.changed == kCancelled)
            continue;
        if (!ended(t.mediaState)) {
            const HttpDownloader::TaskInfo info = ask(t.mediaUrl, t.mediaState);
            // For a total of 1000000 a step is 20000 bytes: after news at 20000 the next comes at
            // 40000 or later. Totals below 50 give a step of 0, so each poll while downloading is
            // news. The 64-bit sum cannot overflow near the end of the 32-bit range.
            if (t.mediaState == kDownloading &&
                int64_t(info.receivedBytes) >= int64_t(t.mediaReceived) + t.mediaTotal / kProgressSteps) {
                t.mediaReceived = info.receivedBytes;
                t.changed = kNews;
            } else if (t.mediaState == kFinished) {
                // Set to the announced total, so that the percentage counts this file as complete
                // whatever the last reading was.
                t.mediaReceived = t.mediaTotal;
                t.changed = kNews;
            } else if (t.mediaState == kFailed) {
                songname::removeFile(t.mediaPath);
                t.mediaReceived = 0;
                t.changed = kNews;
            }
        }
        if (!ended(t.dataState)) {
            const HttpDownloader::TaskInfo info = ask(t.dataUrl, t.dataState);
            if (t.dataState == kDownloading) {
                // Data bytes are counted but raise no news by themselves; they show in the
                // percentage at the next step of the media file.
                t.dataReceived = info.receivedBytes;
            } else if (t.dataState == kFinished) {
                t.dataReceived = t.dataTotal;
                t.changed = kNews;
            } else if (t.dataState == kFailed) {
                songname::removeFile(t.dataPath);
                t.dataReceived = 0;
                t.changed = kNews;
            }
        }
    }
    for (auto& [id, t] : m_dataTasks) {
        if (ended(t.state))
            continue;
        const HttpDownloader::TaskInfo info = ask(t.url, t.state);
        if (t.state == kDownloading) {
            t.received = info.receivedBytes;
        } else if (t.state == kFinished) {
            t.received = t.total;
            t.changed = kNews;
        } else if (t.state == kFailed) {
            songname::removeFile(t.dataPath);
            t.received = 0;
            t.changed = kNews;
        }
    }
    for (auto& [id, r] : m_infoRequests) {
        if (ended(r.state))
            continue;
        // Only the end of a request matters, as a partial reply cannot be parsed.
        ask(r.url, r.state);
        if (ended(r.state))
            r.changed = kNews;
    }
}

// Must run after update() has read the marks. Loops continue from the iterator erase() returns,
// since the erased one is no longer valid.
void CSongStorageDownload::purge() {
    for (auto it = m_songTasks.begin(); it != m_songTasks.end();) {
        SongTask& t = it->second;
        const bool spareData = m_dataTasks.count(it->first) != 0;
        // When one file ends first, its news is cleared at the bottom of the loop and the record
        // stays; the end of the second file raises news again, and then both states match here.
        if (t.changed == kNews && t.mediaState == kFinished && t.dataState == kFinished) {
            cancel(t.mediaUrl);
            cancel(t.dataUrl);
            it = m_songTasks.erase(it);
        } else if (t.changed == kNews && (t.mediaState == kFailed || t.dataState == kFailed)) {
            // The other file's transfer is stopped before its file goes.
            cancel(t.mediaUrl);
            cancel(t.dataUrl);
            // Both files go even if one was complete, so that no half of a pair stays in the
            // folder.
            songname::removeFile(t.mediaPath);
            songname::removeFile(t.dataPath);
            it = m_songTasks.erase(it);
        } else if (t.changed == kCancelled) {
            // The data file the stage fetches for the same song stays.
            cancel(t.mediaUrl);
            songname::removeFile(t.mediaPath);
            if (!spareData) {
                cancel(t.dataUrl);
                songname::removeFile(t.dataPath);
            }
            it = m_songTasks.erase(it);
        } else {
            // Resets only news, so the next frame does not report the same change twice.
            if (t.changed == kNews)
                t.changed = kNothingNew;
            ++it;
        }
    }
    for (auto it = m_dataTasks.begin(); it != m_dataTasks.end();) {
        DataTask& t = it->second;
        if (t.changed == kNews && (t.state == kFinished || t.state == kFailed)) {
            cancel(t.url);
            if (t.state == kFailed)
                songname::removeFile(t.dataPath);
            it = m_dataTasks.erase(it);
        } else {
            if (t.changed == kNews)
                t.changed = kNothingNew;
            ++it;
        }
    }
    for (auto it = m_infoRequests.begin(); it != m_infoRequests.end();) {
        InfoRequest& r = it->second;
        if (r.changed == kNews && (r.state == kFinished || r.state == kFailed)) {
            // The transfer is cancelled before the record is erased, because erasing frees the
            // reply buffer.
            cancel(r.url);
            it = m_infoRequests.erase(it);
        } else {
            if (r.changed == kNews)
                r.changed = kNothingNew;
            ++it;
        }
    }
}

// ---- the library's side -------------------------------------------------------------

void CSongStorage::startDownload(int32_t songId, const std::string& label, int32_t mediaSize,
                                 const std::string& mediaUrl, const std::string& mediaMd5, int32_t dataSize,
                                 const std::string& dataUrl, const std::string& dataMd5) {
    CSongStorageDownload::SongTask task;
    // Nothing is created until both paths are accepted, so a refused label starts neither
    // transfer.
    if (!songPath(songId, label, kSongMediaExtension, task.mediaPath) ||
        !songPath(songId, label, kSongDataExtension, task.dataPath)) {
        GAME_LOG(ERROR_GAME_TAG, "song download refused, label: ", label);
        return;
    }
    task.mediaUrl = mediaUrl;
    task.mediaMd5 = mediaMd5;
    task.mediaTotal = mediaSize;
    task.dataUrl = dataUrl;
    task.dataMd5 = dataMd5;
    task.dataTotal = dataSize;
    m_download->addSongTask(task, songId);
}

// Besides filling `out`, this may delete a file. With 1000 bytes announced, an existing file of
// 1000 gives 1 and stays, while one of 400 is deleted and gives 0. Only the size is compared here;
// the MD5 is passed on with the task.
int CSongStorage::parseDataInfo(int32_t songId, const std::string& reply,
                                CSongStorageDownload::DataTask& out) const {
    songname::InfoReply info;
    if (reply.empty() || !songname::parseInfoReply(reply, info))
        return -1;
    if (!songPath(songId, info.label, kSongDataExtension, out.dataPath))
        return -1;
    out.songName = info.songName;
    out.label = info.label;
    out.url = info.url;
    out.md5 = info.md5;
    out.total = info.size;
    if (songname::fileSize(out.dataPath) == info.size)
        return 1;
    songname::removeFile(out.dataPath);
    return 0;
}

void CSongStorage::update(uint32_t) {
    CSongStorageDownload& d = *m_download;
    if (d.manager())
        d.poll();

    // Finished songs are copied out now, because purge() below erases their records, and are added
    // to the list once it has run.
    std::vector<std::pair<int32_t, std::string>> finished;
    for (const auto& [id, t] : d.songTasks()) {
        if (t.changed != CSongStorageDownload::kNews)
            continue;
        // A finished pair gets no progress call, as the form hears of it through addSong(). A pair
        // with a failed file gets none either, and purge() removes it.
        if (t.mediaState == CSongStorageDownload::kFinished && t.dataState == CSongStorageDownload::kFinished)
            finished.emplace_back(id, t.mediaPath);
        else if (t.mediaState != CSongStorageDownload::kFailed && t.dataState != CSongStorageDownload::kFailed)
            if (IGuiSong* form = m_gui ? m_gui->getSong() : nullptr)
                form->setDownloadProgress(
                    id, songDownloadPercent(t.mediaReceived, t.dataReceived, t.mediaTotal, t.dataTotal));
    }
    // The paths are gathered first and the events raised afterwards, so a handler that changes the
    // data tasks cannot invalidate the loop over them.
    std::vector<std::string> fetched;
    for (const auto& [id, t] : d.dataTasks())
        if (t.changed == CSongStorageDownload::kNews && t.state == CSongStorageDownload::kFinished)
            fetched.push_back(t.dataPath);
    for (const std::string& path : fetched)
        if (GameMachine* game = currentGameMachine())
            (*game)->eventGuiSongOnRefresh(path);
    std::vector<std::pair<int32_t, CSongStorageDownload::DataTask>> toFetch;
    for (const auto& [id, r] : d.infoRequests()) {
        if (r.changed != CSongStorageDownload::kNews || r.state != CSongStorageDownload::kFinished)
            continue;
        CSongStorageDownload::DataTask task;
        // Goes on only for 0, a file still to be fetched; an unusable reply and a file already in
        // place both end here and leave the stage song alone.
        if (parseDataInfo(id, r.reply.get(), task) != 0)
            continue;
        SongFileRecord song;
        song.songId = id;
        song.songName = task.songName;
        song.baseName = task.label;
        song.dataPath = task.dataPath;
        song.dataSize = task.total;
        song.playerParam = -1;
        // The reply tells nothing about speed or player parameter, so both are -1. If several
        // replies arrive in one frame, the last one handled stays in stageSong.
        song.musicSpeed = -1;
        stageSong = song;
        toFetch.emplace_back(id, std::move(task));
    }
    // parseDataInfo() has deleted any file of another size, so a missing file reads as -1 here and
    // its transfer starts.
    for (auto& [id, task] : toFetch)
        if (songname::fileSize(task.dataPath) != task.total)
            d.addDataTask(task, id);
    d.purge();
    for (const auto& [id, path] : finished)
        addSong(path);
}
