#include "Uplift/UpdateLogic.h"

#include "Uplift/Manifest.h"
#include "Uplift/ProgramFiles.h"
#include "base/Log.h"
#include "newdownloader/FileMD5.h"
#include "newdownloader/IManager.h"
#include "platform/Library.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <strings.h>
#include <unistd.h>

namespace uplift {

namespace {

constexpr char kDownloadLibrary[] = "Fetchkit";
constexpr char kZipExtension[] = "zip";
constexpr char kManifestSuffix[] = ".xml";
constexpr char kStagedVersionSuffix[] = ".tmp";

class FetchkitLibrary : public IDownloadLibrary {
public:
    explicit FetchkitLibrary(std::string folder) : folder_(std::move(folder)) {}

    HttpDownloader::IManager* bind() override {
        if (!library_.isOpen() && !library_.open(kDownloadLibrary, folder_))
            library_.open(kDownloadLibrary, folder_);
        if (!library_.isOpen()) {
            LOG_AT(LOG_ERROR, "load %s failed: %s", kDownloadLibrary, library_.error().c_str());
            return nullptr;
        }
        auto create = library_.function<CreateDownloadMgrFn>(kCreateDownloadMgrName);
        return create ? create() : nullptr;
    }

    bool release() override {
        if (!library_.isOpen())
            return false;
        if (auto destroy = library_.function<DestroyDownloadMgrFn>(kDestroyDownloadMgrName))
            destroy();
        library_.close();
        return true;
    }

private:
    std::string folder_;
    plat::Library library_;
};

bool readWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

std::unique_ptr<IDownloadLibrary> fetchkitLibrary(const std::string& folder) {
    return std::make_unique<FetchkitLibrary>(folder);
}

CUpdateLogic::CUpdateLogic(UpdateSettings settings, UpdatePaths paths, std::unique_ptr<IDownloadLibrary> library,
                           ProcessIdentity parent)
    : settings_(std::move(settings)), paths_(std::move(paths)), library_(std::move(library)), parent_(parent) {}

CUpdateLogic::~CUpdateLogic() {
    if (mpDownMgr)
        destroyDownloadMgrEx();
    install_.reset();
    LOG_AT(LOG_TRACE, "CUpdateLogic release!");
}

void CUpdateLogic::setParentWaits(int graceMs, int killWaitMs) {
    parentGraceMs_ = graceMs;
    parentKillWaitMs_ = killWaitMs;
}

void CUpdateLogic::parsePackageList() {
    packages_ = uplift::parsePackageList(settings_.packageList, settings_.manifests);
    nextPackage_ = 0;
}

void CUpdateLogic::createDownloader() {
    LOG_AT(LOG_INFO, "create downloader init  ");
    // The packages download into a folder no other user can reach.
    stagingReady_ = prepareStagingFolder(paths_.stagingFolder);
    if (!stagingReady_)
        LOG_AT(LOG_ERROR, "staging folder %s is not the user's own", paths_.stagingFolder.c_str());
    mpDownMgr = library_ ? library_->bind() : nullptr;
    if (!mpDownMgr)
        LOG_AT(LOG_ERROR, "create downloader failed");
}

bool CUpdateLogic::startNextDownload() {
    if (nextPackage_ >= packages_.size())
        return false;
    const UpdatePackage& p = packages_[nextPackage_++];
    m_strDownUrl = p.url;
    currentFile_ = p.fileName;
    downloading_ = true;
    refused_ = !stagingReady_ || !mpDownMgr ||
               !mpDownMgr->createTask(m_strDownUrl, paths_.stagingFolder + p.fileName, "", 0, false);
    if (refused_) {
        downloading_ = false;
        LOG_AT(LOG_ERROR, "createTask refused:%s", m_strDownUrl.c_str());
    }
    return true;
}

DownloadStatus CUpdateLogic::getDownloadState() {
    if (m_strDownUrl.empty())
        return {DownloadState::None, 0};
    if (refused_)
        return {DownloadState::Failed, 0};
    HttpDownloader::TaskInfo info{};
    mpDownMgr->getTaskInfo(m_strDownUrl, &info);
    if (info.state != HttpDownloader::TS_NONE)
        downloading_ = false;
    switch (info.state) {
        case HttpDownloader::TS_NONE: return {downloading_ ? DownloadState::Waiting : DownloadState::Failed, 0};
        case HttpDownloader::TS_DOWNLOADING: {
            const float progress = std::clamp(info.progress, 0.0f, 1.0f);
            return {DownloadState::Downloading, static_cast<int>(progress * 100)};
        }
        case HttpDownloader::TS_FINISHDOWN:
            if (strcasecmp(packages_[nextPackage_ - 1].extension.c_str(), kZipExtension) == 0) {
                LOG_AT(LOG_INFO, "add file name:%s", currentFile_.c_str());
                unzipQueue_.push_back(currentFile_);
            }
            m_strDownUrl.clear();
            return {DownloadState::Finished, 100};
        // Waiting for a slot, queued for a retry, or stopped for a head
        // task: the download goes on.
        case HttpDownloader::TS_WAITDOWN:
        case HttpDownloader::TS_PREPAREDOWN:
        case HttpDownloader::TS_STOPDOWN: return {DownloadState::Waiting, 0};
        default: return {DownloadState::Failed, 0};
    }
}

void CUpdateLogic::step(UpdateTimerState& timer, IUpdateView& view) {
    auto fail = [&](const char* reason) {
        view.setStatusText(kStatusDownloadFailed);
        view.killUpdateTimer();
        LOG_AT(LOG_INFO, "%s", reason);
    };
    if (timer.installPending) {
        timer.installPending = false;
        if (startNextDownload())
            return;
        view.setStatusText(kStatusInstalling);
        view.killUpdateTimer();
        if (!UnzipFile()) {
            view.setStatusText(kStatusUnzipFailed);
            LOG_AT(LOG_INFO, "解压缩失败");
        } else if (!setNewVersion()) {
            view.setStatusText(kStatusVersionFailed);
            LOG_AT(LOG_INFO, "检验版本失败");
        } else {
            install_->commit();
            install_.reset();
            LOG_AT(LOG_INFO, "restart");
            view.hideWindow();
            writeRestartBatch(paths_.updaterPath, paths_.programFolder, restart_);
            view.closeWindow();
        }
        return;
    }
    const DownloadStatus status = getDownloadState();
    switch (status.state) {
        case DownloadState::None:
        case DownloadState::Finished:
            view.postProgress(status.percent);
            timer.waitTicks = 0;
            timer.stallTicks = 0;
            timer.installPending = true;
            break;
        case DownloadState::Waiting:
            view.setStatusText(kStatusWaiting);
            if (++timer.waitTicks > kWaitStepLimit)
                fail("下载启动超时");
            break;
        case DownloadState::Downloading:
            view.setStatusText(kStatusDownloading);
            view.postProgress(status.percent);
            if (++timer.stallTicks > kStallStepLimit) {
                timer.stallTicks = 0;
                if (std::abs(status.percent - timer.lastPercent) < 1)
                    fail("下载中超时");
                timer.lastPercent = status.percent;
            }
            break;
        case DownloadState::Failed: fail("下载失败"); break;
    }
}

bool CUpdateLogic::UnzipFile() {
    LOG_AT(LOG_INFO, "UnzipFile is start");
    destroyDownloadMgrEx();
    if (settings_.endParent) {
        // Only the process that started the updater, and only while it is
        // still that process.
        const bool ended = endProcess(parent_, parentGraceMs_, parentKillWaitMs_);
        LOG_AT(LOG_INFO, "end parent process %d: %s", parent_.pid, ended ? "ended" : "still running");
    }
    install_ = std::make_unique<CInstallSet>(paths_.programFolder);
    // Once the packages are in, or the install is undone, their downloads go.
    install_->addScratch(paths_.stagingFolder);
    if (moveObserver_)
        install_->setMoveObserver(moveObserver_);
    auto abandon = [&](const char* reason) {
        LOG_AT(LOG_ERROR, "%s", reason);
        install_.reset();
        return false;
    };
    if (!install_->begin())
        return abandon("unzip error!");
    // Every package is unpacked and checked before anything moves.
    size_t unpacked = 0;
    for (const std::string& name : unzipQueue_) {
        if (!_unzip_file(name))
            return abandon("unzip error!");
        if (settings_.manifests && !checkFileVersion(name))
            return abandon("check file version error!");
        if (unpackObserver_)
            unpackObserver_(++unpacked);
    }
    const std::string version = paths_.programFolder + kVersionFileName;
    install_->expect(version, version + kStagedVersionSuffix);
    if (!install_->moveAll())
        return abandon("_unzip_file-MoveFiles is failed");
    return true;
}

bool CUpdateLogic::_unzip_file(const std::string& fileName) {
    const std::string zip = normalizePath(paths_.stagingFolder + fileName);
    const std::string& dest = install_->unpackFolder();
    LOG_AT(LOG_INFO, "%s to %s", zip.c_str(), paths_.installRoot.c_str());
    std::vector<std::string> targets;
    for (int left = kUnzipAttempts - 1;; --left) {
        targets.clear();
        const int result = unzipper_.extractAll(zip.c_str(), dest.c_str(), &targets);
        if (result == kUnzipOk)
            break;
        LOG_AT(LOG_INFO, "_unzip_file is failed:[%d][%d]", left, result);
        if (left == 0) {
            LOG_AT(LOG_INFO, "_unzip_file is failed");
            return false;
        }
    }
    for (const std::string& unpacked : targets)
        install_->add(normalizePath(paths_.installRoot + unpacked.substr(dest.size())),
                      unpacked + kUnzipTempSuffix);
    return true;
}

bool CUpdateLogic::checkFileVersion(const std::string& fileName) {
    const std::string manifest = paths_.stagingFolder + fileName.substr(0, fileName.rfind('.')) + kManifestSuffix;
    std::string text;
    std::vector<ManifestEntry> entries;
    // With manifests asked for, a package without a usable one is not installed.
    if (!readWhole(manifest, text) || !readManifest(text, entries) || entries.empty()) {
        LOG_AT(LOG_ERROR, "manifest missing or unreadable:%s", manifest.c_str());
        return false;
    }
    for (const ManifestEntry& e : entries) {
        const std::string path = normalizePath(paths_.installRoot + e.name);
        LOG_AT(LOG_INFO, "%s.", path.c_str());
        if (!sameDigest(getFileMD5(install_->fileAfterInstall(path)), e.md5)) {
            LOG_AT(LOG_INFO, "check md5 error:%s md5:%s", path.c_str(), e.md5.c_str());
            return false;
        }
    }
    return true;
}

bool CUpdateLogic::setNewVersion() {
    const std::string path = paths_.programFolder + kVersionFileName;
    const std::string staged = path + kStagedVersionSuffix;
    const bool written = writeVersionRecord(path, staged, settings_.newVersion);
    const bool moved =
        written && (install_ ? install_->moveOne(path) : ::rename(staged.c_str(), path.c_str()) == 0);
    if (!moved) {
        LOG_AT(LOG_ERROR, "create version file error!");
        if (install_)
            install_->rollBack();
        install_.reset();
        ::unlink(staged.c_str());
        return false;
    }
    LOG_AT(LOG_INFO, "set new version:%d", settings_.newVersion);
    restart_ = true;
    return true;
}

void CUpdateLogic::destroyDownloadMgrEx() {
    if (!mpDownMgr) {
        LOG_AT(LOG_ERROR, "mpDownMgr is NULL ");
        return;
    }
    LOG_AT(LOG_INFO, "destroy download mgrex start");
    if (!m_strDownUrl.empty()) {
        LOG_AT(LOG_INFO, "m_strDownUrl is not empty ");
        HttpDownloader::TaskInfo info{};
        mpDownMgr->getTaskInfo(m_strDownUrl, &info);
        for (int i = 0; downloading_ && info.state == HttpDownloader::TS_NONE && i < kDestroyWaitSteps; ++i) {
            if (pause_)
                pause_(kDestroyWaitStepMs);
            else
                ::usleep(kDestroyWaitStepMs * 1000);
            info = {};
            mpDownMgr->getTaskInfo(m_strDownUrl, &info);
        }
        if (info.state != HttpDownloader::TS_FINISHDOWN) {
            LOG_AT(LOG_INFO, "cancelTask %s.", m_strDownUrl.c_str());
            mpDownMgr->cancelTask(m_strDownUrl);
        }
    }
    const bool unloaded = library_ && library_->release();
    LOG_AT(LOG_INFO, "%s", unloaded ? "Uninit HttpDownloader is successed " : "Uninit HttpDownloader is failed ");
    mpDownMgr = nullptr;
    LOG_AT(LOG_INFO, "destroyDownloadMgrEx finish");
}

}  // namespace uplift
