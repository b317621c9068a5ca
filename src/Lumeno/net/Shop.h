// The shop: the gift, luxury, prop and stamp catalogues with their pictures,
// the lists the gift panels and the stamp box show, and the task queue that
// runs the list requests, the password change and the payment login in
// order on a worker thread of its own.
//
// To add a kind of task: name it in TaskKind, give the worker its result in
// CShop::runTask and the report step its event in CShop::reportTask.
#pragma once

#include "machine/GameServices.h"
#include "common/HttpSettings.h"
#include "store/ShopCatalogues.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class IChat;
class CDownloadMgrBinding;
class CGameInfo;
class CShopWeb;
class IGuiApplication;
namespace Net {
class INet;
}  // namespace Net
namespace HttpDownloader {
class IManager;
}  // namespace HttpDownloader

// One record of the task table.
struct _tShopTask {
    enum Status : int32_t { New = 0, Done = 2 };
    int32_t status = New;
    int32_t result = -1;
    int32_t kind = 0;
    int32_t id = 0;
    std::string user;            // password change and payment login: the account
    std::string firstPassword;   // MD5 of the old password, or of the payment password
    std::string secondPassword;  // MD5 of the new password
};

// Two threads: the main thread runs everything but the worker loop; the
// worker takes tasks, stores their results and polls the picture downloads.
// The lock guards the task table with every record's status and result, the
// task counter, the running flag, the web holder's user text and the picture
// table; the catalogues are the main thread's alone. No lock is held across
// a web request, a game event or a call into a GUI form.
class CShop : public IShop {
public:
    enum TaskKind {
        TaskGiftList = 10,
        TaskPropList = 11,
        TaskLuxuryList = 12,
        TaskStampList = 34,
        TaskChangePassword = 35,
        TaskLoginPay = 36,
    };

    // A picture checked against its MD5 is refused from this size on.
    static constexpr long kMaxCheckedPicture = 1048576;

    // What the shop meets the outside with.
    struct Setup {
        CDownloadMgrBinding* binding = nullptr;  // null: no download manager
        HttpSettings http;
        std::string passwordAddress;  // the password change's form address
        std::string paySite;          // the payment site: scheme, host and port
        std::chrono::milliseconds idlePause{15};

        // The program's: its binding and web settings, the addresses of the
        // network configuration.
        static Setup program();
    };

    // Takes a download manager and starts the worker.
    CShop(IGuiApplication* gui, Net::INet* net, IChat* chat, CGameInfo* gameInfo, Setup setup = Setup::program());
    // Stops the worker (a web request under way is aborted), gives the
    // download manager back; tasks not yet reported are dropped.
    ~CShop() override;
    CShop(const CShop&) = delete;
    CShop& operator=(const CShop&) = delete;

    // IShop (machine/GameServices.h).
    void setWebConfig(const std::string& folder) override;
    void setLoginData(const std::string& userId) override;
    void loadGifts(const std::string& path) override;
    void loadProps(const std::string& path) override;
    void loadLuxuries(const std::string& path) override;
    void loadStamps(const std::string& path) override;
    const _tShopGift* findGift(int32_t id) override;
    const _tShopProp* findProp(int32_t id) override;
    const _tShopStamp* findStamp(int32_t id) override;
    void notifyCurrentState() override;
    void eventGuiShopOnGiftSearch() override;
    void searchProps() override;
    void eventGuiShopOnLuxurySearch() override;
    void refreshRoomGifts() override;
    void changePassword(const std::string& oldPassword, const std::string& newPassword) override;
    void loginPay(const std::string& password) override;
    void processFinishedTasks() override;

    // The list senders, run by the report step.
    void sendGiftList();
    void sendPropList();
    void sendLuxuryList();
    void sendStampList();

    // Whether the file at `path` is there (and, with an MD5 given, below
    // the size limit and of that digest, any case).
    static bool checkPicture(const std::string& path, const std::string& md5);
    // Has the picture of item `id` fetched unless its file is there.
    void requestPicture(int id, const std::string& pictureUrl, const std::string& md5, int route);
    void fillGiftItem(const _tShopGift& gift, _tShopGiftItem& item);
    void fillPropItem(const _tShopProp& prop, _tShopGiftItem& item);
    void fillStampItem(const _tShopStamp& stamp, _tShopStampItem& item);

    static std::string decodeUrl(const std::string& text) { return shopxml::decodeUrl(text); }
    static std::string pictureFileName(const std::string& pictureUrl, int id) {
        return shopxml::pictureFileName(pictureUrl, id);
    }
    // The result texts of the two web tasks.
    static std::string changePasswordText(int result);
    static std::string loginPayText(int result);

    const std::string& pictureFolder() const override { return pictureFolder_; }
    bool hasDownloadManager() const { return manager_ != nullptr; }
    // A copy of the picture table, ordered by route and id.
    std::map<std::pair<int, int>, _tShopPicture> pictures() const;
    // How many tasks the table holds.
    size_t taskCount() const;

protected:
    // A stand-in that runs no worker, for tests that replace the service.
    CShop();

private:
    using PictureKey = std::pair<int, int>;  // route, id
    struct Delivery {
        int route;
        int id;
        std::string path;
    };

    void workerLoop();
    int runTask(const _tShopTask& task);
    int queueTask(int kind, std::string user = {}, std::string first = {}, std::string second = {});
    // Under the lock.
    void pollPictureDownloads();
    std::vector<Delivery> deliverPictures();
    _tShopTask* findFinishedTask();
    void removeTask(int id);
    // Without the lock.
    void tellForms(const std::vector<Delivery>& deliveries);
    void reportTask(const _tShopTask& task);
    std::string myAccount() const;
    // A list entry's picture field: the bare name when its file is there,
    // else left empty and the picture fetched.
    void pictureField(char* field, size_t size, const std::string& picName, int id, const std::string& picUrl,
                      int route);
    std::string inPictureFolder(const std::string& name) const { return pictureFolder_ + "/" + name; }

    IGuiApplication* gui_ = nullptr;
    [[maybe_unused]] Net::INet* net_ = nullptr;  // kept, not used by the shop
    [[maybe_unused]] IChat* chat_ = nullptr;     // kept, not used by the shop
    CGameInfo* gameInfo_ = nullptr;
    Setup setup_;

    mutable std::mutex lock_;
    std::map<int, std::unique_ptr<_tShopTask>> tasks_;
    std::unique_ptr<CShopWeb> web_;
    bool running_ = false;
    std::atomic<bool> stopping_{false};  // aborts a web request under way
    std::map<PictureKey, _tShopPicture> pictures_;
    HttpDownloader::IManager* manager_ = nullptr;
    std::thread worker_;

    std::string pictureFolder_;
    std::map<int, _tShopGift> gifts_;
    std::map<int, _tShopProp> props_;
    std::map<int, _tShopGift> luxuries_;
    std::map<int, _tShopStamp> stamps_;
};

// Hands the initial state the program's maker of the shop.
void installShopFactory();
