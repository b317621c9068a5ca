// The upload protocol: frame bytes worked out by hand, the reply reader on
// what a server may send, and the client against the loopback log server's
// answers.
#include "Fixture.h"
#include "logship/Frames.h"
#include "logship/UploadClient.h"

#include <gtest/gtest.h>

namespace {

using logship::UploadClient;
using logship::UploadOutcome;
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::initializer_list<int> head, const std::string& tail = {}) {
    Bytes out;
    for (int b : head)
        out.push_back(uint8_t(b));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

const std::string kFileMd5 = "ae187e1febee2a150b64849c32d566ca";  // 1,025 bytes of 'a'

TEST(LogshipFrames, LayoutsWorkedOutByHand) {
    uint8_t buffer[logship::kStartFrameCapacity];
    size_t n = logship::buildStartFrame("42_Song95_Grade.wav", buffer, sizeof buffer);
    EXPECT_EQ(Bytes(buffer, buffer + n), bytesOf({0, 29, 0, 0, 0, 0, 0, 0, 0, 19}, "42_Song95_Grade.wav"));

    const uint8_t one = 'a';
    n = logship::buildDataFrame(3, &one, 1, buffer, logship::kDataFrameCapacity);
    EXPECT_EQ(Bytes(buffer, buffer + n), bytesOf({0, 15, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 'a'}));
    const std::string block(512, 'b');
    n = logship::buildDataFrame(0x01020304, reinterpret_cast<const uint8_t*>(block.data()), 512, buffer,
                                logship::kDataFrameCapacity);
    EXPECT_EQ(Bytes(buffer, buffer + n), bytesOf({0x02, 0x0E, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4, 0x02, 0x00}, block));

    n = logship::buildEndFrame(kFileMd5, buffer, logship::kEndFrameCapacity);
    EXPECT_EQ(Bytes(buffer, buffer + n), bytesOf({0, 42, 0, 2, 0, 0, 0, 0, 0, 32}, kFileMd5));
}

TEST(LogshipFrames, ARemoteNameFillsTheStartFrameAndNoMore) {
    uint8_t buffer[logship::kStartFrameCapacity];
    EXPECT_EQ(logship::buildStartFrame(std::string(1014, 'n'), buffer, sizeof buffer), 1024u);
    EXPECT_EQ(logship::buildStartFrame(std::string(1015, 'n'), buffer, sizeof buffer), 0u);
}

// Reply bytes from memory; counts what was taken.
class MemorySource : public logship::ByteSource {
public:
    explicit MemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}
    bool readExact(uint8_t* out, size_t n) override {
        if (bytes_.size() - taken_ < n)
            return false;
        std::copy_n(bytes_.begin() + long(taken_), n, out);
        taken_ += n;
        return true;
    }
    size_t taken() const { return taken_; }

private:
    Bytes bytes_;
    size_t taken_ = 0;
};

