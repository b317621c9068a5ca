/*
 * Keeps the shop's catalogues, turns them into lists for the game machine's current state, fetches
 * missing pictures and runs the password exchanges off the caller's thread. A request becomes a
 * task: queueTask stores it, the worker thread runs it and marks it Done, and processFinishedTasks
 * reports it and removes it. Pictures go the same way: requestPicture starts a download, the
 * worker polls it, and processFinishedTasks hands the file to the forms. lock_ guards the task and
 * picture maps. The catalogues have no lock, so loading, finding and reporting belong on one
 * thread.
 */
#include "net/Shop.h"

#include "common/AppContext.h"
#include "common/GameLog.h"
#include "base/MD5.h"
#include "store/GuiRows.h"
#include "machine/StateGameNew.h"
#include "machine/GameServiceFactory.h"
#include "common/DownloadMgrBinding.h"
#include "net/ShopWeb.h"
#include "platform/Path.h"
#include "store/GameInfo.h"

#include "newdownloader/IManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Task ids, process-wide: the first task is 1.
std::atomic<int> g_taskCounter{0};

// Serves both picture files and passwords: passwords are hashed before they are queued, so a task
// carries digests and not the typed text.
std::string md5Hex(const std::string& text) {
    CMD5 md5;
    md5.feed(text);
    return md5.hex();
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // from `b` as `a` has. The casts matter too: tolower is undefined for a negative char. "AB12"
    // equals "ab12".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The texts of the load lines, per catalogue.
struct LoadTexts {
    const char* notLoaded;
    const char* noTopNode;
    // Logged with the number of entries directly after it, hence the "count=" at the end of each
    // text.
    const char* okay;
};
constexpr LoadTexts kGiftTexts = {"load gifts xml error!", "load gifts xml error 1!",
                                  "load gifts xml okay. count="};
constexpr LoadTexts kLuxuryTexts = {"load luxury xml error!", "load luxury xml error 1!",
                                    "load luxury xml okay. count="};
constexpr LoadTexts kPropTexts = {"load props xml error!", "load props xml error 1!", "load props xml. count="};
constexpr LoadTexts kStampTexts = {"load stamp xml error.", "load stamp xml error 1.", "load stamp xml. count="};

// Reads the catalogue file at `path` with `read` and logs the outcome; the
// catalogue is empty unless it was read. Returns the pictures it wants.
template <class Catalogue, class Read>
std::vector<shopxml::PictureWant> loadCatalogue(const std::string& path, Catalogue& catalogue,
                                                const LoadTexts& texts, Read read) {
    std::vector<shopxml::PictureWant> wants;
    std::string xml;
    // The starting value also covers a file that cannot be read: it is logged with the same text
    // as one that is not XML.
    shopxml::Read outcome = shopxml::Read::NotXml;
    // Cleared before the file is even opened, so a failed reload drops the old entries, and
    // pointers handed out earlier by the find methods no longer hold.
    catalogue.clear();
    if (plat::readWholeFile(path, xml))
        outcome = read(xml, catalogue, wants);
    switch (outcome) {
        case shopxml::Read::NotXml: GAME_LOG(ERROR_GAME_TAG, texts.notLoaded); break;
        case shopxml::Read::NoTopNode: GAME_LOG(ERROR_GAME_TAG, texts.noTopNode); break;
        case shopxml::Read::Ok: GAME_LOG(GAME_TAG, texts.okay, static_cast<int>(catalogue.size())); break;
    }
    return wants;
}

}  // namespace

// ---- life ----------------------------------------------------------------------

CShop::Setup CShop::Setup::program() {
    Setup setup;
    setup.binding = &CDownloadMgrBinding::instance();
    setup.http = HttpSettings::program();
    // Without an application context both web addresses keep their default values; the download
    // binding and the HTTP settings are set in either case.
    if (const CAppContext* app = CAppContext::existing()) {
        setup.passwordAddress = app->config.ModifyPwd;
        setup.paySite = app->config.PaySite;
    }
    return setup;
}

