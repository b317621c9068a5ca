// The lobby's side of the singing microphone: the singer's state, answered
// outside a room, offered to the transaction that waits for it.
#include "lobby/StateLobbyNew.h"

#include "machine/TransactionEvent.h"

void CStateLobbyNew::eventNetOnGetSingerMicState(const Net::_tNetSingerMicInfo& singer) {
    // The record is the caller's; the waiting transaction reads it during
    // the dispatch, which the event's end of scope makes.
    CTransactionEventEx answer(TRANS_EVT_GET_SINGER_MIC_STATE);
    answer.data.writePointer(&singer);
}
