/*
 * Carries one connection from CreateSocket through Connect, which needs the descriptor made there,
 * to sending and receiving. Connect asks the reactor for writability; the first OnWrite takes that
 * as the connect's outcome, adds readability and calls _onConnect. Later OnWrite calls flush
 * sendBuf_ and drop the write interest once it is empty. OnRead fills recvBuf_ and calls _onRecv,
 * where a subclass takes bytes out through consume(). Failures go through OnError, whose base
 * version closes the socket.
 */
#include "newdownloader/TcpSocket.h"

#include "base/Log.h"
#include "newdownloader/Reactor.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace HttpDownloader {

CTCPSocket::CTCPSocket(Reactor* reactor) : reactor_(reactor), recvBuf_(new char[kRecvBufSize]) {}

// Close() calls into the reactor, so a reactor that was given must outlive the socket.
CTCPSocket::~CTCPSocket() { Close(); }

void CTCPSocket::Reset() {
    Close();
    // Close() leaves these fields as they are. A connected_ still true would make the next
    // connection's OnWrite skip its connect check.
    connected_ = false;
    sendLen_ = 0;
    recvStart_ = 0;
    recvLen_ = 0;
    lastActive_ = 0;
}

void CTCPSocket::Close() {
    lastActive_ = 0;
    // DelInfo2Map looks the entry up by handle(), so this comes before socket_ turns -1. A second
    // Close() finds no entry and no descriptor to close.
    if (reactor_)
        reactor_->DelInfo2Map(this);
    if (socket_ >= 0)
        close(socket_);
    socket_ = -1;
}

void CTCPSocket::touch() {
    // 0 means "not watched"; a clock standing at 0 counts as 1.
    const uint32_t t = reactor_ ? reactor_->now() : 1;
    lastActive_ = t ? t : 1;
}

void CTCPSocket::OnTimeout() { Close(); }
int CTCPSocket::OnClose() {
    Close();
    return 0;
}
void CTCPSocket::OnFinish() { Close(); }
void CTCPSocket::OnError() { Close(); }

int CTCPSocket::CreateSocket() {
    Close();
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        LOG_AT(LOG_ERROR, "CTCPSocket::CreateSocket : create socket error!");
        OnError();
        return -1;
    }
    const int on = 1;
    setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    LOG_AT(LOG_INFO, "CTCPSocket::CreateSocket : Create Socket success ! Socket = %d.", socket_);
    return 0;
}

int CTCPSocket::Connect(int port, const char* host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host, nullptr, &hints, &found);
    sockaddr_in addr{};
    if (rc == 0 && found)
        memcpy(&addr, found->ai_addr, sizeof addr);
    if (found)
        freeaddrinfo(found);
    char ip[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &addr.sin_addr, ip, sizeof ip);
    LOG_AT(LOG_INFO, "CTCPSocket::Connect : host = %s, ip = %s.", host, ip);
    // An unknown host must not become the any-address, which is this machine.
    if (rc != 0 || addr.sin_addr.s_addr == htonl(INADDR_ANY)) {
        LOG_AT(LOG_ERROR, "CTCPSocket::Connect : cannot resolve host = %s! Socket = %d.", host, socket_);
        OnError();
        return -1;
    }
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // EINPROGRESS and EINTR leave the connect running, and its result shows up as writability.
    // Immediate success goes the same way, so _onConnect runs from OnWrite, not from inside
    // Connect.
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 || errno == EINPROGRESS ||
        errno == EINTR) {
        reactor_->AddInfo2Map(this, Reactor::kWriteSet);
        touch();
        return 0;
    }
    LOG_AT(LOG_ERROR, "CTCPSocket::Connect : connect error! Socket = %d.", socket_);
    OnError();
    return -1;
}

