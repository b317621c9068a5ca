// The services of Wire.h, the registration tables and the non-request
// members of RequestBase.
#include "Wire.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_map>

#include "NetApp.h"
#include "platform/Path.h"

namespace wk {
namespace {

struct Registry {
    // By command: one flat table per handler table, as long as its largest
    // registered command needs (a look-up per received frame).
    std::vector<DecoderFn> decoders[5];
    std::unordered_map<int, RequestHandler> requests;
    std::vector<int> duplicates;
};
Registry& registry() {
    static Registry r;
    return r;
}

size_t headerSize(const RequestSpec& s) {
    return 2 + (s.send == Send::Plain ? 0 : 1) + (s.tunnel == kAuth ? 2 : 0) + 2 + 4;
}

}  // namespace

// ---- registration -------------------------------------------------------------

DecoderRegistrar::DecoderRegistrar(Table table, std::initializer_list<uint16_t> commands, DecoderFn fn) {
    auto& byCommand = registry().decoders[int(table)];
    for (uint16_t c : commands) {
        if (c >= byCommand.size())
            byCommand.resize(size_t(c) + 1, nullptr);
        if (byCommand[c])
            registry().duplicates.push_back(int(table) * 100000 + c);
        else
            byCommand[c] = fn;
    }
}

RequestRegistrar::RequestRegistrar(std::initializer_list<int> codes, RequestHandler fn) {
    auto& map = registry().requests;
    for (int c : codes)
        if (!map.emplace(c, fn).second)
            registry().duplicates.push_back(-c);
}

std::vector<int> duplicateRegistrations() { return registry().duplicates; }

DecoderFn findDecoder(Table table, uint16_t command) {
    const auto& byCommand = registry().decoders[int(table)];
    return command < byCommand.size() ? byCommand[command] : nullptr;
}

RequestHandler findRequestHandler(int code) {
    auto& map = registry().requests;
    auto it = map.find(code);
    return it == map.end() ? nullptr : it->second;
}

// ---- requests -----------------------------------------------------------------

Request::Request(const RequestSpec& spec) : spec_(spec) {
    size_t h = headerSize(spec);
    limit_ = spec.capacity > h ? spec.capacity - h : 0;
    if (spec.capacity < h || spec.capacity > 65535)
        fits_ = false;
}

bool Request::room(size_t n) {
    if (!fits_ || body_.size() + n > limit_) {
        fits_ = false;
        return false;
    }
    return true;
}

Request& Request::u8(uint8_t v) {
    if (room(1))
        body_.push_back(v);
    return *this;
}
Request& Request::u16(uint16_t v) {
    if (room(2))
        body_.insert(body_.end(), {uint8_t(v >> 8), uint8_t(v)});
    return *this;
}
Request& Request::u32(uint32_t v) {
    if (room(4))
        body_.insert(body_.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    return *this;
}
Request& Request::bytes(const void* data, size_t n, size_t limit) {
    if (n > limit)
        n = limit;
    if (n > 0xFFFF)
        n = 0xFFFF;
    if (room(2 + n)) {
        u16(uint16_t(n));
        const auto* p = static_cast<const uint8_t*>(data);
        if (n)
            body_.insert(body_.end(), p, p + n);
    }
    return *this;
}
Request& Request::str(const char* text, size_t limit) {
    size_t n = text ? strnlen(text, limit) : 0;
    return bytes(text ? text : "", n, limit);
}
Request& Request::token() {
    NetApp& app = NetApp::instance();
    return bytes(app.token, app.tokenLen.load(), 256);
}
Request& Request::keep(PendingKind kind, int a, int b, int c, int d, int e) {
    keep_ = true;
    rec_.kind = kind;
    rec_.tunnel = spec_.tunnel;
    rec_.command = spec_.command;
    rec_.a = a, rec_.b = b, rec_.c = c, rec_.d = d, rec_.e = e;
    return *this;
}
Request& Request::keepText(const char* text, size_t n) {
    if (n > sizeof rec_.text)
        n = sizeof rec_.text;
    std::memset(rec_.text, 0, sizeof rec_.text);
    if (text && n)
        std::memcpy(rec_.text, text, n);
    rec_.textLen = n;
    return *this;
}

int Request::queue(int extra) {
    if (!fits_)
        return -1;
    int code = spec_.code;
    return pushRequest(code, std::make_unique<Request>(std::move(*this)), extra);
}

int Request::send() {
    NetApp& app = NetApp::instance();
    if (!app.tunnel(spec_.tunnel).connected)
        return -1;
    static thread_local uint8_t buf[65535];
    ac::BinaryWriteStream out(buf, spec_.capacity);
    if (spec_.send != Send::Plain)
        out.WriteByte(0);
    if (spec_.tunnel == kAuth)
        out.WriteShort(0);
    out.WriteShort(spec_.command);
    uint32_t seq = spec_.seq == Seq::Fresh ? app.nextSeq() : spec_.seq == Seq::One ? 1u : 0u;
    out.WriteInt(seq);
    out.WriteBytes(body_.data(), body_.size());
    if (!out.ok())
        return -1;
    out.Flush();
    if (sendStream(spec_.tunnel, spec_.send, out) != 0)
        return -1;
    if (keep_) {
        auto rec = std::make_unique<PendingRecord>(rec_);
        rec->seq = seq;
        rec->sentAt = app.seconds();
        app.insertPending(std::move(rec));
    }
    return 0;
}

int pushRequest(int code, std::unique_ptr<RequestBlock> block, int extra) {
    QueuedRequest q;
    q.code = code;
    q.block = std::move(block);
    q.extra = extra;
    return NetApp::instance().push(std::move(q));
}

// ---- network-thread services -------------------------------------------------

uint32_t nextSeq() { return NetApp::instance().nextSeq(); }

int sendStream(int tunnel, Send send, ac::BinaryWriteStream& out) {
    NetApp& app = NetApp::instance();
    Tunnel& t = app.tunnel(tunnel);
    if (!t.connected)
        return -1;
    if (send == Send::Plain) {
        if (app.addBuf(t, out.GetBuffer(), out.GetSize()) != 0) {
            app.close(t);
            return -1;
        }
        return 0;
    }
    if (out.GetSize() < 4)
        return -1;
    const uint8_t* body = out.GetBuffer() + 3;
    size_t len = out.GetSize() - 3;
    static thread_local uint8_t frame[65535];
    size_t n;
    if (send == Send::Compressed || (send == Send::Auto && out.GetSize() >= 256))
        n = wrapCompressed(body, len, t.deflater, frame, sizeof frame);
    else
        n = wrapEnciphered(body, len, t.key, frame, sizeof frame);
    if (n == 0)
        return -1;
    if (app.addBuf(t, frame, n) != 0) {
        app.close(t);
        return -1;
    }
    return 0;
}

void keepPending(std::unique_ptr<PendingRecord> rec) { NetApp::instance().insertPending(std::move(rec)); }
PendingRecord* findPending(uint32_t seq) { return NetApp::instance().findPending(seq); }
std::unique_ptr<PendingRecord> takePending(uint32_t seq) { return NetApp::instance().takePending(seq); }

int connectTunnel(int tunnel, const char* host, uint16_t port, int timeoutSeconds) {
    NetApp& app = NetApp::instance();
    return app.connect(app.tunnel(tunnel), host, port, timeoutSeconds);
}
void closeTunnel(int tunnel) {
    NetApp& app = NetApp::instance();
    app.close(app.tunnel(tunnel));
}
int roomConnectKind() { return NetApp::instance().tunnel(kRoom).connectKind; }
void setRoomConnectKind(int kind) { NetApp::instance().tunnel(kRoom).connectKind = kind; }

void setSessionKey(int tunnel, const char* text, size_t len) {
    Tunnel& t = NetApp::instance().tunnel(tunnel);
    std::memset(t.key, 0, sizeof t.key);
    size_t n = 0;
    while (n < len && n < 16 && text[n] != 0)
        ++n;
    if (n)
        std::memcpy(t.key, text, n);
    t.tokenLogged = true;
}
void clearSessionKey(int tunnel) {
    Tunnel& t = NetApp::instance().tunnel(tunnel);
    t.tokenLogged = false;
    std::memset(t.key, 0, sizeof t.key);
}

void storeToken(const char* data, size_t len) {
    NetApp& app = NetApp::instance();
    if (len > sizeof app.token)
        len = sizeof app.token;
    std::memset(app.token, 0, sizeof app.token);
    if (len)
        std::memcpy(app.token, data, len);
    app.tokenLen = unsigned(len);
    app.tokenPresent = true;
}

ResponseBase* response() { return NetApp::instance().rb.load(); }

bool tunnelConnected(int tunnel) { return NetApp::instance().tunnel(tunnel).connected; }
bool lobbyTokenLogged() { return NetApp::instance().tunnel(kLobby).tokenLogged; }
bool roomTokenLogged() { return NetApp::instance().tunnel(kRoom).tokenLogged; }
bool tokenPresent() { return NetApp::instance().tokenPresent; }

// ---- settings and test hooks --------------------------------------------------

void setClock(Clock* clock) { NetApp::instance().clock = clock; }

void setUnansweredLimitMs(unsigned ms) { NetApp::instance().unansweredLimitMs = ms; }

void setFixedKeys(const uint8_t lobby[16], const uint8_t room[16]) {
    NetApp& app = NetApp::instance();
    std::memcpy(app.lobbyFixed, lobby, 16);
    std::memcpy(app.roomFixed, room, 16);
    app.keysSet = true;
}

namespace {
void keyFromText(const std::string& text, uint8_t out[16]) {
    std::memset(out, 0, 16);
    std::memcpy(out, text.data(), text.size() < 16 ? text.size() : 16);
}
}  // namespace

bool loadFixedKeys() {
    std::string exe = plat::exePath();
    size_t slash = exe.rfind('/');
    return loadFixedKeysFrom(slash == std::string::npos ? std::string("wirekit.ini")
                                                        : exe.substr(0, slash + 1) + "wirekit.ini");
}

bool loadFixedKeysFrom(const std::string& iniPath) {
    std::string lobby, room;
    if (const char* v = std::getenv("WIREKIT_LOBBY_KEY"))
        lobby = v;
    if (const char* v = std::getenv("WIREKIT_ROOM_KEY"))
        room = v;
    if (lobby.empty() || room.empty()) {
        std::ifstream ini(iniPath);
        std::string line;
        while (std::getline(ini, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (lobby.empty() && line.rfind("LobbyKey=", 0) == 0)
                lobby = line.substr(9);
            if (room.empty() && line.rfind("RoomKey=", 0) == 0)
                room = line.substr(8);
        }
    }
    uint8_t l[16], r[16];
    keyFromText(lobby, l);
    keyFromText(room, r);
    setFixedKeys(l, r);
    if (lobby.empty() || room.empty()) {
        WK_LOG(LOG_ERROR, "fixed keys are not configured");
        return false;
    }
    return true;
}

const uint8_t* fixedKey(int tunnel) {
    NetApp& app = NetApp::instance();
    return tunnel == kRoom ? app.roomFixed : app.lobbyFixed;
}

void wake() { NetApp::instance().wake(); }
void allowRestart() { NetApp::instance().restartAllowed = true; }
size_t queuedCount() { return NetApp::instance().queued(); }
void discardQueued() { NetApp::instance().dropQueued(); }
void discardPending() { NetApp::instance().dropPending(); }

}  // namespace wk

// ---- RequestBase: start, stop and queries ------------------------------------

using wk::NetApp;

RequestBase& GetRequestInstance() {
    static RequestBase instance;
    return instance;
}

void RequestBase::SetResponseHandle(ResponseBase* rb) { NetApp::instance().rb = rb; }
int RequestBase::StartClient() { return NetApp::instance().start(); }
void RequestBase::StopClient() { NetApp::instance().stop(); }
bool RequestBase::IsConnectAuth() { return wk::tunnelConnected(wk::kAuth); }
bool RequestBase::IsConnectLobby() { return wk::tunnelConnected(wk::kLobby); }
bool RequestBase::IsConnectRoom() { return wk::tunnelConnected(wk::kRoom); }
bool RequestBase::IsTokenLoginLobby() { return wk::lobbyTokenLogged(); }
bool RequestBase::IsTokenLoginRoom() { return wk::roomTokenLogged(); }
const char* RequestBase::GetToken() { return NetApp::instance().token; }
unsigned int RequestBase::GetTokenlen() { return NetApp::instance().tokenLen; }
