#include "common/HostExchange.h"

#include "hostlink/HostLinkHelp.h"

#include <algorithm>
#include <cstring>

HostLoginResult makeHostLoginResult(int32_t status) {
    HostLoginResult record;
    std::memset(&record, 0, sizeof record);
    record.status = status;
    const char* text = "";
    switch (status) {
        case 1: text = "登录Lumeno成功"; break;
        case -1: text = "登录Lumeno失败"; break;
        case 2: text = "登录Lumeno房间成功"; break;
        case -2: text = "登录Lumeno房间失败"; break;
        default: break;
    }
    std::strncpy(record.text, text, sizeof record.text - 1);
    return record;
}

HostRoomChat makeHostRoomChat(const std::string& text, int32_t senderId) {
    HostRoomChat record{};
    record.two = 2;
    std::memcpy(record.text, text.data(), std::min(text.size(), sizeof record.text - 1));
    record.senderId = senderId;
    return record;
}

HostVideoWindow makeHostVideoSize(int32_t channel, int32_t width, int32_t height) {
    HostVideoWindow record;
    std::memset(&record, 0, sizeof record);
    record.channel = channel;
    record.width = width;
    record.height = height;
    return record;
}

HostAvServerEntry makeHostAvServerEntry(const std::string& address, uint16_t port) {
    HostAvServerEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.address, address.data(), std::min(address.size(), sizeof entry.address - 1));
    entry.port = port;
    return entry;
}

HostRoomInfo makeHostRoomInfo(int32_t value, const char* text, int32_t length, uint8_t flag) {
    HostRoomInfo record;
    std::memset(&record, 0, sizeof record);
    record.value = value;
    record.flag = flag;
    if (text && length > 0) {
        size_t n = std::min<size_t>(static_cast<size_t>(length), sizeof record.text - 1);
        n = strnlen(text, n);
        std::memcpy(record.text, text, n);
    }
    return record;
}

void postHostMessage(CHostLinkHelp* channel, int message, void* data) {
    if (channel)
        channel->PostMessageA(message, data);
}
