// The loopback log server: plays the log server of the uploader on 127.0.0.1,
// checks every frame the client sends (length, command, zero word, name
// length, block order, full blocks but the last, the end MD5 against what
// arrived), answers from a scenario and reports what it saw. It serves one
// connection at a time on its own thread; the report and the waits may be
// called from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace logsrv {

// How the reply to a start frame is sent.
enum class ReplyForm {
    kNormal,
    kShort,      // a length field of 8, below the 12 bytes of a reply
    kOversized,  // a length field of 2,000, above the 1,024 a reply may have
    kSilent,     // no reply: the connection stays open until the client or the server ends it
};

// What the server does in one attempt (one connection).
struct AttemptScript {
    std::optional<int32_t> startReply;  // default: the blocks already held for the name
    ReplyForm startForm = ReplyForm::kNormal;
    int wrongEchoAt = 0;              // answer the n-th data frame (1-based) with its number + 1; 0: never
    int cutAfterBlocks = -1;          // close after answering this many data frames; -1: never
    std::optional<int32_t> endReply;  // default: 0 when the MD5 matches what arrived, else -1
};

struct Scenario {
    std::vector<AttemptScript> attempts;      // the n-th connection follows attempts[n]
    AttemptScript otherwise;                  // connections past that list
    std::map<std::string, std::string> held;  // files held before the first connection
};

// One frame as received.
struct FrameSeen {
    uint16_t command = 0;
    std::vector<uint8_t> bytes;  // the whole frame, length field included
    int32_t block = 0;           // data frames: the block number
    size_t dataLength = 0;       // data frames: the data bytes
};

struct AttemptSeen {
    std::string name;  // from the start frame
    std::vector<FrameSeen> frames;
    std::vector<int32_t> blocks;  // the block numbers of the data frames, in order
    bool ended = false;           // an end frame came
    std::string md5;              // the end frame's MD5 text
    bool md5Matches = false;      // ... equals the MD5 of the file as held after it
};

struct Report {
    std::vector<AttemptSeen> attempts;         // one per connection, in order
    std::vector<std::string> faults;           // "attempt N: ..." for every failed check
    std::map<std::string, std::string> files;  // what is held, by remote name
};

// The report as lines of text, for failure messages and the program.
std::string describe(const Report& report);

class LogServer {
public:
    explicit LogServer(Scenario scenario = {});
    ~LogServer();
    LogServer(const LogServer&) = delete;
    LogServer& operator=(const LogServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port).
    bool start(uint16_t port = 0);
    void stop();
    uint16_t port() const { return port_; }

    Report report();
    // Waits until `n` connections have ended; false when that takes longer.
    bool waitAttempts(size_t n, int timeoutMs);

private:
    struct Connection;
    void run();
    void serve(int fd);
    bool readExact(int fd, uint8_t* out, size_t n);
    bool handleFrame(Connection& c, const std::vector<uint8_t>& frame);
    void fault(const Connection& c, const std::string& text);

    Scenario scenario_;
    int listenFd_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;

    std::mutex lock_;
    std::condition_variable changed_;
    Report report_;
    std::map<std::string, int32_t> acked_;  // blocks held in a row from the first, by name
    size_t ended_ = 0;
};

}  // namespace logsrv