// An object made this way has no worker thread and no web client: tasks queued on it are never
// run, and the destructor finds nothing to join.
CShop::CShop() = default;

CShop::CShop(IGuiApplication* gui, Net::INet* net, IChat* chat, CGameInfo* gameInfo, Setup setup)
    : gui_(gui), net_(net), chat_(chat), gameInfo_(gameInfo), setup_(std::move(setup)) {
    // Set before the thread starts, because workerLoop leaves at once when it finds running_
    // false. manager_ and web_ must be ready by then as well, since the worker uses both without
    // waiting for them.
    running_ = true;
    // Reads setup_, not `setup`, which has been moved from. A missing manager is only logged: the
    // shop still serves lists and password tasks, but downloads nothing.
    manager_ = setup_.binding ? setup_.binding->create() : nullptr;
    if (!manager_)
        GAME_LOG(ERROR_GAME_TAG, "create downMgr failed");
    web_ = std::make_unique<CShopWeb>(setup_.http, setup_.passwordAddress, setup_.paySite);
    web_->abortWhen(&stopping_);
    worker_ = std::thread(&CShop::workerLoop, this);
}

CShop::~CShop() {
    // Raised before the join, so that a web exchange in progress, which was given this flag in the
    // constructor, can break off instead of holding up the destructor until it ends.
    stopping_ = true;
    {
        std::lock_guard<std::mutex> g(lock_);
        running_ = false;
    }
    if (worker_.joinable())
        worker_.join();
    // Destroyed only after the join: the worker asks the manager for download states on each pass
    // of its loop.
    if (manager_) {
        GAME_LOG(GAME_TAG, "CShop destroyDownloadMgr.");
        setup_.binding->destroy(manager_);
        manager_ = nullptr;
    }
}

// Belongs before the catalogues are loaded: loading asks for pictures at once, and an entry in
// pictures_ keeps the full path it was given then.
void CShop::setWebConfig(const std::string& folder) { pictureFolder_ = folder; }

void CShop::setLoginData(const std::string& userId) {
    std::lock_guard<std::mutex> g(lock_);
    // web_ is null in a default-constructed shop; the user id is then dropped.
    if (web_)
        web_->setUserId(userId);
}

// ---- catalogues ----------------------------------------------------------------

void CShop::loadGifts(const std::string& path) {
    auto wants = loadCatalogue(path, gifts_, kGiftTexts, [](const std::string& xml, auto& c, auto& w) {
        return shopxml::readGifts(xml, "shopgift", c, w);
    });
    // These requests carry the MD5 from the catalogue, so a file already on disk with other
    // contents is fetched again. Requests made later by pictureField carry none and accept the
    // file that is there.
    for (const auto& w : wants)
        requestPicture(w.id, w.url, w.md5, w.route);
}

void CShop::loadLuxuries(const std::string& path) {
    auto wants = loadCatalogue(path, luxuries_, kLuxuryTexts, [](const std::string& xml, auto& c, auto& w) {
        return shopxml::readGifts(xml, "shop_gift_luxury", c, w);
    });
    for (const auto& w : wants)
        requestPicture(w.id, w.url, w.md5, w.route);
}

void CShop::loadProps(const std::string& path) {
    auto wants = loadCatalogue(path, props_, kPropTexts, shopxml::readProps);
    for (const auto& w : wants)
        requestPicture(w.id, w.url, w.md5, w.route);
}

void CShop::loadStamps(const std::string& path) {
    auto wants = loadCatalogue(path, stamps_, kStampTexts, shopxml::readStamps);
    for (const auto& w : wants)
        requestPicture(w.id, w.url, w.md5, w.route);
}

