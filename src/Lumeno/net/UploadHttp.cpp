/*
 * Sends one file at a time as a multipart form post on a worker thread and turns the outcome into
 * game events. upload() fills the request fields and starts run(), which goes through doUpload()
 * and sendBody(); libcurl then pulls the body through onRead() and hands the reply to onReply().
 * The worker reports through state_ and busy_ under lock_, and processResult() picks the state up.
 * The request fields are written without the lock, which holds because upload() joins the previous
 * worker first.
 */
#include "net/UploadHttp.h"

#include "common/GameLog.h"
#include "machine/StateGameNew.h"
#include "net/GenericHTTPClient.h"
#include "net/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <system_error>

#include <sys/stat.h>

// The program's one upload service, reached through CUploadHttp::instance().
CUploadHttp g_programUpload;

namespace {

constexpr size_t kReplyKept = 1024;

// `prefix` must be in lower case already, since only the text's characters are lowered.
bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

}  // namespace

// One transfer's body as the library asks for it: the head, the file in
// pieces of at most kPieceSize bytes, the tail; and the reply as it comes.
struct CUploadHttp::Outgoing {
    CUploadHttp* owner;
    // head and tail refer to sendBody's locals, so this record is good only until sendBody
    // returns.
    const std::string& head;
    const std::string& tail;
    std::FILE* file;
    long fileSize;
    double total;
    size_t headSent = 0;
    long fileSent = 0;
    size_t tailSent = 0;
    // Set by the first onRead call; it lets sendBody tell a failure before the body was asked for
    // from a later one.
    bool started = false;
    char reply[kReplyKept] = {};
    size_t replyLength = 0;
};

// Without settings of its own the service fetches the program's anew at each upload.
CUploadHttp::CUploadHttp() : ownSettings_(false) { takeFramePoll(FramePollSlot::kUpload, this); }

CUploadHttp::CUploadHttp(const HttpSettings& settings) : ownSettings_(true), settings_(settings) {
    takeFramePoll(FramePollSlot::kUpload, this);
}

CUploadHttp::~CUploadHttp() {
    leaveFramePoll(FramePollSlot::kUpload, this);
    {
        std::lock_guard<std::mutex> g(lock_);
        // Raised before the join, so that the transfer breaks off instead of running to its end;
        // run() then leaves state_ alone.
        abandoned_ = true;
        busy_ = false;
    }
    if (worker_.joinable())
        worker_.join();
}

bool CUploadHttp::isIdle() const {
    std::lock_guard<std::mutex> g(lock_);
    return !busy_;
}

int CUploadHttp::state() const {
    std::lock_guard<std::mutex> g(lock_);
    return state_;
}

bool CUploadHttp::upload(const std::string& filePath, const std::string& url, const std::string& query) {
    if (!isIdle())
        return false;
    // The last worker has cleared busy as its final step; it ends now.
    if (worker_.joinable())
        worker_.join();
    filePath_ = filePath;
    std::replace(filePath_.begin(), filePath_.end(), '\\', '/');
    fileName_ = filePath_.substr(filePath_.find_last_of('/') + 1);
    target_ = splitAddress(url, query);
    if (!ownSettings_)
        settings_ = HttpSettings::program();
    progress_ = 0.0f;
    {
        std::lock_guard<std::mutex> g(lock_);
        busy_ = true;
        state_ = StateUploading;
    }
    // When the thread cannot start, the call still returns true: the failure is reported through
    // state_ and processResult, like that of a transfer.
    try {
        worker_ = std::thread(&CUploadHttp::run, this);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> g(lock_);
        busy_ = false;
        state_ = StateFailed;
    }
    return true;
}

void CUploadHttp::run() {
    const bool succeeded = doUpload();
    // State and busy change under one lock, so whoever sees a result also finds the service idle
    // and can start the next upload from the result's event.
    std::lock_guard<std::mutex> g(lock_);
    if (!abandoned_)
        state_ = succeeded ? StateSucceeded : StateFailed;
    busy_ = false;
}

