// The process-wide state of the wire client and its network thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Frame.h"
#include "Wire.h"

namespace wk {

struct Tunnel {
    Tunnel(int kind, const char* name, int timerId);

    int kind;
    const char* name;
    int timerId;
    int fd = -1;
    ac::DataBlock rx{kBlockCapacity, kBlockMaximum};
    ac::DataBlock tx{kBlockCapacity, kBlockMaximum};
    bool closed = false;
    bool connecting = false;
    std::atomic<bool> connected{false};
    char host[21] = {};
    uint16_t port = 0;
    std::atomic<bool> tokenLogged{false};
    uint8_t key[16] = {};
    int connectKind = 0;    // room tunnel: 67 or 68
    BodyDeflater deflater;  // the compressed frames this tunnel sends
};

class NetApp {
public:
    static NetApp& instance();

    // Any thread.
    int start();
    void stop();
    int push(QueuedRequest&& q);
    void wake();
    size_t queued();
    // Drops every queued request and every pending record (test hooks; while
    // the network thread is not running).
    void dropQueued();
    void dropPending();

    // Network thread.
    int connect(Tunnel& t, const char* host, uint16_t port, int timeout);
    void close(Tunnel& t);
    int addBuf(Tunnel& t, const uint8_t* data, size_t n);
    int decodeFrame(Tunnel& t, const uint8_t* frame, size_t length);
    // Received bytes: 0, or the tunnel error that closes the tunnel.
    int feed(Tunnel& t, const uint8_t* data, size_t n);

    Tunnel& tunnel(int kind);
    uint32_t nextSeq();
    void insertPending(std::unique_ptr<PendingRecord> rec);
    PendingRecord* findPending(uint32_t seq);
    std::unique_ptr<PendingRecord> takePending(uint32_t seq);
    void sweepPending();
    uint32_t tickMs();
    int64_t seconds();

    std::atomic<ResponseBase*> rb{nullptr};
    std::atomic<Clock*> clock{nullptr};
    std::atomic<unsigned> unansweredLimitMs{kDefaultUnansweredLimitMs};
    std::atomic<bool> restartAllowed{false};

    // token store: written by the network thread alone, while it decodes an
    // authentication reply (see RequestBase::GetToken for its readers)
    char token[256] = {};
    std::atomic<unsigned> tokenLen{0};
    std::atomic<bool> tokenPresent{false};

    uint8_t lobbyFixed[16] = {};
    uint8_t roomFixed[16] = {};
    bool keysSet = false;

private:
    NetApp();
    ~NetApp();
    int threadMain();
    void setupLog();
    void handleRequests();
    void handleRequest(QueuedRequest& q, bool& stopDrain);
    void keepAliveCheck();
    void timerCheck();
    void handleInput(Tunnel& t);
    void handleOutput(Tunnel& t);
    void handleTimeout(int timerId);

    // reactor
    bool registerRead(Tunnel& t);
    bool registerWrite(Tunnel& t);
    void unregisterRead(Tunnel& t);
    void unregisterWrite(Tunnel& t);
    void removeHandler(Tunnel& t);
    void schedule(int timerId, int64_t interval);
    void cancelTimer(int timerId);

    // event hooks
    void onConnected(Tunnel& t);
    void onConnectTimeout(Tunnel& t);
    void onConnectError(Tunnel& t, int err);
    void onClosed(Tunnel& t);
    void onTunnelError(Tunnel& t, int err);

    Tunnel lobby_, room_, auth_, channel_;

    std::vector<int> readSet_, writeSet_;  // at most 64 sockets each
    std::map<int, Tunnel*> handlers_;
    struct Timer {
        int64_t interval;
        int64_t last;
    };
    std::map<int, Timer> timers_;
    int64_t lastTimerCheck_ = 0;
    uint32_t lastKeepAlive_ = 0;

    uint32_t seq_ = 1;
    std::map<uint32_t, std::unique_ptr<PendingRecord>> pending_;

    std::mutex queueLock_;
    std::vector<QueuedRequest> queue_;
    size_t queueHead_ = 0;

    int wakeFd_ = -1;
    std::atomic<bool> running_{false};
    std::thread thread_;
    bool started_ = false;
    std::mutex startLock_;
};

// Registered handlers.
DecoderFn findDecoder(Table table, uint16_t command);
RequestHandler findRequestHandler(int code);

// Reports a pending record's time-out where its command calls for one.
void expirePending(const PendingRecord& rec);

}  // namespace wk