int CTCPSocket::AddSenBuf(int len, const char* data) {
    // With 1000 bytes queued, 24 more fit and 25 do not; in that case nothing is copied.
    if (len < 0 || sendLen_ + len > kSendBufSize) {
        LOG_AT(LOG_ERROR, "CTCPSocket::AddSenBuf : send buffer is full!");
        OnError();
        return -1;
    }
    memcpy(sendBuf_ + sendLen_, data, static_cast<size_t>(len));
    sendLen_ += len;
    // OnWrite drops the write interest when the buffer runs empty, so new bytes must ask for it
    // again.
    reactor_->AddInfo2Map(this, Reactor::kWriteSet);
    return 0;
}

int CTCPSocket::OnWrite() {
    if (!connected_) {
        int err = 0;
        socklen_t size = sizeof err;
        // A failed connect makes the socket writable too; SO_ERROR tells the two apart.
        if (getsockopt(socket_, SOL_SOCKET, SO_ERROR, &err, &size) != 0)
            err = errno;
        if (err != 0) {
            LOG_AT(LOG_ERROR, "CTCPSocket::Connect : connect error! Socket = %d, error num = %d.", socket_, err);
            OnError();
            return -1;
        }
        connected_ = true;
        lastActive_ = 0;
        reactor_->AddInfo2Map(this, Reactor::kReadSet);
        _onConnect();
        return 0;
    }
    if (sendLen_ <= 0)
        return 0;
    // MSG_NOSIGNAL turns a broken connection into an EPIPE error instead of a SIGPIPE, which by
    // default ends the process.
    const ssize_t sent = send(socket_, sendBuf_, static_cast<size_t>(sendLen_), MSG_NOSIGNAL);
    if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        LOG_AT(LOG_ERROR, "CTCPSocket::OnWrite : send error ! Socket = %d, error num = %d.", socket_, errno);
        OnError();
        return -1;
    }
    if (sent == sendLen_) {
        sendLen_ = 0;
        reactor_->DelWriteInfo(this);
        touch();
        return 1;
    }
    if (sent == 0) {
        LOG_AT(LOG_ERROR, "CTCPSocket::OnWrite : send return 0 ! Socket = %d.", socket_);
        return 0;
    }
    // After 200 of 300 bytes went out, the other 100 move to the front and wait for the next
    // writability.
    memmove(sendBuf_, sendBuf_ + sent, static_cast<size_t>(sendLen_ - sent));
    sendLen_ -= static_cast<int>(sent);
    return 0;
}

void CTCPSocket::consume(size_t n) {
    const int k = static_cast<int>(n < static_cast<size_t>(recvLen_) ? n : static_cast<size_t>(recvLen_));
    recvStart_ += k;
    recvLen_ -= k;
    if (recvLen_ == 0)
        recvStart_ = 0;
}

int CTCPSocket::OnRead() {
    // With no room left, recv would be asked for 0 bytes and return 0, which reads below as a
    // close by the peer.
    if (recvLen_ >= kRecvBufSize) {
        LOG_AT(LOG_ERROR, "CTCPSocket::OnRead : receive buffer is full ! Socket = %d.", socket_);
        OnError();
        return -1;
    }
    // Unread bytes move to the front to join up the free space: 50 bytes at offset 100 leave 65486
    // to fill. Pointers taken from recvData() earlier no longer hold.
    if (recvStart_ > 0) {
        memmove(recvBuf_.get(), recvBuf_.get() + recvStart_, static_cast<size_t>(recvLen_));
        recvStart_ = 0;
    }
    const ssize_t got = recv(socket_, recvBuf_.get() + recvLen_, static_cast<size_t>(kRecvBufSize - recvLen_), 0);
    if (got == 0)
        return OnClose() == 1 ? 1 : -1;
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        LOG_AT(LOG_ERROR, "CTCPSocket::OnRead : receive error ! Socket = %d, error num = %d.", socket_, errno);
        OnError();
        return -1;
    }
    recvLen_ += static_cast<int>(got);
    const int r = _onRecv();
    // This returns before touch(), since _onRecv may have closed the socket and touch() would set
    // lastActive_ again.
    if (r != 0)
        return r;
    touch();
    return 0;
}

}  // namespace HttpDownloader
