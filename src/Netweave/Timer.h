// The plug-in's timers. One tick is one second of accumulated update time
// (Net::INet::update); RunTimers advances every registered timer by one tick.
// Thread contract: OnTimer runs on the main thread, inside update, with the
// registry's lock held; that lock lets any thread start, stop or destroy one.
#pragma once

#include "Mutex.h"

#include <cstdint>
#include <map>

namespace ac {

class CTimerBase {
public:
    CTimerBase() = default;
    CTimerBase(const CTimerBase&) = delete;
    CTimerBase& operator=(const CTimerBase&) = delete;
    virtual ~CTimerBase();  // stops the timer

    // Registers the timer with count 0, or resets a registered one's count and
    // replaces its period and flag. Always true.
    virtual bool Start(uint32_t periodTicks, bool oneShot);
    // False when it was not registered.
    virtual bool Stop();
    // A registered timer fires after `ticks` further ticks. False when it is
    // not registered.
    virtual bool SetLeft(uint32_t ticks);
    // Called with the registry's lock held.
    virtual void OnTimer() = 0;

    bool Running() const { return running_ != 0; }

protected:
    friend void RunTimers();
    uint32_t running_ = 0;
};

// Makes the timer registry now: an object that holds timers and lives in a
// function-static calls this before it is made, so that the registry
// outlives it at unload.
void EnsureTimerRegistry();

// One tick for every registered timer, in registration-map order: a timer
// whose count reaches its period fires, its count restarts at 0, and a
// one-shot timer is then removed.
void RunTimers();

// How many timers are registered (for checks).
size_t RegisteredTimerCount();

// The logic timers by id; firing posts game message {4, id}, which
// OnTimerEvent turns into the timer's work. To add one: give it the next id
// here and its work in OnTimerEvent.
enum LogicTimerId : int {
    kTimerAuthRetry = 0,     // the authentication reconnect's countdown
    kTimerRoomList = 1,      // the lobby's room list and room information
    kTimerMachineUsage = 2,  // the machine-usage report while I am on the microphone
    kTimerSongList = 3,      // the song list may be fetched again
    kTimerGuestChat = 4,     // a guest may chat from now on
    kTimerLobbyMinute = 5,   // the lobby stay's minute tick (no work of its own)
};

// Logic timers (see OnTimerEvent): firing posts game message {4, id}.
class CTimer : public CTimerBase {
public:
    explicit CTimer(int id) : id_(id) {}
    void OnTimer() override;
    int Id() const { return id_; }

private:
    int id_;
};

// Fire-now first posts {4, id, 0}; then the timer of the id is made (on first
// use) or restarted with the new period and flag.
void StartLogicTimer(int id, uint32_t periodSeconds, bool oneShot, bool fireNow);
// Stops the timer of the id when there is one and it runs; it stays stored.
void StopLogicTimer(int id);
// The logic timer of the id, or null when it was never started.
CTimer* FindLogicTimer(int id);

}  // namespace ac
