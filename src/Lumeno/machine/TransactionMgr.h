// Owner of the registered transactions: offers every dispatched event to each
// of them and deletes those that report finished. Main thread only.
#pragma once

#include "common/Singleton.h"
#include "machine/TransactionEvent.h"
#include "machine/TransactionHandle.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

class CTransactionMgr : public Bs::Singleton<CTransactionMgr> {
public:
    using Clock = std::function<uint32_t()>;

    // clock: milliseconds on a monotonic 32-bit wrapping scale (default the
    // process tick count); used for the transactions' time-outs.
    explicit CTransactionMgr(Clock clock = Clock());
    ~CTransactionMgr() override;

    // Takes ownership; the transaction takes part from the next dispatch on.
    void add(CTransactionHandle* transaction);
    // Merges the transactions handed over since the last dispatch, then offers
    // the event to every registered one. An event raised while another one is
    // being offered (a transaction's step that makes the game machine change
    // state) is copied and offered right after it, as a dispatch of its own.
    void dispatchEvent(CTransactionEvent* event);

    // The manager's clock; a transaction that makes progress may restart its
    // time-out by setting addedAt to this.
    uint32_t now() const { return clock_(); }

    // Counts for callers and tests.
    size_t registeredCount() const;
    size_t pendingCount() const { return pending_.size(); }

private:
    void merge();
    bool expired(const CTransactionHandle* t, uint32_t now) const;
    // Offers the event to one transaction; true when it is to be deleted.
    bool offer(CTransactionHandle* t, CTransactionEvent* event, uint32_t now);
    void dispatchOne(CTransactionEvent* event);

    std::map<std::string, std::vector<CTransactionHandle*>> groups_;
    std::map<std::string, CTransactionHandle*> singles_;
    std::list<CTransactionHandle*> pending_;
    Clock clock_;
    bool dispatching_ = false;
    std::list<CTransactionEvent> deferred_;
};
