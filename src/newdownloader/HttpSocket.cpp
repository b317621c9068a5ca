/*
 * Runs one HTTP download on top of CTCPSocket, into a file through CReciverData or into the
 * caller's memory. StartDownload parses url_ and connects, _onConnect sends the request, and
 * _onRecv collects the header and then passes the bytes to RecvBody. ParseResponseHeader decides
 * how the body will end: by length, by chunks or by the close of the connection. Completion,
 * errors and timeouts each close the socket before the manager is told. A redirect replaces url_,
 * while taskUrl_ keeps the URL the task was created with.
 */
#include "newdownloader/HttpSocket.h"

#include "base/Log.h"
#include "newdownloader/EventList.h"
#include "newdownloader/ManagerImpl.h"
#include "newdownloader/ReceiverData.h"

#include <cstring>
#include <strings.h>

namespace HttpDownloader {

namespace {

// The start counter of every download of the process: a larger value is a
// later start.
std::atomic<unsigned> g_startCounter{0};

}  // namespace

CHttpSocket::CHttpSocket(CManagerImpl* manager, Reactor* reactor, const EventInfo& event)
    : CTCPSocket(reactor),
      state(TS_WAITDOWN),
      manager_(manager),
      recvBuffer_(event.recvBuffer),
      writePos_(event.recvBuffer),
      recvBufferSize_(event.recvBufferSize),
      postData_(event.postData),
      postDataLength_(event.postDataLength),
      isFileTask_(!event.saveFile.empty()),
      url_(event.url),
      taskUrl_(event.url) {
    if (isFileTask_) {
        sink_ = std::make_unique<CReciverData>(event.md5.empty() ? std::string(kNoMD5) : event.md5, event.saveFile,
                                               event.overwrite);
        // Bytes kept from an earlier attempt count as received, so progress starts where the file
        // stops.
        receivedBytes = static_cast<int>(sink_->resumeOffset());
    } else if (!recvBuffer_ || recvBufferSize_ <= 0) {
        // A memory task without a usable buffer has nowhere to put a body; _onRecv finishes it as
        // soon as a good header is in.
        needSave_ = false;
    }
}

CHttpSocket::~CHttpSocket() { Close(); }

int64_t CHttpSocket::resumeOffset() const { return sink_ ? sink_->resumeOffset() : 0; }

// RecvData copies under the same lock, so once this returns no more bytes go into the caller's
// buffer. The transfer itself goes on and still counts what arrives.
void CHttpSocket::detachBuffer() {
    std::lock_guard<std::mutex> g(bufferLock_);
    bufferDetached_ = true;
}

// Makes the object ready for another start. url_, redirects_ and bufferDetached_ are left alone: a
// redirected download keeps its new URL and its count, and a detached buffer stays detached. A
// file task goes on from its resume offset, a memory task from byte 0.
void CHttpSocket::Reset() {
    CTCPSocket::Reset();
    parts_ = UrlParts();
    header_.clear();
    headerDone_ = false;
    chunked_ = false;
    toClose_ = false;
    chunks_ = ChunkDecoder();
    bodyStart_ = 0;
    receivedBytes = static_cast<int>(resumeOffset());
    writePos_ = recvBuffer_;
    state = TS_WAITDOWN;
}

int CHttpSocket::StartDownload() {
    startSerial = ++g_startCounter;
    state = TS_DOWNLOADING;
    const UrlError err = parseUrl(url_, parts_);
    // parseUrl keeps the scheme as written, so the comparison ignores case; another scheme fails
    // before a socket is created.
    if (err != UrlError::kNone || strcasecmp(parts_.scheme.c_str(), "HTTP") != 0) {
        LOG_AT(LOG_ERROR, "CHttpSocket::StartDownload : protocol error, url = %s.", url_.c_str());
        OnError();
        return -1;
    }
    if (CreateSocket() != 0 || Connect(parts_.port, parts_.host.c_str()) != 0)
        return -1;
    return 0;
}

void CHttpSocket::_onConnect() {
    LOG_AT(LOG_INFO, "CHttpSocket::_onConnect : Socket = %d URL = %s.", handle(), url_.c_str());
    // A 206 response is later checked against resumeOffset() again, so the offset must not move
    // between this request and its header.
    const std::string request = buildRequest(parts_.path, parts_.host, postData_, postDataLength_, resumeOffset());
    AddSenBuf(static_cast<int>(request.size()), request.data());
}

// Returns 0 to wait for more bytes, 1 when the body is complete, 2 on a redirect, 3 when the file
// was already there, 5 when the task finished without storing a body, and -1 on an error. With
// each result other than 0 the connection has been closed.
int CHttpSocket::_onRecv() {
    while (recvLen() > 0) {
        if (headerDone_)
            return RecvBody();
        // An unfinished header stays in the receive buffer and is searched again from its start
        // when more has come.
        const size_t end = findHeaderEnd(recvData(), static_cast<size_t>(recvLen()));
        if (end == 0) {
            LOG_AT(LOG_ERROR, "CHttpSocket::RecvResponseHeader:: recive responseheader not finish ! URL = %s.",
                   url_.c_str());
            return 0;
        }
        // Copied before consume() drops it; what is left in the buffer is the start of the body.
        header_.assign(recvData(), end);
        consume(end);
        switch (ParseResponseHeader(header_)) {
            case kHeaderBody: {
                headerDone_ = true;
                if (!needSave_) {
                    LOG_AT(LOG_INFO,
                           " CHttpSocket::_onRecv :no need save data and delete task automaticly , URL = %s, "
                           "RecvResponseHeader() return %d.",
                           url_.c_str(), 0);
                    OnFinish();
                    // The finish is reported before the deletion, and no member is touched after
                    // this call.
                    manager_->DoDeleteTask(this);
                    return 5;
                }
                // An empty body is complete at once.
                const int r = RecvBody();
                if (r != 0)
                    return r;
                break;
            }
            case kHeaderRedirect:
                LOG_AT(LOG_ERROR, " CHttpSocket::_onRecv : downlaod by new redirect URL ! URL = %s.",
                       url_.c_str());
                // The limit itself is still allowed; the next redirect after it fails.
                if (++redirects_ > kMaxRedirectsInARow) {
                    LOG_AT(LOG_ERROR, " CHttpSocket::_onRecv : more than %d redirects in a row ! URL = %s.",
                           kMaxRedirectsInARow, url_.c_str());
                    OnError();
                    return -1;
                }
                // url_ already holds the new location, set by ParseResponseHeader.
                Close();
                manager_->DoDownloadByNewUrl(this);
                return 2;
            case kHeaderFileExists:
                LOG_AT(LOG_INFO, " CHttpSocket::_onRecv : file exist and size is right ! URL = %s.", url_.c_str());
                OnFinish();
                return 3;
            case kHeaderRange:
            case kHeaderError:
                LOG_AT(LOG_ERROR,
                       " CHttpSocket::_onRecv : parse responseheader error ! URL = %s, responseheader = %s.",
                       url_.c_str(), header_.c_str());
                OnError();
                return -1;
            case kHeaderNoBody:
                LOG_AT(LOG_INFO, " CHttpSocket::_onRecv :no response data to save, URL = %s.", url_.c_str());
                headerDone_ = true;
                OnFinish();
                manager_->DoDeleteTask(this);
                return 5;
        }
    }
    return 0;
}

// Checks the status before any length, so the length of an error page is not taken for the file's.
// On kHeaderBody, chunked_, toClose_, bodyStart_ and totalBytes are set for RecvBody.
CHttpSocket::HeaderResult CHttpSocket::ParseResponseHeader(const std::string& header) {
    const ResponseHeader h = parseResponseHeader(header);
    auto fail = [&]() {
        LOG_AT(LOG_ERROR, "ResponseHeader = %s.", header.c_str());
        LOG_AT(LOG_ERROR, "RequestHeader = %s.",
               buildRequest(parts_.path, parts_.host, postData_, postDataLength_, resumeOffset()).c_str());
        return kHeaderError;
    };
    if (h.status == 301 || h.status == 302) {
        if (!h.hasLocation) {
            LOG_AT(LOG_ERROR, "CHttpSocket::ParseResponseHeader::get redirect URL error!,errnum = %d.", h.status);
            return fail();
        }
        url_ = h.location;
        return kHeaderRedirect;
    }
    // Any answer other than a redirect ends the row, so the count starts again.
    redirects_ = 0;
    if (h.status == 416) {
        // The server cannot continue from this offset, so the partial file is given up and the
        // count returns to 0.
        if (sink_)
            sink_->removeTempFile();
        receivedBytes = 0;
        LOG_AT(LOG_ERROR, "CHttpSocket::ParseResponseHeader::Requested Range Not Satisfiable!,errnum = %d.",
               h.status);
        fail();
        return kHeaderRange;
    }
    if (h.status < 200 || h.status > 206) {
        LOG_AT(LOG_ERROR, "CHttpSocket::ParseResponseHeader::server response error! errnum = %d.", h.status);
        return fail();
    }
    chunked_ = false;
    chunks_ = ChunkDecoder();
    int64_t offset = resumeOffset();
    // With 500 bytes on disk, a 206 must start at exactly 500; another start would leave a gap or
    // an overlap.
    if (h.status == 206) {
        // A part that does not continue where the file stops cannot be used.
        if (!h.hasRangeStart || h.rangeStart != offset) {
            LOG_AT(LOG_ERROR, "CHttpSocket::ParseResponseHeader::server response range error! offset = %lld.",
                   static_cast<long long>(offset));
            if (sink_)
                sink_->removeTempFile();
            receivedBytes = 0;
            return fail();
        }
    } else if (offset > 0) {
        // The whole file came back: start it again from byte 0.
        LOG_AT(LOG_INFO, "CHttpSocket::ParseResponseHeader : whole file sent, restart at byte 0, URL = %s.",
               url_.c_str());
        // sink_ is set here, because an offset above 0 can come from nowhere else.
        sink_->removeTempFile();
        offset = 0;
        receivedBytes = 0;
    }
    // Chunk sizes cover this response alone; adding bodyStart_ gives the size of the whole file.
    bodyStart_ = offset;
    if (h.length == LengthKind::kBad) {
        LOG_AT(LOG_ERROR, "CHttpSocket::ParseResponseHeader::server response  file size error! fielsize = %s.",
               h.lengthText.c_str());
        return fail();
    }
    if (h.length == LengthKind::kAbsent) {
        if (h.transferEncoding) {
            chunked_ = true;
        } else if (!isFileTask_ && !needSave_) {
            LOG_AT(LOG_INFO, " CHttpSocket::ParseResponseHeader : Success ! no response data to save .");
            return kHeaderNoBody;
        } else {
            // Neither a length nor chunks: the body runs to the close, as
            // HTTP/1.1 reads it, and is stored; ending here would report the
            // task finished with the server's body thrown away.
            toClose_ = true;
        }
        // CompleteBody puts the real count here once the body has ended.
        totalBytes = kUnknownTotal;
    } else {
        // An empty file task goes on instead: RecvBody finds all bytes received and completes it
        // through sink_->finish().
        if (h.contentLength == 0 && !isFileTask_) {
            LOG_AT(LOG_INFO, " CHttpSocket::ParseResponseHeader : Success ! no response data to save .");
            return kHeaderNoBody;
        }
        // Checking the sum keeps the cast below in range. An offset of 500 and a length of 1500
        // make a total of 2000.
        if (offset + h.contentLength > kMaxBodyLength) {
            LOG_AT(LOG_ERROR, "CHttpSocket::ParseResponseHeader::server response  file size error! fielsize = %s.",
                   h.lengthText.c_str());
            return fail();
        }
        totalBytes = static_cast<int>(offset + h.contentLength);
        // The kept file is compared with the full size, offset included; on a match no body is
        // read.
        if (sink_ && sink_->keptTargetSize() == totalBytes) {
            sink_->removeTempFile();
            return kHeaderFileExists;
        }
    }
    updateProgress();
    return kHeaderBody;
}

void CHttpSocket::updateProgress() {
    // Read once, so the test and the division use the same value. A total of 0 or less gives 0 and
    // no division; 500 of 2000 gives 0.25.
    const int total = totalBytes;
    progress = total > 0 ? static_cast<float>(receivedBytes) / static_cast<float>(total) : 0.0f;
}

// Returns 1 when the body is complete, 0 when more is needed and -1 after OnError has run.
int CHttpSocket::RecvBody() {
    auto failed = [&]() {
        LOG_AT(LOG_ERROR,
               " CHttpSocket::_RecvDataEx : receive file data error or check md5 error or receive buffer is not "
               "enough ! URL = %s.",
               url_.c_str());
        OnError();
        return -1;
    };
    if (chunked_) {
        while (recvLen() > 0) {
            size_t used = 0;
            switch (chunks_.next(recvData(), static_cast<size_t>(recvLen()), used)) {
                case ChunkDecoder::kData:
                    // The run points into the receive buffer, so it is stored before consume()
                    // releases it.
                    if (RecvData(recvData(), static_cast<int>(used)) != 0)
                        return failed();
                    consume(used);
                    break;
                case ChunkDecoder::kMore: consume(used); break;
                case ChunkDecoder::kDone:
                    consume(static_cast<size_t>(recvLen()));  // trailers
                    totalBytes = static_cast<int>(bodyStart_ + chunks_.total());
                    return CompleteBody() == 1 ? 1 : failed();
                case ChunkDecoder::kError:
                    LOG_AT(LOG_ERROR, " CHttpSocket::_RecvDataEx : chunked body error ! URL = %s.", url_.c_str());
                    return failed();
            }
        }
        return 0;
    }
    if (recvLen() > 0) {
        int n = recvLen();
        // With 2000 expected and 1900 received, 100 bytes at most are stored, and the rest is
        // dropped below.
        if (!toClose_)
            n = std::min(n, totalBytes - receivedBytes);
        if (n > 0 && RecvData(recvData(), n) != 0)
            return failed();
        consume(static_cast<size_t>(recvLen()));  // nothing is read past the body
    }
    // Tested even when nothing has arrived, which is how an empty body completes right after its
    // header. A body without a stated end is completed in OnClose.
    if (!toClose_ && receivedBytes >= totalBytes)
        return CompleteBody() == 1 ? 1 : failed();
    return 0;
}

int CHttpSocket::RecvData(const char* data, int len) {
    if (isFileTask_) {
        if (sink_->onReceive(data, len) != 0) {
            sink_->removeTempFile();
            LOG_AT(LOG_ERROR, " CHttpSocket::RecvData : receive file data error ! URL = %s.", url_.c_str());
            return -1;
        }
    } else {
        // Held over the check and the copy, so detachBuffer waits for a copy in progress.
        std::lock_guard<std::mutex> g(bufferLock_);
        // One byte of the buffer always stays free: a size of 100 takes 99 bytes at most, and a
        // run that does not fit is refused whole.
        if (len >= recvBufferSize_ - receivedBytes) {
            LOG_AT(LOG_ERROR, " CHttpSocket::RecvData :receive buffer is not enough ! URL = %s.", url_.c_str());
            return -1;
        }
        if (!bufferDetached_)
            memcpy(writePos_, data, static_cast<size_t>(len));
        // Moves on even when the buffer is detached, so position and count stay in step.
        writePos_ += len;
    }
    receivedBytes += len;
    updateProgress();
    return 0;
}

int CHttpSocket::CompleteBody() {
    // These bodies had no total in advance, so what was received, resumed bytes included, becomes
    // the total.
    if (toClose_ || chunked_) {
        totalBytes = receivedBytes.load();
        updateProgress();
    }
    // Must come before OnFinish, so that the manager hears of success only after the file has
    // passed.
    if (isFileTask_ && !sink_->finish()) {
        LOG_AT(LOG_ERROR, " CHttpSocket::RecvData : check md5 error ! URL = %s.", url_.c_str());
        return -1;
    }
    LOG_AT(LOG_INFO, "CHttpSocket::_RecvDataEx :  receive file data finished ! URL = %s.", url_.c_str());
    OnFinish();
    return 1;
}

int CHttpSocket::OnClose() {
    Close();
    if (headerDone_ && toClose_) {
        // The body ran to the close: it is complete now.
        const int r = CompleteBody();
        return r == 1 ? 1 : (OnError(), -1);
    }
    // A body with a length or with chunks would have completed in RecvBody, so a close that comes
    // first means it was cut short.
    OnError();
    return -1;
}

void CHttpSocket::OnTimeout() {
    LOG_AT(LOG_ERROR, "CHttpSocket::OnTimeout : time out, URL =  %s.", url_.c_str());
    Close();
    // Reported apart from DoDownloadError, so the manager can tell a timeout from a failure.
    manager_->DoDownloadTimeout(this);
}

void CHttpSocket::OnFinish() {
    Close();
    manager_->DoDownloadFinish(this);
}

void CHttpSocket::OnError() {
    Close();
    manager_->DoDownloadError(this);
}

}  // namespace HttpDownloader
