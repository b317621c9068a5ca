// One download task: parses its URL, connects, sends one HTTP/1.1 request,
// reads the response header, follows redirects and receives the body (plain,
// chunked, or up to the close) into the caller's buffer or through its file
// sink, then reports the outcome to the manager.
#pragma once

#include "newdownloader/HttpParse.h"
#include "newdownloader/IManager.h"
#include "newdownloader/TcpSocket.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace HttpDownloader {

class CManagerImpl;
class CReciverData;
struct EventInfo;

constexpr int kMaxRedirectsInARow = 20;
constexpr int kUnknownTotal = HttpDownloader::kUnknownTotalBytes;  // total of a body without a length yet

// Runs on the manager's worker thread. The reported fields (state, byte
// counts, progress) are atomics that host threads read at any time; state is
// also written by a head insertion under the manager's taskMapLock;
// detachBuffer() may be called from any thread.
class CHttpSocket : public CTCPSocket {
public:
    CHttpSocket(CManagerImpl* manager, Reactor* reactor, const EventInfo& event);
    ~CHttpSocket() override;

    void Reset() override;
    void OnTimeout() override;
    // Starts an attempt: 0, or -1 after OnError.
    int StartDownload();
    // After this returns, nothing more is written into the caller's buffer.
    void detachBuffer();

    const std::string& url() const { return url_; }
    const std::string& taskUrl() const { return taskUrl_; }
    bool isFileTask() const { return isFileTask_; }

    std::atomic<int> state;
    std::atomic<int> receivedBytes{0};
    std::atomic<int> totalBytes{0};
    std::atomic<float> progress{0.0f};
    int errorCount = 0;
    unsigned startSerial = 0;

protected:
    void _onConnect() override;
    int _onRecv() override;
    int OnClose() override;
    void OnFinish() override;
    void OnError() override;

private:
    enum HeaderResult {
        kHeaderBody = 0,
        kHeaderRedirect = 2,
        kHeaderFileExists = 3,
        kHeaderRange = 4,
        kHeaderNoBody = 5,
        kHeaderError = -1
    };
    HeaderResult ParseResponseHeader(const std::string& header);
    // Hands the received body bytes on; 0 wait, 1 finished, -1 failed.
    int RecvBody();
    // Stores body bytes: 0, or -1.
    int RecvData(const char* data, int len);
    // The body is complete: check and move a file; 1, or -1.
    int CompleteBody();
    void updateProgress();
    int64_t resumeOffset() const;

    CManagerImpl* manager_;
    std::unique_ptr<CReciverData> sink_;
    char* recvBuffer_;
    char* writePos_;
    int recvBufferSize_;
    const char* postData_;
    int postDataLength_;
    bool isFileTask_;
    std::string url_;      // what is requested; a redirect replaces it
    std::string taskUrl_;  // the registered URL, the task's key for good
    UrlParts parts_;
    std::string header_;
    bool headerDone_ = false;
    bool needSave_ = true;
    bool chunked_ = false;
    bool toClose_ = false;  // no length: the body runs to the close
    ChunkDecoder chunks_;
    int64_t bodyStart_ = 0;  // the resume offset the body continues
    int redirects_ = 0;      // redirects in a row
    std::mutex bufferLock_;  // held while bytes go into the caller's buffer
    bool bufferDetached_ = false;
};

}  // namespace HttpDownloader
