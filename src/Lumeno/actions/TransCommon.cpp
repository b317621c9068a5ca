/*
 * Packs and unpacks the player reply that the transactions wait for, and looks up the local user
 * and room roles with fallbacks for missing objects. Raising and reading must keep one order:
 * record address, result, requested id.
 */
#include "actions/TransCommon.h"

#include "store/GameInfo.h"

#include <cstdio>

const Net::_tNetPlayerInfo& PlayerInfoEvent::player() const {
    // Static, so the returned reference outlives the call.
    static const Net::_tNetPlayerInfo empty;
    return record ? *record : empty;
}

bool readPlayerInfoEvent(CTransactionEvent* event, PlayerInfoEvent& out) {
    if (!event || event->name != TRANS_EVT_GET_PLAYER_INFO)
        return false;
    out.record = static_cast<const Net::_tNetPlayerInfo*>(event->data.readPointer());
    out.result = event->data.readInt();
    out.userId = event->data.readInt();
    return true;
}

// On false, out may already hold another user's reply.
bool readPlayerInfoEventFor(CTransactionEvent* event, int userId, PlayerInfoEvent& out) {
    return readPlayerInfoEvent(event, out) && out.userId == userId;
}

// The event's destructor dispatches it as this function returns, so all three values must be
// written before then, and the record must stay alive until the call is over.
void raisePlayerInfoEvent(const Net::_tNetPlayerInfo* record, int result, int userId) {
    CTransactionEventEx event(TRANS_EVT_GET_PLAYER_INFO);
    event.data.writePointer(record);
    event.data.writeInt(result);
    event.data.writeInt(userId);
}

void requestPlayer(Net::INet* net, int userId) {
    if (net)
        net->getPlayerInfo(userId);
}

const Net::_tNetPlayerInfo& myPlayerInfo(CGameInfo* store) {
    static const Net::_tNetPlayerInfo empty;
    if (store && store->netGameInfo)
        if (const Net::_tNetPlayerInfo* me = store->netGameInfo->getMyPlayerInfo())
            return *me;
    return empty;
}

int roleInMyRoom(CGameInfo* store, const Net::_tNetPlayerInfo& player) {
    if (!store)
        return 1005;
    return store->getPlayerRoomRole(store->getMyRoomInfo().roomIdx, player);
}

std::string nameOrId(const Net::_tNetPlayerInfo& player, int userId) {
    if (!player.nickName.empty())
        return player.nickName;
    return std::to_string(userId);
}

// With "Giftfx_" and 7 this gives "Giftfx_7"; longer results are cut at 127 characters.
std::string numberedKey(const char* prefix, int number) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s%d", prefix, number);
    return buf;
}
