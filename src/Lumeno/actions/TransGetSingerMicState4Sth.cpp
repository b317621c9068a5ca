/*
 * Waits for one singer-microphone event and passes its record to the game machine through the call
 * that purpose selects. The creator must set purpose, and the score and values that go with it,
 * before the event arrives.
 */
#include "actions/TransGetSingerMicState4Sth.h"

#include "machine/GameMachineLink.h"

CTransGetSingerMicState4Sth::CTransGetSingerMicState4Sth(int value) : value_(value) {
    key = "getsingermicstate4sth";
    replaceable = true;
}

void CTransGetSingerMicState4Sth::handle(CTransactionEvent* event) {
    if (event->name != TRANS_EVT_GET_SINGER_MIC_STATE)
        return;
    const auto* mic = static_cast<const Net::_tNetSingerMicInfo*>(event->data.readPointer());
    // Set before the null checks, so an event without a record, or a missing machine, still ends
    // the wait.
    finish();
    if (!mic)
        return;
    IGameMachineLink* machine = IGameMachineLink::get();
    if (!machine)
        return;
    switch (purpose) {
        case kGetMic: machine->eventMainGetSingerMicState4GetMic(*mic); break;
        case kLoadSong: machine->eventMainGetSingerMicState4LoadSong(*mic); break;
        case kSing: machine->eventMainGetSingerMicState4Sing(*mic); break;
        case kScore: machine->eventMainGetSingerMicState4Score(*mic, score); break;
        case kOffMic: machine->eventMainGetSingerMicState4OffMic(*mic, value1, value2, score); break;
        default: break;
    }
}