// Searches the gifts first, then the luxuries, so an id present in both yields the gift. The
// pointer leads into the catalogue and holds only until that catalogue is loaded again.
const _tShopGift* CShop::findGift(int32_t id) {
    auto it = gifts_.find(id);
    if (it != gifts_.end())
        return &it->second;
    it = luxuries_.find(id);
    return it != luxuries_.end() ? &it->second : nullptr;
}

const _tShopProp* CShop::findProp(int32_t id) {
    auto it = props_.find(id);
    return it != props_.end() ? &it->second : nullptr;
}

const _tShopStamp* CShop::findStamp(int32_t id) {
    auto it = stamps_.find(id);
    return it != stamps_.end() ? &it->second : nullptr;
}

void CShop::notifyCurrentState() {
    std::string text;
    if (gameInfo_)
        gameInfo_->getVipText(text);
    // The event is raised even without game info, then with an empty title.
    if (GameMachine* machine = currentGameMachine())
        (*machine)->eventUpdateVipTitle(text);
}

// ---- lists ---------------------------------------------------------------------

namespace {

// A list entry of `Item`, zero-filled, then filled by `fill`.
template <class Item, class Source, class Fill>
Item zeroFilled(const Source& source, Fill fill) {
    Item item;
    // Needed because a fill function may leave fields alone: pictureField writes no name for a
    // missing picture, and the entry must then show an empty one. Item has to be a plain struct,
    // since every byte of it is overwritten.
    std::memset(&item, 0, sizeof item);
    fill(source, item);
    return item;
}

// The entries of a catalogue in id order, the one at `first` (when it is
// not the end) put before all others.
template <class Item, class Catalogue, class Fill>
std::vector<Item> listOf(const Catalogue& catalogue, Fill fill, typename Catalogue::const_iterator first) {
    std::vector<Item> items;
    items.reserve(catalogue.size());
    // With ids 3, 5 and 9 and `first` at 5 the result is 5, 3, 9; the loop below skips 5 so that
    // it does not appear twice. With `first` at the end the order stays 3, 5, 9.
    if (first != catalogue.end())
        items.push_back(zeroFilled<Item>(first->second, fill));
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
        if (it != first)
            items.push_back(zeroFilled<Item>(it->second, fill));
    return items;
}

void logListSize(const char* format, size_t count) {
    char line[64];
    // The format must hold exactly one %d, matching the cast count. A line longer than the buffer
    // is cut, not overrun.
    std::snprintf(line, sizeof line, format, static_cast<int>(count));
    GAME_LOG(GAME_TAG, line);
}

// What a gift and a prop entry take alike from their record.
template <class Goods>
void copyGoods(const Goods& goods, _tShopGiftItem& item) {
    item.id = goods.id;
    item.cash = goods.cash;
    item.coin = goods.coin;
    item.type3D = goods.type3D;
    // std::copy checks no bounds: the entry's arrays must be at least as long as those of the
    // record.
    std::copy(std::begin(goods.id3DLv), std::end(goods.id3DLv), item.id3DLv);
    std::copy(std::begin(goods.endpoint), std::end(goods.endpoint), item.endpoint);
}

}  // namespace

void CShop::pictureField(char* field, size_t size, const std::string& picName, int id, const std::string& picUrl,
                         int route) {
    // A missing picture leaves the field untouched and starts a download; the forms get the path
    // later through tellForms. requestPicture takes lock_, so no list may be built while that lock
    // is held.
    if (checkPicture(inPictureFolder(picName), std::string()))
        copyGuiText(field, size, picName.c_str());
    else
        requestPicture(id, picUrl, std::string(), route);
}

void CShop::fillGiftItem(const _tShopGift& gift, _tShopGiftItem& item) {
    copyGoods(gift, item);
    copyGuiText(item.name, gift.name.c_str());
    pictureField(item.picName, sizeof item.picName, gift.picName, gift.id, gift.picUrl, ShopRouteGifts);
    item.luxurious = gift.luxurious;
}

