// The lobby's room list while in a room: the update of my own room's row
// carries the room's A/V configuration.
#include "lobby/RoomPeople.h"
#include "lobby/RoomMics.h"
#include "lobby/StateRoomBaseNew.h"

#include "common/GameLog.h"
#include "chat/Chat.h"
#include "store/GameInfo.h"

#include "av/IAv.h"

namespace {
constexpr char kParseErrorText[] = "音视频配置信息解析错误，请联系游戏管理员！";
constexpr char kValueErrorText[] = "音视频配置信息内容错误，请联系游戏管理员！";
// These must match what ChangeAvCfgFromNetChar returns, as its result is switched on directly. A
// value not named in the switch is treated like kAvSame.
enum AvChange { kAvChanged = 1, kAvSame = 0, kAvUnparsable = -1, kAvInvalid = -2 };
}  // namespace

// The A/V change is applied before the row is updated. Its result is not needed here, because the
// row is updated for other rooms too.
void CStateRoomBaseNew::eventNetUpdateRoomListItem(const Net::_tNetRoomInfo& room) {
    applyRoomAvChange(room);
    updateRoomListRow(room);
}

// Returns true when the row is my room's, even if the configuration was unchanged or faulty, and
// false when it is another room's or there is no game data.
bool CStateRoomBaseNew::applyRoomAvChange(const Net::_tNetRoomInfo& room) {
    const GameBox* b = box();
    CGameInfo* store = b ? b->gameInfo.get() : nullptr;
    if (!store || room.roomIdx != store->getMyRoomInfo().roomIdx)
        return false;
    // The call works on the store itself; the avc_ blocks read further down are taken from it
    // afterwards.
    switch (store->ChangeAvCfgFromNetChar(room.avConfig)) {
        case kAvChanged: {
            GAME_LOG(GAME_TAG, "CStateRoomBaseNew::eventNetUpdateRoomListItem - av config reset.");
            const Net::_tNetPlayerInfo me = rooms::myPlayer(b);
            const Net::_tNetPlayerInfo* holder =
                store->netGameInfo ? store->netGameInfo->getMicPlayerInfo() : nullptr;
            // A microphone in use is given up before the A/V part is set up again. Only the first
            // match runs: singer, then host-microphone holder, then private microphone. The check
            // for index 0 keeps an unknown player from matching an empty holder.
            if (rooms::iAmSinger(b)) {
                rooms::sendZeroScore(b->net);
                if (b->av)
                    b->av->singerStopSong();
            } else if (me.playerIdx != 0 && holder && holder->playerIdx == me.playerIdx) {
                if (b->net)
                    b->net->giveupVjMic();
            } else if (store->hasPrivateVjMic(me.playerIdx)) {
                if (b->net)
                    b->net->closePrivateVjMic();
            }
            if (b->av) {
                const auto player = rooms::avBlock(store->avc_player);
                const auto vj = rooms::avBlock(store->avc_vj);
                const auto priv = rooms::avBlock(store->avc_private);
                // The codec and the video sizes are set before the room is entered again, so the
                // new entry starts with them.
                b->av->initByCodecType(store->avc_player.at);
                b->av->setVideoSize(store->avMute, player.data(), vj.data(), priv.data());
                b->av->reEnterRoom();
            }
            // Outside the check for the A/V part, so the host program hears of the new sizes even
            // without it.
            rooms::postVideoSizes(b->hostHelp.get(), *store);
            break;
        }
        case kAvUnparsable:
            GAME_LOG(ERROR_GAME_TAG, "CStateRoomBaseNew::eventNetUpdateRoomListItem - parse av config error.");
            if (b->chat)
                b->chat->showPromptInfo(0, 0, 2, "%s", kParseErrorText);
            break;
        case kAvInvalid:
            GAME_LOG(ERROR_GAME_TAG, "CStateRoomBaseNew::eventNetUpdateRoomListItem - av config error.");
            if (b->chat)
                b->chat->showPromptInfo(0, 0, 2, "%s", kValueErrorText);
            break;
        default: GAME_LOG(GAME_TAG, "CStateRoomBaseNew::eventNetUpdateRoomListItem - same av config."); break;
    }
    // Reached from each case, errors included, so the avFec setting is passed on with every update
    // of my room.
    if (b->av)
        b->av->setAvOption(store->avFec ? 1 : 0);
    return true;
}
