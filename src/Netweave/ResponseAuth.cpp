// The response intake of the authentication server's replies: the token, the channel list and the login-time
// limit.
#include "ResponseIntake.h"

#include "DataManage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ac {

using namespace intake;

// clang-format off
NW_IGNORE(OnGetNewestToken, (int, int))
NW_LIST_REPLY(OnGetChannellist, (int ret, int code, const wk::ChannelList* list, int), kReplyChannelList, code, entries)
NW_LIST_REPLY(OnGetLobbyOnlineNum, (int ret, int code, const wk::OnlineList* list), kReplyLobbyOnlineNum, code, pairs)
// clang-format on

void CResponse::OnAuth(int ret, int code, const char* token, int len) {
    if (ret == 0) {
        // Stored before the reply is announced, so that every later step
        // reads the new token.
        CMngData::GetInstance().SetToken(token, len > 0 ? static_cast<uint32_t>(len) : 0);
    }
    pushForm<kReplyAuth, H(OnAuth)>({ret == 0 ? 0 : code});
}

void CResponse::OnLoginTimeLimit(int ret, int code, int left, int, int) {
    if (ret != -3)
        return;
    pushForm<kReplyChannelList, H(OnLoginTimeLimit)>({code, {}, left});
}

}  // namespace ac