void CShop::fillPropItem(const _tShopProp& prop, _tShopGiftItem& item) {
    copyGoods(prop, item);
    copyGuiText(item.name, prop.title.c_str());
    pictureField(item.picName, sizeof item.picName, prop.picName, prop.id, prop.picUrl, ShopRouteProps);
    // Gifts and props share one entry type; a prop is always marked as not luxurious.
    item.luxurious = 0;
}

void CShop::fillStampItem(const _tShopStamp& stamp, _tShopStampItem& item) {
    item.id = stamp.id;
    copyGuiText(item.name, stamp.name.c_str());
    pictureField(item.picName, sizeof item.picName, stamp.picName, stamp.id, stamp.picUrl, ShopRouteStamps);
    item.gold = stamp.gold;
    item.silver = stamp.silver;
    item.time = stamp.time;
    item.type = stamp.type;
}

void CShop::sendGiftList() {
    // The gift with this id leads the list. When no gift has it, find returns the end and the list
    // keeps plain id order.
    const int generated = gameInfo_ ? gameInfo_->freeGiftItemId : 0;
    auto fill = [this](const _tShopGift& g, _tShopGiftItem& item) { fillGiftItem(g, item); };
    // Built before the machine is looked up, so missing pictures are requested even when there is
    // no machine to receive the list.
    std::vector<_tShopGiftItem> items = listOf<_tShopGiftItem>(gifts_, fill, gifts_.find(generated));
    logListSize("CShop room_gifts size is %d", items.size());
    if (GameMachine* machine = currentGameMachine())
        (*machine)->eventShopOnGiftList(items);
}

void CShop::sendLuxuryList() {
    auto fill = [this](const _tShopGift& g, _tShopGiftItem& item) { fillGiftItem(g, item); };
    // Passing the end as `first` means that no entry is moved to the front.
    std::vector<_tShopGiftItem> items = listOf<_tShopGiftItem>(luxuries_, fill, luxuries_.cend());
    logListSize("CShop room_luxurys size is %d", items.size());
    if (GameMachine* machine = currentGameMachine())
        (*machine)->eventShopOnLuxuryList(items);
}

void CShop::sendPropList() {
    auto fill = [this](const _tShopProp& p, _tShopGiftItem& item) { fillPropItem(p, item); };
    std::vector<_tShopGiftItem> items = listOf<_tShopGiftItem>(props_, fill, props_.cend());
    if (GameMachine* machine = currentGameMachine())
        (*machine)->eventShopOnPropList(items);
}

void CShop::sendStampList() {
    auto fill = [this](const _tShopStamp& s, _tShopStampItem& item) { fillStampItem(s, item); };
    std::vector<_tShopStampItem> items = listOf<_tShopStampItem>(stamps_, fill, stamps_.cend());
    if (GameMachine* machine = currentGameMachine())
        (*machine)->eventShopOnStampList(items);
}

// ---- pictures ------------------------------------------------------------------

