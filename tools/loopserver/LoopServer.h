// The loopback test server: plays the authentication, channel-list, lobby or
// room server on 127.0.0.1 and answers the client's frames from a scenario.
// One Server per role; each runs its own thread, and the scenario's handlers
// run on it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace loop {

enum class Role { Auth, Lobby, Room, Channel };

// Big-endian fields of a message body.
class Body {
public:
    Body& u8(uint8_t v);
    Body& u16(uint16_t v);
    Body& u32(uint32_t v);
    Body& str(const std::string& s);  // u16 count + bytes
    Body& raw(const void* data, size_t n);
    const std::vector<uint8_t>& bytes() const { return data_; }

private:
    std::vector<uint8_t> data_;
};

// One frame received from the client.
struct Message {
    uint8_t type = 0;  // 0 plain (or auth), 'T' or 'C'
    bool ok = true;    // false: the body could not be unwrapped or read
    uint16_t command = 0;
    uint32_t seq = 0;
    std::vector<uint8_t> fields;  // after command and seq
    std::vector<uint8_t> frame;   // the frame as received
};

class Server;

// A client connection, used by handlers on the server's thread. A world
// that spans several servers may also send on it from another server's
// thread: sending and dropping take the connection's own lock.
class Conn {
public:
    Conn(Server& server, int fd) : server_(server), fd_(fd) {}

    // Auth frame: u16 length, u16 0, u16 command, u32 seq, fields.
    void sendAuth(uint16_t command, uint32_t seq, const Body& body);
    // Fixed-key frame (lobby, room, channel list) with the role's fixed key.
    void sendFixed(uint16_t command, uint32_t seq, const Body& body);
    // 'T' frame with the session key; 'C' frame.
    void sendSession(uint16_t command, uint32_t seq, const Body& body);
    void sendCompressed(uint16_t command, uint32_t seq, const Body& body);
    // What a lobby or room server sends: 'T' once a session key is set, else fixed-key.
    void send(uint16_t command, uint32_t seq, const Body& body);
    void sendRaw(const std::vector<uint8_t>& bytes);
    // Closes the connection.
    void drop();

    void setSessionKey(const std::string& key);  // at most 16 bytes, zero-padded
    bool hasSessionKey() const { return hasKey_; }
    const uint8_t* sessionKey() const { return key_; }
    int fd() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    Server& server() { return server_; }
    // The user a scenario has told this connection belongs to (0: none yet).
    void setUser(int32_t idx) { user_ = idx; }
    int32_t user() const { return user_; }

private:
    friend class Server;
    Server& server_;
    std::atomic<int> fd_;
    int32_t user_ = 0;
    std::mutex io_;  // fd_ while a send or a drop uses it
    uint8_t key_[16] = {};
    bool hasKey_ = false;
    std::vector<uint8_t> rx_;
};

using Handler = std::function<void(Conn&, const Message&)>;

// Which replies to send for which command. A command without a handler is
// only recorded (the server stays silent). onMessage sees every message
// first, handled or not; onClose runs when the client has closed its
// connection (not when a handler drops it).
struct Scenario {
    std::map<uint16_t, Handler> handlers;
    Handler onMessage;
    std::function<void(Conn&)> onAccept;
    std::function<void(Conn&)> onClose;
    Scenario& on(uint16_t command, Handler h) {
        handlers[command] = std::move(h);
        return *this;
    }
};

class Server {
public:
    // fixedKey: the lobby fixed key for the lobby and channel-list roles, the
    // room fixed key for the room role (unused by the auth role).
    Server(Role role, Scenario scenario, const uint8_t fixedKey[16]);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on 127.0.0.1:port (0: any free port).
    bool start(uint16_t port = 0);
    void stop();
    uint16_t port() const { return port_; }
    Role role() const { return role_; }
    const uint8_t* fixedKey() const { return fixed_; }

    // Runs fn on the server's thread with the newest open connection (skipped
    // when there is none) and waits for it.
    void post(const std::function<void(Conn&)>& fn);
    // Server thread: runs fn on the server's thread `ms` from now (unless
    // the server stops first).
    void after(int ms, std::function<void()> fn);

    // Messages received so far, and a wait for at least n of them.
    std::vector<Message> received();
    bool waitReceived(size_t n, int timeoutMs);
    // Connections accepted so far.
    size_t accepted();
    bool waitAccepted(size_t n, int timeoutMs);

private:
    void run();
    void runTimers();
    void handleBytes(Conn& c);
    Message parse(Conn& c, const uint8_t* frame, size_t len);

    Role role_;
    Scenario scenario_;
    uint8_t fixed_[16];
    int listenFd_ = -1;
    int wakeFd_ = -1;
    uint16_t port_ = 0;
    bool running_ = false;
    std::thread thread_;
    std::vector<std::unique_ptr<Conn>> conns_;

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Message> received_;
    size_t accepted_ = 0;
    std::vector<std::function<void(Conn&)>> posted_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> timers_;  // server thread
    uint64_t postedDone_ = 0, postedCount_ = 0;
};

// Text of a key setting as 16 bytes, zero-padded.
void keyBytes(const std::string& text, uint8_t out[16]);

}  // namespace loop
