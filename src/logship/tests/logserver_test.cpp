// The loopback log server's own checks: frames a faulty client might send
// must show up as faults, so that an empty fault list means something.
#include "Fixture.h"
#include "logship/Frames.h"
#include "newdownloader/FileMD5.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes start(const std::string& name) {
    uint8_t b[logship::kStartFrameCapacity];
    return Bytes(b, b + logship::buildStartFrame(name, b, sizeof b));
}
Bytes data(int32_t number, size_t n) {
    uint8_t b[logship::kDataFrameCapacity];
    const std::string bytes(n, 'd');
    return Bytes(
        b, b + logship::buildDataFrame(number, reinterpret_cast<const uint8_t*>(bytes.data()), n, b, sizeof b));
}
Bytes end(const std::string& md5) {
    uint8_t b[logship::kEndFrameCapacity];
    return Bytes(b, b + logship::buildEndFrame(md5, b, sizeof b));
}

// Sends the frames on one connection, then closes it once the server has
// answered; gives the server's report.
logsrv::Report sendFrames(const std::vector<Bytes>& frames) {
    logsrv::LogServer server;
    EXPECT_TRUE(server.start());
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(server.port());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    for (const Bytes& f : frames)
        EXPECT_EQ(::send(fd, f.data(), f.size(), MSG_NOSIGNAL), ssize_t(f.size()));
    ::shutdown(fd, SHUT_WR);
    char sink[4096];
    while (::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    ::close(fd);
    EXPECT_TRUE(server.waitAttempts(1, 5000));
    server.stop();
    return server.report();
}

TEST(LogshipServer, FaultsOfTheClientAreReported) {
    const std::string anyMd5 = "0123456789abcdef0123456789abcdef";  // any 32 characters
    Bytes nonZeroWord = start("f");
    nonZeroWord[7] = 1;
    Bytes badNameLength = start("f");
    badNameLength[9] = 5;
    Bytes longData = data(1, 512);
    longData.push_back('x');  // 513 bytes announced by the frame length only
    longData[1] = uint8_t(longData.size());
    longData[0] = uint8_t(longData.size() >> 8);
    struct Case {
        const char* name;
        std::vector<Bytes> frames;
        std::string fault;  // empty: none
    } cases[] = {
        {"a clean upload", {start("f"), data(1, 512), data(2, 3), end(anyMd5)}, ""},
        {"frame below its header", {{0, 5, 0, 0, 0}}, "is below its header"},
        {"word after the command", {nonZeroWord}, "the word after the command is not 0"},
        {"name length", {badNameLength}, "the name length does not match the frame"},
        {"empty name", {start("")}, "an empty remote name"},
        {"data before the start", {data(1, 512)}, "a data frame outside a started upload"},
        {"block out of order", {start("f"), data(2, 512)}, "block 2 where 1 was due"},
        {"block after a short one", {start("f"), data(1, 100), data(2, 100)}, "block 2 follows a short block"},
        {"empty block", {start("f"), data(1, 0)}, "block 1 carries 0 bytes"},
        {"data length", {start("f"), longData}, "the data length does not match the frame"},
        {"unknown command", {{0, 8, 0, 9, 0, 0, 0, 0}}, "unknown command 9"},
        {"short MD5", {start("f"), data(1, 1), end("abc")}, "the MD5 field is not 32 characters"},
        {"frame after the end",
         {start("f"), data(1, 1), end(anyMd5), data(2, 1)},
         "a data frame outside a started upload"},
    };
    for (const Case& c : cases) {
        const logsrv::Report report = sendFrames(c.frames);
        const std::string seen = logsrv::describe(report);
        if (c.fault.empty()) {
            EXPECT_TRUE(report.faults.empty()) << c.name << "\n" << seen;
            continue;
        }
        ASSERT_FALSE(report.faults.empty()) << c.name;
        EXPECT_NE(report.faults[0].find(c.fault), std::string::npos) << c.name << "\n" << seen;
    }
}

TEST(LogshipServer, TheEndMd5IsCheckedAgainstWhatArrived) {
    const std::string content(515, 'd');
    const logsrv::Report wrong = sendFrames({start("f"), data(1, 512), data(2, 3), end(std::string(32, '0'))});
    ASSERT_EQ(wrong.attempts.size(), 1u);
    EXPECT_FALSE(wrong.attempts[0].md5Matches);
    lstest::TempFolder temp;
    lstest::writeFile(temp / "f", content);
    const logsrv::Report right = sendFrames({start("f"), data(1, 512), data(2, 3), end(getFileMD5(temp / "f"))});
    ASSERT_EQ(right.attempts.size(), 1u);
    EXPECT_TRUE(right.attempts[0].md5Matches);
    EXPECT_EQ(right.files.at("f"), content);
}

}  // namespace
