// Named events offered to the registered transactions.
#pragma once

#include "base/DataPack.h"

#include <string>

// Event names raised in the program; compared as exact strings.
#define TRANS_EVT_GET_PLAYER_INFO "evt_net_ongetplayerinfo"
#define TRANS_EVT_GET_ROOM_INFO "evt_net_ongetroominfo"
#define TRANS_EVT_STATISTICS_ROOM_MEMBER "evt_net_onstatisticsroommember"
#define TRANS_EVT_PLAYER_LEAVE_ROOM "evt_net_playerleaveroom"
#define TRANS_EVT_GET_SINGER_MIC_STATE "evt_net_ongetsingermicstate"
#define TRANS_EVT_PRESENT_GOODS "evt_net_onpersentgoods"
#define TRANS_EVT_ADD_BLACK "evt_gui_addblack"
#define TRANS_EVT_UPDATE_SONG_OK "evt_ui_msgbox_update_song_ok"
#define TRANS_EVT_UPDATE_SONG_CANCEL "evt_ui_msgbox_update_song_cancel"
#define TRANS_EVT_STATE_CHANGE "evt_static_shange"

class CTransactionEvent {
public:
    explicit CTransactionEvent(const std::string& name) : name(name) {}
    virtual ~CTransactionEvent() = default;

    std::string name;
    CDataPack data;
};

// Offers itself to the transaction manager, when one exists, as it goes out
// of scope: a raiser creates one on the stack and writes the payload.
class CTransactionEventEx : public CTransactionEvent {
public:
    using CTransactionEvent::CTransactionEvent;
    ~CTransactionEventEx() override;
};
