// Update mode of the gift effect program.
#include "giftfx/app/Downloader.h"
#include "giftfx/app/MainWnd.h"
#include "giftfx/app/Unpacker.h"
#include "newdownloader/FileMD5.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTimerEvent>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Downloads go behind the tasks already waiting.
constexpr unsigned kTailTask = 0;
constexpr const char* kEffectFolder = "effect";
constexpr const char* kPackageSuffix = ".7z";
constexpr int kMd5Digits = 32;

std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool isMd5(const QString& text) {
    if (text.size() != kMd5Digits)
        return false;
    for (const QChar c : text)
        if (!std::isxdigit(c.unicode() < 128 ? static_cast<unsigned char>(c.unicode()) : 0))
            return false;
    return true;
}

// The package's file name: the URL after its last '/'; empty when there is
// none or it would name no file in the effect folder.
QString packageName(const QString& url) {
    const int slash = url.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    const QString name = url.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'\\'))
        return QString();
    return name;
}

QString archivePath(const QString& name) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(QString::fromLatin1(kEffectFolder) + u'/' + name));
}

// The folder a package unpacks into: its archive without the extension; empty
// when the archive's name has no stem before a '.'.
QString packageFolder(const QString& archive) {
    const int slash = archive.lastIndexOf(u'/');
    const int dot = archive.lastIndexOf(u'.');
    return dot > slash + 1 ? archive.left(dot) : QString();
}

}  // namespace

void MainWnd::startUpdate() {
    NetConfig net;
    readNetConfig(absolutePath(kNetConfigPath), &net);
    versionUrl_ = net.versionUrl;
    configUrl_ = net.configUrl;
    bindDownloader();
    unpacker_ = std::make_unique<C7zMgr>();
    unpacker_->load();
    if (downloadMgr_ && !versionUrl_.empty()) {
        std::memset(versionBuffer_.get(), 0, kVersionBufferSize);
        if (!downloadMgr_->createTask(versionUrl_, versionBuffer_.get(), kVersionBufferSize, kTailTask))
            versionChecked_ = updateFailed_ = true;
    } else {
        // Nothing can be fetched: the first tick ends update mode.
        versionChecked_ = updateFailed_ = true;
    }
    updateTimer_ = startTimer(kUpdateTickMs);
}

void MainWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() != updateTimer_) {
        QMainWindow::timerEvent(event);
        return;
    }
    HttpDownloader::TaskInfo info;
    if (!versionChecked_) {
        const int state = pollTask(versionUrl_, &info);
        if (state == HttpDownloader::TS_FINISHDOWN) {
            versionChecked_ = true;
            remoteVersion_ = parseVersion(info.receivedBytes);
            if (remoteVersion_ == localVersion_)
                queuePackages();
            else if (!downloadNewConfig())
                updateFailed_ = true;
        } else if (state == HttpDownloader::TS_FAILDOWN) {
            versionChecked_ = updateFailed_ = true;
        }
    }
    if (candidatePending_) {
        const int state = pollTask(configUrl_, &info);
        if (state == HttpDownloader::TS_FINISHDOWN) {
            candidatePending_ = false;
            applyNewConfig();
        } else if (state == HttpDownloader::TS_FAILDOWN) {
            candidatePending_ = false;
            updateFailed_ = true;
        }
    }
    for (auto it = pendingPackages_.begin(); it != pendingPackages_.end();) {
        const int state = pollTask(it->first, &info);
        if (state != HttpDownloader::TS_FINISHDOWN && state != HttpDownloader::TS_FAILDOWN) {
            ++it;
            continue;
        }
        if (state == HttpDownloader::TS_FINISHDOWN)
            unpackPackage(it->first, it->second);
        else
            updateFailed_ = true;
        it = pendingPackages_.erase(it);
    }
    finishWhenDone();
}

int MainWnd::pollTask(const std::string& url, HttpDownloader::TaskInfo* info) {
    if (downloadMgr_ && downloadMgr_->getTaskInfo(url, info)) {
        unknownTicks_.erase(url);
        return info->state;
    }
    if (++unknownTicks_[url] <= kUnknownTaskTicks)
        return 0;
    unknownTicks_.erase(url);
    qDebug() << "no record of the download of" << QString::fromStdString(url);
    return HttpDownloader::TS_FAILDOWN;
}

