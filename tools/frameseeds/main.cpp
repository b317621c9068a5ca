// Seeds for the session fuzz targets, made from the loopback servers' own
// frames: every handler of the loopback scenarios answers a request the way
// the test servers do, into one end of a socket pair; the frames it sends are
// read back from the other end, unwrapped with the keys they were made with,
// and written as records of the targets' input (fuzz/netweave/SessionHarness.h):
// one seed per command a server sends, the notices the servers push on their
// own among them, and one seed of the whole session in the order the
// servers' handlers ran.
//
//   frameseeds <folder>...          writes the seeds into each folder
//   frameseeds --check <folder>...  exit 1 when a folder's seeds differ
#include "Cipher.h"
#include "Frame.h"
#include "LoopServer.h"
#include "Messages.h"
#include "MessagesGifts.h"
#include "MessagesLobbyData.h"
#include "MessagesLogin.h"
#include "MessagesRoomPlay.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const char kLobbyFixedText[] = "LobbyKeyText1";
const char kRoomFixedText[] = "RoomKeyText1234";
// The same token goes into the login world's account, into the room's scenario and, through
// requestFields, into the login requests, so that what a request carries matches what its server
// holds.
const char kToken[] = "token-0001";
// The request's seq: small enough for the records' 16 bits.
constexpr uint32_t kRequestSeq = 7;

// The two bits of a record that name its tunnel.
uint8_t tunnelBits(loop::Role role) {
    switch (role) {
        case loop::Role::Auth: return 0;
        case loop::Role::Lobby: return 1;
        case loop::Role::Room: return 2;
        case loop::Role::Channel: return 3;
    }
    // Reached only by a role that none of the cases names; such a record would count as the auth
    // tunnel's.
    return 0;
}
const char* roleName(loop::Role role) {
    switch (role) {
        case loop::Role::Auth: return "auth";
        case loop::Role::Lobby: return "lobby";
        case loop::Role::Room: return "room";
        case loop::Role::Channel: return "channel";
    }
    return "?";
}

// High byte first. Bits above the lowest 16 are dropped, so 0x12345 is written as 23 45.
void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// The name is the file's name inside a folder and the record is the file's whole content. The
// session seed holds many records back to back in that one field.
struct Seed {
    std::string name;
    Bytes record;
};

// Reads back what `send` wrote on the connection's other end and turns each
// frame into a record.
class Capture {
public:
    // The key's 16 bytes are copied, so the caller's array need not outlive the capture.
    Capture(loop::Role role, const uint8_t fixedKey[16]) : role_(role) { std::memcpy(fixed_, fixedKey, 16); }

    // Runs `send` on a fresh connection (keyed with `session` when given) and
    // returns the records of the frames it sent.
    template <class F>
    std::vector<Bytes> run(const std::string& session, F send) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
            return {};
        loop::Server server(role_, {}, fixed_);
        loop::Conn conn(server, fds[0]);
        if (!session.empty())
            conn.setSessionKey(session);
        // Copied before the handler runs, because the handler holds the connection and could set
        // another key on it. The frames are unwrapped with this copy.
        uint8_t keyAtStart[16] = {};
        std::memcpy(keyAtStart, conn.sessionKey(), 16);
        send(conn);
        // Has to come before the reading: the loop below ends when the stream does, and with the
        // sending end still open it would wait for more once the frames were taken.
        conn.drop();
        Bytes wire;
        uint8_t buffer[65536];
        ssize_t n;
        // A stream socket keeps no frame boundaries, so one read may give half a frame or several.
        // The bytes are gathered first and split by length in records().
        while ((n = read(fds[1], buffer, sizeof buffer)) > 0)
            wire.insert(wire.end(), buffer, buffer + n);
        close(fds[1]);
        return records(wire, session.empty() ? nullptr : keyAtStart);
    }

