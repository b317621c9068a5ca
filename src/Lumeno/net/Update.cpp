#include "net/Update.h"

#include "common/AppContext.h"
#include "common/GameLog.h"
#include "machine/GameServices.h"
#include "machine/GameServiceFactory.h"
#include "net/Unzipper.h"
#include "net/VersionQuery.h"
#include "store/PermissionManagerEx.h"

#include "base/Utility.h"
#include "newdownloader/IManager.h"
#include "platform/Path.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr char kSettingError[] = "Load setting xml is error:";
constexpr size_t kMd5Digits = 32;

std::string narrowOf(const std::u16string& text) {
    std::string out;
    CUtility::wc2mbc(text.c_str(), out);
    return out;
}

// `path` with '/' separators and no "." or ".." steps left that can go.
std::string normalised(const std::string& path) {
    std::string p = std::filesystem::path(plat::toNativePath(path)).lexically_normal().string();
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p.empty() ? std::string(".") : p;
}

// The whole of the regular file at `path`; false for anything else (a
// folder among them, which a path without its file name comes to).
bool readWhole(const std::string& path, std::string& text) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false;
    }
    return !in.bad();
}

// Parses `text` (copied, since the parser works in place); the root element
// or null, and false when the text is no XML.
bool parseXml(const std::string& text, std::vector<char>& buffer, rapidxml::xml_document<>& doc,
              rapidxml::xml_node<>*& root) {
    buffer.assign(text.begin(), text.end());
    buffer.push_back('\0');
    try {
        doc.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    root = doc.first_node();
    return true;
}

std::string attributeOf(const rapidxml::xml_node<>* node, const char* name) {
    const rapidxml::xml_attribute<>* a = node->first_attribute(name);
    return a ? std::string(a->value(), a->value_size()) : std::string();
}

bool isHexDigits(const std::string& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// The package's file name: the download address's last segment, which must
// name one file of the download folder.
bool packageNameOf(const std::string& url, std::string& name) {
    const size_t slash = url.rfind('/');
    if (slash == std::string::npos)
        return false;
    name = url.substr(slash + 1);
    return !name.empty() && name != "." && name != ".." && name.find('\\') == std::string::npos;
}

}  // namespace

CUpdate::Setup CUpdate::Setup::program() {
    Setup setup;
    if (const CAppContext* app = CAppContext::existing()) {
        setup.configFolder = narrowOf(app->media.DirConfig);
        setup.settingFile = narrowOf(app->media.FileUpdateConfig);
    }
    setup.binding = &CDownloadMgrBinding::instance();
    setup.http = HttpSettings::program();
    return setup;
}

CUpdate::CUpdate() = default;

CUpdate::CUpdate(CPermissionManagerEx* rights, IGuiApplication* gui, IShop* shop, Setup setup)
    : rights_(rights), gui_(gui), shop_(shop), setup_(std::move(setup)) {
    if (!setup_.binding)
        setup_.binding = &CDownloadMgrBinding::instance();
    if (!setup_.rename)
        setup_.rename = &std::rename;
    running_ = true;
    worker_ = std::thread(&CUpdate::worker, this);
}

CUpdate::~CUpdate() { stop(); }

void CUpdate::stop() {
    abort_ = true;
    {
        std::lock_guard<std::mutex> a(lockA_);
        running_ = false;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

// ---- worker ------------------------------------------------------------------

void CUpdate::worker() {
    init();
    std::unique_lock<std::mutex> a(lockA_);
    while (running_) {
        processDownloads();
        a.unlock();
        queryPass();
        a.lock();
        wake_.wait_for(a, setup_.pollPeriod, [this] { return !running_; });
    }
    a.unlock();
    // The worker's end: the manager goes back, the items and the query go.
    if (manager_)
        setup_.binding->destroy(manager_);
    manager_ = nullptr;
    {
        std::lock_guard<std::mutex> b(lockB_);
        items_.clear();
    }
    query_.reset();
}

bool CUpdate::init() {
    query_ = std::make_unique<CVersionQuery>(setup_.http);
    query_->abortWhen(&abort_);
    manager_ = setup_.binding->create();
    if (!manager_) {
        GAME_LOG(ERROR_GAME_TAG, "create downMgr failed");
        return false;
    }
    {
        std::lock_guard<std::mutex> b(lockB_);
        items_.clear();
    }
    return loadSetting(inConfig(setup_.settingFile));
}

bool CUpdate::loadSetting(const std::string& path) {
    std::string text;
    std::vector<UpdateItem> items;
    if (!readWhole(path, text) || !parseSetting(text, items)) {
        GAME_LOG(ERROR_GAME_TAG, kSettingError, path);
        return false;
    }
    for (UpdateItem& item : items) {
        item.version = readLocalVersion(normalised(inConfig(item.unzipPath) + "/" + item.fileName));
        std::lock_guard<std::mutex> b(lockB_);
        items_.emplace(item.type, item);  // the first item of a type counts
    }
    return true;
}

bool CUpdate::take(int type, std::initializer_list<int> statuses, UpdateItem& out) const {
    std::lock_guard<std::mutex> b(lockB_);
    auto it = items_.find(type);
    if (it == items_.end())
        return false;
    for (int status : statuses) {
        if (it->second.status == status) {
            out = it->second;
            return true;
        }
    }
    return false;
}

void CUpdate::putBack(const UpdateItem& item, int copied) {
    std::lock_guard<std::mutex> b(lockB_);
    auto it = items_.find(item.type);
    // A request made meanwhile changed the status: it stays.
    if (it != items_.end() && it->second.status == copied)
        it->second = item;
}

void CUpdate::queryPass() {
    for (int type = kFirstType; type <= kLastType && !abort_; ++type) {
        UpdateItem item;
        if (!take(type, {StatusRequested}, item))
            continue;
        query(item);
        putBack(item, StatusRequested);
    }
}

void CUpdate::query(UpdateItem& item) {
    // What an earlier reply said of its package does not carry over.
    item.downloadUrl.clear();
    item.md5.clear();
    // Any version other than ours is installed, a lower one too: the service steps a resource back by naming it.
    if (query_->check(item.downloadUrl, item.md5, item.queryUrl, item.version, item.newVersion) == 0) {
        startDownload(item);
        return;
    }
    item.status = StatusNothing;
    if (item.type == ItemSongLibrary && songLibraryFirst_) {
        // The song library's first answer installs what is there.
        songLibraryFirst_ = false;
        item.status = StatusDownloaded;
    }
}

void CUpdate::startDownload(UpdateItem& item) {
    item.status = StatusNothing;
    std::string name;
    if (!packageNameOf(item.downloadUrl, name))
        return;
    // An MD5 that is not 32 hexadecimal digits matches no file: the package
    // is passed over rather than downloaded to fail its check four times.
    if (!item.md5.empty() && (item.md5.size() != kMd5Digits || !isHexDigits(item.md5)))
        return;
    item.savePath = normalised(inConfig(item.localPath) + "/" + name);
    CUnzipper::ensureParentFolder(item.savePath);
    if (manager_ && manager_->createTask(item.downloadUrl, item.savePath, item.md5, 0, false))
        item.status = StatusDownloading;
}

void CUpdate::processDownloads() {
    for (int type = kFirstType; type <= kLastType; ++type) {
        UpdateItem item;
        if (!take(type, {StatusDownloading, StatusNothing, StatusDownloaded}, item))
            continue;
        const int copied = item.status;
        switch (item.status) {
            case StatusDownloading: pollDownload(item); break;
            case StatusNothing: item.status = StatusIdle; break;
            case StatusDownloaded: install(item); break;
        }
        if (item.status != copied)
            putBack(item, copied);
    }
}

void CUpdate::pollDownload(UpdateItem& item) {
    HttpDownloader::TaskInfo info{};
    if (manager_)
        manager_->getTaskInfo(item.downloadUrl, &info);
    if (info.state == HttpDownloader::TS_FINISHDOWN)
        item.status = StatusDownloaded;
    else if (info.state == HttpDownloader::TS_FAILDOWN)
        item.status = StatusNothing;
    else
        return;
    manager_->cancelTask(item.downloadUrl);
}

void CUpdate::install(UpdateItem& item) {
    const std::string target = normalised(inConfig(item.unzipPath));
    std::vector<std::string> files;
    CUnzipper unzipper;
    if (unzipper.extractAll(item.savePath.c_str(), target.c_str(), &files) == kUnzipOk) {
        if (!updatefiles::swapIn(files, setup_.rename))
            GAME_LOG(ERROR_GAME_TAG, "_unzip_file-MoveFiles is failed!");
    } else {
        // Nothing is moved; what was written of the package goes.
        updatefiles::removeSuffixed(files, kUnzipTempSuffix);
    }
    // Reported as finished after a failed unpack too: the version is read
    // back from what is installed, still the old one then, so the next check
    // offers the package again and the listeners reload only what is there.
    item.status = StatusIdle;
    item.version = readLocalVersion(target + "/" + item.fileName);
    {
        std::lock_guard<std::mutex> c(lockC_);
        finished_.push_back(item.type);
    }
    if (!item.savePath.empty())
        std::remove(item.savePath.c_str());
}

std::string CUpdate::inConfig(const std::string& relative) const {
    return JoinPath(setup_.configFolder, plat::toNativePath(relative));
}

// ---- main thread ---------------------------------------------------------------

void CUpdate::requestUpdate(int type) {
    std::lock_guard<std::mutex> b(lockB_);
    auto it = items_.find(type);
    if (it != items_.end() && it->second.status == StatusIdle)
        it->second.status = StatusRequested;
}

void CUpdate::processFinished() {
    int type;
    {
        std::lock_guard<std::mutex> c(lockC_);
        if (finished_.empty())
            return;
        type = finished_.front();
        finished_.pop_front();
    }
    switch (type) {
        case ItemRights:
            if (rights_) {
                rights_->load();
                GAME_LOG(GAME_TAG, "update rightEx xml okay! version ", rights_->fileVersion);
            }
            break;
        case ItemSongLibrary: break;
        case ItemShop: {
            GAME_LOG(GAME_TAG, "update gifts/props/luxury/stamp xml okay!");
            if (!shop_)
                break;
            shop_->loadGifts(JoinPath(setup_.configFolder, kShopFiles[0]));
            shop_->loadProps(JoinPath(setup_.configFolder, kShopFiles[1]));
            shop_->loadLuxuries(JoinPath(setup_.configFolder, kShopFiles[2]));
            shop_->loadStamps(JoinPath(setup_.configFolder, kShopFiles[3]));
            IGuiGifts* gifts = gui_ ? gui_->getGifts() : nullptr;
            if (gifts && gifts->isGiftTab())
                shop_->eventGuiShopOnGiftSearch();
            else if (gifts && gifts->isLuxuryTab())
                shop_->eventGuiShopOnLuxurySearch();
            else
                shop_->searchProps();
            break;
        }
        default: GAME_LOG(ERROR_GAME_TAG, "Invalid update item id."); break;
    }
}

bool CUpdate::item(int type, UpdateItem& out) const {
    std::lock_guard<std::mutex> b(lockB_);
    auto it = items_.find(type);
    if (it == items_.end())
        return false;
    out = it->second;
    return true;
}

std::vector<int> CUpdate::finished() const {
    std::lock_guard<std::mutex> c(lockC_);
    return std::vector<int>(finished_.begin(), finished_.end());
}

// ---- files -----------------------------------------------------------------------

bool CUpdate::parseSetting(const std::string& text, std::vector<UpdateItem>& items) {
    std::vector<char> buffer;
    rapidxml::xml_document<> doc;
    rapidxml::xml_node<>* root = nullptr;
    if (!parseXml(text, buffer, doc, root))
        return false;
    // Every element from the first "Item" on, whatever its name.
    for (rapidxml::xml_node<>* e = root ? root->first_node("Item") : nullptr; e; e = e->next_sibling()) {
        if (e->type() != rapidxml::node_element)
            continue;
        UpdateItem item;
        item.type = CVersionQuery::versionNumber(attributeOf(e, "type").c_str());
        item.queryUrl = attributeOf(e, "url");
        item.localPath = attributeOf(e, "localpath");
        item.unzipPath = attributeOf(e, "unzippath");
        item.fileName = attributeOf(e, "filename");
        items.push_back(std::move(item));
    }
    return true;
}

bool CUpdate::parseVersion(const std::string& text, int& version) {
    std::vector<char> buffer;
    rapidxml::xml_document<> doc;
    rapidxml::xml_node<>* root = nullptr;
    version = 0;
    if (!parseXml(text, buffer, doc, root))
        return false;
    const rapidxml::xml_node<>* v = root ? root->first_node("version") : nullptr;
    if (const rapidxml::xml_attribute<>* property = v ? v->first_attribute("property") : nullptr)
        version = CVersionQuery::versionNumber(std::string(property->value(), property->value_size()).c_str());
    return true;
}

int CUpdate::readLocalVersion(const std::string& path) {
    std::string text;
    int version = 0;
    if (!readWhole(path, text) || !parseVersion(text, version))
        GAME_LOG(ERROR_GAME_TAG, kSettingError, path);
    return version;
}

// ---- the program's maker -------------------------------------------------------

void installUpdateFactory() {
    gameServiceFactory().update = [](CPermissionManagerEx* rights, IGuiApplication* gui, IShop* shop) -> IUpdate* {
        // Every updater made belongs to the process and goes at its end; the
        // box only borrows it, and the release state stops its worker.
        static std::mutex lock;
        static std::vector<std::unique_ptr<CUpdate>> made;
        std::lock_guard<std::mutex> g(lock);
        made.push_back(std::make_unique<CUpdate>(rights, gui, shop));
        return made.back().get();
    };
}
