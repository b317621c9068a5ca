// The manager's queue of task events: host threads queue them, the worker
// runs one per cycle.
#pragma once

#include "platform/Sync.h"

#include <cstdint>
#include <list>
#include <string>

namespace HttpDownloader {

class CManagerImpl;

enum EventType : int32_t { CREATE_TASK = 1, START_TASK = 2, STOP_TASK = 3, DELETE_TASK = 4 };

struct EventInfo {
    int32_t type = 0;
    std::string url;             // the task's registered URL
    std::string saveFile;        // CREATE_TASK of a file task
    std::string md5;             // CREATE_TASK of a file task, or empty
    char* recvBuffer = nullptr;  // CREATE_TASK of a memory task (the caller's)
    int32_t recvBufferSize = 0;
    bool overwrite = false;
    const char* postData = nullptr;  // CREATE_TASK of a POST task
    int32_t postDataLength = 0;
    uint32_t registration = 0;  // CREATE_TASK: which registration of the URL it builds
};

// Any thread; every operation takes the list's own lock, which comes last in
// the manager's lock order (URL list, task map, event list). Each queued
// event wakes the worker.
class CEventListMgr {
public:
    explicit CEventListMgr(CManagerImpl* manager) : manager_(manager) {}

    void AddCreateTailEvent2List(const EventInfo& event);
    // Head insertion: when the running tasks fill the limit, the one whose
    // latest start is oldest is marked to stop first; a pending delete of the
    // same URL runs before the create.
    void AddCreateHeadEvent2List(const EventInfo& event);
    // START_TASK at the front, unless a DELETE_TASK for the URL is pending.
    void AddStartEvent2List(const std::string& url);
    // DELETE_TASK at the back, cancelling what is pending for the URL (a
    // pending CREATE_TASK is removed and nothing is queued).
    void AddDeleteEvent2List(const std::string& url);
    // Runs the front event: 0, or -2 when there is none.
    int DoEvent();
    void ClearEvents();
    bool empty();
    size_t size();

private:
    plat::CriticalSection lock_;
    std::list<EventInfo> events_;  // front: next to run
    CManagerImpl* manager_;
};

}  // namespace HttpDownloader
