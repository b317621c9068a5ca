// The host-exchange channel's messages: the records the program posts to the
// host application and the receive callback that turns the host's commands
// into game events.
//
// Records are zero-filled before their fields are set; multi-byte fields are
// little-endian, texts code page 936 and zero-terminated within their field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CHostLinkHelp;

enum HostMessage : int {
    HOST_MSG_REALTIME_GRADE = 0x65,
    HOST_MSG_VIDEO_WINDOW = 0x66,
    HOST_MSG_STAGE = 0x67,
    HOST_MSG_ROOM_CHAT = 0x68,
    HOST_MSG_ROOM_LEFT = 0x69,
    HOST_MSG_ROOM_ENTERED = 0x6a,
    HOST_MSG_ACTIVATED = 0x6b,
    HOST_MSG_MIC_ORDER = 0x6c,
    HOST_MSG_PRIVATE_VIDEO = 0x72,
    HOST_MSG_DICE = 0x73,
    HOST_MSG_DICE_VIEW = 0x74,
    HOST_MSG_AV_SERVER_LIST = 0x75,
    HOST_MSG_AV_SERVER_INDEX = 0x76,
    HOST_MSG_ROOM_INFO = 0x77,
    HOST_MSG_LOGIN_RESULT = 0x78,
};

struct HostRealtimeGrade {  // 0x65
    int32_t zero;
    int32_t value1;
    float value2;
    int32_t value3;
    float value4;
    float value5;
    double third;
    int32_t sentence1;
    float sentence2;
    float sentence3;
    uint8_t hasSentence;
};
static_assert(sizeof(HostRealtimeGrade) == 48 && offsetof(HostRealtimeGrade, third) == 24 &&
                  offsetof(HostRealtimeGrade, hasSentence) == 44,
              "real-time grade layout");

// The pixel address at 80 is pointer-sized (4 bytes in the host's 32-bit layout).
struct HostVideoWindow {  // 0x66
    int32_t zero;
    int32_t kind;
    int32_t channel;
    uint8_t hasName;
    char name[50];
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;
    int32_t byteCount;
    const void* pixels;
};
static_assert(offsetof(HostVideoWindow, name) == 13 && offsetof(HostVideoWindow, width) == 64 &&
                  offsetof(HostVideoWindow, pixels) == 80,
              "video window layout");

struct HostStage {  // 0x67
    int32_t zero;
    char path[260];
    char reserved[260];
};
static_assert(sizeof(HostStage) == 524, "stage record layout");

struct HostRoomChat {  // 0x68
    int32_t zero;
    int32_t two;
    uint8_t reserved[12];
    char text[1024];  // the overlay text, zero-terminated
    int32_t senderId;
    uint8_t tail[200];
};
static_assert(sizeof(HostRoomChat) == 1248 && offsetof(HostRoomChat, text) == 20 &&
                  offsetof(HostRoomChat, senderId) == 1044,
              "room chat layout");

struct HostDice {  // 0x73
    int32_t zero;
    uint8_t flag;
    int32_t userId;
    char name[260];
    int32_t count;
    uint8_t values[16];
};
static_assert(sizeof(HostDice) == 292 && offsetof(HostDice, userId) == 8 && offsetof(HostDice, count) == 272 &&
                  offsetof(HostDice, values) == 276,
              "dice record layout");

struct HostDiceView {  // 0x74
    int32_t zero;
    uint8_t isOwn;
    int32_t userId;
    int32_t value;
};
static_assert(sizeof(HostDiceView) == 16, "dice view layout");

// The list address is pointer-sized (at 4 in the host's 32-bit layout).
struct HostAvServerList {  // 0x75
    int32_t zero;
    const void* servers;
    int32_t count;
    int32_t chosen;
};
static_assert(offsetof(HostAvServerList, servers) == sizeof(void*), "A/V server list layout");

// One entry of that list (32 bytes): the dotted address, zero-terminated
// within its field, and the port.
struct HostAvServerEntry {
    char address[28];
    uint16_t port;
    uint8_t reserved[2];
};
static_assert(sizeof(HostAvServerEntry) == 32 && offsetof(HostAvServerEntry, port) == 28,
              "A/V server entry layout");

struct HostRoomInfo {  // 0x77
    int32_t zero;
    int32_t value;
    uint8_t flag;
    char text[51];
};
static_assert(sizeof(HostRoomInfo) == 60 && offsetof(HostRoomInfo, text) == 9, "room information layout");

struct HostLoginResult {  // 0x78
    int32_t zero;
    int32_t status;
    char text[260];
};
static_assert(sizeof(HostLoginResult) == 268, "login result layout");

// The login result: status 1 / -1 for the login, 2 / -2 for a room.
HostLoginResult makeHostLoginResult(int32_t status);
// The video size of a channel (0 the host's video, 1 the private one) for a
// room's new A/V settings: kind 0, no name, no frame.
HostVideoWindow makeHostVideoSize(int32_t channel, int32_t width, int32_t height);
// An entry of the A/V server list (an address longer than its field is cut).
HostAvServerEntry makeHostAvServerEntry(const std::string& address, uint16_t port);
// The room information of the KTV room query: the text cut to `length` and to
// at most 50 characters.
HostRoomInfo makeHostRoomInfo(int32_t value, const char* text, int32_t length, uint8_t flag);

// A room chat line for the host's overlay: the overlay text (at most 1,023
// bytes are kept) and its sender.
HostRoomChat makeHostRoomChat(const std::string& text, int32_t senderId);
// Posts when the channel object exists.
void postHostMessage(CHostLinkHelp* channel, int message, void* data);
