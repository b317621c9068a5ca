// The host-exchange channel: the records posted byte by byte, and the host's
// commands turned into game events.
#include "common/HostExchange.h"

#include "topstate/GameFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using topfakes::take;
using topfakes::Trace;

Bytes bytesOf(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    return Bytes(p, p + size);
}

// A 268-byte login result: zero, the status, the code page 936 text.
Bytes loginResult(int32_t status, const Bytes& text) {
    Bytes b(268, 0);
    std::memcpy(&b[4], &status, 4);
    std::copy(text.begin(), text.end(), b.begin() + 8);
    return b;
}

const Bytes kLoginOk = {0xb5, 0xc7, 0xc2, 0xbc, 'L', 'u', 'm', 'e', 'n', 'o', 0xb3, 0xc9, 0xb9, 0xa6};
const Bytes kLoginFailed = {0xb5, 0xc7, 0xc2, 0xbc, 'L', 'u', 'm', 'e', 'n', 'o', 0xca, 0xa7, 0xb0, 0xdc};

TEST(HostRecords, LoginResultsAreByteExact) {
    HostLoginResult ok = makeHostLoginResult(1);
    HostLoginResult failed = makeHostLoginResult(-1);
    EXPECT_EQ(bytesOf(&ok, sizeof ok), loginResult(1, kLoginOk));
    EXPECT_EQ(bytesOf(&failed, sizeof failed), loginResult(-1, kLoginFailed));
    // Little-endian status: -1 is four 0xff bytes.
    EXPECT_EQ(bytesOf(&failed, 8), (Bytes{0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));
}

TEST(HostRecords, RoomInformationCutsItsTextToFiftyCharacters) {
    struct Case {
        std::string text;
        int32_t length;
        size_t kept;
    };
    const Case cases[] = {
        {std::string(50, 'a'), 50, 50},
        {std::string(60, 'b'), 60, 50},
        {std::string(51, 'c'), 51, 50},
        {"short text", 5, 5},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        HostRoomInfo record = makeHostRoomInfo(0x01020304, c.text.c_str(), c.length, 9);
        Bytes expected(60, 0);
        expected[4] = 4, expected[5] = 3, expected[6] = 2, expected[7] = 1, expected[8] = 9;
        std::copy(c.text.begin(), c.text.begin() + c.kept, expected.begin() + 9);
        EXPECT_EQ(bytesOf(&record, sizeof record), expected) << c.text;
    }
}

TEST(HostRecords, SizesAndOffsetsOfTheOtherRecords) {
    EXPECT_EQ(sizeof(HostRealtimeGrade), 48u);
    EXPECT_EQ(sizeof(HostStage), 524u);
    EXPECT_EQ(sizeof(HostRoomChat), 1248u);
    EXPECT_EQ(sizeof(HostDice), 292u);
    EXPECT_EQ(sizeof(HostDiceView), 16u);
    EXPECT_EQ(sizeof(HostRoomInfo), 60u);
    EXPECT_EQ(sizeof(HostLoginResult), 268u);
    // The channel copies whole records, widened addresses included.
    EXPECT_EQ(CHostLinkHelp::recordSize(0x66), sizeof(HostVideoWindow));
    EXPECT_EQ(CHostLinkHelp::recordSize(0x75), sizeof(HostAvServerList));
    EXPECT_EQ(CHostLinkHelp::recordSize(0x78), sizeof(HostLoginResult));
}

class HostChannelTest : public topfakes::GameFixture {};

TEST_F(HostChannelTest, TopStatePostsActivationAndRoomInformation) {
    start();
    (*game)->eventMainActivate();
    (*game)->eventNetRecvKtvRoomInfo2(7, std::string(60, 'r').c_str(), 60, 1);
    const auto& posted = hostlink::posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, 0x6b);
    EXPECT_FALSE(posted[0].hadData);
    EXPECT_EQ(posted[1].message, 0x77);
    ASSERT_EQ(posted[1].bytes.size(), 60u);
    EXPECT_EQ(posted[1].bytes[4], 7);
    EXPECT_EQ(posted[1].bytes[8], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&posted[1].bytes[9])), std::string(50, 'r'));

    // Without the channel object nothing is posted.
    box()->hostHelp = nullptr;
    hostlink::clearPosted();
    (*game)->eventMainActivate();
    (*game)->eventNetRecvKtvRoomInfo2(7, "x", 1, 1);
    EXPECT_TRUE(hostlink::posted().empty());
}

TEST_F(HostChannelTest, IncomingMessagesBecomeGameEvents) {
    start();
    take();
    int32_t value = 1234;
    hostlink::deliver(6, &value);
    EXPECT_EQ(take(), (Trace{"net.getKtvRoomInfo 1234"}));
    // Other numbers deliver nothing; argumentless ones never read the data.
    for (int message : {0, 1, 11, 0x65, 3, 4, 5, 7, 8})
        hostlink::deliver(message, nullptr);
    EXPECT_EQ(take(), Trace{});
    EXPECT_FALSE(log.has("host message without its value"));
    // A message that carries a value but no data is dropped.
    for (int message : {2, 6, 9, 10})
        hostlink::deliver(message, nullptr);
    EXPECT_EQ(take(), Trace{});
    EXPECT_TRUE(log.has("host message without its value: 6"));
    EXPECT_EQ(current(), "CStateLoginNew");
}

TEST_F(HostChannelTest, IncomingMessagesWithoutAMachineAreIgnored) {
    int32_t value = 5;
    hostlink::deliver(6, &value);
    EXPECT_EQ(take(), Trace{});
}

}  // namespace
