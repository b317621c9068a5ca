#include "newdownloader/ManagerImpl.h"

#include "base/Log.h"
#include "newdownloader/HttpSocket.h"
#include "platform/Path.h"

#include <algorithm>
#include <mutex>

namespace HttpDownloader {

namespace {

bool isMD5Text(const std::string& md5) {
    if (md5.size() != 32)
        return false;
    return std::all_of(md5.begin(), md5.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

bool isRunning(int state) { return state == TS_DOWNLOADING || state == TS_PREPAREDOWN; }

}  // namespace

CManagerImpl::CManagerImpl(TickClock clock, bool startWorker)
    : reactor_(std::make_unique<Reactor>(std::move(clock))), eventList_(std::make_unique<CEventListMgr>(this)) {
    setupLog();
    if (startWorker)
        start();
}

void CManagerImpl::start() {
    if (worker_.joinable() || !reactor_->valid())
        return;
    // Set before the thread starts, so that an early uninit is not undone.
    running_ = true;
    worker_ = std::thread(&CManagerImpl::_WorkThread, this);
}

CManagerImpl::~CManagerImpl() { uninit(); }

void CManagerImpl::setupLog() {
    // The log folder: Media/Karavo/UserData/log two levels above the
    // program's folder.
    const std::string exe = plat::exePath();
    std::string folder = exe.substr(0, exe.rfind('/') == std::string::npos ? 0 : exe.rfind('/'));
    for (int up = 0; up < 2 && folder.rfind('/') != std::string::npos; ++up)
        folder.resize(folder.rfind('/'));
    std::string path = folder;
    for (const char* part : {"/Media", "/Karavo", "/UserData", "/log"}) {
        path += part;
        plat::makeFolder(path);
    }
    LogState* log = logInstance();
    logSetFolder(log, path);
    logSetModule(log, "download");
    logSetOutputs(log, LOG_TO_FILE);
    logSetPrefixes(log, LOG_PREFIX_TIME);
}

// ---- host slots -----------------------------------------------------------

bool CManagerImpl::isRegistered(const std::string& url) const {
    return std::any_of(urlList_.begin(), urlList_.end(), [&](const Registration& r) { return r.url == url; });
}

bool CManagerImpl::queueCreate(EventInfo& event, unsigned head) {
    const std::string& url = event.url;
    if (url.empty() || url == "test" || head > 1)
        return false;
    // URLs and hosts that do not fit the request's fields, and an MD5 that
    // is not one (it becomes part of a file name), are refused here.
    UrlParts parts;
    const UrlError err = parseUrl(url, parts);
    if (err == UrlError::kTooLong || err == UrlError::kHostTooLong)
        return false;
    if (!event.md5.empty() && !isMD5Text(event.md5))
        return false;
    {
        std::lock_guard<plat::CriticalSection> g(urlListLock_);
        if (isRegistered(url))
            return false;
        event.registration = ++nextRegistration_;
        urlList_.push_back(Registration{url, event.registration});
    }
    const char* kind = head == 1 ? "head" : "tail";
    if (event.saveFile.empty())
        LOG_AT(LOG_INFO, "CManagerImpl::createTask : create a %s memory task , url = %s.", kind, url.c_str());
    else
        LOG_AT(LOG_INFO, "CManagerImpl::createTask : create a %s task , url = %s savefile = %s md5 = %s.", kind,
               url.c_str(), event.saveFile.c_str(), event.md5.c_str());
    if (head == 1)
        eventList_->AddCreateHeadEvent2List(event);
    else
        eventList_->AddCreateTailEvent2List(event);
    return true;
}

bool CManagerImpl::createTask(const std::string& url, char* recvBuffer, int recvBufferSize, const char* postData,
                              int postDataLength, unsigned head) {
    EventInfo event;
    event.type = CREATE_TASK;
    event.url = url;
    event.recvBuffer = recvBuffer;
    event.recvBufferSize = recvBufferSize;
    event.postData = postData;
    event.postDataLength = postData ? postDataLength : 0;
    return queueCreate(event, head);
}

bool CManagerImpl::createTask(const std::string& url, char* recvBuffer, int recvBufferSize, unsigned head) {
    return createTask(url, recvBuffer, recvBufferSize, nullptr, 0, head);
}

bool CManagerImpl::createTask(const std::string& url, const std::string& saveFile, const std::string& md5,
                              unsigned head, bool overwrite) {
    EventInfo event;
    event.type = CREATE_TASK;
    event.url = url;
    event.saveFile = saveFile;
    event.md5 = md5;
    event.overwrite = overwrite;
    // A file task needs a file to produce.
    return !saveFile.empty() && queueCreate(event, head);
}

void CManagerImpl::cancelTask(const std::string& url) {
    if (url.empty())
        return;
    std::lock_guard<plat::CriticalSection> g(urlListLock_);
    auto it = std::find_if(urlList_.begin(), urlList_.end(), [&](const Registration& r) { return r.url == url; });
    if (it == urlList_.end())
        return;
    urlList_.erase(it);
    {
        // From here on the worker writes nothing more into the caller's
        // buffer, even before the delete has run.
        std::lock_guard<plat::CriticalSection> t(taskMapLock_);
        auto task = taskMap_.find(url);
        if (task != taskMap_.end())
            task->second->detachBuffer();
    }
    eventList_->AddDeleteEvent2List(url);
}

bool CManagerImpl::getTaskInfo(const std::string& url, TaskInfo* info) {
    if (!info)
        return false;
    *info = TaskInfo{0, 0, 0, 0.0f};
    std::lock_guard<plat::CriticalSection> g(urlListLock_);
    auto reg = std::find_if(urlList_.begin(), urlList_.end(), [&](const Registration& r) { return r.url == url; });
    if (reg == urlList_.end())
        return false;
    std::lock_guard<plat::CriticalSection> t(taskMapLock_);
    auto it = taskMap_.find(url);
    if (it == taskMap_.end())
        return false;
    const CHttpSocket& task = *it->second;
    info->state = task.state;
    info->receivedBytes = task.receivedBytes;
    info->totalBytes = task.totalBytes;
    info->progress = task.progress;
    if (info->state == TS_FINISHDOWN || info->state == TS_FAILDOWN) {
        // Reported once: the URL is free again.
        urlList_.erase(reg);
        eventList_->AddDeleteEvent2List(url);
    }
    return true;
}

void CManagerImpl::setMaxTaskCount(int count) { maxTaskCount_ = count >= kMaxTaskCount ? kMaxTaskCount : count; }

void CManagerImpl::setReservedLimit(int limit) { reservedLimit_ = std::min(limit, kMaxReservedLimit); }

void CManagerImpl::setReactorReserved(int value) { reactor_->setReserved(value); }

void CManagerImpl::uninit() {
    if (!worker_.joinable() && taskMap_.empty() && urlList_.empty())
        return;
    {
        std::lock_guard<plat::CriticalSection> t(taskMapLock_);
        eventList_->ClearEvents();
    }
    // Stop and join the worker: it ends at its next cycle, which the wake-up
    // starts at once. A worker that has already ended is joined at once.
    running_ = false;
    reactor_->wake();
    if (worker_.joinable())
        worker_.join();
    // The worker is gone: the tasks are deleted here, in map order.
    std::vector<std::string> urls;
    {
        std::lock_guard<plat::CriticalSection> t(taskMapLock_);
        for (const auto& [url, task] : taskMap_)
            urls.push_back(url);
    }
    for (const std::string& url : urls)
        DeleteTask(url);
    std::lock_guard<plat::CriticalSection> g(urlListLock_);
    urlList_.clear();
}

// ---- worker ---------------------------------------------------------------

void CManagerImpl::_WorkThread() {
    threadEnded_ = false;
    while (running_) {
        // One event per cycle; with events waiting the cycle does not wait.
        const int wait = eventList_->empty() ? reactor_->waitLimitMs() : 0;
        if (reactor_->RunOnce(wait) < 0) {
            LOG_AT(LOG_ERROR, "CManagerImpl::_WorkThread : poll error, the worker ends !");
            break;
        }
        if (!running_)
            break;
        eventList_->DoEvent();
    }
    threadEnded_ = true;
}

bool CManagerImpl::limitReached() {
    std::lock_guard<plat::CriticalSection> t(taskMapLock_);
    int running = 0;
    for (const auto& [url, task] : taskMap_)
        running += isRunning(task->state) ? 1 : 0;
    return running >= maxTaskCount_;
}

std::string CManagerImpl::markStopVictim() {
    std::lock_guard<plat::CriticalSection> t(taskMapLock_);
    CHttpSocket* victim = nullptr;
    for (const auto& [url, task] : taskMap_)
        if (task->state == TS_DOWNLOADING && (!victim || task->startSerial < victim->startSerial))
            victim = task.get();
    if (!victim)
        return std::string();
    victim->state = TS_STOPDOWN;
    return victim->taskUrl();
}

bool CManagerImpl::isCurrent(const EventInfo& event) {
    std::lock_guard<plat::CriticalSection> g(urlListLock_);
    return std::any_of(urlList_.begin(), urlList_.end(), [&](const Registration& r) {
        return r.url == event.url && r.serial == event.registration;
    });
}

void CManagerImpl::AddTask(const EventInfo& event) {
    {
        std::lock_guard<plat::CriticalSection> t(taskMapLock_);
        if (taskMap_.count(event.url))
            return;
    }
    // Built outside the locks: the file sink may digest files on the way.
    if (!isCurrent(event))
        return;
    auto made = std::make_unique<CHttpSocket>(this, reactor_.get(), event);
    CHttpSocket* task = made.get();
    {
        // A registration cancelled meanwhile (or replaced by a newer one)
        // keeps no task: its buffer may be gone.
        std::lock_guard<plat::CriticalSection> g(urlListLock_);
        std::lock_guard<plat::CriticalSection> t(taskMapLock_);
        if (!isCurrent(event) || taskMap_.count(event.url))
            return;
        taskMap_.emplace(event.url, std::move(made));
    }
    if (limitReached()) {
        LOG_AT(LOG_INFO,
               "CManagerImpl::AddTask : downloading task count is full,the new task go to wait, URL = %s.",
               event.url.c_str());
        return;
    }
    LOG_AT(LOG_INFO, "CManagerImpl::AddTask : the new task start direct, URL = %s.", event.url.c_str());
    task->StartDownload();
}

void CManagerImpl::StartTask(const std::string& url) {
    std::lock_guard<plat::CriticalSection> t(taskMapLock_);
    auto it = taskMap_.find(url);
    if (it == taskMap_.end())
        return;
    if (it->second->state != TS_PREPAREDOWN) {
        LOG_AT(LOG_INFO, "CManagerImpl::StartTask : a task is not TS_PREPAREDOWN,  URL = %s.", url.c_str());
        return;
    }
    it->second->StartDownload();
}

void CManagerImpl::StopTask(const std::string& url) {
    std::lock_guard<plat::CriticalSection> t(taskMapLock_);
    auto it = taskMap_.find(url);
    if (it == taskMap_.end())
        return;
    if (it->second->state != TS_STOPDOWN) {
        LOG_AT(LOG_INFO, " CManagerImpl::StopTask : a task is not TS_STOPDOWN.");
        return;
    }
    // Closes the socket; the temporary file stays for the resume.
    it->second->Reset();
}

void CManagerImpl::DeleteTask(const std::string& url) {
    LOG_AT(LOG_INFO, "CManagerImpl::DeleteTask url = %s.", url.c_str());
    bool wasRunning = false;
    {
        std::lock_guard<plat::CriticalSection> t(taskMapLock_);
        auto it = taskMap_.find(url);
        if (it == taskMap_.end())
            return;
        wasRunning = isRunning(it->second->state);
        // Closes the socket and leaves the reactor; the temporary file stays.
        taskMap_.erase(it);
    }
    if (wasRunning && running_)
        _DoNextTask();
}

void CManagerImpl::_DoNextTask() {
    std::lock_guard<plat::CriticalSection> t(taskMapLock_);
    // Waiting tasks start in URL byte order, not as they came: callers follow each task by its URL, not its place.
    for (const auto& [url, task] : taskMap_) {
        if (task->state != TS_WAITDOWN)
            continue;
        task->state = TS_PREPAREDOWN;
        LOG_AT(LOG_INFO, "CManagerImpl::_DoNextTask : URL = %s.", url.c_str());
        eventList_->AddStartEvent2List(url);
        return;
    }
}

void CManagerImpl::DoDownloadFinish(CHttpSocket* task) {
    LOG_AT(LOG_INFO, "CManagerImpl::DoDownloadFinish : URL =  %s.", task->url().c_str());
    task->state = TS_FINISHDOWN;
    _DoNextTask();
}

void CManagerImpl::DoDownloadTimeout(CHttpSocket* task) {
    LOG_AT(LOG_ERROR, "CManagerImpl::DoDownloadTimeout : URL =  %s.", task->url().c_str());
    task->state = TS_FAILDOWN;
    _DoNextTask();
}

void CManagerImpl::DoDownloadError(CHttpSocket* task) {
    // Retries follow at once, without a back-off: the hosts (the updater's
    // stall rule, the gift program's wait) poll the state on their own
    // clocks and count on a task that cannot succeed to fail quickly.
    if (task->errorCount < kMaxErrorRetries) {
        ++task->errorCount;
        LOG_AT(LOG_ERROR, "CManagerImpl::DoDownloadError : download agian, error count = %d, URL = %s.",
               task->errorCount, task->url().c_str());
        task->Reset();
        task->state = TS_PREPAREDOWN;
        eventList_->AddStartEvent2List(task->taskUrl());
        return;
    }
    LOG_AT(LOG_ERROR, "CManagerImpl::DoDownloadError : set download failed. URL = %s.", task->url().c_str());
    task->state = TS_FAILDOWN;
    _DoNextTask();
}

void CManagerImpl::DoDownloadByNewUrl(CHttpSocket* task) {
    LOG_AT(LOG_ERROR, "CManagerImpl::DoDownloadByNewUrl : URL = %s.", task->url().c_str());
    task->Reset();
    task->state = TS_PREPAREDOWN;
    eventList_->AddStartEvent2List(task->taskUrl());
}

void CManagerImpl::DoDeleteTask(CHttpSocket* task) {
    LOG_AT(LOG_INFO, "CManagerImpl::DoDeleteTask : URL = %s.", task->url().c_str());
    std::lock_guard<plat::CriticalSection> g(urlListLock_);
    auto it = std::find_if(urlList_.begin(), urlList_.end(),
                           [&](const Registration& r) { return r.url == task->taskUrl(); });
    if (it == urlList_.end())
        return;
    urlList_.erase(it);
    eventList_->AddDeleteEvent2List(task->taskUrl());
}

}  // namespace HttpDownloader