void MainWnd::finishWhenDone() {
    if (!versionChecked_ || candidatePending_ || !pendingPackages_.empty())
        return;
    killTimer(updateTimer_);
    updateTimer_ = 0;
    QCoreApplication::exit(queueComplete_ && !updateFailed_ ? kUpdateComplete : kUpdateFailed);
}

bool MainWnd::downloadNewConfig() {
    if (!downloadMgr_ || configUrl_.empty())
        return false;
    // A candidate left by an earlier run may have the new one's size; it is
    // always fetched anew.
    candidatePending_ = downloadMgr_->createTask(configUrl_, fileSystemPath(absolutePath(kCandidateConfigPath)),
                                                 std::string(), kTailTask, true);
    return candidatePending_;
}

void MainWnd::applyNewConfig() {
    const QString candidate = absolutePath(kCandidateConfigPath);
    int version = -1;
    GiftTable fresh;
    if (!readGiftConfig(candidate, &version, &fresh) || version != remoteVersion_) {
        updateFailed_ = true;
        return;
    }
    // One rename puts the new list in place of the old.
    if (std::rename(fileSystemPath(candidate).c_str(), fileSystemPath(absolutePath(kGiftConfigPath)).c_str()) !=
        0) {
        qDebug() << "cannot replace the gift configuration with" << candidate;
        updateFailed_ = true;
        return;
    }
    gifts_ = std::move(fresh);
    localVersion_ = version;
    queuePackages();
}

void MainWnd::queuePackages() {
    pendingPackages_.clear();
    for (const auto& [id, gift] : gifts_)
        queuePackage(gift.url, gift.md5);
    queueComplete_ = true;
}

void MainWnd::queuePackage(const QString& url, const QString& md5) {
    const QString name = packageName(url);
    if (name.isEmpty() || !isMd5(md5)) {
        qDebug() << "gift package skipped:" << url << md5;
        updateFailed_ = true;
        return;
    }
    const QString archive = archivePath(name);
    if (!checkPackage(archive, md5) || !downloadMgr_)
        return;
    const std::string key = url.toStdString();
    if (pendingPackages_.count(key))
        return;  // another gift's download of the same package
    // The download manager checks the archive against the gift's MD5, so a
    // damaged download never reaches the unpacking.
    if (downloadMgr_->createTask(key, fileSystemPath(archive), md5.toStdString(), kTailTask, false))
        pendingPackages_.emplace(key, archive);
    else
        updateFailed_ = true;
}

bool MainWnd::checkPackage(const QString& archive, const QString& md5) {
    const QString folder = packageFolder(archive);
    if (QString::fromStdString(getFileMD5(fileSystemPath(archive))).compare(md5, Qt::CaseInsensitive) != 0) {
        QFile::remove(archive);
        if (!folder.isEmpty())
            QDir().rmpath(folder);
        return true;
    }
    if (!folder.isEmpty() && !QDir(folder).exists() && !unpack(archive, folder))
        updateFailed_ = true;
    return false;
}

void MainWnd::unpackPackage(const std::string& url, const QString& archive) {
    const size_t dot = url.rfind('.');
    if (dot == std::string::npos || url.compare(dot, std::string::npos, kPackageSuffix) != 0)
        return;
    const QString folder = packageFolder(archive);
    if (!folder.isEmpty() && !unpack(archive, folder))
        updateFailed_ = true;
}

// The package is unpacked beside its folder and moved in whole: a package
// with a refused or broken entry leaves no half folder, which a later run
// would take for the unpacked package.
bool MainWnd::unpack(const QString& archive, const QString& folder) {
    const QString staging = folder + QStringLiteral(".unpacking");
    QDir(staging).removeRecursively();
    bool ok = QDir().mkpath(staging) &&
              unpacker_->extract(fileSystemPath(archive), fileSystemPath(staging), kArchkitExtractCommand);
    if (ok && QDir(folder).exists())
        ok = QDir(folder).removeRecursively();  // the package it replaces
    if (ok)
        ok = QDir().rename(staging, folder);
    if (!ok) {
        qDebug() << "cannot unpack" << archive;
        QDir(staging).removeRecursively();
    }
    return ok;
}
