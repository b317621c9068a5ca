#include "DataManage.h"

#include <algorithm>
#include <cstring>

namespace ac {

CMngData& CMngData::GetInstance() {
    static CMngData data;
    return data;
}

void CMngData::SetToken(const char* token, uint32_t length) {
    std::lock_guard<std::mutex> hold(tokenLock_);
    std::memset(token_, 0, sizeof(token_));
    // The length comes from the server: never past the field.
    tokenLen_ = std::min<uint32_t>(length, sizeof(token_));
    if (token) std::memcpy(token_, token, tokenLen_);
}

uint32_t CMngData::GetToken(char out[256]) {
    std::lock_guard<std::mutex> hold(tokenLock_);
    std::memcpy(out, token_, sizeof(token_));
    return tokenLen_;
}

void CMngData::SetUserName(int32_t userId, const std::string& name) {
    userNames_[userId] = name;
}

std::string CMngData::UserName(int32_t userId) const {
    auto it = userNames_.find(userId);
    return it == userNames_.end() ? std::string() : it->second;
}

}  // namespace ac