bool CShop::checkPicture(const std::string& path, const std::string& md5) {
    // Without an MD5, a regular file that can be opened is enough, whatever its size or contents;
    // the size limit and the hash apply only when an MD5 is given.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    if (md5.empty())
        return true;
    // The shop's pictures are small icons: a file of a megabyte or more under
    // a picture's name is none of them, and is fetched again rather than read
    // whole to be hashed.
    if (st.st_size >= kMaxCheckedPicture) {
        GAME_LOG(ERROR_GAME_TAG, "check file error.file size is ",
                 static_cast<int>(std::min<off_t>(st.st_size, INT32_MAX)));
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return equalIgnoringCase(md5Hex(bytes), md5);
}

void CShop::requestPicture(int id, const std::string& pictureUrl, const std::string& md5, int route) {
    // The file name comes from the address as given, while the download uses the decoded one. The
    // name is checked before it becomes part of a path on disk.
    const std::string name = pictureFileName(pictureUrl, id);
    if (!shopxml::pictureNameIsSafe(name)) {
        GAME_LOG(ERROR_GAME_TAG, "CShop picture not fetched, no file name of its own: ", pictureUrl);
        return;
    }
    const std::string url = decodeUrl(pictureUrl);
    const std::string path = inPictureFolder(name);
    // The route is part of the key because ids are unique only within a catalogue: gift 7 and prop
    // 7 can be fetched side by side.
    const PictureKey key(route, id);
    {
        // An earlier download for the same key is cancelled before its file is examined or a new
        // task is created for it. The lock is then released, so that reading and hashing the file
        // does not hold up the worker.
        std::lock_guard<std::mutex> g(lock_);
        auto it = pictures_.find(key);
        if (it != pictures_.end() && manager_)
            manager_->cancelTask(it->second.url);
    }
    if (checkPicture(path, md5))
        return;
    // Held over both the entry and createTask, so the worker cannot poll the new entry before its
    // download exists. The stored address is the one given to the manager, which is later asked by
    // it.
    std::lock_guard<std::mutex> g(lock_);
    _tShopPicture& entry = pictures_[key];
    entry = _tShopPicture{_tShopPicture::Downloading, route, url, path};
    if (manager_)
        manager_->createTask(url, path, md5, 1, false);
}

// The caller holds lock_. This only records what the manager says; whether the file is really
// there is checked in deliverPictures.
void CShop::pollPictureDownloads() {
    if (!manager_)
        return;
    for (auto& entry : pictures_) {
        HttpDownloader::TaskInfo info;
        if (!manager_->getTaskInfo(entry.second.url, &info))
            continue;
        if (info.state == HttpDownloader::TS_FINISHDOWN)
            entry.second.state = _tShopPicture::Arrived;
        else if (info.state == HttpDownloader::TS_FAILDOWN)
            entry.second.state = _tShopPicture::Failed;
    }
}

// The caller holds lock_. Finished entries leave the map whether they arrived or failed, so each
// is delivered at most once. A failed picture is not retried here, but the next list that misses
// it requests it again.
std::vector<CShop::Delivery> CShop::deliverPictures() {
    std::vector<Delivery> deliveries;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        const _tShopPicture& entry = it->second;
        if (entry.state == _tShopPicture::Downloading) {
            ++it;
            continue;
        }
        if (entry.state == _tShopPicture::Arrived && checkPicture(entry.path, std::string()))
            deliveries.push_back({entry.route, it->first.second, entry.path});
        it = pictures_.erase(it);
    }
    return deliveries;
}

void CShop::tellForms(const std::vector<Delivery>& deliveries) {
    if (!gui_)
        return;
    for (const Delivery& d : deliveries) {
        const char* path = d.path.c_str();
        // Gifts and props appear in the same three forms, stamps only in the stamp box. A form
        // that does not exist is passed over.
        if (d.route == ShopRouteGifts || d.route == ShopRouteProps) {
            if (IGuiGifts* form = gui_->getGifts())
                form->setItemPicture(d.id, path);
            if (IGuiGiftPanel* form = gui_->getGiftPanel())
                form->setItemPicture(d.id, path);
            if (IGuiRankingList* form = gui_->getRankingList())
                form->setItemPicture(d.id, path);
        } else if (d.route == ShopRouteStamps) {
            if (IGuiStampBox* form = gui_->getStampBox())
                form->setItemPicture(d.id, path);
        }
    }
}

std::map<std::pair<int, int>, _tShopPicture> CShop::pictures() const {
    // Returns a copy, because the worker changes the entries' states as soon as the lock is
    // released.
    std::lock_guard<std::mutex> g(lock_);
    return pictures_;
}

// ---- tasks ---------------------------------------------------------------------

