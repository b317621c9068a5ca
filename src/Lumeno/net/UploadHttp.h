// Uploads one picture to the room-picture web service as a multipart form
// POST on a worker thread of its own; the frame tick reports the progress and
// the result to the current game state.
#pragma once

#include "common/Singleton.h"
#include "machine/FramePolls.h"
#include "common/HttpSettings.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace webhttp {
class Transfer;
}

// The main thread calls upload and processResult, the worker runs the
// transfer: busy and state live under the lock, the request's texts are
// written by upload only while no worker runs, progress is an atomic that the
// worker writes and the main thread reads.
class CUploadHttp : public Bs::Singleton<CUploadHttp>, public IFramePoll {
public:
    enum State { StateNone = 0, StateUploading = 1, StateSucceeded = 2, StateFailed = 3 };

    static constexpr long kMaxFileSize = 250 * 1024;
    static constexpr size_t kPieceSize = 1024;
    static constexpr const char* kBoundary = "---------------------------7d629031603ca";
    static constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)";
    static constexpr const char* kSucceededText = "恭喜你，上传房间图标成功！";
    static constexpr const char* kFailedText = "杯具了，上传图片出错，请确认你是室主并且图片大小小于250K！";

    // Where a configured address sends the POST: host (with ":port" when
    // the address names one) and the request target, query included.
    struct Target {
        bool tls = false;
        std::string host;
        std::string path;
    };

    // With the program's web settings as they are at each upload, or with
    // settings of its own.
    CUploadHttp();
    explicit CUploadHttp(const HttpSettings& settings);
    // Aborts a running transfer and waits for its worker.
    ~CUploadHttp() override;

    // Starts uploading `filePath` to `url` (a server name, optionally
    // followed by a path; "https://" before it asks for TLS) with `query`
    // appended to the path. False, changing nothing, while an upload runs.
    bool upload(const std::string& filePath, const std::string& url, const std::string& query);
    // Once per frame, main thread: the progress while uploading, the result
    // once when done. Virtual so that a test may stand in for the service.
    virtual void processResult();
    void pollFrame() override { processResult(); }

    bool isIdle() const;
    int state() const;
    float progress() const { return progress_.load(); }

    static Target splitAddress(const std::string& url, const std::string& query);
    // The request's Content-Type header line, without its line end.
    static std::string contentTypeHeader();
    // The body before the file's bytes (the delimiter, the three text parts
    // and the file part's header) and after them (the closing delimiter).
    static std::string bodyHead(const std::string& fileName);
    static std::string bodyTail();
    static std::string textPart(const std::string& name, const std::string& value);

private:
    struct Outgoing;

    void run();
    bool doUpload();
    bool sendBody(webhttp::Transfer& transfer, std::FILE* file, long size);
    bool abandoned() const { return abandoned_.load(); }

    static size_t onRead(char* buffer, size_t size, size_t count, void* outgoing);
    static size_t onReply(char* data, size_t size, size_t count, void* outgoing);

    const bool ownSettings_;
    HttpSettings settings_;
    std::string filePath_;
    std::string fileName_;
    Target target_;
    std::thread worker_;
    mutable std::mutex lock_;
    bool busy_ = false;
    int state_ = StateNone;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> abandoned_{false};
};
