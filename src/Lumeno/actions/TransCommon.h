// Pieces shared by the transaction classes.
#pragma once

#include "machine/TransactionHandle.h"
#include "machine/TransactionMgr.h"

#include "Netweave/INet.h"

#include <string>

class CGameInfo;

// A transaction with its finished flag.
class CTransStep : public CTransactionHandle {
public:
    bool isFinished() override { return finished; }

protected:
    void finish() { finished = true; }
    bool finished = false;
};

// The payload of "evt_net_ongetplayerinfo": the address of the received
// record (valid only during the dispatch), the result (0 = success) and the
// user id that was asked for.
struct PlayerInfoEvent {
    const Net::_tNetPlayerInfo* record = nullptr;
    int result = -1;
    int userId = 0;

    // The received record, or a default one when the raiser passed none.
    const Net::_tNetPlayerInfo& player() const;
};

// True, with `out` filled, when the event is a player-information reply.
bool readPlayerInfoEvent(CTransactionEvent* event, PlayerInfoEvent& out);
// True when the event is a player-information reply about `userId`: the id
// asked for is compared, so that a failed query, whose record may be empty,
// still reaches the transactions that wait for that user.
bool readPlayerInfoEventFor(CTransactionEvent* event, int userId, PlayerInfoEvent& out);

// Offers one player-information reply to the transactions. Raised once per
// reply, also for a failed query.
void raisePlayerInfoEvent(const Net::_tNetPlayerInfo* record, int result, int userId);

// Asks the network plug-in for the player's record.
void requestPlayer(Net::INet* net, int userId);

// The local user's record (a default one when the plug-in has none).
const Net::_tNetPlayerInfo& myPlayerInfo(CGameInfo* store);
// A player's room role in the room the user is in.
int roleInMyRoom(CGameInfo* store, const Net::_tNetPlayerInfo& player);

// The nickname, or the user id in decimal when the nickname is empty.
std::string nameOrId(const Net::_tNetPlayerInfo& player, int userId);

// "prefix" followed by the number, as a transaction key.
std::string numberedKey(const char* prefix, int number);