int CShop::queueTask(int kind, std::string user, std::string first, std::string second) {
    auto task = std::make_unique<_tShopTask>();
    task->kind = kind;
    task->user = std::move(user);
    task->firstPassword = std::move(first);
    task->secondPassword = std::move(second);
    std::lock_guard<std::mutex> g(lock_);
    // The counter is shared by all shops in the process, each with its own lock_, which is why it
    // is atomic. Ids keep rising and are not reused when a task is removed.
    task->id = ++g_taskCounter;
    // Read before the move below, which leaves `task` null.
    const int id = task->id;
    tasks_[id] = std::move(task);
    return id;
}

// Only queues. The list reaches the current state once the worker has passed the task and
// processFinishedTasks has been called.
void CShop::eventGuiShopOnGiftSearch() {
    GAME_LOG(GAME_TAG, "eventGuiShopOnGiftSearch.");
    queueTask(TaskGiftList);
}

void CShop::searchProps() { queueTask(TaskPropList); }

void CShop::eventGuiShopOnLuxurySearch() {
    GAME_LOG(GAME_TAG, "eventGuiShopOnLuxurySearch.");
    queueTask(TaskLuxuryList);
}

// Asks for the stamp list: the answer arrives as eventShopOnStampList, not as one of the gift
// events.
void CShop::refreshRoomGifts() { queueTask(TaskStampList); }

std::string CShop::myAccount() const {
    // Each step may be missing, and the account is then an empty string. It is read when the task
    // is queued, so the worker never touches the game info.
    if (gameInfo_ && gameInfo_->netGameInfo)
        if (const Net::_tNetPlayerInfo* me = gameInfo_->netGameInfo->getMyPlayerInfo())
            return me->userText;
    return std::string();
}

void CShop::changePassword(const std::string& oldPassword, const std::string& newPassword) {
    queueTask(TaskChangePassword, myAccount(), md5Hex(oldPassword), md5Hex(newPassword));
}

void CShop::loginPay(const std::string& password) { queueTask(TaskLoginPay, myAccount(), md5Hex(password)); }

size_t CShop::taskCount() const {
    std::lock_guard<std::mutex> g(lock_);
    // Includes tasks that are running and finished ones that have not yet been reported.
    return tasks_.size();
}

int CShop::runTask(const _tShopTask& task) {
    switch (task.kind) {
        case TaskGiftList:
        case TaskPropList:
        case TaskLuxuryList:
        // Lists need no work on this thread; 1 is the value reportTask takes as success. The list
        // itself is built there, because the catalogues may not be read from the worker.
        case TaskStampList: return 1;
        case TaskChangePassword: return web_->changePassword(task.user, task.firstPassword, task.secondPassword);
        case TaskLoginPay: return web_->loginPay(task.user, task.firstPassword);
        default: return 0;
    }
}

void CShop::workerLoop() {
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!running_)
            return;
    }
    for (;;) {
        bool running;
        bool taken = false;
        _tShopTask task;
        {
            std::lock_guard<std::mutex> g(lock_);
            // Copied at the start of a pass and tested at its end, so a shop told to stop still
            // completes the pass it is in: one task, or one idle pause.
            running = running_;
            pollPictureDownloads();
            // A running task keeps the status New. That is enough with a single worker, which
            // looks for the next one only after marking this one Done; a second worker would need
            // a status of its own for running tasks.
            for (const auto& entry : tasks_)
                if (entry.second->status == _tShopTask::New) {
                    // Works on a copy, so the web exchange runs without lock_ and queueTask is not
                    // blocked meanwhile. Downloads are not polled until it returns.
                    task = *entry.second;
                    taken = true;
                    break;
                }
        }
        if (taken) {
            const int result = runTask(task);
            std::lock_guard<std::mutex> g(lock_);
            // The result is written back by id, since the copy is not what the map holds.
            auto it = tasks_.find(task.id);
            if (it != tasks_.end()) {
                it->second->result = result;
                it->second->status = _tShopTask::Done;
            }
        } else {
            std::this_thread::sleep_for(setup_.idlePause);
        }
        if (!running)
            return;
    }
}

