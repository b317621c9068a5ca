/*
 * Builds the song list from the library folder at construction and keeps it sorted as songs are
 * downloaded or deleted. CGuiSong forwards the window's calls to CSongStorage, which checks labels
 * and files, updates the list and informs the song form. The folder decides what exists, and
 * songPath builds the checked paths that queueing, deleting and downloading rely on. queueSong
 * fills queuedSong, which getSongInfo later hands out, while findSongData fills stageSong. The
 * songname helpers split base names and information replies and work on files without throwing.
 */
#include "stage/SongStorage.h"

#include "stage/StageText.h"

#include "common/AppContext.h"
#include "common/GameLog.h"
#include "base/Utility.h"
#include "machine/ChatServices.h"
#include "machine/StateGameNew.h"
#include "common/DownloadMgrBinding.h"
#include "store/GameInfo.h"

#include "platform/FileName.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr char kFileMissingOrWrong[] = "文件不存在或者文件错误。";
constexpr char kOnHostMic[] = "本人正在管理员麦上，无法排表演麦";
constexpr char kAlreadyQueued[] = "本人已经在排表演麦上";
constexpr char kOnStageMic[] = "本人正在表演麦上，无法再次排表演麦";
constexpr char kSongInUse[] = "这个歌曲正在使用！";
constexpr char kSongInUseTarget[] = "FormRoomManagerPanel";
constexpr float kSongInUseSeconds = 1.5f;
constexpr int kSongInUseFlags = 0x100;
// The queue request carries the select request's value less this.
constexpr int32_t kSelectValueOffset = 2000000;
// The names in `folder` as they are on disk, in name order.
std::vector<std::string> namesIn(const std::string& folder) {
    // Errors go to an error code instead of an exception, so a folder that is missing or
    // unreadable gives an empty list. Sorting matters because directory iteration has no defined
    // order; scan and findSongData would otherwise depend on the file system.
    std::vector<std::string> names;
    std::error_code e;
    for (std::filesystem::directory_iterator it(folder, e), end; !e && it != end; it.increment(e))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

namespace songname {

int64_t fileSize(const std::string& path) {
    std::error_code e;
    // A directory, a missing file and a failed query all give -1, so a caller can tell "no file"
    // from an empty file, which gives 0.
    if (!std::filesystem::is_regular_file(path, e))
        return -1;
    const auto size = std::filesystem::file_size(path, e);
    return e ? -1 : static_cast<int64_t>(size);
}

void removeFile(const std::string& path) {
    if (path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// With one-letter parts, "12=●=A=●=B=●=C" has its separators at bytes 2, 7 and 12, each four bytes
// long. The id text is "12", the name is the one byte at 11, "B", and the extra text starts at 16,
// "C". Part "A" is skipped.
SongListEntry parseBaseName(const std::string& base) {
    // Zeroed first, so each early return leaves the fields not yet reached as empty texts.
    SongListEntry entry{};
    const size_t p1 = base.find(kSongSeparator);
    if (p1 == std::string::npos)
        return entry;
    stagetext::copyCut(entry.idText, base.substr(0, p1));
    const size_t p2 = base.find(kSongSeparator, p1 + kSongSeparatorSize);
    // The search for the third separator is skipped when the second is absent; a base name with
    // fewer than three separators keeps only its id text.
    const size_t p3 = p2 == std::string::npos ? p2 : base.find(kSongSeparator, p2 + kSongSeparatorSize);
    if (p3 == std::string::npos)
        return entry;
    stagetext::copyCut(entry.songName, base.substr(p2 + kSongSeparatorSize, p3 - p2 - kSongSeparatorSize));
    const size_t from = p3 + kSongSeparatorSize;
    const size_t dot = base.find('.', from);
    stagetext::copyCut(entry.extra, base.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    return entry;
}

bool labelIsSafe(const std::string& label) {
    if (label.empty() || label[0] == '.' || label.find("..") != std::string::npos)
        return false;
    for (const char c : label) {
        // Bytes of two-byte characters are negative where char is signed. Without the cast they
        // would compare below 0x20 and be refused as control characters.
        const unsigned char b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F)
            return false;
    }
    return true;
}

// All checks come before the first write to `out`, so a refused reply leaves it as it was.
bool parseInfoReply(const std::string& reply, InfoReply& out) {
    const size_t open = reply.rfind('[');
    if (open == std::string::npos)
        return false;
    const size_t close = reply.find(']', open + 1);
    if (close == std::string::npos)
        return false;
    // The loop below splits at three commas only; the fourth field takes the rest, further commas
    // included.
    const std::string inner = reply.substr(open + 1, close - open - 1);
    std::string fields[4];
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = inner.find(',', from);
        if (comma == std::string::npos)
            return false;
        fields[i] = inner.substr(from, comma - from);
        from = comma + 1;
    }
    fields[3] = inner.substr(from);
    for (const std::string& f : fields)
        if (f.empty())
            return false;
    // The limit of ten digits keeps the sum below within 9999999999, far inside int64_t, so the
    // range check after the loop sees the true value. The field is known to be non-empty here.
    if (!labelIsSafe(fields[0]) || fields[1].size() > 10)
        return false;
    int64_t size = 0;
    for (const char c : fields[1]) {
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + (c - '0');
    }
    if (size > INT32_MAX)
        return false;
    out.label = fields[0];
    out.size = static_cast<int32_t>(size);
    out.url = fields[2];
    out.md5 = fields[3];
    // For a label "A=●=B=●=C" the separators are at 1 and 6, so the name is the 6 - 1 - 4 = 1 byte
    // at 5, "B". For "A=●=B" both searches find the same place and everything after it is taken.
    const size_t first = out.label.find(kSongSeparator);
    const size_t last = out.label.rfind(kSongSeparator);
    if (first == std::string::npos)
        out.songName = out.label;
    else if (first == last)
        out.songName = out.label.substr(first + kSongSeparatorSize);
    else
        out.songName = out.label.substr(first + kSongSeparatorSize, last - first - kSongSeparatorSize);
    return true;
}

}  // namespace songname

// An empty result leaves the library without a folder: scan and findSongData then read nothing,
// and songPath refuses every label.
std::string songLibraryFolder() {
    CAppContext* app = CAppContext::existing();
    std::string folder;
    if (app)
        CUtility::wc2mbc(app->media.DirUserSong.c_str(), folder);
    return folder;
}

// ---- the library --------------------------------------------------------------------

CSongStorage::CSongStorage(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo, IChat* chat,
                           std::string folder, CDownloadMgrBinding& binding)
    : m_gui(gui), m_net(net), m_gameInfo(gameInfo), m_chat(chat), m_folder(std::move(folder)) {
    // findSongData adds its own '/' to the folder. A folder that is just "/" is kept, since
    // stripping it would leave the empty text that means no library.
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
    // The download object gets this library while it is still being built; its constructor only
    // stores the pointer.
    m_download = std::make_unique<CSongStorageDownload>(this, binding);
    scan();
    sortSongs();
}

CSongStorage::~CSongStorage() = default;

bool CSongStorage::songPath(int32_t songId, const std::string& label, const char* extension,
                            std::string& out) const {
    if (m_folder.empty() || !songname::labelIsSafe(label))
        return false;
    out = plat::pathOfText(m_folder, std::to_string(songId) + kSongSeparator + label + extension);
    // The limit is measured on the finished path as it is on disk. `out` is already written when a
    // path that is too long is refused, so callers must heed the result.
    return out.size() <= kSongPathLimit;
}

// Appends without clearing the list, so it must run on an empty one; the constructor is its only
// caller.
void CSongStorage::scan() {
    if (m_folder.empty())
        return;
    for (const std::string& diskName : namesIn(m_folder)) {
        // Checks are made on the text form of the name, so that the extension and the separators
        // are compared in the same encoding as the constants.
        const std::string name = plat::textOfDiskName(diskName);
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || name.compare(dot + 1, std::string::npos, "vsk") != 0)
            continue;
        const std::string base = name.substr(0, dot);
        // A media file without its data file is not listed: a song counts only as a complete pair.
        if (songname::fileSize(plat::pathOfText(m_folder, base + kSongDataExtension)) < 0)
            continue;
        m_songs.push_back(songname::parseBaseName(base));
    }
}

void CSongStorage::sortSongs() {
    // Names compare byte by byte in the code page. The stable sort keeps songs with equal names in
    // the order they already had, so the list does not shuffle when a song is added.
    std::stable_sort(m_songs.begin(), m_songs.end(), [](const SongListEntry& a, const SongListEntry& b) {
        return std::strncmp(a.songName, b.songName, sizeof a.songName) < 0;
    });
}

int CSongStorage::getSongList(SongListEntry* buffer, int* count) const {
    if (!count)
        return 1;
    const int held = static_cast<int>(std::min<size_t>(m_songs.size(), INT32_MAX));
    if (!buffer) {
        *count = held;
        return 1;
    }
    // With 5 songs held, a capacity of 3 copies 3 and a capacity of 10 copies 5. A negative
    // capacity is raised to 0, which keeps the copy range valid.
    const int copied = std::max(0, std::min(*count, held));
    std::copy(m_songs.begin(), m_songs.begin() + copied, buffer);
    *count = copied;
    return 0;
}

// 0 stands for an unknown user. Callers test for it before comparing, so that an unknown user does
// not match a microphone record holding 0.
int32_t CSongStorage::myUserId() const {
    if (!m_gameInfo || !m_gameInfo->netGameInfo)
        return 0;
    const Net::_tNetPlayerInfo* me = m_gameInfo->netGameInfo->getMyPlayerInfo();
    return me ? me->playerIdx : 0;
}

// The text is passed as an argument to "%s", so a percent sign in it is not read as a format.
void CSongStorage::prompt(const char* text) const {
    if (m_chat)
        m_chat->showPromptInfo(kPromptLine, 0, kPromptChannel, "%s", text);
}

// Checks run in a fixed order, files first, then the microphone states, and the first one that
// fails gives its prompt and ends the call. queuedSong is written only after all of them pass, so
// a refusal keeps the earlier queued song.
int CSongStorage::queueSong(const SongQueueEntry& entry) {
    const std::string label = stagetext::fieldText(entry.label);
    std::string mediaPath, dataPath;
    // The sizes must equal those of the entry exactly. A missing file reads as -1, and so differs
    // from any real size.
    if (!songPath(entry.songId, label, kSongMediaExtension, mediaPath) ||
        !songPath(entry.songId, label, kSongDataExtension, dataPath) ||
        songname::fileSize(mediaPath) != entry.mediaSize || songname::fileSize(dataPath) != entry.dataSize) {
        prompt(kFileMissingOrWrong);
        return 1;
    }
    // Runs before the microphone checks, so the form has been called even when one of them refuses
    // the song.
    if (IGuiSong* form = m_gui ? m_gui->getSong() : nullptr)
        form->confirmQueue();
    const int32_t me = myUserId();
    if (m_gameInfo && m_gameInfo->netGameInfo) {
        const Net::_tNetPlayerInfo* host = m_gameInfo->netGameInfo->getMicPlayerInfo();
        if (me != 0 && host && host->playerIdx == me) {
            prompt(kOnHostMic);
            return 1;
        }
    }
    if (m_gameInfo && m_gameInfo->inMicOrder) {
        prompt(kAlreadyQueued);
        return 1;
    }
    // Both singers of the current order are compared, since the user may be either `playerIdx` or
    // `pkPlayerIdx`.
    if (m_gameInfo && me != 0 &&
        (m_gameInfo->singerMicOrder.playerIdx == me || m_gameInfo->singerMicOrder.pkPlayerIdx == me)) {
        prompt(kOnStageMic);
        return 1;
    }
    const std::string base = std::to_string(entry.songId) + kSongSeparator + label;
    SongFileRecord song;
    song.songId = entry.songId;
    // Parsing the full base name, id included, makes the label's second part the song name, the
    // same as in the list.
    song.songName = stagetext::fieldText(songname::parseBaseName(base).songName);
    song.baseName = base;
    song.mediaPath = mediaPath;
    song.dataPath = dataPath;
    song.mediaSize = entry.mediaSize;
    song.dataSize = entry.dataSize;
    song.playerParam = entry.playerParam;
    song.musicSpeed = entry.musicSpeed;
    // Stored before the event below is raised, so that a handler asking getSongInfo for this id
    // already finds the record.
    queuedSong = song;

    Net::_tNetSongInfo request;
    request.songType = entry.musicSpeed;
    request.songId = entry.songId;
    request.extra1 = entry.fadeOff;
    request.extra2 = entry.rangeStart;
    request.extra3 = entry.rangeEnd;
    // A select value of 2000003 is sent as 3.
    request.bk = selectRequest.value - kSelectValueOffset;
    request.level = selectRequest.shortValue;
    request.extra5 = selectRequest.flag ? 1 : 0;
    request.songName = song.songName;
    if (GameMachine* game = currentGameMachine())
        (*game)->eventSongStorageOnWaitMic(request);
    return 0;
}

// The order protects the list: the use check and both path checks come before anything is erased,
// so a refused label changes neither the list nor the disk.
int CSongStorage::deleteSong(int32_t songId, const std::string& label) {
    int32_t inUse = 0;
    const int32_t me = myUserId();
    if (m_gameInfo && me != 0 && m_gameInfo->singerMicOrder.playerIdx == me)
        inUse = m_gameInfo->singerMicOrder.songId;
    else if (m_gameInfo && m_gameInfo->netGameInfo)
        inUse = m_gameInfo->netGameInfo->getTableValue(me);
    if (songId == inUse) {
        if (IGuiTip* tip = m_gui ? m_gui->getTip() : nullptr)
            tip->showTip(kSongInUseTarget, kSongInUse, "", kSongInUseSeconds, kSongInUseFlags);
        return 1;
    }
    std::string mediaPath, dataPath;
    if (!songPath(songId, label, kSongMediaExtension, mediaPath) ||
        !songPath(songId, label, kSongDataExtension, dataPath))
        return 1;
    const std::string idText = std::to_string(songId);
    // Entries are matched by id text alone, so every entry with this id goes, whatever its label.
    m_songs.erase(std::remove_if(m_songs.begin(), m_songs.end(),
                                 [&](const SongListEntry& e) { return stagetext::fieldText(e.idText) == idText; }),
                  m_songs.end());
    for (const std::string& path : {mediaPath, dataPath})
        if (songname::fileSize(path) >= 0) {
            // A file that cannot be deleted is only logged. The entry stays out of the list, and
            // the form is still told to drop the song.
            std::error_code e;
            if (!std::filesystem::remove(path, e) || e)
                GAME_LOG(GAME_TAG, "delete file error:", path);
        }
    if (IGuiSong* form = m_gui ? m_gui->getSong() : nullptr)
        form->removeSong(idText.c_str());
    return 0;
}

int CSongStorage::findSongData(int32_t songId, int32_t musicSpeed) {
    SongFileRecord song;
    song.songId = songId;
    song.musicSpeed = musicSpeed;
    // The separator belongs to the prefix, so that id 12 does not match a file of song 123.
    const std::string prefix = std::to_string(songId) + kSongSeparator;
    if (!m_folder.empty())
        for (const std::string& diskName : namesIn(m_folder)) {
            const std::string name = plat::textOfDiskName(diskName);
            // The length check leaves room for the four-byte extension after the prefix, so the
            // two comparisons never overlap.
            if (name.size() < prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
                name.compare(name.size() - 4, 4, kSongDataExtension) != 0)
                continue;
            song.baseName = name.substr(0, name.find('.'));
            song.songName = stagetext::fieldText(songname::parseBaseName(song.baseName).songName);
            // Built from the name as read from disk, not from its text form, so a file stored
            // under the older bytes opens too.
            song.dataPath = m_folder + "/" + diskName;
            song.dataSize = static_cast<int32_t>(
                std::max<int64_t>(0, std::min<int64_t>(songname::fileSize(song.dataPath), INT32_MAX)));
            stageSong = song;
            return 0;
        }
    // Without a match the record holds just the id and the speed, with empty paths, replacing
    // whatever the stage song was before.
    stageSong = song;
    return 1;
}

void CSongStorage::addSong(const std::string& mediaPath) {
    const size_t slash = mediaPath.rfind('/');
    const size_t from = slash == std::string::npos ? 0 : slash + 1;
    // A dot before the last '/' belongs to a folder name; the test below then takes the whole file
    // name as the base.
    const size_t dot = mediaPath.rfind('.');
    const std::string base = plat::textOfDiskName(
        mediaPath.substr(from, dot == std::string::npos || dot < from ? std::string::npos : dot - from));
    // Kept as a local copy because sorting moves the list's entries; the form gets a pointer to
    // this copy, valid only during its call.
    const SongListEntry entry = songname::parseBaseName(base);
    m_songs.push_back(entry);
    sortSongs();
    if (IGuiSong* form = m_gui ? m_gui->getSong() : nullptr)
        form->addSong(&entry);
}

// ---- the listener -------------------------------------------------------------------

CGuiSong::CGuiSong(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo, IChat* chat)
    : m_storage(std::make_unique<CSongStorage>(gui, net, gameInfo, chat, songLibraryFolder(),
                                               CDownloadMgrBinding::instance())),
      m_gui(gui) {}

// Leaves m_gui null, so guiRoot() returns null for a library handed in this way.
CGuiSong::CGuiSong(std::unique_ptr<CSongStorage> storage) : m_storage(std::move(storage)) {}

CGuiSong::~CGuiSong() = default;

int CGuiSong::getSongList(SongListEntry* buffer, int* count) {
    return m_storage ? m_storage->getSongList(buffer, count) : 1;
}

void CGuiSong::queueSong(const SongQueueEntry* entry) {
    if (m_storage && entry)
        m_storage->queueSong(*entry);
}

void CGuiSong::downloadSong(int songId, const char* label, int mediaSize, const char* mediaUrl,
                            const char* mediaMd5, int dataSize, const char* dataUrl, const char* dataMd5) {
    // Null texts become empty ones, since a std::string must not be built from a null pointer.
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    if (m_storage)
        m_storage->startDownload(songId, text(label), mediaSize, text(mediaUrl), text(mediaMd5), dataSize,
                                 text(dataUrl), text(dataMd5));
}

// Only marks the task and stops its transfers; the files and the record go in the next update().
void CGuiSong::cancelDownload(int songId) {
    if (m_storage)
        m_storage->download()->cancelSong(songId);
}

void CGuiSong::deleteSong(int songId, const char* label) {
    if (m_storage)
        m_storage->deleteSong(songId, label ? label : "");
}

void CGuiSong::update(uint32_t elapsedMs) {
    if (m_storage)
        m_storage->update(elapsedMs);
}

// Answers only for the song queued last. For another id `out` is left untouched.
int CGuiSong::getSongInfo(int32_t songId, SongFileRecord& out) const {
    if (!m_storage || m_storage->queuedSong.songId != songId)
        return 1;
    out = m_storage->queuedSong;
    return 0;
}