private:
    // Splits the bytes into frames and rewrites each as op, command, seq, length and fields,
    // without a cipher. A lobby reply with command 47 and three bytes of fields becomes 09 00 2F
    // 00 07 00 03 and the fields: op is tunnel 1 plus the reply bit 8. Had the frame come
    // compressed, op would be 0D.
    std::vector<Bytes> records(const Bytes& wire, const uint8_t* key) const {
        std::vector<Bytes> out;
        size_t at = 0;
        while (wire.size() - at >= 2) {
            const size_t length = size_t(wire[at]) << 8 | wire[at + 1];
            // The length counts its own two bytes. A smaller one could leave the walk standing
            // still, and one beyond the bytes left is a frame cut short; either ends the walk.
            if (length < 2 || length > wire.size() - at)
                break;
            const uint8_t* frame = wire.data() + at;
            // Moved on before the body is looked at, so that each `continue` below drops one frame
            // and goes on with the next.
            at += length;
            Bytes body;
            bool compressed = false;
            // Auth frames are taken as plain: the body starts at byte 4, and the six bytes of
            // command and seq make ten the shortest usable length.
            if (role_ == loop::Role::Auth) {
                if (length < 10)
                    continue;
                body.assign(frame + 4, frame + length);
            } else {
                // One buffer serves every call, which works because the body is copied out of it
                // before the next frame is unwrapped.
                static uint8_t plain[wk::kBodyCapacity];
                compressed = frame[2] == wk::kTypeCompressed;
                const bool session = frame[2] == wk::kTypeEnciphered;
                // The session key is handed over only for the enciphered type, the fixed key for
                // every type. A result below six has no room for command and seq, so that frame
                // gives no record.
                const long n = wk::unwrapBody(frame, length, session ? key : nullptr, fixed_, plain);
                if (n < 6)
                    continue;
                body.assign(plain, plain + n);
            }
            const uint16_t command = uint16_t(body[0] << 8 | body[1]);
            const uint32_t seq =
                uint32_t(body[2]) << 24 | uint32_t(body[3]) << 16 | uint32_t(body[4]) << 8 | body[5];
            Bytes r;
            uint8_t op = tunnelBits(role_);
            if (compressed)
                op |= 0x04;
            // Replies are told from notices by the seq alone. Any other seq is written as 0, so
            // the record of a notice has neither this bit nor a number to match.
            if (seq == kRequestSeq)
                op |= 0x08;  // the reply to a request the plug-in waits for
            r.push_back(op);
            put16(r, command);
            put16(r, seq == kRequestSeq ? kRequestSeq : 0);
            // Cannot go below zero: both branches above have dropped bodies shorter than six
            // bytes.
            put16(r, uint32_t(body.size() - 6));
            r.insert(r.end(), body.begin() + 6, body.end());
            out.push_back(r);
        }
        return out;
    }

    loop::Role role_;
    uint8_t fixed_[16];
};

// The fields of the requests whose handlers read them; the others get none.
Bytes requestFields(loop::Role role, uint16_t command, const loop::Account& account) {
    // Role and command are tested together because the tunnels reuse numbers: command 8 takes the
    // account's token on auth and a named text on the lobby. The order and widths of the fields
    // are what the handler will read, so a change in a handler has to be matched here.
    loop::Body b;
    if (role == loop::Role::Auth && command == 1)
        b.str(account.id).str(account.password);
    else if (role == loop::Role::Auth && command == 2)
        b.u32(account.idx).str(account.password);
    else if (role == loop::Role::Auth && command == 8)
        b.str(account.token);
    else if ((role == loop::Role::Lobby && command == 1) || (role == loop::Role::Room && command == 1001))
        b.str(kToken);
    else if (role == loop::Role::Lobby && (command == 47 || command == 75))
        b.u32(700001);
    else if (role == loop::Role::Lobby && command == 92)
        b.u16(1);
    else if (role == loop::Role::Lobby && command == 7)
        b.u32(700002).str("hello");
    else if (role == loop::Role::Lobby && (command == 8 || command == 39))
        b.str(loop::namedContent("Singer", "hello"));
    else if (role == loop::Role::Room && command == 1008)
        b.u32(0).u32(3001).u16(1).u8(2).str("Song").u8(0);
    else if (role == loop::Role::Room && (command == 1009 || command == 1045 || command == 1027))
        b.u32(700002);
    else if (role == loop::Role::Room && (command == 1016 || command == 1018))
        b.u8(1).u32(700002).u8(1);
    else if (role == loop::Role::Room && command == 1049)
        b.u32(700002).u32(1).u32(3);
    else if (role == loop::Role::Room && command == 1137)
        b.u16(1);
    else if (role == loop::Role::Room && command == 1143)
        b.u32(700002);
    // Empty when no case matched, which is the normal result for requests without fields.
    return b.bytes();
}