TEST(LogshipFrames, RepliesAsAServerMaySendThem) {
    using logship::ReplyStatus;
    Bytes longest = bytesOf({0x04, 0x00, 0, 1, 9, 9, 9, 9, 0, 0, 0, 7});
    longest.resize(1024, 0xEE);
    struct Case {
        const char* name;
        Bytes bytes;
        uint16_t command;
        ReplyStatus status;
        int32_t value;
        size_t taken;
    } cases[] = {
        {"start reply", bytesOf({0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}), 0, ReplyStatus::kOk, 2, 12},
        {"refusal", bytesOf({0, 12, 0, 2, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), 2, ReplyStatus::kOk, -1, 12},
        {"the word is not checked", bytesOf({0, 12, 0, 1, 1, 2, 3, 4, 0, 0, 0, 3}), 1, ReplyStatus::kOk, 3, 12},
        {"longer reply read whole", bytesOf({0, 14, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0xAA, 0xBB}), 1,
         ReplyStatus::kOk, 3, 14},
        {"1,024 bytes", longest, 1, ReplyStatus::kOk, 7, 1024},
        {"wrong command", bytesOf({0, 12, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}), 0, ReplyStatus::kWrongCommand, 0, 12},
        {"length below 12", bytesOf({0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, ReplyStatus::kBadLength, 0, 2},
        {"length 0", bytesOf({0, 0}), 0, ReplyStatus::kBadLength, 0, 2},
        {"length above 1,024", bytesOf({0x04, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, ReplyStatus::kBadLength, 0,
         2},
        {"cut in the body", bytesOf({0, 12, 0, 0, 0, 0, 0}), 0, ReplyStatus::kReadFailed, 0, 2},
        {"cut in the length", bytesOf({0}), 0, ReplyStatus::kReadFailed, 0, 0},
        {"nothing", {}, 0, ReplyStatus::kReadFailed, 0, 0},
    };
    for (const Case& c : cases) {
        MemorySource source(c.bytes);
        int32_t value = 0;
        EXPECT_EQ(logship::readReply(source, c.command, value), c.status) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
        EXPECT_EQ(source.taken(), c.taken) << c.name;
    }
}

// The client against the server's answers, with the attempts and blocks the
// server saw.
TEST(LogshipUpload, ServerAnswers) {
    using logsrv::AttemptScript;
    using logsrv::ReplyForm;
    const std::string file(1025, 'a');
    const auto script = [](auto change) {
        AttemptScript s;
        change(s);
        return s;
    };
    struct Case {
        const char* name;
        std::string content;
        logsrv::Scenario scenario;
        UploadOutcome outcome;
        std::vector<std::vector<int32_t>> blocks;  // per attempt
        bool whole;                                // the server holds the whole file afterwards
    } cases[] = {
        {"whole file", file, {}, UploadOutcome::kAccepted, {{1, 2, 3}}, true},
        {"start reply 2 sends only block 3",
         file,
         {{}, {}, {{"f", file.substr(0, 1024)}}},
         UploadOutcome::kAccepted,
         {{3}},
         true},
        {"start reply at the block count",
         file,
         {{script([](auto& s) { s.startReply = 3, s.endReply = 0; })}, {}, {}},
         UploadOutcome::kAccepted,
         {{}},
         false},
        {"start reply above the block count",
         file,
         {{script([](auto& s) { s.startReply = 9, s.endReply = 0; })}, {}, {}},
         UploadOutcome::kAccepted,
         {{}},
         false},
        {"a wrong echo, then the next attempt resumes",
         file,
         {{script([](auto& s) { s.wrongEchoAt = 3; })}, {}, {}},
         UploadOutcome::kAccepted,
         {{1, 2, 3}, {3}},
         true},
        {"cut after one block",
         file,
         {{script([](auto& s) { s.cutAfterBlocks = 1; })}, {}, {}},
         UploadOutcome::kAccepted,
         {{1}, {2, 3}},
         true},
        {"refusal",
         file,
         {{script([](auto& s) { s.endReply = -1; })}, {}, {}},
         UploadOutcome::kRefused,
         {{1, 2, 3}},
         true},
        {"short reply",
         file,
         {{script([](auto& s) { s.startForm = ReplyForm::kShort; })}, {}, {}},
         UploadOutcome::kAccepted,
         {{}, {1, 2, 3}},
         true},
        {"oversized reply",
         file,
         {{script([](auto& s) { s.startForm = ReplyForm::kOversized; })}, {}, {}},
         UploadOutcome::kAccepted,
         {{}, {1, 2, 3}},
         true},
        {"negative resume index",
         file,
         {{script([](auto& s) { s.startReply = -2; })}, {}, {}},
         UploadOutcome::kAccepted,
         {{}, {1, 2, 3}},
         true},
        {"empty file", "", {}, UploadOutcome::kGaveUp, std::vector<std::vector<int32_t>>(10), false},
        {"one block exactly", std::string(512, 'x'), {}, UploadOutcome::kAccepted, {{1}}, true},
    };
    for (const Case& c : cases) {
        lstest::TempFolder temp;
        lstest::writeFile(temp / "f", c.content);
        logsrv::LogServer server(c.scenario);
        ASSERT_TRUE(server.start());
        lstest::Output out;
        UploadClient client("127.0.0.1", server.port(), out.file);
        EXPECT_EQ(client.upload("f", temp / "f"), c.outcome) << c.name;
        EXPECT_EQ(client.attempts(), int(c.blocks.size())) << c.name;
        server.stop();
        const logsrv::Report report = server.report();
        const std::string seen = logsrv::describe(report);
        EXPECT_TRUE(report.faults.empty()) << c.name << "\n" << seen;
        ASSERT_EQ(report.attempts.size(), c.blocks.size()) << c.name << "\n" << seen;
        for (size_t i = 0; i < c.blocks.size(); ++i)
            EXPECT_EQ(report.attempts[i].blocks, c.blocks[i]) << c.name << ", attempt " << i + 1;
        if (c.whole) {
            EXPECT_EQ(report.files.at("f"), c.content) << c.name;
            EXPECT_TRUE(report.attempts.back().md5Matches) << c.name;
        }
        EXPECT_EQ(out.text(), "") << c.name;
    }
}

TEST(LogshipUpload, FramesOnTheWire) {
    lstest::TempFolder temp;
    lstest::writeFile(temp / "Grade.wav", std::string(1025, 'a'));
    logsrv::LogServer server;
    ASSERT_TRUE(server.start());
    lstest::Output out;
    UploadClient client("127.0.0.1", server.port(), out.file);
    EXPECT_EQ(client.upload("42_Song95_Grade.wav", temp / "Grade.wav"), UploadOutcome::kAccepted);
    server.stop();
    const logsrv::Report report = server.report();
    ASSERT_EQ(report.attempts.size(), 1u);
    const auto& frames = report.attempts[0].frames;
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0].bytes, bytesOf({0, 29, 0, 0, 0, 0, 0, 0, 0, 19}, "42_Song95_Grade.wav"));
    EXPECT_EQ(frames[1].bytes,
              bytesOf({0x02, 0x0E, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0x02, 0x00}, std::string(512, 'a')));
    EXPECT_EQ(frames[2].bytes,
              bytesOf({0x02, 0x0E, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0x02, 0x00}, std::string(512, 'a')));
    EXPECT_EQ(frames[3].bytes, bytesOf({0, 15, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 'a'}));
    EXPECT_EQ(frames[4].bytes, bytesOf({0, 42, 0, 2, 0, 0, 0, 0, 0, 32}, kFileMd5));
}

TEST(LogshipUpload, ARefusedConnectionPrintsItsLineAndMakesNoAttempt) {
    lstest::TempFolder temp;
    lstest::writeFile(temp / "f", "x");
    const uint16_t port = lstest::closedPort();
    lstest::Output out;
    UploadClient client("127.0.0.1", port, out.file);
    EXPECT_EQ(client.upload("f", temp / "f"), UploadOutcome::kNoConnection);
    EXPECT_EQ(client.attempts(), 0);
    EXPECT_EQ(out.text(), "connect 127.0.0.1:" + std::to_string(port) + " error,errorcode=111");
}

TEST(LogshipUpload, ANameTooLongForTheStartFrameIsNeverSent) {
    lstest::TempFolder temp;
    lstest::writeFile(temp / "f", "x");
    logsrv::LogServer server;
    ASSERT_TRUE(server.start());
    lstest::Output out;
    UploadClient client("127.0.0.1", server.port(), out.file);
    EXPECT_EQ(client.upload(std::string(1015, 'n'), temp / "f"), UploadOutcome::kNameTooLong);
    EXPECT_EQ(client.upload(std::string(1014, 'n'), temp / "f"), UploadOutcome::kAccepted);
    server.stop();
    EXPECT_EQ(server.report().attempts.size(), 1u);
    EXPECT_EQ(out.text(), "remote name too long,length=1015\n");
}

}  // namespace
