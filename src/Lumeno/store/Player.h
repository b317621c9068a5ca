// A player of the game-information store's player table.
#pragma once

#include "Netweave/INet.h"

class CPlayer {
public:
    CPlayer() = default;
    explicit CPlayer(const Net::_tNetPlayerInfo& info) : info(info) {}
    virtual ~CPlayer() = default;

    Net::_tNetPlayerInfo info;
};