// `fixed` is borrowed from the arrays in makeSeeds and is valid only while that function runs. An
// empty `session` means the connection is given no session key.
struct Server {
    loop::Role role;
    loop::Scenario scenario;
    const uint8_t* fixed;
    std::string session;  // the key its connection holds after the login
};

// The first frame of a command has no suffix: lobby, 47 and 0 give lobby_00047, and a count of 1
// gives lobby_00047_1. Five digits keep the names sorted by command.
std::string seedName(const char* role, uint16_t command, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%05u%s", role, unsigned(command),
                  n ? ("_" + std::to_string(n)).c_str() : "");
    return name;
}

// The check mode compares bytes, so the data below has to give the same frames on every run. After
// a change to it, the seeds in the folders may have to be written again.
std::vector<Seed> makeSeeds() {
    uint8_t lobbyFixed[16], roomFixed[16];
    loop::keyBytes(kLobbyFixedText, lobbyFixed);
    loop::keyBytes(kRoomFixedText, roomFixed);

    loop::LoginWorld world;
    world.account.token = kToken;
    world.user.list = {3, 5};
    loop::LobbyData data;
    data.friends = {{700004, 11, 501}};
    data.blacks = {{700005, 0, 0}};
    data.locations = {{700004, 11, 501}};
    data.groups = {{1, "Hall", 0, {501, 502}}};
    data.rooms = {{501, 100, "127.0.0.1", 9200, "Room A", "127.0.0.2"}};
    data.bag = {{1, 101, 0, 30, "2026-12-01", 0, 1}, {2, 102, 1, 999999999, "2026-12-01", 1, 2}};
    data.offline = {{700002, "2026-01-01 10:00:00", "hi"}};
    loop::Room room;
    room.users = {700001, 700002, 700003};
    room.mics = {{700003, 3001, 1, 2, "Song A"}};
    room.current = {700002, 3002, 1, 2, "Song B"};
    room.managers = {{700002, 8}};
    room.waitMic = {700003};

    // This order is also the order of the session seed: auth, lobby, room, channel, and after them
    // the refused request and the notices.
    std::vector<Server> servers(4);
    servers[0] = {loop::Role::Auth, {}, lobbyFixed, ""};
    loop::addAuth(servers[0].scenario, world.account);
    servers[1] = {loop::Role::Lobby, {}, lobbyFixed, world.sessionKey};
    loop::addLobbySession(servers[1].scenario, world);
    loop::addLobbyData(servers[1].scenario, data);
    // The session text must be the one passed to addRoom, and the room's notices further down use
    // it again.
    servers[2] = {loop::Role::Room, {}, roomFixed, "room-session-001"};
    loop::addRoom(servers[2].scenario, kToken, "room-session-001", room);
    loop::addRoomPlay(servers[2].scenario, 700001);
    loop::addRoomPanel(servers[2].scenario, "Room A", 1);
    loop::addGifts(servers[2].scenario, loop::GiftRoom{});
    servers[3] = {loop::Role::Channel, {}, lobbyFixed, ""};
    loop::addChannelList(servers[3].scenario, {{11, 120}, {12, 30}});

    std::vector<Seed> seeds;
    Bytes whole;
    std::map<std::string, int> named;
    // Takes the command back out of bytes 1 and 2, where records() put it, and numbers repeats per
    // tunnel and command in the order they arrive. A new handler that sends an already known
    // command therefore shifts the suffixes of the later ones.
    auto keep = [&](loop::Role role, const std::vector<Bytes>& records) {
        for (const Bytes& r : records) {
            const uint16_t command = uint16_t(r[1] << 8 | r[2]);
            const std::string base = seedName(roleName(role), command, 0);
            const int n = named[base]++;
            seeds.push_back({seedName(roleName(role), command, n), r});
            whole.insert(whole.end(), r.begin(), r.end());
        }
    };
    // A seed is named after the command of the frame sent, not of the request, so a handler that
    // sends several frames can yield several names.
    for (const Server& s : servers) {
        Capture capture(s.role, s.fixed);
        for (const auto& entry : s.scenario.handlers) {
            const uint16_t command = entry.first;
            const loop::Handler& handler = entry.second;
            loop::Message m;
            m.command = command;
            m.seq = kRequestSeq;
            m.fields = requestFields(s.role, command, world.account);
            // The lobby and room logins are answered before a key exists.
            const bool login =
                (s.role == loop::Role::Lobby && command == 1) || (s.role == loop::Role::Room && command == 1001);
            // The empty string makes run() leave the session key unset, even though the lobby and
            // room entries hold one. Each handler gets a connection of its own, so a key set by
            // one does not reach the next.
            keep(s.role, capture.run(login ? "" : s.session, [&](loop::Conn& c) { handler(c, m); }));
        }
    }
    // A friend request the other user refuses (the accepting answer ran above).
    {
        // A copy with one field changed, in a scenario of its own, so the handlers that ran above
        // are untouched. Its records are numbered on from theirs.
        loop::LobbyData refusing = data;
        refusing.friendAccepts = false;
        loop::Scenario s;
        loop::addLobbyData(s, refusing);
        loop::Message m;
        m.command = 11;
        m.seq = kRequestSeq;
        Capture capture(loop::Role::Lobby, lobbyFixed);
        keep(loop::Role::Lobby, capture.run(world.sessionKey, [&](loop::Conn& c) { s.handlers.at(11)(c, m); }));
    }
    // What the lobby and the room push on their own.
    Capture lobby(loop::Role::Lobby, lobbyFixed), roomCapture(loop::Role::Room, roomFixed);
    // The chat's time is a constant, because a clock's value would make the next check report a
    // difference.
    keep(loop::Role::Lobby, lobby.run(world.sessionKey, [](loop::Conn& c) {
        loop::sendChat(c, 700002, "hello", 1700000000);
        c.send(84, 0, loop::systemBroadcast("news"));
        loop::sendLoginElsewhere(c);
    }));
    keep(loop::Role::Room, roomCapture.run("room-session-001", [&](loop::Conn& c) {
        c.send(1005, 0, loop::playerEnterNotice(700004, 5));
        c.send(1006, 0, loop::playerLeaveNotice(700004));
        c.send(1022, 0, loop::onMicNotice(700003, room.mics[0]));
        c.send(1026, 0, loop::scoreNotice(700003, 40, "score"));
        c.send(1136, 0, loop::waitMicListNotice({700002, 700003}));
        c.send(1050, 0, loop::flowerNotice(700002, 700001, 1, 3, 7));
        c.send(1138, 0, loop::privateMicOpenNotice(700002, 2));
        c.send(1115, 0, loop::avAddressNotice("10.0.0.1|10.0.0.2", 7000, "10.1.0.1", 7001));
        c.send(1007, 0, loop::roomInformation(room));
    }));
    // Needs no separators, since every record carries its own length.
    seeds.push_back({"session", whole});
    return seeds;
}

