/*
 * Plays the server side of a resumable block upload over loopback TCP, answering as a scenario
 * dictates and recording what each client sent. A single thread accepts connections and serves
 * them one after another: the byte stream is cut into length-prefixed frames, and every frame
 * moves its connection from awaiting a start, through sending, to ended. The report, the
 * acknowledged block numbers and the count of finished attempts are shared with callers under one
 * mutex. Waits for input also watch a pipe, through which stopping interrupts them. Most protocol
 * errors are noted as faults, and only those that leave a frame unusable end the connection.
 */
#include "LogServer.h"

#include "newdownloader/FileMD5.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace logsrv {

namespace {

// The values also index kFrameLimit, so the two must change together.
constexpr uint16_t kStart = 0, kData = 1, kEnd = 2;
constexpr size_t kBlock = 512;
constexpr size_t kHeader = 8;                        // length, command, 32-bit 0
constexpr size_t kFrameLimit[] = {1024, 612, 1024};  // by command
constexpr size_t kMd5Length = 32;
// Lengths for the scripted bad replies: 8 is a bare header without a value, and 2000 is announced
// but not sent in full.
constexpr uint16_t kShortLength = 8;
constexpr uint16_t kOversizedLength = 2000;
constexpr size_t kMaxHeld = size_t(64) << 20;  // a block past this is a fault, not a reason to grow

uint16_t u16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
// Numbers travel with the highest byte first. Each byte is widened before the shift, as shifting a
// promoted int by 24 could run into its sign bit.
uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

std::string md5Text(const std::string& bytes) {
    std::istringstream in(bytes);
    const std::string digest = md5OfStream(in);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    // The bytes must be taken as unsigned: a negative char shifted right would index before the
    // start of kHex.
    for (unsigned char b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

// Rounds up, so a partly filled last block counts: 0 bytes give 0, 512 give 1 and 513 give 2.
int32_t blocksOf(size_t bytes) { return int32_t((bytes + kBlock - 1) / kBlock); }

bool sendAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return, where SIGPIPE would end the whole process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// A reply: length, command, 32-bit 0, value.
std::vector<uint8_t> reply(uint16_t command, int32_t value, uint16_t length = 12) {
    std::vector<uint8_t> out;
    put16(out, length);
    put16(out, command);
    put32(out, 0);
    // A negative value travels as two's complement, so -1 becomes four bytes of 255.
    put32(out, uint32_t(value));
    return out;
}

}  // namespace

// One client connection: the attempt it is and where the client stands.
struct LogServer::Connection {
    // Position of this attempt in report_.attempts, counted from 0; fault texts show it plus one.
    size_t index = 0;
    AttemptScript script;
    enum class State { kAwaitStart, kSending, kEnded } state = State::kAwaitStart;
    std::string name;
    // Number of the block due next. Blocks count from 1.
    int32_t expectedBlock = 0;
    // Counts the data frames of this connection alone, unlike block numbers, which continue from
    // earlier attempts. The script's wrongEchoAt and cutAfterBlocks are compared with it, and
    // since it is at least 1 by then, a 0 there matches no frame.
    int dataFrames = 0;
    bool shortBlockSeen = false;  // a block below 512 bytes must be the last
    int fd = -1;
};

LogServer::LogServer(Scenario scenario) : scenario_(std::move(scenario)) {
    for (const auto& [name, bytes] : scenario_.held) {
        report_.files[name] = bytes;
        // A file held from the beginning counts as fully acknowledged. With 700 bytes that is 2
        // blocks, so a client is told to resume after block 2.
        acked_[name] = blocksOf(bytes.size());
    }
}

LogServer::~LogServer() { stop(); }

// On failure the descriptors opened so far stay in the members, and stop() closes them.
bool LogServer::start(uint16_t port) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return false;
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Bound to the loopback address only, so other machines cannot connect.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t size = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return false;
    // Read back from the socket because port 0 lets the system choose one. It is set before the
    // thread starts.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
    return true;
}

void LogServer::stop() {
    if (thread_.joinable()) {
        const char wake = 1;
        // The byte is never read, so the pipe stays readable. A readExact() in progress sees it
        // first, and then run() sees it too and returns.
        [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &wake, 1);
        thread_.join();
    }
    // Closed only after the join, as the thread polls these descriptors. Setting them to -1 makes
    // a second stop(), such as the destructor's, do nothing.
    for (int* fd : {&listenFd_, &wakeRead_, &wakeWrite_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

Report LogServer::report() {
    std::lock_guard<std::mutex> hold(lock_);
    return report_;
}

bool LogServer::waitAttempts(size_t n, int timeoutMs) {
    std::unique_lock<std::mutex> hold(lock_);
    // Returns false when the time runs out first. ended_ counts closed connections, including
    // those that sent no frame.
    return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return ended_ >= n; });
}

void LogServer::run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            // Serving happens on this same thread, so further clients wait in the listen queue
            // until this one is finished.
            if (fd >= 0)
                serve(fd);
        }
    }
}