bool CUploadHttp::doUpload() {
    if (abandoned() || filePath_.empty())
        return false;
    // The checks below work on the opened handle, so type and size belong to the very file that is
    // sent. The handle closes on every return.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(filePath_.c_str(), "rb"), &std::fclose);
    struct stat info;
    if (!file || fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        GAME_LOG(GAME_TAG, "上传文件：打开文件 " + filePath_ + " 失败！");
        return false;
    }
    if (abandoned())
        return false;
    if (info.st_size > kMaxFileSize) {
        GAME_LOG(GAME_TAG, "上传文件：上传文件大小超出250K！");
        return false;
    }
    if (abandoned())
        return false;
    webhttp::Transfer transfer(settings_);
    if (!transfer.ready()) {
        GAME_LOG(GAME_TAG, "上传文件：初始化网络失败！");
        return false;
    }
    transfer.set(CURLOPT_USERAGENT, kAgent);
    if (abandoned())
        return false;
    const GenericHTTPClient::UrlParts server =
        GenericHTTPClient::parseUrl((target_.tls ? "https://" : "http://") + target_.host);
    if (!transfer.aim(target_.tls, server.host, server.port, target_.path)) {
        GAME_LOG(GAME_TAG, "上传文件：初始化连接失败！");
        return false;
    }
    if (abandoned())
        return false;
    // Only the request's own headers: none of the library's (Accept,
    // Expect) goes out.
    if (!transfer.addHeader(contentTypeHeader()) || !transfer.addHeader("Accept:") ||
        !transfer.addHeader("Expect:")) {
        GAME_LOG(GAME_TAG, "上传文件：无法通信！");
        return false;
    }
    if (!sendBody(transfer, file.get(), static_cast<long>(info.st_size))) {
        if (!abandoned())
            GAME_LOG(GAME_TAG, "上传文件：文件传输过程中异常！");
        return false;
    }
    if (abandoned())
        return false;
    GAME_LOG(GAME_TAG, "上传文件：成功！");
    return true;
}

