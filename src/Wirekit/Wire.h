// Inside the wire client: what request members, request handlers and message
// decoders use of the transport. Not exported.
//
// Adding a request (caller's thread):
//     int RequestBase::GetUserInfo(int idx) {
//         if (!wk::lobbyTokenLogged()) return -1;                 // precondition
//         wk::Request r({16, wk::kLobby, 5, wk::Send::Auto, 64});  // code, tunnel, cmd, send, buffer
//         r.u32(idx).keep(wk::PendingKind::V, idx);               // fields; pending record A = idx
//         return r.queue();                                       // -1 when it does not fit or the queue is full
//     }
// Adding a decoder (network thread): declare the message's form and its row
// as DecodeForm.h shows; a message of several conditional parts keeps a
// function of its own:
//     static int onUserInfo(wk::Incoming& m) {
//         UserInfo r{};                                   // a form of DecodeForm.h
//         if (!wk::readForm<UserInfo>(m, r)) return -1;   // fails the frame
//         if (ResponseBase* rb = wk::response()) rb->OnGetUserInfo(...);
//         return 0;
//     }
//     static wk::DecoderRegistrar regUserInfo(wk::Table::Lobby, {5}, onUserInfo);
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "RequestBase.h"
#include "Stream.h"
#include "base/Log.h"

namespace wk {

// ---- logging --------------------------------------------------------------

inline void logDiscard(int, ...) {}
#if defined(WIREKIT_HAVE_LOG)
#define WK_LOG(level, ...) LOG_AT(level, __VA_ARGS__)
#else
#define WK_LOG(level, ...) ::wk::logDiscard((level), __VA_ARGS__)
#endif

// ---- tunnels --------------------------------------------------------------

// Tunnel kinds, as pending records store them.
enum TunnelKind : int { kAuth = 1, kLobby = 2, kRoom = 3, kChannel = 4 };

// Room connect kinds.
constexpr int kRoomFull = 67;
constexpr int kRoomQuery = 68;

// Tunnel error codes besides the socket's own errors.
constexpr int kErrRecvOverflow = 9000000;
constexpr int kErrBadFrame = 9000002;

// Flags read from any thread (no lock, as the flags may change right after).
bool tunnelConnected(int tunnel);
bool lobbyTokenLogged();
bool roomTokenLogged();
bool tokenPresent();

// ---- requests -------------------------------------------------------------

// How a built request goes out.
enum class Send {
    Plain,       // as built (auth frames on the auth tunnel)
    Enciphered,  // always a 'T' frame
    Auto,        // 'T' frame, or a 'C' frame when the built stream holds 256 bytes or more
    Compressed,  // always a 'C' frame
};

// What goes in the sequence position.
enum class Seq { Fresh, Zero, One };

struct RequestSpec {
    int code;          // request code of the queue, 1 to 178
    int tunnel;        // TunnelKind
    uint16_t command;  // command number on the wire
    Send send;
    uint32_t capacity;  // buffer the whole frame is built in (its maximum size)
    Seq seq = Seq::Fresh;
};

// Pending records kept after a successful send, matched by the reply's seq.
enum class PendingKind { V, AddFriend, ApplyClub, LobbyInfo, SendGift, SendBroad };

struct PendingRecord {
    PendingKind kind = PendingKind::V;
    int tunnel = 0;
    uint16_t command = 0;
    uint32_t seq = 0;
    int64_t sentAt = 0;  // seconds since 1970
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    char text[302] = {};  // SendBroad only: the broadcast text, cut at 302 bytes
    size_t textLen = 0;
};

// A parameter block on the queue. The queue owns it; it is freed after its
// request was handled.
struct RequestBlock {
    virtual ~RequestBlock() = default;
};

// A request whose body is built on the caller's thread. Fields are appended
// in wire order after the command and sequence number; a field that does not
// fit the frame's buffer marks the request as refused (queue() gives -1).
class Request : public RequestBlock {
public:
    explicit Request(const RequestSpec& spec);

    Request& u8(uint8_t v);
    Request& u16(uint16_t v);
    Request& u32(uint32_t v);
    // str field of a zero-terminated text, cut at `limit` bytes (null: empty).
    Request& str(const char* text, size_t limit);
    // str field of n bytes, cut at `limit`.
    Request& bytes(const void* data, size_t n, size_t limit);
    // str field with the stored token.
    Request& token();
    // Keeps a pending record under the request's seq once it was sent.
    Request& keep(PendingKind kind, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0);
    Request& keepText(const char* text, size_t n);

    // Queues the request: 0, or -1 when a field did not fit or the queue is full.
    int queue(int extra = 0);

    // Network thread: builds the frame and hands it to the tunnel.
    int send();

    const RequestSpec& spec() const { return spec_; }
    const std::vector<uint8_t>& body() const { return body_; }
    bool fits() const { return fits_; }

private:
    bool room(size_t n);

