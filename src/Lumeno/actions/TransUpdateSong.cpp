#include "actions/TransUpdateSong.h"

TransUpdateSong::TransUpdateSong(Net::INet* net, int value) : value_(value), net_(net) {
    timeoutMs = kAnswerTimeoutMs;
}

void TransUpdateSong::handle(CTransactionEvent* event) {
    if (event->name == TRANS_EVT_UPDATE_SONG_OK) {
        if (net_)
            net_->updateSong(value_);
        finish();
    } else if (event->name == TRANS_EVT_UPDATE_SONG_CANCEL) {
        finish();
    }
}