// The caller holds lock_; the pointer is good only until the lock is released, so
// processFinishedTasks copies the task.
_tShopTask* CShop::findFinishedTask() {
    for (const auto& entry : tasks_)
        if (entry.second->status == _tShopTask::Done)
            return entry.second.get();
    return nullptr;
}

void CShop::removeTask(int id) { tasks_.erase(id); }

void CShop::processFinishedTasks() {
    // Each round takes the settled pictures and at most one finished task. The round that finds no
    // task still delivers its pictures and then ends the loop.
    for (;;) {
        std::vector<Delivery> deliveries;
        _tShopTask task;
        bool found = false;
        {
            std::lock_guard<std::mutex> g(lock_);
            deliveries = deliverPictures();
            if (_tShopTask* finished = findFinishedTask()) {
                task = *finished;
                found = true;
            }
        }
        tellForms(deliveries);
        if (!found)
            return;
        // Must run without lock_: sendGiftList, for one, can reach requestPicture, which locks it
        // again, and an event handler may queue a new task. The task is removed only after its
        // report.
        reportTask(task);
        std::lock_guard<std::mutex> g(lock_);
        removeTask(task.id);
    }
}

std::string CShop::changePasswordText(int result) {
    switch (result) {
        case -9: return "主库修改密码失败";
        case -7: return "新密码计算失败";
        case -5: return "token获取异常";
        case -4: return "参数出错或者网络异常";
        case -1: return "数据库或服务器异常！";
        case 1: return "用户不存在";
        case 2: return "旧密码错误";
        case 3: return "其他错误";
        case 4: return "密码太简单";
        case 5: return "不是常登录地修改";
        // Covers every code without a text of its own, so a failed password change always has
        // something to show.
        default: return "网络异常，请重试！";
    }
}

std::string CShop::loginPayText(int result) {
    switch (result) {
        case 1: return "用户不存在";
        case 2: return "旧密码错误";
        case 3: return "未知的错误";
        case 4: return "密码太简单";
        case 5: return "安全中心发现您的账号存在异常";
        case CShopWeb::kExchangeFailed: return "网络异常，请重试！";
        // Unlike changePasswordText, unlisted codes give no text: a result of 7 reaches the state
        // as a failure with an empty message.
        default: return std::string();
    }
}

// The two groups count success differently: a list task succeeds with 1 and is otherwise dropped
// silently, a password task succeeds with 0 and is reported either way. Wrong old password, result
// 2, arrives as the flag 1 with its text; success arrives as 0 with an empty one.
void CShop::reportTask(const _tShopTask& task) {
    switch (task.kind) {
        case TaskGiftList:
            if (task.result == 1)
                sendGiftList();
            return;
        case TaskPropList:
            if (task.result == 1)
                sendPropList();
            return;
        case TaskLuxuryList:
            if (task.result == 1)
                sendLuxuryList();
            return;
        case TaskStampList:
            if (task.result == 1)
                sendStampList();
            return;
        case TaskChangePassword:
        case TaskLoginPay: {
            const bool failed = task.result != 0;
            std::string text;
            if (failed)
                text =
                    task.kind == TaskChangePassword ? changePasswordText(task.result) : loginPayText(task.result);
            GameMachine* machine = currentGameMachine();
            if (!machine)
                return;
            if (task.kind == TaskChangePassword)
                (*machine)->eventShopOnChangePasswordResult(failed ? 1 : 0, text);
            else
                (*machine)->eventShopOnLoginResult(failed ? 1 : 0, text);
            return;
        }
        default: return;
    }
}

// ---- the program's maker ---------------------------------------------------------

void installShopFactory() {
    // Must run before the first shop is asked for. The setup is left to the constructor's default
    // argument.
    gameServiceFactory().shop = [](IGuiApplication* gui, Net::INet* net, IChat* chat,
                                   CGameInfo* gameInfo) -> std::unique_ptr<IShop> {
        return std::make_unique<CShop>(gui, net, chat, gameInfo);
    };
}
