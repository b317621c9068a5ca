// The download manager's face to the programs that load it by name
// (lib<name>.so, "downloader" or "Fetchkit"): the task record, the task
// states and the manager interface, and the two exported functions.
//
// A program takes the process's one manager with createDownloadMgr, registers
// tasks under their URLs and polls getTaskInfo until a task reports state 3
// (finished) or 4 (failed); each createDownloadMgr is matched by one
// destroyDownloadMgr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace HttpDownloader {

// Task states; callers compare the numbers.
enum TaskState : int32_t {
    TS_NONE = 0,         // no task (zeroed record)
    TS_WAITDOWN = 1,     // created, waiting for a free slot, or put back by a stop
    TS_DOWNLOADING = 2,  // connecting or transferring
    TS_FINISHDOWN = 3,   // finished
    TS_FAILDOWN = 4,     // failed (fourth error, or idle time-out)
    TS_PREPAREDOWN = 5,  // queued to (re)start
    TS_STOPDOWN = 6,     // chosen to be stopped for a head task
};

// What getTaskInfo reports of one task.
struct TaskInfo {
    int32_t state;          // TaskState
    int32_t receivedBytes;  // bytes so far, the resume offset of a file task included
    int32_t totalBytes;     // resume offset plus the response's length
    float progress;         // receivedBytes / totalBytes as last computed, 0 before the header
};
static_assert(sizeof(TaskInfo) == 16, "four 32-bit fields");
// TaskInfo::totalBytes of an answer whose length is not known (yet).
constexpr int32_t kUnknownTotalBytes = 0x7FFFFFFF;
static_assert(offsetof(TaskInfo, progress) == 12, "progress is the fourth field");

// The manager. Every slot may be called from any thread of the host; none of
// them blocks on the network or touches a file. The slot order is the
// contract with the programs that load the library: add nothing in between.
class IManager {
public:
    // 0: stops the worker; called by destroyDownloadMgr, not by callers.
    virtual void uninit() = 0;
    // 1: memory task, GET (postData null) or POST of postData with
    // Content-Length postDataLength. recvBuffer stays the caller's and must
    // stay valid until the task has finished, failed or been cancelled; the
    // body must leave at least one byte of it free. head: 0 tail, 1 head task.
    virtual bool createTask(const std::string& url, char* recvBuffer, int recvBufferSize, const char* postData,
                            int postDataLength, unsigned head) = 0;
    // 2: memory task, GET.
    virtual bool createTask(const std::string& url, char* recvBuffer, int recvBufferSize, unsigned head) = 0;
    // 3: file task, GET, into saveFile; md5 is 32 hexadecimal digits (any
    // case) or empty for no check; overwrite replaces a target that already
    // matches.
    virtual bool createTask(const std::string& url, const std::string& saveFile, const std::string& md5,
                            unsigned head, bool overwrite) = 0;
    // 4: drops the task; after it returns nothing more is written into the
    // task's buffer.
    virtual void cancelTask(const std::string& url) = 0;
    // 5: fills info (zeroed first); false for an unregistered URL or one whose
    // task the worker has not built yet. States 3 and 4 are reported once: the
    // URL is unregistered by that call.
    virtual bool getTaskInfo(const std::string& url, TaskInfo* info) = 0;
    // 6, 7: kept for the slot order.
    virtual void reserved6(int) = 0;
    virtual double reserved7(int) = 0;
    // 8: how many tasks may run at once (at most 10).
    virtual void setMaxTaskCount(int count) = 0;
    // 9, 10: stored values that nothing depends on.
    virtual void setReservedLimit(int limit) = 0;
    virtual void setReactorReserved(int value) = 0;
    // 11: the manager is destroyed by destroyDownloadMgr only.
    virtual ~IManager() = default;
};

}  // namespace HttpDownloader

// The exported functions, looked up by these names.
extern "C" {
// The process's manager, made on the first call; each call adds a reference.
// Null when it cannot be made.
HttpDownloader::IManager* createDownloadMgr();
// Drops one reference; the last one stops the worker and frees the manager.
void destroyDownloadMgr();
}

using CreateDownloadMgrFn = HttpDownloader::IManager* (*)();
using DestroyDownloadMgrFn = void (*)();
constexpr const char* kCreateDownloadMgrName = "createDownloadMgr";
constexpr const char* kDestroyDownloadMgrName = "destroyDownloadMgr";
