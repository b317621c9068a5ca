/*
 * Dispatches the event from its destructor, while name and data still exist.
 */
#include "machine/TransactionEvent.h"

#include "machine/TransactionMgr.h"

CTransactionEventEx::~CTransactionEventEx() {
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->dispatchEvent(this);
}
