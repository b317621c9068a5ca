// Answers to the bans by machine or IP address, written into the room chat
// (with their message codes) and the lobby chat alike, and the owner's kick
// with an IP ban.
#include "lobby/StateLobbyNew.h"

#include "lobby/RoomPeople.h"

#include "store/GameInfo.h"

#include <cstdio>

namespace {

// The prompt codes of the bans' lines.
enum BanLine : int {
    kMacBanned = 33,
    kMacBanFailed = 34,
    kIpBanned = 35,
    kIpBanFailed = 36,
};

void showBan(const GameBox* b, int code, const char* text) {
    rooms::codedRoomPrompt(b, code, text);
    rooms::lobbyPrompt(b, text);
}

}  // namespace

void CStateLobbyNew::eventNetOnKickPlayerByMac(int result, const std::string&, int) {
    if (result == 0)
        showBan(box(), kMacBanned, "封闭用户MAC地址成功。");
    else
        showBan(box(), kMacBanFailed, "封闭用户MAC地址失败。");
}

void CStateLobbyNew::eventNetOnKickPlayerByIp(int result, const std::string&, int) {
    if (result == 0)
        showBan(box(), kIpBanned, "封闭用户IP地址成功。");
    else
        showBan(box(), kIpBanFailed, "封闭用户IP地址失败。");
}

void CStateLobbyNew::eventNetOnKickPlayerByIpByRoomMaster(int result, const std::string&, int userId) {
    const GameBox* b = box();
    if (result != 0) {
        rooms::roomPrompt(b, "封闭用户IP地址失败。");
        return;
    }
    const Net::_tNetPlayerInfo* kicked = b && b->gameInfo ? b->gameInfo->findPlayer(userId) : nullptr;
    if (!kicked) {
        rooms::roomPrompt(b, "该用户已经被提出房间并禁止IP。");
        return;
    }
    char line[1024];
    std::snprintf(line, sizeof line, "你已经将用户%s(%d)踢出本房间并禁止其IP。", kicked->nickName.c_str(), userId);
    rooms::roomPrompt(b, line);
}
