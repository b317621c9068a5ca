// The local song library: the folder of downloaded songs and the list the
// song-library window shows. Each song is a pair of files with one base name,
// "<song id>=●=<label>": the media file (".vsk", the accompaniment) and the
// data file (".dat", lyrics and pitch). The label is a list of parts joined
// by the same separator; its second part is the song name, its third an
// extra text. The names are texts of the program's code page, in UTF-8 on
// disk; songs an earlier version stored under the code page's bytes are
// found as well.
//
// CGuiSong is the window's listener (form 30) and owns the library; the
// lobby creates it once, the game's frame step calls its update. Main
// thread only.
#pragma once

#include "machine/GameServices.h"
#include "stage/SongStorageDownload.h"

#include "guikit/Guikit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IChat;
class CGameInfo;
class CDownloadMgrBinding;

class IGuiApplication;
namespace Net {
class INet;
}  // namespace Net

// The separator of the parts of a song's base name: '=', ● (code page 936
// A1 F1), '='.
constexpr char kSongSeparator[] = "=\xA1\xF1=";
constexpr size_t kSongSeparatorSize = 4;
// The longest path or address the library builds.
constexpr size_t kSongPathLimit = 1023;
// The extensions of a song's two files: the media file, the data file.
constexpr char kSongMediaExtension[] = ".vsk";
constexpr char kSongDataExtension[] = ".dat";

// One song's files as the library describes them.
struct SongFileRecord {
    int32_t songId = -1;
    std::string songName;
    std::string baseName;  // song id, separator, label
    std::string mediaPath;
    std::string dataPath;
    int32_t mediaSize = 0;
    int32_t dataSize = 0;
    int32_t playerParam = -1;  // handed to the facade's song loading; -1 when unknown
    int32_t musicSpeed = 0;
};

namespace songname {
// A base name's list entry: the id text up to the first separator; the song
// name between the second and the third; the extra text from the third to
// the next '.' or the end. Each cut to 259 bytes on whole characters.
SongListEntry parseBaseName(const std::string& baseName);
// Whether a label may name files in the library folder: not empty, no '/'
// or '\', no "..", no leading '.', no control character.
bool labelIsSafe(const std::string& label);

// The song information the web service sends for a song whose data file is
// missing: between the last '[' and the first ']' after it, four non-empty
// fields split at the first three commas: the data file's label, its size
// (decimal), its address and its MD5.
struct InfoReply {
    std::string label;
    int32_t size = 0;
    std::string url;
    std::string md5;
    // The label's song name: between its first and last separator, after a
    // single one, all of it without one.
    std::string songName;
};
// False for a reply without its four fields, a size that is not a decimal
// number within 0..2147483647, or a label that is not safe.
bool parseInfoReply(const std::string& reply, InfoReply& out);

// The size of the regular file at `path`, -1 when there is none; the file
// removed (nothing when there is none).
int64_t fileSize(const std::string& path);
void removeFile(const std::string& path);
}  // namespace songname

class CSongStorage {
public:
    // The values of the room's last song-select request.
    struct SelectRequest {
        int32_t value = -1;
        int16_t shortValue = -1;
        bool flag = false;
    };

    // `folder` is the library folder (code page 936, no trailing '/'); the
    // downloads take their manager from `binding`. Scans the folder.
    CSongStorage(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo, IChat* chat, std::string folder,
                 CDownloadMgrBinding& binding);
    ~CSongStorage();
    CSongStorage(const CSongStorage&) = delete;
    CSongStorage& operator=(const CSongStorage&) = delete;

