#include "logship/UploadClient.h"

#include "logship/Frames.h"
#include "newdownloader/FileMD5.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logship {

namespace {

// A file descriptor closed when it goes.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reply bytes straight from the socket.
class SocketSource : public ByteSource {
public:
    explicit SocketSource(int fd) : fd_(fd) {}
    bool readExact(uint8_t* out, size_t n) override {
        while (n > 0) {
            const ssize_t got = ::recv(fd_, out, n, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            out += got;
            n -= size_t(got);
        }
        return true;
    }

private:
    int fd_;
};

// Up to one block from `offset`; the count read, 0 at the end, -1 on error.
ssize_t readBlock(int fd, off_t offset, uint8_t* out) {
    size_t got = 0;
    while (got < kBlockSize) {
        const ssize_t n = ::pread(fd, out + got, kBlockSize - got, offset + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

}  // namespace

UploadClient::UploadClient(std::string host, uint16_t port, std::FILE* out)
    : host_(std::move(host)), port_(port), out_(out) {}

UploadClient::~UploadClient() { closeSocket(); }

void UploadClient::closeSocket() {
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
}

UploadOutcome UploadClient::upload(const std::string& remoteName, const std::string& localPath) {
    attempts_ = 0;
    // A name cut to fit would store the file under another name.
    if (remoteName.size() > kMaxRemoteNameLength) {
        std::fprintf(out_, "remote name too long,length=%zu\n", remoteName.size());
        std::fflush(out_);
        return UploadOutcome::kNameTooLong;
    }
    const std::string md5 = getFileMD5(localPath);
    for (int i = 0; i < kUploadAttempts; ++i) {
        if (!connect())
            return UploadOutcome::kNoConnection;
        ++attempts_;
        UploadOutcome outcome = UploadOutcome::kGaveUp;
        const Step step = attempt(remoteName, localPath, md5, outcome);
        closeSocket();
        if (step == Step::kDone)
            return outcome;
    }
    return UploadOutcome::kGaveUp;
}

bool UploadClient::connect() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        std::fprintf(out_, "create socket error,errorcode=%d\n", errno);
        std::fflush(out_);
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int looked = ::getaddrinfo(host_.c_str(), nullptr, &hints, &found);
    if (looked != 0 || !found) {
        std::fprintf(out_, "parse host address falied,errorcode=%d", looked);
        std::fflush(out_);
        ::close(fd);
        return false;
    }
    sockaddr_in address{};
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);
    address.sin_port = htons(port_);

    int error = 0;
    for (int t = 0; t < kConnectTries; ++t) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            socket_ = fd;
            return true;
        }
        error = errno;
        // A socket whose connect failed is not used again.
        ::close(fd);
        fd = -1;
        if (t + 1 < kConnectTries) {
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
            if (fd < 0) {
                std::fprintf(out_, "create socket error,errorcode=%d\n", errno);
                std::fflush(out_);
                return false;
            }
        }
    }
    std::fprintf(out_, "connect %s:%d error,errorcode=%d", host_.c_str(), int(port_), error);
    std::fflush(out_);
    return false;
}

bool UploadClient::sendAll(const uint8_t* data, size_t n) {
    while (n > 0) {
        // A peer that has gone must fail the send, not end the process.
        const ssize_t sent = ::send(socket_, data, n, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        n -= size_t(sent);
    }
    return true;
}

bool UploadClient::reply(uint16_t command, int32_t& value) {
    SocketSource source(socket_);
    return readReply(source, command, value) == ReplyStatus::kOk;
}

UploadClient::Step UploadClient::attempt(const std::string& remoteName, const std::string& localPath,
                                         const std::string& md5, UploadOutcome& outcome) {
    // Start: the server names the block to resume at.
    uint8_t start[kStartFrameCapacity];
    size_t size = buildStartFrame(remoteName, start, sizeof start);
    int32_t resume = 0;
    if (!size || !sendAll(start, size) || !reply(kCommandStart, resume) || resume < 0)
        return Step::kFailed;
    nextBlock_ = resume;

    // Data: the file is opened anew in every attempt.
    {
        FileHandle file(::open(localPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
            return Step::kFailed;
        const int64_t blocks = (int64_t(st.st_size) + int64_t(kBlockSize) - 1) / int64_t(kBlockSize);
        if (blocks > INT32_MAX)
            return Step::kFailed;
        blockCount_ = int32_t(blocks);
        uint8_t data[kBlockSize];
        uint8_t frame[kDataFrameCapacity];
        while (nextBlock_ < blockCount_) {
            const ssize_t got = readBlock(file.get(), off_t(nextBlock_) * off_t(kBlockSize), data);
            if (got <= 0)
                return Step::kFailed;
            const int32_t number = nextBlock_ + 1;
            size = buildDataFrame(number, data, size_t(got), frame, sizeof frame);
            int32_t echo = 0;
            if (!size || !sendAll(frame, size) || !reply(kCommandData, echo) || echo != number)
                return Step::kFailed;
            ++nextBlock_;
        }
    }

    // End: the MD5 of the whole file; -1 refuses it, anything else takes it.
    uint8_t end[kEndFrameCapacity];
    size = buildEndFrame(md5, end, sizeof end);
    int32_t verdict = 0;
    if (!size || !sendAll(end, size) || !reply(kCommandEnd, verdict))
        return Step::kFailed;
    outcome = verdict == kEndRefused ? UploadOutcome::kRefused : UploadOutcome::kAccepted;
    return Step::kDone;
}

}  // namespace logship
