/*
 * Destroying an event is what offers it to the manager's transactions.
 */
#include "TransactionEvent.h"

#include "TransactionMgr.h"

CTransactionEventEx::~CTransactionEventEx() {
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->dispatchEvent(this);
}