    RequestSpec spec_;
    std::vector<uint8_t> body_;
    size_t limit_;
    bool fits_ = true;
    bool keep_ = false;
    PendingRecord rec_;
};

// Pushes a request block under `code` and wakes the network thread: 0, or -1
// when more than 1000 are already pending (the block is freed then).
int pushRequest(int code, std::unique_ptr<RequestBlock> block, int extra = 0);

// A queued request as the network thread takes it.
struct QueuedRequest {
    int code = 0;
    std::unique_ptr<RequestBlock> block;
    int extra = 0;
};

// Network-thread handler of one request code, for requests that do more than
// send a built body (connections, for example). Returns 0, or -1 when the
// drain must stop (out of memory).
using RequestHandler = int (*)(QueuedRequest& q);

struct RequestRegistrar {
    RequestRegistrar(std::initializer_list<int> codes, RequestHandler fn);
};

// ---- network-thread services ----------------------------------------------

// The next sequence number (2, 3, ... 100000000, then 2 again).
uint32_t nextSeq();

// Sends a built stream (length field at 0, the placeholder byte at 2 for
// enciphered and compressed frames) on a tunnel: 0, or -1 when the tunnel is
// not connected or refuses the bytes (it is closed then).
int sendStream(int tunnel, Send send, ac::BinaryWriteStream& out);

// Stores a pending record under its seq; a record left under the same seq
// (a wrapped counter) is replaced.
void keepPending(std::unique_ptr<PendingRecord> rec);
// The pending record of `seq`, or null.
PendingRecord* findPending(uint32_t seq);
// Removes and returns it (null when absent).
std::unique_ptr<PendingRecord> takePending(uint32_t seq);

int connectTunnel(int tunnel, const char* host, uint16_t port, int timeoutSeconds);
void closeTunnel(int tunnel);
int roomConnectKind();
void setRoomConnectKind(int kind);

// Session key of the lobby or room tunnel: at most 16 bytes of `text` up to
// its first zero byte, zero-padded; sets the token-login flag.
void setSessionKey(int tunnel, const char* text, size_t len);
void clearSessionKey(int tunnel);

// Token store: clears the 256 bytes, copies at most 256, sets the present flag.
void storeToken(const char* data, size_t len);

// The callback object, or null.
ResponseBase* response();

// ---- decoders --------------------------------------------------------------

// Which handler table a message goes to. Room frames go to Room, except on a
// query connection, where commands with a RoomQuery handler go there first.
enum class Table { Auth, Lobby, Room, RoomQuery, Channel };

// One received message, positioned at its first field after command and seq.
struct Incoming {
    int tunnel;
    uint16_t command;
    uint32_t seq;
    ac::BinaryReadStream& in;
};

// Returns 0 (handled or ignored) or -1 (malformed or unmatched: the frame
// fails and the tunnel closes with 9000002).
using DecoderFn = int (*)(Incoming& m);

struct DecoderRegistrar {
    DecoderRegistrar(Table table, std::initializer_list<uint16_t> commands, DecoderFn fn);
};

// Registrations that named a command or request code already taken (kept
// first wins); a test checks this stays empty.
std::vector<int> duplicateRegistrations();

// ---- settings and test hooks ------------------------------------------------

// The clock of keep-alives, timers and pending records.
struct Clock {
    virtual ~Clock() = default;
    virtual uint32_t tickMs() = 0;  // wrapping milliseconds
    virtual int64_t seconds() = 0;  // seconds since 1970
};
// Null: the system clock. Set before StartClient or while the thread waits.
void setClock(Clock* clock);

// How long, in milliseconds, data sent on a tunnel may stay unacknowledged
// by the peer before the tunnel counts as broken: a network that fails
// without a close (a cable pulled, a route gone) then ends the tunnel with a
// tunnel error (ETIMEDOUT) instead of leaving it open without traffic for
// the system's quarter of an hour. The keep-alives (every 16 s once token-
// logged) keep data in flight, so a dead path shows within about a minute.
// Applies to tunnels connected afterwards.
constexpr unsigned kDefaultUnansweredLimitMs = 45000;
void setUnansweredLimitMs(unsigned ms);

// The two fixed keys (16 bytes each). Loaded when the network thread starts,
// from WIREKIT_LOBBY_KEY / WIREKIT_ROOM_KEY in the environment, else from
// LobbyKey= / RoomKey= lines of wirekit.ini beside the program.
void setFixedKeys(const uint8_t lobby[16], const uint8_t room[16]);
bool loadFixedKeys();
// The same with the ini file at `iniPath` in place of wirekit.ini.
bool loadFixedKeysFrom(const std::string& iniPath);
const uint8_t* fixedKey(int tunnel);

// Wakes the network thread for an extra turn.
void wake();
// Lets StartClient run again after StopClient (tests start a client per case).
void allowRestart();
// Number of requests waiting in the queue.
size_t queuedCount();
// Drops every queued request unsent, and every pending record (while the
// network thread is not running: a harness that feeds the tunnels by hand
// with feedTunnel empties them between its inputs).
void discardQueued();
void discardPending();
// Hands received bytes to a tunnel's splitter and decoders as its socket
// would (while the network thread is not running): 0, or the tunnel error
// (9000000, 9000002) after which the buffer, the key and the flag are cleared.
int feedTunnel(int tunnel, const uint8_t* data, size_t n);

}  // namespace wk
