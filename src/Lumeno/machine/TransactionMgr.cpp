/*
 * Queues newly added transactions, files them at the start of the next dispatch into shared-key
 * lists or a one-per-key map, then offers the event to them and deletes those that finish or time
 * out. A pointer sits in one of the three containers at a time, and whichever holds it is
 * responsible for deleting it. Events dispatched from inside a handler wait in a queue, so the
 * containers being walked are not re-entered.
 */
#include "machine/TransactionMgr.h"

#include "platform/Sync.h"

CTransactionMgr::CTransactionMgr(Clock clock) : clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] { return plat::tickCount(); };
}

CTransactionMgr::~CTransactionMgr() {
    for (auto& g : groups_)
        for (CTransactionHandle* t : g.second)
            delete t;
    for (auto& s : singles_)
        delete s.second;
    for (CTransactionHandle* t : pending_)
        delete t;
}

void CTransactionMgr::add(CTransactionHandle* transaction) {
    if (!transaction)
        return;
    transaction->addedAt = clock_();
    pending_.push_back(transaction);
}

size_t CTransactionMgr::registeredCount() const {
    size_t n = singles_.size();
    for (const auto& g : groups_)
        n += g.second.size();
    return n;
}

bool CTransactionMgr::expired(const CTransactionHandle* t, uint32_t now) const {
    // Unsigned subtraction keeps the age right when the clock wraps: added at 0xFFFFFFF0 and
    // looked at when it reads 0x10, the age is 32 ms. A timeoutMs of 0 never expires.
    return t->timeoutMs != 0 && now - t->addedAt >= t->timeoutMs;
}

void CTransactionMgr::merge() {
    const uint32_t now = clock_();
    while (!pending_.empty()) {
        CTransactionHandle* t = pending_.front();
        pending_.pop_front();
        // One that finished before it was registered (in its constructor) is
        // dropped without acting and takes no key.
        if (t->isFinished()) {
            delete t;
            continue;
        }
        if (t->sharedKey) {
            groups_[t->key].push_back(t);
            continue;
        }
        auto it = singles_.find(t->key);
        if (it == singles_.end()) {
            singles_.emplace(t->key, t);
        } else if (it->second->replaceable || expired(it->second, now)) {
            // A stored transaction whose time is up no longer holds its key.
            delete it->second;
            it->second = t;
        } else {
            // The key is held by a live transaction that is not replaceable, so the newcomer is
            // deleted; whoever called add must not count on its pointer afterwards.
            delete t;
        }
    }
}

bool CTransactionMgr::offer(CTransactionHandle* t, CTransactionEvent* event, uint32_t now) {
    if (expired(t, now))
        return true;
    event->data.reset();
    t->handle(event);
    return t->isFinished();
}

void CTransactionMgr::dispatchEvent(CTransactionEvent* event) {
    if (!event)
        return;
    if (dispatching_) {
        // The caller's event may be gone once this call returns, so the queue keeps its own name
        // and data.
        deferred_.emplace_back(event->name);
        deferred_.back().data = event->data;
        return;
    }
    dispatching_ = true;
    dispatchOne(event);
    while (!deferred_.empty()) {
        // Taken off the queue before it is offered; handlers may append further events, which this
        // loop also drains in order.
        CTransactionEvent next = deferred_.front();
        deferred_.pop_front();
        dispatchOne(&next);
    }
    dispatching_ = false;
}

void CTransactionMgr::dispatchOne(CTransactionEvent* event) {
    // Merging before the walk, and not during it, keeps the iterators below valid: an add made by
    // a handler reaches only pending_.
    merge();
    const uint32_t now = clock_();
    for (auto g = groups_.begin(); g != groups_.end();) {
        std::vector<CTransactionHandle*>& list = g->second;
        for (size_t i = 0; i < list.size();) {
            CTransactionHandle* t = list[i];
            if (offer(t, event, now)) {
                delete t;
                // The next element slides into slot i, so i must not advance here.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (list.empty())
            g = groups_.erase(g);
        else
            ++g;
    }
    for (auto s = singles_.begin(); s != singles_.end();) {
        if (offer(s->second, event, now)) {
            delete s->second;
            s = singles_.erase(s);
        } else {
            ++s;
        }
    }
}
