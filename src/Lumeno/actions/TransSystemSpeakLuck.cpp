#include "actions/TransSystemSpeakLuck.h"

#include "machine/ChatServices.h"

CTransSystemSpeakLuck::CTransSystemSpeakLuck(Net::INet* net, ISpeaker* speaker, const std::string& text,
                                             int userId, const Net::_tNetPlayerInfo& player)
    : net_(net), speaker_(speaker), text_(text), userId_(userId), player_(player) {
    replaceable = true;
    if (userId_ == 0)
        finish();
    else
        requestPlayer(net_, userId_);
}

void CTransSystemSpeakLuck::setKey(int number) { key = numberedKey("SystemSpeakLuck_", number); }

void CTransSystemSpeakLuck::handle(CTransactionEvent* event) {
    PlayerInfoEvent info;
    if (!readPlayerInfoEventFor(event, userId_, info))
        return;
    player_ = info.player();
    finish();
    if (speaker_)
        speaker_->onSystemSpeakLuck(text_, player_);
}
