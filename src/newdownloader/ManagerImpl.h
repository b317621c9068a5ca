// The download manager behind IManager: the registered URLs, the tasks, the
// event list and the worker thread that runs every event, the reactor and
// all transfers.
#pragma once

#include "newdownloader/EventList.h"
#include "newdownloader/IManager.h"
#include "newdownloader/Reactor.h"
#include "platform/Sync.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace HttpDownloader {

class CHttpSocket;

constexpr int kMaxTaskCount = 10;
constexpr int kMaxReservedLimit = 500;
constexpr int kMaxErrorRetries = 3;  // four attempts in all

// The slots run on host threads and only register URLs and queue events;
// the handlers below run on the worker thread. Locks, when nested, in this
// order: urlListLock, taskMapLock, the event list's lock.
class CManagerImpl : public IManager {
public:
    // The worker starts at once unless `startWorker` is false (tests that
    // queue events before it runs); start() starts it then.
    explicit CManagerImpl(TickClock clock = TickClock(), bool startWorker = true);
    ~CManagerImpl() override;

    void uninit() override;
    bool createTask(const std::string& url, char* recvBuffer, int recvBufferSize, const char* postData,
                    int postDataLength, unsigned head) override;
    bool createTask(const std::string& url, char* recvBuffer, int recvBufferSize, unsigned head) override;
    bool createTask(const std::string& url, const std::string& saveFile, const std::string& md5, unsigned head,
                    bool overwrite) override;
    void cancelTask(const std::string& url) override;
    bool getTaskInfo(const std::string& url, TaskInfo* info) override;
    void reserved6(int) override {}
    double reserved7(int) override { return 0.0; }
    void setMaxTaskCount(int count) override;
    void setReservedLimit(int limit) override;
    void setReactorReserved(int value) override;

    void start();
    // False when the worker could not be started.
    bool started() const { return worker_.joinable(); }
    // Makes the worker run a cycle now (tests that move their clock).
    void wake() { reactor_->wake(); }
    // The worker has ended (by uninit, or on its own after a failed poll).
    bool workerEnded() const { return threadEnded_.load(); }
    int maxTaskCount() const { return maxTaskCount_; }

    // Event handlers (worker thread).
    void AddTask(const EventInfo& event);
    void StartTask(const std::string& url);
    void StopTask(const std::string& url);
    void DeleteTask(const std::string& url);

    // Outcomes of a transfer (worker thread).
    void DoDownloadFinish(CHttpSocket* task);
    void DoDownloadTimeout(CHttpSocket* task);
    void DoDownloadError(CHttpSocket* task);
    void DoDownloadByNewUrl(CHttpSocket* task);
    void DoDeleteTask(CHttpSocket* task);

    // Head insertion (host thread, under taskMapLock): marks the running
    // task whose latest start is oldest as TS_STOPDOWN and gives its URL;
    // empty when none is downloading.
    std::string markStopVictim();
    bool limitReached();

    Reactor* reactor() { return reactor_.get(); }
    CEventListMgr* eventList() { return eventList_.get(); }

private:
    struct Registration {
        std::string url;
        uint32_t serial;
    };
    bool isRegistered(const std::string& url) const;  // under urlListLock
    // Whether the event's registration of its URL still stands.
    bool isCurrent(const EventInfo& event);
    // Registers the event's URL, logs it and queues its CREATE_TASK (at the
    // head for a head task); false, with nothing changed, when it is refused.
    bool queueCreate(EventInfo& event, unsigned head);
    void _DoNextTask();
    void _WorkThread();
    void setupLog();

    // The reactor is declared first, so that it outlives the tasks.
    std::unique_ptr<Reactor> reactor_;
    std::unique_ptr<CEventListMgr> eventList_;
    std::vector<Registration> urlList_;                            // registration order
    std::map<std::string, std::unique_ptr<CHttpSocket>> taskMap_;  // byte-wise URL order
    std::thread worker_;
    std::atomic<int> maxTaskCount_{kMaxTaskCount};
    std::atomic<int> reservedLimit_{kMaxReservedLimit};
    std::atomic<bool> running_{false};
    std::atomic<bool> threadEnded_{false};
    uint32_t nextRegistration_ = 0;  // under urlListLock
    plat::CriticalSection taskMapLock_;
    plat::CriticalSection urlListLock_;

    friend class CEventListMgr;
};

}  // namespace HttpDownloader