// Stream buffer iterators take the bytes raw, white space included. A file that cannot be opened
// reads as empty, so a missing seed counts as different from any record.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else
            folders.push_back(argv[i]);
    }
    // Exit code 2 is kept for a wrong call, apart from 1 for differing seeds or a failed write.
    if (folders.empty()) {
        std::fprintf(stderr, "usage: frameseeds [--check] <folder>...\n");
        return 2;
    }
    const std::vector<Seed> seeds = makeSeeds();
    int differing = 0;
    for (const std::string& folder : folders) {
        for (const Seed& s : seeds) {
            const std::string path = folder + "/" + s.name;
            // Checking writes nothing and goes on after a difference, so one run names every seed
            // that differs in all the folders.
            if (check) {
                if (readFile(path) != s.record) {
                    std::fprintf(stderr, "%s differs from the loopback servers' frames\n", path.c_str());
                    ++differing;
                }
                continue;
            }
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(s.record.data()), std::streamsize(s.record.size()));
            // Folders are not created here. A missing one shows up as a failed stream, and the run
            // stops there, leaving the seeds written before it in place.
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    if (check && differing)
        std::fprintf(stderr, "run: frameseeds %s (from the build's bin folder)\n", folders[0].c_str());
    return differing ? 1 : 0;
}
