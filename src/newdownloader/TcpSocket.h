// One non-blocking IPv4 TCP connection, driven by the reactor's callbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace HttpDownloader {

class Reactor;

// Used on the manager's worker thread only.
class CTCPSocket {
public:
    // Holds the longest response header there may be (65536 bytes, its
    // closing blank line included) whole.
    static constexpr int kRecvBufSize = 65536;
    static constexpr int kSendBufSize = 1024;

    explicit CTCPSocket(Reactor* reactor);
    virtual ~CTCPSocket();
    CTCPSocket(const CTCPSocket&) = delete;
    CTCPSocket& operator=(const CTCPSocket&) = delete;

    // Back to "no connection": the socket closed, both buffers empty.
    virtual void Reset();
    // The idle time-out ended the connection.
    virtual void OnTimeout();

    // 0, or -1 after OnError.
    int CreateSocket();
    // Resolves `host` (its first IPv4 address) and starts connecting; 0, or
    // -1 after OnError (an unknown host, or the any-address, included).
    int Connect(int port, const char* host);
    // Queues bytes to send; the result of OnError when they do not fit.
    int AddSenBuf(int len, const char* data);
    // Reactor callbacks: 0 (more to do), 1 (done: all sent, or the peer
    // closed cleanly), a positive code of _onRecv, or -1 after OnError.
    int OnWrite();
    int OnRead();

    int handle() const { return socket_; }
    uint32_t lastActive() const { return lastActive_; }

protected:
    // The connection is up: queue the request.
    virtual void _onConnect() = 0;
    // New bytes wait in the receive buffer; 0 to wait for more.
    virtual int _onRecv() = 0;
    // The peer closed; 1 when that ends the transfer well.
    virtual int OnClose();
    virtual void OnFinish();
    virtual void OnError();

    // Leaves the reactor and closes the socket; the idle time-out stops
    // watching it.
    void Close();
    void touch();  // lastActive = now

    // The received bytes not yet consumed.
    const char* recvData() const { return recvBuf_.get() + recvStart_; }
    int recvLen() const { return recvLen_; }
    // Drops `n` bytes from the front of the received ones.
    void consume(size_t n);

    Reactor* reactor_;

private:
    int socket_ = -1;
    bool connected_ = false;
    std::unique_ptr<char[]> recvBuf_;
    char sendBuf_[kSendBufSize] = {};
    int sendLen_ = 0;
    int recvStart_ = 0;
    int recvLen_ = 0;
    uint32_t lastActive_ = 0;  // 0: not watched by the idle time-out
};

}  // namespace HttpDownloader
