/*
 * Keeps the shared state of people and rooms and turns client messages into changes of that state
 * and notices to others. A message arrives at a handler made by install, which takes the lock,
 * reads the fields by the row's spec, logs them and runs the row's action. Actions change a Person
 * or Place and send through toRoom, toLobby or toFriends, which end in toRoomOf or toLobbyOf and
 * so reach only users who are connected. The lock is not recursive, so whatever runs inside an
 * action must not take it again. Closed connections enter through the onClose handlers under the
 * same lock.
 */
#include "World.h"

#include "MessagesRoomPlay.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <sstream>

namespace loop {

// ---- the community ---------------------------------------------------------------

namespace {

// `n` only spreads the levels: 0 gives singer and wealth level 1, 3 gives level 4. The token is
// built from the id, so anna's is "token-anna", and personOfToken finds her by it. The role "0"
// stands for none and is what roomInformation skips.
Person personOf(const std::string& id, int32_t idx, const std::string& nick, int n) {
    Person p;
    p.account.id = id;
    p.account.idx = uint32_t(idx);
    p.account.password = "5eb65d433a752f20d1da4eb86c784c8a";  // "secret" as its MD5 digest
    p.account.token = "token-" + id;
    p.account.newestToken = "newest-" + id;
    p.user.idx = idx;
    p.user.nick = nick;
    p.user.value8 = 0;
    p.user.hidden = 0;
    p.user.flowers = 0;
    p.user.singerlevel = uint16_t(1 + n);
    p.user.wealthlevel = uint16_t(1 + n);
    p.user.roleRoom = "0";
    p.user.roleCode = "0";
    p.user.roleRoomName = "";
    return p;
}

}  // namespace

WorldSetup communitySetup() {
    WorldSetup w;
    w.channel.lobby = 11;
    w.channel.lobbyName = "Lobby One";
    w.people = {personOf("anna", 700011, "Anna", 0), personOf("bob", 700012, "Bob", 1),
                personOf("cara", 700013, "Cara", 2), personOf("dan", 700014, "Dan", 3)};
    // Anna owns the hall; Cara is a VIP and a member of the hall.
    w.people[0].user.roleRoom = "501";
    // The role room is compared as text with the room's id in roomInformation, so it has to be
    // exactly "501". Code "1" puts Anna among the hall's managers, while Cara's "6" keeps her out
    // of that list.
    w.people[0].user.roleCode = "1";
    w.people[0].user.roleRoomName = "Hall of Song";
    w.people[2].user.value8 = 1;
    w.people[2].user.roleRoom = "501";
    w.people[2].user.roleCode = "6";
    w.people[2].user.roleRoomName = "Hall of Song";
    Place hall;
    hall.id = 501;
    hall.kind = 0;
    hall.name = "Hall of Song";
    hall.owner = 700011;
    hall.greeting = "Welcome to the hall";
    hall.notice = "Sing and be kind";
    Place practice;
    practice.id = 601;
    practice.kind = 2;
    practice.name = "Practice One";
    practice.owner = 700011;
    w.rooms = {hall, practice};
    w.families = {{9001, "Night Singers", 700014, {601}}};
    w.gifts = {{150000, 100, 20, false}, {150001, 1000, 200, true}};
    return w;
}

// ---- fields ------------------------------------------------------------------------

namespace {

// Returned by reference when a field is missing, so they must outlive the call; a local would
// leave the caller with a dangling reference.
const std::string kEmpty;
const std::vector<int32_t> kNoIds;

// Printable ASCII as it is, other bytes as \xNN; a run of zero bytes (the
// padding of a name field) as \0*N.
std::string escaped(const std::string& bytes) {
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        // Counts the zero bytes from here on. Two or more are folded, so "ab" padded with six
        // zeros becomes "ab\0*6"; a single one falls through to the hex branch and becomes \x00.
        size_t zeros = 0;
        while (i + zeros < bytes.size() && bytes[i + zeros] == '\0')
            ++zeros;
        if (zeros > 1) {
            out += "\\0*" + std::to_string(zeros);
            // One less than the run, because the loop's own ++i steps over the last zero.
            i += zeros - 1;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            // Room for the backslash, the x, two hex digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out + "\"";
}

// Splits "u32 idx,str text" into the pairs (u32, idx) and (str, text), in the order the fields lie
// in the message. Spaces around the words do not matter, empty items are dropped, and a null spec
// gives no fields.
std::vector<std::pair<std::string, std::string>> parseSpec(const char* spec) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream in(spec ? spec : "");
    std::string item;
    while (std::getline(in, item, ',')) {
        std::istringstream words(item);
        std::string kind, name;
        words >> kind >> name;
        if (!kind.empty())
            out.push_back({kind, name});
    }
    return out;
}

}  // namespace

// Looks the field up by name, first match first. A misspelt name gives 0 just as a missing field
// does, and so does a "str" or "ids" field, whose number is never set.
int32_t World::Fields::i(const std::string& name) const {
    for (const Field& f : fields_)
        if (f.name == name)
            return f.number;
    return 0;
}

// The reference points into this Fields object, so it is good only as long as the object lives.
const std::string& World::Fields::s(const std::string& name) const {
    for (const Field& f : fields_)
        if (f.name == name)
            return f.bytes;
    return kEmpty;
}

const std::vector<int32_t>& World::Fields::list(const std::string& name) const {
    for (const Field& f : fields_)
        if (f.name == name)
            return f.ids;
    return kNoIds;
}

// Each field brings its own leading space, so install can append the result straight to the row's
// name, as in "name idx=700012 ids=[1,2]".
std::string World::Fields::text() const {
    std::string out;
    for (const Field& f : fields_) {
        out += " " + f.name + "=";
        if (f.kind == "str") {
            out += escaped(f.bytes);
        } else if (f.kind == "ids") {
            std::string list;
            for (int32_t id : f.ids)
                list += (list.empty() ? "" : ",") + std::to_string(id);
            out += "[" + list + "]";
        } else {
            out += std::to_string(f.number);
        }
    }
    return out;
}

// ---- the world -----------------------------------------------------------------------

World::World(WorldSetup setup, std::FILE* log) : setup_(std::move(setup)), log_(log) {}

void World::setRoomPort(uint16_t port) {
    std::lock_guard<std::mutex> g(lock_);
    roomPort_ = port;
}

void World::setLobbyPort(uint16_t port) {
    // The port is set while server threads may already be reading the setup, hence the lock. The
    // address is fixed to the loopback interface.
    std::lock_guard<std::mutex> g(lock_);
    setup_.channel.ip1 = "127.0.0.1";
    setup_.channel.port1 = port;
}

// The handlers capture `this`, so the world must outlive the scenarios. The auth and channel
// servers answer through addAuth and addChannelList; install is given no rows for them and only
// adds their logging.
void World::addTo(Scenario& auth, Scenario& lobby, Scenario& room, Scenario& channel) {
    std::vector<Account> accounts;
    for (const Person& p : setup_.people)
        accounts.push_back(p.account);
    addAuth(auth, accounts);
    install(auth, "auth", {});
    install(lobby, "lobby", lobbyRows());
    // A lobby connection that ends takes its user off line.
    lobby.onClose = [this](Conn& c) {
        std::lock_guard<std::mutex> g(lock_);
        Person* p = person(c.user());
        // Only the connection the person is currently on counts. If the user has logged in again,
        // the late end of the old connection must not take the new one off line.
        if (p && p->lobby == &c) {
            p->lobby = nullptr;
            p->lobbyId = 0;
            // Called after the lobby pointer is cleared, since tellFriendsWhere chooses the off
            // line message by that pointer.
            tellFriendsWhere(*p);
        }
    };
    install(room, "room", roomRows());
    // A room connection that ends (lost, or closed without a word) is a leave.
    room.onClose = [this](Conn& c) {
        std::lock_guard<std::mutex> g(lock_);
        if (Place* r = placeOf(c))
            leaveRoom(*r, c.user(), false);
    };
    // The number beside the lobby is the size of the whole population, taken once here, and not
    // the users online.
    addChannelList(channel, {{setup_.channel.lobby, int32_t(setup_.people.size())}});
    install(channel, "channel", {});
}

Person* World::person(int32_t idx) {
    for (Person& p : setup_.people)
        if (p.user.idx == idx)
            return &p;
    return nullptr;
}

Person* World::personOfToken(const std::string& token) {
    for (Person& p : setup_.people)
        if (p.account.token == token)
            return &p;
    return nullptr;
}

Place* World::place(int32_t id) {
    for (Place& r : setup_.rooms)
        if (r.id == id)
            return &r;
    return nullptr;
}

// Null unless `c` is the very connection the user entered the room with, so the end of a replaced
// connection removes nobody.
Place* World::placeOf(const Conn& c) {
    Person* p = person(c.user());
    return p && p->room == &c ? place(p->roomId) : nullptr;
}

// Does nothing for an unknown or offline user. The caller holds the world's lock, which keeps the
// pointer from being cleared by onClose between the test and the send.
void World::toLobbyOf(int32_t idx, uint16_t command, const Body& body) {
    if (Person* p = person(idx))
        if (p->lobby) {
            told("lobby", idx, command);
            p->lobby->send(command, 0, body);
        }
}

void World::toRoomOf(int32_t idx, uint16_t command, const Body& body) {
    if (Person* p = person(idx))
        if (p->room) {
            told("room", idx, command);
            p->room->send(command, 0, body);
        }
}

void World::told(const char* server, int32_t idx, uint16_t command) {
    if (!log_)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::fprintf(log_, "[%8.3f] told %s %d %u\n", seconds, server, idx, unsigned(command));
    std::fflush(log_);
}

// Walks `present` directly, so the list must not change during the call. The default `except` of 0
// matches no real user and leaves nobody out.
void World::toRoom(const Place& room, uint16_t command, const Body& body, int32_t except) {
    for (int32_t idx : room.present)
        if (idx != except)
            toRoomOf(idx, command, body);
}

// Looks at the people and not at a list of connections: a user counts as in the lobby while the
// lobby connection is set and lobbyId matches.
void World::toLobby(int32_t lobbyId, uint16_t command, const Body& body, int32_t except) {
    for (Person& p : setup_.people)
        if (p.lobby && p.lobbyId == lobbyId && p.user.idx != except)
            toLobbyOf(p.user.idx, command, body);
}

void World::toFriends(int32_t idx, uint16_t command, const Body& body) {
    if (Person* p = person(idx))
        for (int32_t f : p->friends)
            toLobbyOf(f, command, body);
}

LobbyUser World::recordOf(const Person& p) const { return p.user; }

Body World::roomInformation(const Place& r) const {
    Room room;
    room.users = r.present;
    room.mics = r.queue;
    room.current = r.singer;
    room.vj = r.vj;
    // Managers are found by searching the people for a role in this room, so a changed role shows
    // the next time the information is built. Codes "0" and "6" are left out; any other is sent as
    // a number, "1" as 1.
    for (const Person& p : setup_.people)
        if (p.user.roleRoom == std::to_string(r.id) && p.user.roleCode != "0" && p.user.roleCode != "6")
            room.managers.push_back({p.user.idx, uint8_t(std::atoi(p.user.roleCode.c_str()))});
    room.text = r.notice;
    room.telcom = setup_.avAddress;
    // Without an address the port goes out as 0 too, even if avPort is set.
    room.telcomPort = setup_.avAddress.empty() ? 0 : setup_.avPort;
    room.netcom.clear();
    room.netcomPort = 0;
    return loop::roomInformation(room, r.kind == 2);
}

namespace {
constexpr int32_t kFreeSingingSong = 2000001;
}  // namespace

// Does nothing while somebody sings or the queue is empty, so it can be called at any time without
// taking the microphone from its holder.
void World::grantNext(Place& room) {
    if (room.singer.idx != 0 || room.queue.empty())
        return;
    room.singer = room.queue.front();
    // The entry leaves the queue once it has become the singer, so nobody is both singing and
    // waiting.
    room.queue.erase(room.queue.begin());
    // Free singing is queued as its own song number and sung as no song.
    if (room.singer.musicid == kFreeSingingSong)
        room.singer.musicid = 0;
    toRoom(room, 1022, onMicNotice(room.singer.idx, room.singer));
}

// Captures the room's id and not the reference, and looks the room up again when the delay is
// over. The callback runs later and takes the lock itself. If the microphone was taken meanwhile,
// grantNext leaves it as it is.
void World::grantLater(Place& room, Server& server) {
    const int32_t id = room.id;
    server.after(setup_.grantDelayMs, [this, id] {
        std::lock_guard<std::mutex> g(lock_);
        if (Place* r = place(id))
            grantNext(*r);
    });
}

// Takes the user out of everything the room holds about them, step by step, telling the room what
// changed. Somebody not present is ignored, so a leave followed by the end of the connection is
// announced once. The caller holds the lock.
void World::leaveRoom(Place& room, int32_t idx, bool tellLeaver) {
    if (std::find(room.present.begin(), room.present.end(), idx) == room.present.end())
        return;
    // Sent before the user is removed from `present`, because toRoom goes by that list and could
    // not reach the leaver afterwards. The later notices go only to those who stay.
    toRoom(room, 1006, playerLeaveNotice(idx), tellLeaver ? 0 : idx);
    room.present.erase(std::remove(room.present.begin(), room.present.end(), idx), room.present.end());
    const size_t queued = room.queue.size();
    room.queue.erase(
        std::remove_if(room.queue.begin(), room.queue.end(), [idx](const RoomMic& m) { return m.idx == idx; }),
        room.queue.end());
    // The new waiting list is sent only if the leaver was in it. With 700012 and 700013 waiting,
    // the leave of 700012 sends a list holding 700013 alone.
    if (room.queue.size() != queued) {
        std::vector<int32_t> ids;
        for (const RoomMic& m : room.queue)
            ids.push_back(m.idx);
        toRoom(room, 1136, waitMicListNotice(ids));
    }
    if (room.vj == idx) {
        room.vj = 0;
        toRoom(room, 1041, Body().u32(uint32_t(idx)));
    }
    if (room.privateMics.erase(idx))
        toRoom(room, 1140, Body().u32(uint32_t(idx)));
    // Drops the invitations the user gave as holder as well as those received. Erasing invalidates
    // the iterator, so the loop goes on from the one erase returns.
    for (auto i = room.privateInvites.begin(); i != room.privateInvites.end();)
        i = i->first == idx || i->second == idx ? room.privateInvites.erase(i) : std::next(i);
    room.invited.erase(std::remove(room.invited.begin(), room.invited.end(), idx), room.invited.end());
    if (room.vjInvited == idx)
        room.vjInvited = 0;
    if (Person* p = person(idx)) {
        // Cleared before the friends are told, or tellFriendsWhere would still report the user as
        // in the room.
        p->roomId = 0;
        p->room = nullptr;
        tellFriendsWhere(*p);
    }
    if (room.singer.idx == idx) {
        // Each client frees the microphone on the leave notice; the next in
        // the queue is given it.
        room.singer = RoomMic();
        // By now the leaver is out of the queue and cannot be given the microphone again. The next
        // singer gets it at once here, without the delay of grantLater.
        grantNext(room);
    }
}

// Picks the message from the person's state, so callers update lobby, lobbyId and roomId first.
// For 700012 in lobby 11 and room 501 the friends get 33 with 700012, 1, 11, 501; outside a room
// they get 2 without the room id. A missing lobby connection outranks a room.
void World::tellFriendsWhere(const Person& p) {
    const uint32_t idx = uint32_t(p.user.idx);
    if (!p.lobby)
        toFriends(p.user.idx, 3, Body().u32(idx).u8(1).u32(0));  // off line
    else if (p.roomId)
        toFriends(p.user.idx, 33, Body().u32(idx).u8(1).u32(uint32_t(p.lobbyId)).u32(uint32_t(p.roomId)));
    else
        toFriends(p.user.idx, 2, Body().u32(idx).u8(1).u32(uint32_t(p.lobbyId)));
}

int32_t World::now() const { return int32_t(std::time(nullptr)); }

// ---- dispatch and log ------------------------------------------------------------------

World::Fields World::read(const char* spec, const Message& m) {
    // Consumes the message strictly in the order of the spec, so a row's spec must name each field
    // up to the last one it needs.
    Fields f;
    Reader r(m.fields);
    for (const auto& [kind, name] : parseSpec(spec)) {
        Fields::Field field;
        field.name = name;
        field.kind = kind;
        if (kind == "u8") {
            uint8_t v = 0;
            r.u8(v);
            // Narrow values are sign-extended: the byte 255 reads as -1 and not as 255, and a u16
            // of 65535 likewise.
            field.number = int32_t(int8_t(v));
        } else if (kind == "u16") {
            uint16_t v = 0;
            r.u16(v);
            field.number = int32_t(int16_t(v));
        } else if (kind == "u32") {
            uint32_t v = 0;
            r.u32(v);
            field.number = int32_t(v);
        } else if (kind == "str") {
            r.str(field.bytes);
        } else if (kind == "ids") {
            uint32_t n = 0;
            r.u32(n);
            // The count comes from the client, so the loop is capped at 1000 and also stops at the
            // first id that cannot be read. A count of 5 with only two ids behind it gives a list
            // of two.
            for (uint32_t k = 0; k < n && k < 1000; ++k) {
                uint32_t id = 0;
                if (!r.u32(id))
                    break;
                field.ids.push_back(int32_t(id));
            }
        }
        f.fields_.push_back(std::move(field));
    }
    return f;
}

void World::log(const char* server, const Conn& c, const Message& m, const std::string& what) {
    if (!log_)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    std::fprintf(log_, "[%8.3f] sent %s %d %u %s\n", seconds, server, c.user(), unsigned(m.command), what.c_str());
    std::fflush(log_);
}

// Each handler keeps its own copy of the row, so the table need not outlive this call. The server
// name is kept as a bare pointer and must stay valid, as a string literal does.
void World::install(Scenario& s, const char* server, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        const Row copy = row;
        s.on(row.command, [this, copy, server](Conn& c, const Message& m) {
            // Held through the reading, the log line and the action, so log lines come in the
            // order in which the state changes. The line is written before the action, ahead of
            // the "told" lines it causes.
            std::lock_guard<std::mutex> g(lock_);
            const Fields f = read(copy.fields, m);
            log(server, c, m, copy.name + f.text());
            copy.action(*this, c, m, f);
        });
    }
    // What no row takes is logged with its bytes.
    std::set<uint16_t> known;
    for (const Row& row : rows)
        known.insert(row.command);
    s.onMessage = [this, known, server](Conn& c, const Message& m) {
        // Commands with a row are already logged by their handler. They are logged here only when
        // the message is marked as not ok.
        if (m.ok && known.count(m.command))
            return;
        static const char digits[] = "0123456789abcdef";
        std::string what = m.ok ? "?" : "unreadable";
        if (m.ok && !m.fields.empty())
            what += " ";
        for (uint8_t b : m.fields) {
            // High half first, so the byte 47 is written as "2f".
            what += digits[b >> 4];
            what += digits[b & 15];
        }
        std::lock_guard<std::mutex> g(lock_);
        log(server, c, m, what);
    };
}

}  // namespace loop