// Returns true only with all n bytes read. End of stream, an error and stop() all give false, and
// the caller cannot tell them apart.
bool LogServer::readExact(int fd, uint8_t* out, size_t n) {
    while (n > 0) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (fds[1].revents)
            return false;
        const ssize_t got = ::recv(fd, out, n, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        n -= size_t(got);
    }
    return true;
}

void LogServer::fault(const Connection& c, const std::string& text) {
    // Takes lock_ itself, so it must not be called while the lock is held: std::mutex is not
    // recursive, and the thread would block on itself.
    std::lock_guard<std::mutex> hold(lock_);
    report_.faults.push_back("attempt " + std::to_string(c.index + 1) + ": " + text);
}

void LogServer::serve(int fd) {
    Connection c;
    c.fd = fd;
    {
        std::lock_guard<std::mutex> hold(lock_);
        c.index = report_.attempts.size();
        report_.attempts.emplace_back();
    }
    // Attempts beyond the scripted ones all use the scenario's fallback.
    c.script = c.index < scenario_.attempts.size() ? scenario_.attempts[c.index] : scenario_.otherwise;
    for (;;) {
        uint8_t head[2];
        // A client that closes between frames ends up here, so this is not recorded as a fault.
        if (!readExact(fd, head, 2))
            break;
        const size_t length = u16(head);
        // Must come before the subtractions below: a length of 1 would make length - 2 wrap to a
        // huge count.
        if (length < kHeader) {
            fault(c, "frame length " + std::to_string(length) + " is below its header");
            break;
        }
        std::vector<uint8_t> frame(length);
        frame[0] = head[0];
        frame[1] = head[1];
        if (!readExact(fd, frame.data() + 2, length - 2)) {
            fault(c, "frame cut short: " + std::to_string(length) + " bytes announced");
            break;
        }
        if (!handleFrame(c, frame))
            break;
    }
    ::close(fd);
    std::lock_guard<std::mutex> hold(lock_);
    ++ended_;
    changed_.notify_all();
}