    // Null buffer: *count = the number of entries, result 1. A buffer:
    // copies at most *count entries (the capacity given), stores how many,
    // result 0.
    int getSongList(SongListEntry* buffer, int* count) const;
    // A library song into the performance-microphone queue: 0 when the
    // request was raised, 1 when a check refused it (with its prompt).
    int queueSong(const SongQueueEntry& entry);
    // Removes the song's entries and files unless it is the song in use; 1
    // when nothing was done.
    int deleteSong(int32_t songId, const std::string& label);
    // 0 when the song's data file is in the folder, 1 when not; `stageSong`
    // describes it either way.
    int findSongData(int32_t songId, int32_t musicSpeed);
    // A downloaded song joins the list (the path of its media file).
    void addSong(const std::string& mediaPath);
    // A user's download of both files of a song.
    void startDownload(int32_t songId, const std::string& label, int32_t mediaSize, const std::string& mediaUrl,
                       const std::string& mediaMd5, int32_t dataSize, const std::string& dataUrl,
                       const std::string& dataMd5);
    // The per-frame step of the downloads.
    void update(uint32_t elapsedMs);
    // An information reply for `songId` into a data task: -1 when it is not
    // usable, 1 when the data file is in place with the announced size, 0
    // when it is to be fetched (any other file at its path deleted).
    int parseDataInfo(int32_t songId, const std::string& reply, CSongStorageDownload::DataTask& out) const;

    // The path "<folder>/<id>=●=<label>" followed by `extension` as it is on
    // disk (plat::pathOfText); false when the label is not safe or the path
    // would be longer than the limit.
    bool songPath(int32_t songId, const std::string& label, const char* extension, std::string& out) const;

    const std::string& folder() const { return m_folder; }
    const std::vector<SongListEntry>& songs() const { return m_songs; }
    CSongStorageDownload* download() const { return m_download.get(); }
    IGuiApplication* gui() const { return m_gui; }

    SelectRequest selectRequest;
    SongFileRecord stageSong;
    SongFileRecord queuedSong;

private:
    void scan();
    void sortSongs();
    int32_t myUserId() const;
    void prompt(const char* text) const;

    IGuiApplication* m_gui;
    Net::INet* m_net;
    CGameInfo* m_gameInfo;
    IChat* m_chat;
    std::string m_folder;
    std::vector<SongListEntry> m_songs;
    std::unique_ptr<CSongStorageDownload> m_download;
};

// The song-library window's listener; owns the library. Without a library
// (the fakes of tests) every operation does nothing and returns 1.
class CGuiSong : public ISongLibrary {
public:
    // The library on the folder the media configuration names, downloads
    // through the program's download manager.
    CGuiSong(IGuiApplication* gui, Net::INet* net, CGameInfo* gameInfo, IChat* chat);
    // The library given.
    explicit CGuiSong(std::unique_ptr<CSongStorage> storage);
    ~CGuiSong() override;

    int getSongList(SongListEntry* buffer, int* count) override;
    void queueSong(const SongQueueEntry* entry) override;
    void downloadSong(int songId, const char* label, int mediaSize, const char* mediaUrl, const char* mediaMd5,
                      int dataSize, const char* dataUrl, const char* dataMd5) override;
    void cancelDownload(int songId) override;
    void deleteSong(int songId, const char* label) override;
    void update(uint32_t elapsedMs) override;

    int getSongInfo(int32_t songId, SongFileRecord& out) const override;

    CSongStorage* storage() const override { return m_storage.get(); }

    // The song-selection form's request (three values), kept for the next
    // queue request from the library; the GUI root the library shows its
    // forms on (null without one).
    struct SelectRequest {
        int32_t first = 0;
        int16_t second = 0;
        bool third = false;
    };
    void setQueueRequest(int32_t first, int16_t second, bool third) override {
        m_selectRequest = {first, second, third};
    }
    const SelectRequest& selectRequest() const { return m_selectRequest; }
    IGuiApplication* guiRoot() const override { return m_gui; }

protected:
    CGuiSong() = default;

private:
    std::unique_ptr<CSongStorage> m_storage;
    IGuiApplication* m_gui = nullptr;
    SelectRequest m_selectRequest;
};

// The library folder of the media configuration in code page 936 (empty
// without the application object).
std::string songLibraryFolder();
