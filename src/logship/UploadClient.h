// The upload client: sends one local file to the log server under a remote
// name in acknowledged 512-byte blocks, resuming at the block the server
// names, and ends with the file's MD5. Sockets are blocking; only the
// caller's overall wait bounds a stalled server. One object per upload, used
// on one thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace logship {

constexpr int kUploadAttempts = 10;  // attempts of one upload
constexpr int kConnectTries = 4;     // connects in a row within one attempt

// How an upload ended; the program itself reports it nowhere.
enum class UploadOutcome {
    kAccepted,      // the end reply took the file
    kRefused,       // the end reply was -1
    kGaveUp,        // every attempt failed
    kNoConnection,  // a socket, address or connect failure ended it
    kNameTooLong,   // the remote name does not fit a start frame; nothing was sent
};

class UploadClient {
public:
    // Failures are printed to `out`, as lines of their own.
    UploadClient(std::string host, uint16_t port, std::FILE* out);
    ~UploadClient();
    UploadClient(const UploadClient&) = delete;
    UploadClient& operator=(const UploadClient&) = delete;

    UploadOutcome upload(const std::string& remoteName, const std::string& localPath);
    // Attempts that reached the server, for the last upload.
    int attempts() const { return attempts_; }

private:
    enum class Step { kDone, kFailed };
    bool connect();
    Step attempt(const std::string& remoteName, const std::string& localPath, const std::string& md5,
                 UploadOutcome& outcome);
    bool sendAll(const uint8_t* data, size_t n);
    bool reply(uint16_t command, int32_t& value);
    void closeSocket();

    std::string host_;
    uint16_t port_;
    std::FILE* out_;
    int socket_ = -1;
    int32_t blockCount_ = 0;
    int32_t nextBlock_ = 0;
    int attempts_ = 0;
};

}  // namespace logship
