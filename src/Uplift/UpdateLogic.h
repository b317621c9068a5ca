// The update: downloads the packages one after another into the staging
// folder through the download manager, then unpacks and checks every ZIP
// package and moves all of them into the installation as one set, and
// records the new version. A 100 ms timer of the window drives it, one step
// per tick; everything runs on the window's thread, and the transfers on the
// download manager's own, which the update only polls.
#pragma once

#include "Uplift/CommandLine.h"
#include "Uplift/Install.h"
#include "Uplift/PackageList.h"
#include "Uplift/Parent.h"
#include "Uplift/Paths.h"
#include "net/Unzipper.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace HttpDownloader {
class IManager;
}

namespace uplift {

// The texts the window shows (code page 936).
#define UPLIFT_STATUS_TEXTS(X) \
    X(kStatusInitial, "等待下载更新：") \
    X(kStatusWaiting, "等待下载更新") \
    X(kStatusDownloading, "正在下载更新") \
    X(kStatusDownloadFailed, "下载更新失败") \
    X(kStatusInstalling, "下载更新完成，正在安装更新") \
    X(kStatusVersionFailed, "检验版本失败！更新失败！") \
    X(kStatusUnzipFailed, "解压缩失败！更新失败！")
#define UPLIFT_DECLARE_TEXT(name, text) constexpr char name[] = text;
UPLIFT_STATUS_TEXTS(UPLIFT_DECLARE_TEXT)
#undef UPLIFT_DECLARE_TEXT

constexpr int kUpdateTimerId = 100;
constexpr int kUpdateTimerPeriodMs = 100;
constexpr int kWaitStepLimit = 600;  // steps without a task state: 60 s
// Steps in which the percentage must move: 30 s. One point per 30 s allows
// a package 50 minutes in all; the packages are a few megabytes, and without
// this rule a peer that trickles would hold the update for the download
// manager's ten-minute idle limit on every attempt.
constexpr int kStallStepLimit = 300;
constexpr int kUnzipAttempts = 3;
constexpr int kDestroyWaitSteps = 20;  // for a task to show a state
constexpr int kDestroyWaitStepMs = 100;
constexpr int kParentGraceMs = 2000;  // for the main program to close itself
constexpr int kParentKillWaitMs = 5000;

// What the update step asks of its window. Window thread only.
class IUpdateView {
public:
    virtual ~IUpdateView() = default;
    virtual void setStatusText(const std::string& text) = 0;  // code page 936
    virtual void postProgress(int percent) = 0;
    virtual void killUpdateTimer() = 0;
    virtual void hideWindow() = 0;
    virtual void closeWindow() = 0;
};

// Kept by the window between steps.
struct UpdateTimerState {
    bool installPending = false;
    int lastPercent = 0;
    int waitTicks = 0;
    int stallTicks = 0;
};

// The download manager's library, bound by name. Window thread only.
class IDownloadLibrary {
public:
    virtual ~IDownloadLibrary() = default;
    // Loads the library and takes its manager; null when either is missing.
    virtual HttpDownloader::IManager* bind() = 0;
    // Gives the manager back and unloads the library; false when there was
    // nothing to unload.
    virtual bool release() = 0;
};
// The download manager "Fetchkit" beside the program in `folder`.
std::unique_ptr<IDownloadLibrary> fetchkitLibrary(const std::string& folder);

enum class DownloadState { None = 0, Waiting = 1, Downloading = 2, Finished = 3, Failed = 4 };
struct DownloadStatus {
    DownloadState state = DownloadState::None;
    int percent = 0;
};

class CUpdateLogic {
public:
    CUpdateLogic(UpdateSettings settings, UpdatePaths paths, std::unique_ptr<IDownloadLibrary> library,
                 ProcessIdentity parent);
    ~CUpdateLogic();
    CUpdateLogic(const CUpdateLogic&) = delete;
    CUpdateLogic& operator=(const CUpdateLogic&) = delete;

    void parsePackageList();
    void createDownloader();
    // Starts the next package's download; false when none is left. A
    // package the manager refuses counts as started and fails at the next poll.
    bool startNextDownload();
    DownloadStatus getDownloadState();
    // One timer step.
    void step(UpdateTimerState& timer, IUpdateView& view);

    // Unpacks every downloaded ZIP package, checks each against its manifest
    // and moves all of them in; on a failure the installation is as it was.
    bool UnzipFile();
    bool _unzip_file(const std::string& fileName);
    bool checkFileVersion(const std::string& fileName);
    // Writes the new version into "version.dat" as the set's last move and
    // marks the main program for restart.
    bool setNewVersion();
    void destroyDownloadMgrEx();

    const std::vector<UpdatePackage>& packages() const { return packages_; }
    const UpdateSettings& settings() const { return settings_; }
    const UpdatePaths& paths() const { return paths_; }
    bool restartMarked() const { return restart_; }
    // How long ending the parent may wait, and how the destroy wait pauses
    // (tests shorten them).
    void setParentWaits(int graceMs, int killWaitMs);
    void setPause(std::function<void(int ms)> pause) { pause_ = std::move(pause); }
    // Called after each package unpacked and after each file moved in, with
    // the count so far (tests stop the process there).
    void setUnpackObserver(std::function<void(size_t unpacked)> observer) {
        unpackObserver_ = std::move(observer);
    }
    void setMoveObserver(std::function<void(size_t moved)> observer) { moveObserver_ = std::move(observer); }

private:
    UpdateSettings settings_;
    UpdatePaths paths_;
    std::unique_ptr<IDownloadLibrary> library_;
    ProcessIdentity parent_;
    int parentGraceMs_ = kParentGraceMs;
    int parentKillWaitMs_ = kParentKillWaitMs;
    std::function<void(int)> pause_;
    std::function<void(size_t)> unpackObserver_;
    std::function<void(size_t)> moveObserver_;

    HttpDownloader::IManager* mpDownMgr = nullptr;
    size_t nextPackage_ = 0;
    std::string m_strDownUrl;
    std::string currentFile_;
    std::deque<std::string> unzipQueue_;
    std::vector<UpdatePackage> packages_;
    bool downloading_ = false;
    bool refused_ = false;  // the current package's task was refused, or no manager
    bool stagingReady_ = false;
    bool restart_ = false;
    CUnzipper unzipper_;
    std::unique_ptr<CInstallSet> install_;
};

}  // namespace uplift
