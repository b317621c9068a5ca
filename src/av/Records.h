// The records the facade builds for the A/V transport from the room
// information and the rooms' A/V parameter blocks, and the user-data
// messages it sends and reads in the out-of-band records' user data. All
// little-endian; the transport reads the bytes as tabled here.
#pragma once

#include "IAv.h"

#include <array>
#include <cstdint>
#include <string>

namespace Av {

// A room's A/V parameters as the main program gives them: words 1 and 2 are
// the frame width and height, the others are placed in the records below.
using AvBlock = std::array<int32_t, kAvBlockWords>;

// The room record (160 bytes): handed to EnterRoom and SwitchServer, and in
// its probe form to CreateRoomTestObject.
using RoomRecord = std::array<uint8_t, 160>;
// The video record (one per room) and the audio record (one for the three).
using VideoRecord = std::array<uint8_t, 32>;
using AudioRecord = std::array<uint8_t, 32>;

namespace record {
// Room record: the server address (at most 99 characters, zero-padded), its
// port, the own index, the room number, the code text (33 bytes), then a word
// of the main block, a zero byte and the value 20.
constexpr size_t kAddress = 0, kAddressBytes = 100, kPort = 100, kOwnIndex = 104, kRoomNumber = 108, kCode = 112,
                 kCodeBytes = 33, kMainWord12 = 148, kZeroByte = 152, kTwenty = 156;
constexpr int32_t kTwentyValue = 20;
// The probe form: room number 1, the code, 30 in place of the main block's word.
constexpr int32_t kProbeRoomNumber = 1, kProbeWord = 30;
constexpr const char* kProbeCode = "840392";
// Video record: offset, block word (or a fixed value).
constexpr size_t kVideoRoomParameter = 0, kVideoBits = 16, kVideoFlag = 24;
constexpr int32_t kVideoBitsValue = 24;
}  // namespace record

// Room numbers of a room's three A/V rooms.
uint32_t mainRoomNumber(int roomId);
uint32_t vjRoomNumber(int roomId);         // room id x 100 + 1
uint32_t privateVjRoomNumber(int roomId);  // room id x 100 + 2

RoomRecord buildRoomRecord(const std::string& address, uint16_t port, int32_t ownIndex, uint32_t roomNumber,
                           const AvBlock& mainBlock);
void setRoomNumber(RoomRecord& room, uint32_t roomNumber);
RoomRecord buildProbeRequest(const std::string& address, uint16_t port, int32_t callerValue);
VideoRecord buildVideoRecord(int32_t roomParameter, const AvBlock& block);
AudioRecord buildAudioRecord(const AvBlock& mainBlock);

// A user-data message: {length, id, value}, 12 bytes.
struct UserDataMessage {
    int32_t length;
    int32_t id;
    int32_t value;
};
static_assert(sizeof(UserDataMessage) == 12, "user-data message");
constexpr int32_t kUserDataSongDuration = 1000;  // the song's duration in seconds
constexpr int32_t kUserDataValue = 1001;         // a value kept for getUserDataValue

}  // namespace Av
