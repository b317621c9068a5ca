/*
 * Filters incoming events for the singer-microphone state; the first one finishes the step, and
 * purpose, kLoadSong unless changed, selects the game machine's method that receives it.
 */
#include "store/TransGetSingerMicState4Sth.h"

#include "machine/GameMachineLink.h"

CTransGetSingerMicState4Sth::CTransGetSingerMicState4Sth(int value) : value_(value) {
    key = "getsingermicstate4sth";
    replaceable = true;
}

void CTransGetSingerMicState4Sth::handle(CTransactionEvent* event) {
    if (event->name != TRANS_EVT_GET_SINGER_MIC_STATE)
        return;
    // The answer's record, lent for the time of the dispatch.
    const auto* state = static_cast<const Net::_tNetSingerMicInfo*>(event->data.readPointer());
    // Finishes even when there is no game machine. The object must survive this call, since
    // purpose and the values are read after it.
    finish();
    IGameMachineLink* machine = IGameMachineLink::get();
    if (!machine)
        return;
    switch (purpose) {
        case kGetMic: machine->eventMainGetSingerMicState4GetMic(state); break;
        case kLoadSong: machine->eventMainGetSingerMicState4LoadSong(state); break;
        case kSing: machine->eventMainGetSingerMicState4Sing(state); break;
        case kScore: machine->eventMainGetSingerMicState4Score(state); break;
        case kOffMic: machine->eventMainGetSingerMicState4OffMic(state, value1, value2, record); break;
        default: break;
    }
}
