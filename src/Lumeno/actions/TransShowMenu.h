// Opens a player's context menu once the player's current record is known.
#pragma once

#include "actions/TransCommon.h"

class IGameMenu;

class CTransShowMenu : public CTransStep {
public:
    // `kind`: the menu (rooms::MenuKind, store/RoomKinds.h).
    CTransShowMenu(Net::INet* net, IGameMenu* menu, int kind, int userId);
    void handle(CTransactionEvent* event) override;

private:
    Net::INet* net_;
    IGameMenu* menu_;
    int kind_;
    int userId_;
};