bool LogServer::handleFrame(Connection& c, const std::vector<uint8_t>& frame) {
    const size_t length = frame.size();
    const uint16_t command = u16(&frame[2]);
    FrameSeen seen;
    seen.command = command;
    seen.bytes = frame;
    // Has to precede the limit check, which uses the command as an index.
    if (command > kEnd) {
        fault(c, "unknown command " + std::to_string(command));
        return false;
    }
    if (length > kFrameLimit[command])
        fault(c, "frame of command " + std::to_string(command) + " is " + std::to_string(length) +
                     " bytes, above its " + std::to_string(kFrameLimit[command]));
    if (u32(&frame[4]) != 0)
        fault(c, "the word after the command is not 0");
    const uint8_t* fields = frame.data() + kHeader;
    const size_t left = length - kHeader;

    if (command == kStart) {
        if (c.state != Connection::State::kAwaitStart)
            fault(c, "a start frame after the start");
        // The size test comes first so that the length field is read only if it is there. A 5-byte
        // name gives a 15-byte frame: left is 7 and the field holds 5.
        if (left < 2 || u16(fields) != left - 2) {
            fault(c, "the name length does not match the frame");
            return false;
        }
        c.name.assign(reinterpret_cast<const char*>(fields + 2), left - 2);
        if (c.name.empty())
            fault(c, "an empty remote name");
        int32_t resume;
        {
            std::lock_guard<std::mutex> hold(lock_);
            AttemptSeen& attempt = report_.attempts[c.index];
            attempt.name = c.name;
            attempt.frames.push_back(seen);
            // The scripted answer wins; otherwise it is the last block acknowledged in sequence. A
            // name not seen before gets 0 from the map, so its upload starts at block 1.
            resume = c.script.startReply.value_or(acked_[c.name]);
        }
        c.state = Connection::State::kSending;
        c.expectedBlock = resume + 1;
        std::vector<uint8_t> out = reply(kStart, resume);
        switch (c.script.startForm) {
            case ReplyForm::kNormal: return sendAll(c.fd, out);
            case ReplyForm::kShort:
                // Cuts off the value and corrects the length field to match the 8 bytes left.
                out.resize(kShortLength);
                out[0] = 0;
                out[1] = uint8_t(kShortLength);
                sendAll(c.fd, out);
                break;
            case ReplyForm::kOversized:
                // Announces 2000 bytes while only the 12 of the normal reply follow.
                out[0] = uint8_t(kOversizedLength >> 8);
                out[1] = uint8_t(kOversizedLength);
                sendAll(c.fd, out);
                break;
            case ReplyForm::kSilent: break;
        }
        // The client has to give up on its own: wait until it closes.
        uint8_t byte;
        // Discards whatever still arrives, until the client closes or stop() is called.
        while (readExact(c.fd, &byte, 1)) {
        }
        return false;
    }

    if (c.state != Connection::State::kSending) {
        fault(c, std::string(command == kData ? "a data" : "an end") + " frame outside a started upload");
        return false;
    }

    if (command == kData) {
        // The 6 bytes are the block number (4) and the data length (2). A full block thus makes a
        // frame of 8 + 6 + 512 = 526 bytes.
        if (left < 6 || u16(fields + 4) != left - 6) {
            fault(c, "the data length does not match the frame");
            return false;
        }
        const int32_t number = int32_t(u32(fields));
        const size_t n = left - 6;
        seen.block = number;
        seen.dataLength = n;
        if (number != c.expectedBlock)
            fault(c, "block " + std::to_string(number) + " where " + std::to_string(c.expectedBlock) + " was due");
        if (n == 0 || n > kBlock)
            fault(c, "block " + std::to_string(number) + " carries " + std::to_string(n) + " bytes");
        if (c.shortBlockSeen)
            fault(c, "block " + std::to_string(number) + " follows a short block");
        c.shortBlockSeen = n < kBlock;
        ++c.dataFrames;
        // A block answered with a wrong number is neither stored nor acknowledged, so a resuming
        // client is asked for it again.
        const bool wrongEcho = c.dataFrames == c.script.wrongEchoAt;
        {
            std::lock_guard<std::mutex> hold(lock_);
            AttemptSeen& attempt = report_.attempts[c.index];
            attempt.frames.push_back(seen);
            attempt.blocks.push_back(number);
            // The sign is tested first because a negative number would become huge as size_t. The
            // limit allows 131,072 full blocks; the next one is refused.
            const bool fits = number >= 1 && size_t(number - 1) * kBlock + n <= kMaxHeld;
            if (number >= 1 && !fits)
                report_.faults.push_back("attempt " + std::to_string(c.index + 1) + ": block " +
                                         std::to_string(number) + " lies past what the server holds");
            if (fits && !wrongEcho) {
                std::string& file = report_.files[c.name];
                const size_t offset = size_t(number - 1) * kBlock;
                if (file.size() < offset + n)
                    file.resize(offset + n);
                file.replace(offset, n, reinterpret_cast<const char*>(fields + 6), n);
                int32_t& acked = acked_[c.name];
                // Advances only by the block directly after the last one. With 4 acknowledged,
                // block 5 raises it to 5, block 7 leaves it there, and a repeated block 2 does not
                // lower it.
                if (number == acked + 1)
                    acked = number;
            }
        }
        ++c.expectedBlock;
        if (!sendAll(c.fd, reply(kData, wrongEcho ? number + 1 : number)))
            return false;
        // The cut comes after the reply, so the client has its acknowledgement before the
        // connection closes.
        return c.dataFrames != c.script.cutAfterBlocks;
    }

    // End frame.
    if (left < 2 || u16(fields) != left - 2 || left - 2 != kMd5Length)
        fault(c, "the MD5 field is not 32 characters filling the frame");
    const std::string md5(reinterpret_cast<const char*>(fields + 2), left >= 2 ? left - 2 : 0);
    bool matches;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Compares with lowercase hex, so the same digest in capitals counts as different. A name
        // without any stored block gets an empty file entry here.
        matches = md5Text(report_.files[c.name]) == md5;
        AttemptSeen& attempt = report_.attempts[c.index];
        attempt.frames.push_back(seen);
        attempt.ended = true;
        attempt.md5 = md5;
        attempt.md5Matches = matches;
    }
    c.state = Connection::State::kEnded;
    // A scripted reply changes only what the client is told; the report keeps the true comparison.
    // Unscripted, the answer is 0 for a match and -1 otherwise.
    return sendAll(c.fd, reply(kEnd, c.script.endReply.value_or(matches ? 0 : -1)));
}

// Gives one line per attempt, such as "attempt 1: name=a blocks=1,2 end=md5 ok", then the faults,
// then the files with their sizes.
std::string describe(const Report& report) {
    std::ostringstream out;
    for (size_t i = 0; i < report.attempts.size(); ++i) {
        const AttemptSeen& a = report.attempts[i];
        out << "attempt " << i + 1 << ": name=" << a.name << " blocks=";
        for (size_t k = 0; k < a.blocks.size(); ++k)
            out << (k ? "," : "") << a.blocks[k];
        out << " end=" << (a.ended ? (a.md5Matches ? "md5 ok" : "md5 differs") : "none") << "\n";
    }
    for (const std::string& f : report.faults)
        out << "fault: " << f << "\n";
    for (const auto& [name, bytes] : report.files)
        out << "file: " << name << " (" << bytes.size() << " bytes)\n";
    return out.str();
}

}  // namespace logsrv
