/*
 * Keeps a queue of task events under one lock and hands them to the manager one at a time. The
 * position in the queue is the priority: starts and head creates go to the front, tail creates and
 * deletes to the back, and an event may cancel or replace one waiting for the same URL. An adder
 * that queues something wakes the manager after releasing the lock. DoEvent takes the front event
 * and calls the manager without the lock, so the manager's methods can add events themselves.
 */
#include "newdownloader/EventList.h"

#include "base/Log.h"
#include "newdownloader/ManagerImpl.h"

#include <mutex>

namespace HttpDownloader {

void CEventListMgr::AddCreateTailEvent2List(const EventInfo& event) {
    {
        // The inner block ends the lock before wake, so a woken thread does not have to wait for
        // it.
        std::lock_guard<plat::CriticalSection> g(lock_);
        events_.push_back(event);
    }
    manager_->wake();
}

void CEventListMgr::AddCreateHeadEvent2List(const EventInfo& event) {
    EventInfo stop;
    bool withStop = false;
    if (manager_->limitReached()) {
        // This lock is released at the end of the branch, before lock_ is taken below, so the two
        // are not held together here.
        std::lock_guard<plat::CriticalSection> g(manager_->taskMapLock_);
        stop.type = STOP_TASK;
        stop.url = manager_->markStopVictim();
        withStop = true;
        LOG_AT(LOG_INFO,
               "CEventListMgr::AddCreateHeadEvent2List : task count is full,stop URL = %s, add URL = %s.",
               stop.url.c_str(), event.url.c_str());
    } else {
        LOG_AT(
            LOG_INFO,
            "CEventListMgr::AddCreateHeadEvent2List : task count is not full, new head task push head directly , "
            "add URL = %s.",
            event.url.c_str());
    }
    {
        std::lock_guard<plat::CriticalSection> g(lock_);
        EventInfo pendingDelete;
        bool withDelete = false;
        // Only the first event with this URL is looked at. A delete is taken out to be put back
        // ahead of the create; another type stays where it is.
        for (auto it = events_.begin(); it != events_.end(); ++it) {
            if (it->url != event.url)
                continue;
            if (it->type == DELETE_TASK) {
                pendingDelete = *it;
                withDelete = true;
                // Erasing makes `it` invalid, so the loop has to end here, which the break below
                // does.
                events_.erase(it);
            }
            break;
        }
        // Pushed in reverse, so the events run as stop, delete, create. The stop comes before the
        // new task, and the delete removes the old task of this URL before the create; the other
        // way round it would hit the new one.
        events_.push_front(event);
        if (withDelete)
            events_.push_front(pendingDelete);
        if (withStop)
            events_.push_front(stop);
    }
    manager_->wake();
}

void CEventListMgr::AddStartEvent2List(const std::string& url) {
    {
        std::lock_guard<plat::CriticalSection> g(lock_);
        // A task about to be deleted is not started: the start is dropped and the manager is not
        // woken.
        for (const EventInfo& e : events_)
            if (e.type == DELETE_TASK && e.url == url)
                return;
        EventInfo start;
        start.type = START_TASK;
        start.url = url;
        events_.push_front(start);
    }
    manager_->wake();
}

void CEventListMgr::AddDeleteEvent2List(const std::string& url) {
    {
        std::lock_guard<plat::CriticalSection> g(lock_);
        EventInfo del;
        del.type = DELETE_TASK;
        del.url = url;
        auto it = events_.begin();
        // Waiting deletes are passed over, so the search finds the first create, start or stop for
        // this URL.
        for (; it != events_.end(); ++it)
            if (it->url == url && it->type != DELETE_TASK)
                break;
        // A create still waiting has not reached the manager, so removing it is all there is to
        // do: no delete is queued. A delete queued earlier for the same URL stays.
        if (it != events_.end() && it->type == CREATE_TASK) {
            events_.erase(it);
            LOG_AT(
                LOG_INFO,
                "CEventListMgr::AddDeleteEvent2List : task is in event list,event info = CREATE_TASK, URL = %s.",
                url.c_str());
            return;
        }
        // A waiting start or stop is pointless once the task goes, so the delete takes its place,
        // though at the back of the queue.
        if (it != events_.end()) {
            events_.erase(it);
            LOG_AT(
                LOG_INFO,
                "CEventListMgr::AddDeleteEvent2List : task is in event list,event info = START_TASK, add delete "
                "event, URL = %s.",
                url.c_str());
        } else {
            LOG_AT(LOG_INFO,
                   "CEventListMgr::AddDeleteEvent2List : task is not in event list, add delete event, URL = %s.",
                   url.c_str());
        }
        events_.push_back(del);
    }
    manager_->wake();
}

// Returns 0 when an event was taken and -2 when the queue was empty, so a caller can repeat it
// until -2.
int CEventListMgr::DoEvent() {
    EventInfo event;
    {
        std::lock_guard<plat::CriticalSection> g(lock_);
        if (events_.empty())
            return -2;
        // Moved out before the pop destroys the element, so the event outlives the lock.
        event = std::move(events_.front());
        events_.pop_front();
    }
    switch (event.type) {
        case CREATE_TASK: manager_->AddTask(event); break;
        case START_TASK: manager_->StartTask(event.url); break;
        case STOP_TASK: manager_->StopTask(event.url); break;
        case DELETE_TASK: manager_->DeleteTask(event.url); break;
        // An event of another type is dropped and still counts as handled.
        default: break;
    }
    return 0;
}

// Drops the waiting events only; an event already taken by DoEvent still runs.
void CEventListMgr::ClearEvents() {
    std::lock_guard<plat::CriticalSection> g(lock_);
    events_.clear();
}

bool CEventListMgr::empty() {
    // The answer holds only while the lock does: another thread may add or take an event right
    // after the return.
    std::lock_guard<plat::CriticalSection> g(lock_);
    return events_.empty();
}

size_t CEventListMgr::size() {
    std::lock_guard<plat::CriticalSection> g(lock_);
    return events_.size();
}

}  // namespace HttpDownloader
