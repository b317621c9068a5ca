/*
 * Each builder starts from an all-zero byte array and writes its values at fixed offsets, so bytes
 * not named here stay zero. Room and probe records share roomBase and differ in what is added
 * after it. Video and audio records are filled from tables that pair a record offset with a word
 * of the parameter block.
 */
#include "Records.h"

#include <cstring>

namespace Av {

namespace {

// Where each word of a block goes: (record offset, block word).
struct Placement {
    size_t offset;
    int word;
};
// Offsets 0, 16 and 24 are missing here because buildVideoRecord fills them separately. Block word
// 1, the width, lands in bytes 4 to 7.
constexpr Placement kVideoWords[] = {{4, 1}, {8, 2}, {12, 3}, {20, 4}, {28, 0}};
constexpr Placement kVideoFlagWord = {record::kVideoFlag, 5};
// The last two pairs cross over: word 10 goes to offset 24 and word 9 to offset 28.
constexpr Placement kAudioWords[] = {{4, 6}, {12, 7}, {20, 8}, {24, 10}, {28, 9}};
constexpr Placement kAudioFlagWord = {16, 11};
constexpr size_t kAudioOne = 8;

// Bytes are copied in the machine's own order, so the little-endian layout relies on a
// little-endian processor.
template <size_t N>
void putInt(std::array<uint8_t, N>& r, size_t offset, int32_t v) {
    std::memcpy(r.data() + offset, &v, sizeof v);
}

// The last byte of the field is never written, so the text stays terminated if the record was
// zeroed before. A 140-character address is cut to 99 characters in its 100-byte field.
template <size_t N>
void putText(std::array<uint8_t, N>& r, size_t offset, size_t bytes, const std::string& text) {
    std::memcpy(r.data() + offset, text.data(), std::min(text.size(), bytes - 1));
}

RoomRecord roomBase(const std::string& address, uint16_t port) {
    RoomRecord r{};
    putText(r, record::kAddress, record::kAddressBytes, address);
    putInt(r, record::kPort, port);
    putInt(r, record::kTwenty, record::kTwentyValue);
    return r;
}

}  // namespace

uint32_t mainRoomNumber(int roomId) { return static_cast<uint32_t>(roomId); }
// Room 12 gives 1201 here and 1202 below. The product is unsigned, so a large id wraps around
// instead of overflowing a signed int.
uint32_t vjRoomNumber(int roomId) { return static_cast<uint32_t>(roomId) * 100u + 1u; }
uint32_t privateVjRoomNumber(int roomId) { return static_cast<uint32_t>(roomId) * 100u + 2u; }

RoomRecord buildRoomRecord(const std::string& address, uint16_t port, int32_t ownIndex, uint32_t roomNumber,
                           const AvBlock& mainBlock) {
    RoomRecord r = roomBase(address, port);
    putInt(r, record::kOwnIndex, ownIndex);
    setRoomNumber(r, roomNumber);
    putInt(r, record::kMainWord12, mainBlock[12]);
    return r;
}

// Overwrites the number alone, so a finished record can be pointed at another room without
// rebuilding it.
void setRoomNumber(RoomRecord& room, uint32_t roomNumber) {
    putInt(room, record::kRoomNumber, static_cast<int32_t>(roomNumber));
}

RoomRecord buildProbeRequest(const std::string& address, uint16_t port, int32_t callerValue) {
    RoomRecord r = roomBase(address, port);
    // The caller's value takes the place where a room record has the own index.
    putInt(r, record::kOwnIndex, callerValue);
    putInt(r, record::kRoomNumber, record::kProbeRoomNumber);
    putText(r, record::kCode, record::kCodeBytes, record::kProbeCode);
    putInt(r, record::kMainWord12, record::kProbeWord);
    return r;
}

VideoRecord buildVideoRecord(int32_t roomParameter, const AvBlock& block) {
    VideoRecord r{};
    putInt(r, record::kVideoRoomParameter, roomParameter);
    for (const Placement& p : kVideoWords)
        putInt(r, p.offset, block[p.word]);
    putInt(r, record::kVideoBits, record::kVideoBitsValue);
    // The flag is a single byte, set only when the word is exactly 1; 2 or -1 gives 0.
    r[kVideoFlagWord.offset] = block[kVideoFlagWord.word] == 1;
    return r;
}

AudioRecord buildAudioRecord(const AvBlock& mainBlock) {
    AudioRecord r{};
    for (const Placement& p : kAudioWords)
        putInt(r, p.offset, mainBlock[p.word]);
    r[kAudioOne] = 1;
    r[kAudioFlagWord.offset] = mainBlock[kAudioFlagWord.word] == 1;
    return r;
}

}  // namespace Av
