// The gift effect program's window, which also owns the gift configuration
// and runs update mode: fetch the version document; when the remote version
// differs, fetch the new gift configuration, check its version and put it in
// place; then make sure every gift's effect package is present with its MD5
// and unpacked under ./effect/. Update mode quits with 0 after a complete
// update and with 1 as soon as nothing is left to wait for after a fault.
//
// Thread contract: GUI thread only; the download manager's worker does the
// transfers, polled here on a 200 ms timer.
#pragma once

#include "giftfx/app/GiftConfig.h"

#include <QMainWindow>
#include <QString>

#include <map>
#include <memory>
#include <string>

namespace HttpDownloader {
class IManager;
struct TaskInfo;
}  // namespace HttpDownloader
class C7zMgr;

class MainWnd : public QMainWindow {
    Q_OBJECT

public:
    // Reads the gift configuration at ../../Media/Karavo/Config/giftfx_lm.xml.
    MainWnd();
    ~MainWnd() override;

    // Looks a gift up; false when the configuration does not know it.
    bool findGift(int id, GiftConfigEntry* entry) const;
    const GiftTable& gifts() const { return gifts_; }
    int localVersion() const { return localVersion_; }

    // Update mode: reads the network configuration, binds the download manager
    // and the archive helper, starts the version download and the timer.
    void startUpdate();

    // Buffer of the version download.
    static constexpr int kVersionBufferSize = 1048576;
    // Milliseconds between two update ticks.
    static constexpr int kUpdateTickMs = 200;
    // Ticks (5 s) a registered download may go without a record before it
    // counts as failed: the manager drops a task that has no body to store
    // without reporting it, and creates every other within a worker cycle.
    static constexpr int kUnknownTaskTicks = 25;
    // Exit codes of update mode.
    static constexpr int kUpdateComplete = 0;
    static constexpr int kUpdateFailed = 1;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void bindDownloader();
    void releaseDownloader();
    // The remote version from the version download of `received` bytes.
    int parseVersion(int received) const;
    bool downloadNewConfig();
    void applyNewConfig();
    void queuePackages();
    void queuePackage(const QString& url, const QString& md5);
    // Whether the package must be downloaded; a package whose archive has the
    // gift's MD5 is unpacked again when its folder is gone.
    bool checkPackage(const QString& archive, const QString& md5);
    void unpackPackage(const std::string& url, const QString& archive);
    bool unpack(const QString& archive, const QString& folder);
    // Quits when nothing is left to wait for.
    void finishWhenDone();
    // The state of the download of `url` into `info` (0 while it has no
    // record yet), TS_FAILDOWN once it has had none for kUnknownTaskTicks.
    int pollTask(const std::string& url, HttpDownloader::TaskInfo* info);

    int updateTimer_ = 0;
    HttpDownloader::IManager* downloadMgr_ = nullptr;
    std::string versionUrl_;
    std::string configUrl_;
    std::unique_ptr<char[]> versionBuffer_;
    int localVersion_ = 0;
    int remoteVersion_ = 0;
    GiftTable gifts_;
    bool versionChecked_ = false;
    // The candidate configuration is being downloaded.
    bool candidatePending_ = false;
    std::unique_ptr<C7zMgr> unpacker_;
    // Package URL to its local archive, for the downloads still to unpack.
    std::map<std::string, QString> pendingPackages_;
    // Every gift has been looked at.
    bool queueComplete_ = false;
    // A step failed or a gift was skipped: the update is not complete.
    bool updateFailed_ = false;
    // Ticks each awaited download has gone without a record.
    std::map<std::string, int> unknownTicks_;
};
