// The session store: my identity, the login token, the connection addresses
// and the session flags. Made before the wire client starts, so that the
// network thread never creates it.
#pragma once

#include "Uncopyable.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace ac {

class CMngData : public CUncopyable {
public:
    static CMngData& GetInstance();
    virtual ~CMngData() = default;

    // The login token of the authentication reply: written on the network
    // thread before the reply is announced, read on the main thread after.
    void SetToken(const char* token, uint32_t length);
    uint32_t GetToken(char out[256]);

    // The three network-type addresses of err_msg.ini, at most 19 characters.
    char telIp[20] = {};
    char netIp[20] = {};
    char mobileIp[20] = {};

    std::string accountName;
    int32_t myUserId = 0;
    int8_t authCountdown = 0;
    int32_t loginTimeLimit = 0;
    bool songListRefresh = false;
    bool guestChatAllowed = false;

    // User names and my club name for the result texts.
    void SetUserName(int32_t userId, const std::string& name);
    std::string UserName(int32_t userId) const;
    std::string myClubName;

private:
    CMngData() = default;
    std::mutex tokenLock_;
    char token_[256] = {};
    uint32_t tokenLen_ = 0;
    std::map<int32_t, std::string> userNames_;
};

}  // namespace ac