bool CUploadHttp::sendBody(webhttp::Transfer& transfer, std::FILE* file, long size) {
    const std::string head = bodyHead(fileName_);
    const std::string tail = bodyTail();
    // The length is announced before the body goes out, so head, file and tail must add up to it
    // exactly: 500 bytes of head and tail with a file of 1000 announce 1500.
    const curl_off_t total = static_cast<curl_off_t>(head.size() + tail.size()) + size;
    Outgoing out{this, head, tail, file, size, static_cast<double>(total)};
    transfer.set(CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    transfer.set(CURLOPT_POST, 1L);
    transfer.set(CURLOPT_POSTFIELDSIZE_LARGE, total);
    transfer.set(CURLOPT_READFUNCTION, &CUploadHttp::onRead);
    transfer.set(CURLOPT_READDATA, &out);
    transfer.set(CURLOPT_WRITEFUNCTION, &CUploadHttp::onReply);
    transfer.set(CURLOPT_WRITEDATA, &out);
    transfer.abortWhen(&abandoned_);
    const CURLcode result = transfer.perform();
    if (result != CURLE_OK) {
        // The request never reached the server: the library's code is told.
        if (!out.started && !abandoned())
            GAME_LOG(GAME_TAG, "上传文件：异常，代码为：", static_cast<int>(result));
        return false;
    }
    // The service answers exactly "0" when it took the picture.
    return out.replyLength == 1 && out.reply[0] == '0';
}

// Each call serves one stage only and may fill less than the room offered; the sent counters carry
// the position to the next call. A head of 400 bytes in a larger buffer returns 400, and the file
// starts with the following call.
size_t CUploadHttp::onRead(char* buffer, size_t size, size_t count, void* data) {
    auto* out = static_cast<Outgoing*>(data);
    out->started = true;
    if (out->owner->abandoned())
        return CURL_READFUNC_ABORT;
    const size_t room = size * count;
    if (out->headSent < out->head.size()) {
        const size_t n = std::min(room, out->head.size() - out->headSent);
        std::memcpy(buffer, out->head.data() + out->headSent, n);
        out->headSent += n;
        return n;
    }
    if (out->fileSent < out->fileSize) {
        const size_t want = std::min({kPieceSize, room, static_cast<size_t>(out->fileSize - out->fileSent)});
        const size_t got = std::fread(buffer, 1, want, out->file);
        // A file cut short while it is sent cannot fill the length announced.
        if (got == 0)
            return CURL_READFUNC_ABORT;
        out->fileSent += static_cast<long>(got);
        // The file's bytes are measured against the whole body, so progress ends below 1: a file
        // of 1000 bytes in a body of 1500 stops at about 0.67.
        out->owner->progress_ = static_cast<float>(out->fileSent / out->total);
        return got;
    }
    const size_t n = std::min(room, out->tail.size() - out->tailSent);
    std::memcpy(buffer, out->tail.data() + out->tailSent, n);
    out->tailSent += n;
    return n;
}

size_t CUploadHttp::onReply(char* data, size_t size, size_t count, void* outgoing) {
    auto* out = static_cast<Outgoing*>(outgoing);
    const size_t n = size * count;
    if (out->replyLength < kReplyKept)
        std::memcpy(out->reply + out->replyLength, data, std::min(n, kReplyKept - out->replyLength));
    // The full count is kept and returned even when not all was stored: libcurl takes a smaller
    // return as a write error, and sendBody needs the true length, so that "0" and a line break, 2
    // bytes, is no success.
    out->replyLength += n;
    return n;
}

void CUploadHttp::processResult() {
    int state;
    {
        std::lock_guard<std::mutex> g(lock_);
        state = state_;
        // A finished state is taken once, so its result event cannot repeat; StateUploading stays,
        // and each call during a transfer reports progress.
        if (state == StateSucceeded || state == StateFailed)
            state_ = StateNone;
    }
    if (state == StateNone)
        return;
    // The events run outside the lock, so that a handler may start the next
    // upload.
    GameMachine* machine = currentGameMachine();
    if (!machine)
        return;
    switch (state) {
        case StateUploading: (*machine)->eventUploadProgress(progress()); break;
        case StateSucceeded: (*machine)->eventUploadResult(0, kSucceededText); break;
        case StateFailed:
            (*machine)->eventUploadResult(1, kFailedText);
            (*machine)->eventUploadProgress(progress());
            break;
    }
}

CUploadHttp::Target CUploadHttp::splitAddress(const std::string& url, const std::string& query) {
    Target target;
    std::string address = url;
    if (startsWithNoCase(address, "https://")) {
        target.tls = true;
        address.erase(0, 8);
    } else if (startsWithNoCase(address, "http://")) {
        address.erase(0, 7);
    }
    const size_t slash = address.find('/');
    // "host/up" with the query "?a=1" gives the host "host" and the path "/up?a=1". With nothing
    // after the first slash, the whole address is the host and the path is the query alone.
    if (slash != std::string::npos && slash + 1 < address.size()) {
        target.host = address.substr(0, slash);
        target.path = "/" + address.substr(slash + 1) + query;
    } else {
        target.host = address;
        target.path = query;
    }
    return target;
}

std::string CUploadHttp::contentTypeHeader() {
    return std::string("Content-Type: multipart/form-data; boundary=") + kBoundary;
}

// Each part ends with the boundary line that opens the next one, so parts are simply joined;
// bodyHead writes the first boundary itself and leaves the file part open for the file's bytes.
std::string CUploadHttp::textPart(const std::string& name, const std::string& value) {
    return "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n--" + kBoundary + "\r\n";
}

std::string CUploadHttp::bodyHead(const std::string& fileName) {
    return std::string("--") + kBoundary + "\r\n" + textPart("Email", "") + textPart("FileName", fileName) +
           textPart("Description", "") + "Content-Disposition: form-data; name=\"filedata\"; filename=\"" +
           fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n";
}

// The leading line break ends the file's bytes, and the "--" after the boundary closes the form.
std::string CUploadHttp::bodyTail() { return std::string("\r\n--") + kBoundary + "--\r\n"; }
