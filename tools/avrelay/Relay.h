// The A/V relay: the server the transport's objects talk to over UDP (the
// datagrams of avwire). Rooms by number hold members by user index; a
// member's audio and video go to every other member of its room, a key
// request to the member it names; each member learns who else is there and
// their audio and video state; probes are echoed with the prober's upstream
// loss; members silent for kExpireMs leave. A test delay holds every
// datagram the relay sends; a test loss drops media datagrams (audio,
// video, key requests) at random, after they were numbered, so that the
// receivers count them as lost. The room's own messages are never dropped:
// they are sent again only when something changes.
#pragma once

#include "Wire.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace avrelay {

// An IPv4 address and port, in network byte order.
struct Endpoint {
    uint32_t ip = 0;
    uint16_t port = 0;
    bool operator<(const Endpoint& o) const { return ip != o.ip ? ip < o.ip : port < o.port; }
    bool operator==(const Endpoint& o) const { return ip == o.ip && port == o.port; }
};

// The relay's rules, without a socket. Thread contract: one thread at a time.
class RelayCore {
public:
    using Send = std::function<void(const Endpoint& to, const uint8_t* data, size_t length)>;
    explicit RelayCore(Send send);

    void onDatagram(const Endpoint& from, const uint8_t* data, size_t length, int64_t nowMs);
    // Lets members and flows that fell silent go.
    void tick(int64_t nowMs);

    std::vector<int32_t> members(uint32_t room) const;
    size_t roomCount() const { return rooms_.size(); }
    size_t flowCount() const { return flows_.size(); }

    static constexpr int64_t kExpireMs = 5000;
    // Flows kept at most (a flood of new senders evicts nothing but is not
    // remembered beyond it).
    static constexpr size_t kMaxFlows = 4096;
    // Members kept at most, over all rooms (one endpoint may hold several).
    static constexpr size_t kMaxMembers = 8192;

private:
    struct Flow {
        uint32_t relaySeq = 0;
        avwire::LossCounter up;
        int64_t lastSeen = 0;
    };
    struct Member {
        Endpoint at;
        Flow* flow = nullptr;  // of `at`: it outlives the member (every datagram that keeps one keeps the other)
        bool audioOn = false;
        bool videoOn = false;
        int64_t lastSeen = 0;
    };
    // Where a member's media goes: kept beside the members in a flat list,
    // made again whenever one joins, leaves or moves to another endpoint, so
    // that forwarding a frame walks an array.
    struct Target {
        int32_t user = 0;
        Flow* flow = nullptr;
        Endpoint at;
    };
    struct Room {
        std::map<int32_t, Member> members;
        std::vector<Target> targets;  // in user order, as `members`
        void retarget();
    };

    void sendTo(const Endpoint& to, uint8_t* datagram, size_t length);
    void sendTo(Flow& flow, const Endpoint& to, uint8_t* datagram, size_t length);
    void sendStatus(const Endpoint& to, uint32_t room, int32_t user, const Member* member);
    void broadcastStatus(uint32_t room, const Room& members, int32_t user, const Member* member);
    // The room and the member `h` speaks for, when `from` is that member's endpoint.
    Member* memberOf(const avwire::Header& h, const Endpoint& from, Room** room);
    void hello(const Endpoint& from, Flow& flow, const avwire::Message& msg, int64_t nowMs);
    void leave(uint32_t roomNumber, int32_t user);

    Send send_;
    std::map<Endpoint, Flow> flows_;
    std::map<uint32_t, Room> rooms_;
    size_t memberCount_ = 0;
    std::vector<uint8_t> forward_;  // the datagram being forwarded, stamped per receiver
};

// The relay on a UDP socket, on a thread of its own. Thread contract: start,
// stop and members from any one thread; the relay's thread does the rest.
class RelayServer {
public:
    struct Options {
        std::string address = "127.0.0.1";
        uint16_t port = 0;       // 0: any free port
        int delayMs = 0;         // every datagram sent is held this long
        double lossPercent = 0;  // media datagrams dropped at random, 0..100
        uint32_t lossSeed = 1;   // of the drops' random numbers
    };

    RelayServer();
    ~RelayServer();
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    bool start(const Options& options, std::string* error = nullptr);
    void stop();
    uint16_t port() const { return port_; }
    std::vector<int32_t> members(uint32_t room);
    // Datagrams the test loss dropped so far.
    uint64_t lost();

private:
    struct Held {
        int64_t due;
        Endpoint to;
        std::vector<uint8_t> data;
    };

    void run();
    void transmit(const Endpoint& to, const uint8_t* data, size_t length);
    bool lose(const uint8_t* data, size_t length);
    void sendNow(const Endpoint& to, const uint8_t* data, size_t length);

    Options options_;
    int fd_ = -1;
    int wakeFd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    bool stop_ = false;
    std::mutex m_;  // core_ between the thread and members()
    RelayCore core_;
    std::deque<Held> held_;  // the thread's
    std::mt19937 random_;    // the thread's
    uint64_t lost_ = 0;      // under m_ (transmit runs inside the core, under it)
};

}  // namespace avrelay
