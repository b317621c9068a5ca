// The chat message record: every chat line, loudspeaker line and notice is
// handed to the markup operator's display pipeline in one of these. Writers
// zero it first, then fill the fields they carry. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// What a record's kind field selects (the layout of its line).
enum ChatMsgKind : int32_t {
    kChatMsgPrivate = 1,       // channel 0: sender " 对 " receiver " 说：" message
    kChatMsgFamily = 2,        // channel 1: sender " 说：" message
    kChatMsgRoom = 3,          // channel 2: sender " 说：" message
    kChatMsgBigSpeaker = 4,    // loudspeaker and lobby windows, the all-server icon
    kChatMsgSmallSpeaker = 5,  // loudspeaker and lobby windows, the lobby icon
    kChatMsgNotice = 7,        // the message alone, in the selected tab's channel
};

// Sender ids with a meaning of their own.
constexpr int32_t kChatNoSender = 0;             // never drawn
constexpr int32_t kChatSystemSpeakerId = 10000;  // the system loudspeaker ("系统喇叭")
constexpr int32_t kChatNoticeSenderId = 100;     // the sender of the chat's own notices
constexpr int32_t kChatNoticeReceiverId = 1000;  // and their receiver

constexpr size_t kChatNameSize = 260;
constexpr size_t kChatTextSize = 65536;

// Layout of the 32-bit client (66,076 bytes).
struct _tChatMsgInfo {
    uint8_t flag;  // 1 in users' messages, 0 in notices
    uint8_t pad0[3];
    int32_t senderId;
    int32_t receiverId;              // private messages; 0 for none
    char senderName[kChatNameSize];  // zero-terminated, code page 936
    char receiverName[kChatNameSize];
    char text[kChatTextSize];  // markup, or old plain text (UTF-8)
    int32_t kind;              // ChatMsgKind
    int32_t roomId;            // the sender's room, on small loudspeakers; 0 for none
};

static_assert(offsetof(_tChatMsgInfo, senderId) == 4 && offsetof(_tChatMsgInfo, receiverId) == 8);
static_assert(offsetof(_tChatMsgInfo, senderName) == 12 && offsetof(_tChatMsgInfo, receiverName) == 272);
static_assert(offsetof(_tChatMsgInfo, text) == 532 && offsetof(_tChatMsgInfo, kind) == 66068);
static_assert(offsetof(_tChatMsgInfo, roomId) == 66072 && sizeof(_tChatMsgInfo) == 66076);

// Fills the record with zeros.
void clearChatMsgInfo(_tChatMsgInfo& msg);
// Copies the record's fields and its text up to its terminator (the bytes
// after it are not copied: no reader looks at them).
void copyChatMsgInfo(_tChatMsgInfo& to, const _tChatMsgInfo& from);
