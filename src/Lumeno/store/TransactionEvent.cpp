/*
 * Hands an event to the transaction manager, if one exists, on destruction.
 */
#include "store/TransactionEvent.h"

#include "store/TransactionMgr.h"

CTransactionEventEx::~CTransactionEventEx() {
    if (CTransactionMgr* mgr = CTransactionMgr::instance())
        mgr->dispatchEvent(this);
}
