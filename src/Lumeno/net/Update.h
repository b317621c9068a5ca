// Keeps the installation's versioned resource packages (the room-rights
// table, the shop catalogues, ...) up to date while the program runs. A
// setting file lists the items; on request, and once for every item at
// start, a worker asks the item's web service for its version, downloads a
// different one through the download manager, unpacks it and swaps its files
// in, and the main thread then reloads what depends on the item.
//
// To add an item with a reload of its own: give its type a name in ItemType
// and its reload a case in CUpdate::processFinished.
#pragma once

#include "common/DownloadMgrBinding.h"
#include "machine/GameServices.h"
#include "common/HttpSettings.h"
#include "net/UpdateFiles.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CPermissionManagerEx;
class IShop;
class CVersionQuery;
class IGuiApplication;
namespace HttpDownloader {
class IManager;
}  // namespace HttpDownloader

// Two threads: the worker (version queries, download polling, unpacking,
// file moves) and the main thread (requestUpdate, processFinished, the
// reloads). The item map lives under lock B and is only copied in and out
// under it; the finished list lives under lock C; the running flag under
// lock A, which the worker holds around its download and install step, so
// that a stop never cuts an install in two.
class CUpdate : public IUpdate {
public:
    enum Status {
        StatusIdle = 0,
        StatusRequested = 1,
        StatusDownloading = 2,
        StatusNothing = 3,  // no different version, or the query or the download failed
        StatusDownloaded = 4,
    };
    // Item types with a meaning in the program; the setting file decides
    // what each item downloads. Only types 1 to 10 are ever worked on.
    enum ItemType { ItemRights = 1, ItemSongLibrary = 9, ItemShop = 10 };
    static constexpr int kFirstType = 1;
    static constexpr int kLastType = 10;

    static constexpr const char* kShopFiles[] = {"shop_gift.xml", "shop_gift_prop.xml", "shop_gift_luxury.xml",
                                                 "stamp_items.xml"};

    struct UpdateItem {
        int type = 0;
        int status = StatusRequested;
        std::string queryUrl;  // the version query's address, "%d" in place of the local version
        int version = 0;       // the local one, from the item's version file
        int newVersion = 0;    // the last query's
        std::string downloadUrl;
        std::string localPath;  // download folder, under the configuration folder
        std::string savePath;   // the downloaded package
        std::string unzipPath;  // unpack folder, under the configuration folder
        std::string fileName;   // the version file, in the unpack folder
        std::string md5;        // the package's, from the last query
    };

    // Where the updater finds its files and its manager, and how often the
    // worker looks at the downloads.
    struct Setup {
        std::string configFolder;  // the items' folders are relative to it
        std::string settingFile;   // the setting file's name, in the configuration folder
        CDownloadMgrBinding* binding = nullptr;
        HttpSettings http;
        std::chrono::milliseconds pollPeriod{50};
        updatefiles::RenameFn rename = nullptr;  // null: the system's

        // The program's: the media configuration's folder and setting file,
        // the program's binding and web settings.
        static Setup program();
    };

    // Starts the worker at once.
    CUpdate(CPermissionManagerEx* rights, IGuiApplication* gui, IShop* shop, Setup setup = Setup::program());
    // Stops the worker (see stop).
    ~CUpdate() override;
    CUpdate(const CUpdate&) = delete;
    CUpdate& operator=(const CUpdate&) = delete;

    // IUpdate (machine/GameServices.h).
    void requestUpdate(int type) override;
    void processFinished() override;
    void stop() override;

    // A copy of the item of `type`; false when there is none.
    bool item(int type, UpdateItem& out) const;
    // The types waiting for the main thread, oldest first.
    std::vector<int> finished() const;

    // The setting file's items in file order, each with the attributes it
    // has (no version read); false when the text is no XML.
    static bool parseSetting(const std::string& text, std::vector<UpdateItem>& items);
    // The version a version file's text holds: the "property" of the root's
    // "version" child, 0 when missing; false when the text is no XML.
    static bool parseVersion(const std::string& text, int& version);
    // The version in the file at `path`, 0 when the file is unreadable (that
    // is logged) or holds none.
    static int readLocalVersion(const std::string& path);

protected:
    // A stand-in that runs no worker, for tests that replace the service.
    CUpdate();

private:
    void worker();
    bool init();
    bool loadSetting(const std::string& path);
    void queryPass();
    void processDownloads();
    void query(UpdateItem& item);
    void startDownload(UpdateItem& item);
    void pollDownload(UpdateItem& item);
    void install(UpdateItem& item);
    // Copies the item of `type` out; false when it is absent or not in
    // one of `statuses`.
    bool take(int type, std::initializer_list<int> statuses, UpdateItem& out) const;
    // Stores `item` back while its status in the map is still `copied`.
    void putBack(const UpdateItem& item, int copied);
    std::string inConfig(const std::string& relative) const;

    CPermissionManagerEx* rights_ = nullptr;
    IGuiApplication* gui_ = nullptr;
    IShop* shop_ = nullptr;
    Setup setup_;

    // Worker only.
    std::unique_ptr<CVersionQuery> query_;
    HttpDownloader::IManager* manager_ = nullptr;
    bool songLibraryFirst_ = true;  // item 9's first "nothing new" still installs

    mutable std::mutex lockA_;
    std::condition_variable wake_;
    bool running_ = false;
    std::atomic<bool> abort_{false};
    std::thread worker_;

    mutable std::mutex lockB_;
    std::map<int, UpdateItem> items_;

    mutable std::mutex lockC_;
    std::deque<int> finished_;
};

// Hands the lobby state the program's maker of the updater.
void installUpdateFactory();
