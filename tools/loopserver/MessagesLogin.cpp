/*
 * Builds a ready-made login world and registers the handlers that play the lobby and the room
 * server for it. addLobbySession and addRoomSession copy what they need out of the LoginWorld into
 * their handlers, so later changes to the world do not reach them, except for the port behind the
 * shared roomPort pointer. In the room session, entry (1002) notes which room was entered and
 * requests 1007 and 1092 answer by that note, so entry has to come first. Direct replies repeat
 * the request's sequence number; notices go out with 0.
 */
#include "MessagesLogin.h"

#include "MessagesGifts.h"
#include "MessagesRoomPlay.h"

#include <sys/socket.h>

#include <cstring>

namespace loop {

// The name field is 64 zero-filled bytes, of which at most 63 are copied so that a terminating
// zero remains. A 70-byte name loses its last 7 bytes, and the text begins at offset 64 whatever
// the name's length.
std::string namedContent(const std::string& name, const std::string& text) {
    std::string content(64, '\0');
    std::memcpy(&content[0], name.data(), name.size() < 63 ? name.size() : 63);
    return content + text;
}

void sendChat(Conn& c, int32_t from, const std::string& text, int32_t time) {
    c.send(7, 0, Body().u32(uint32_t(from)).str(text).u32(uint32_t(time)));
}

void sendLoginElsewhere(Conn& c) {
    c.send(51, 0, Body());
    c.drop();
}

void resetConnection(Conn& c) {
    // Linger switched on with a time of zero makes closing the socket discard unsent data and send
    // a reset instead of the normal end of stream. It has to be set before the connection is
    // dropped.
    linger l{1, 0};
    ::setsockopt(c.fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    c.drop();
}

LoginWorld formLoginWorld() {
    LoginWorld w;
    w.account.password = "5eb65d433a752f20d1da4eb86c784c8a";
    // Not hidden: the rooms announce my arrival. Coins for a big loudspeaker.
    w.user.hidden = 0;
    // Command 47 reports this amount. The replies to loudspeakers (39 and 40) use gold and silver
    // instead, which keep their defaults of 500 and 800 here.
    w.startGold = 30000;
    // The entries are filled by position, so they depend on the order of WorldRoom's fields;
    // flowersFirst comes last, is left out and stays false. The kind, 0 or 2, decides which lobby
    // lists name a room and which form of panel it gets.
    w.rooms = {{501,
                0,
                "Hall of Song",
                700009,
                worldAvConfig(),
                "Welcome, sing with us",
                "Be kind <3 & sing",
                1,
                true,
                {}},
               {601, 2, "Practice One", 700009, worldAvConfig(), "", "", 0, false, {}}};
    w.guest.idx = 700002;
    w.guest.nick = "Anna";
    w.guest.hidden = 0;
    w.guest.value8 = 150;
    return w;
}

std::string worldAvConfig() {
    return "<cfg u='1' i='5'><v><t>1</t><w>320</w><h>240</h><f>15</f><r>9</r><b>2</b></v>"
           "<vjv><w>160</w><h>120</h></vjv><pv><w>176</w><h>144</h></pv>"
           "<a><t>2</t><s>22050</s><c>1</c><bs>16</bs><r>32000</r><b>3</b><bt>500</bt></a></cfg>";
}

namespace {

// A room's information (lobby command 36) in the server's field order.
Body roomInfo(const WorldRoom& r, uint16_t port, int32_t lobby, const std::string& logo) {
    // The fields carry no tags, so order and width are the format. Note the widths that differ
    // from the struct: announcesArrivals is one byte in WorldRoom but is written as 32 bits here.
    Body b;
    b.u32(uint32_t(r.id)).u32(uint32_t(lobby)).str(r.name).u8(0).u32(r.kind).u32(1).u32(uint32_t(r.owner));
    b.str("").str("").u32(100).str("").str("");
    b.str(r.greeting).str("127.0.0.1").u16(port).str(r.notice).str("").str(logo).u32(1).u32(r.announcesArrivals);
    b.u32(0).u32(0);
    b.u32(0).str("127.0.0.1").u32(0).u32(0).str(r.avConfig).str("127.0.0.1");
    return b;
}

}  // namespace

void addRoomSession(Scenario& s, const LoginWorld& w) {
    // The room holds the world's first user alone; members and the guest are not listed. The 1007
    // handler keeps a copy of this Room, so the queue notices of addRoomPlay do not change what it
    // reports.
    Room room;
    room.users = {w.user.idx};
    room.current = w.singer;
    addRoom(s, w.account.token, w.roomSessionKey, room);
    addRoomPlay(s, w.user.idx);
    // The information and settings panel of the room last entered (the
    // entry's first field is the room id): a practice room's in the short
    // form its connection reads.
    auto entered = std::make_shared<WorldRoom>();
    // The entry handler registered by addRoom is copied before 1002 is registered again, so that
    // the new handler can note the room and then pass the request on to it. This must therefore
    // come after addRoom.
    const Handler entry = s.handlers[1002];
    const std::vector<WorldRoom> rooms = w.rooms;
    s.on(1002, [entry, entered, rooms](Conn& c, const Message& m) {
        uint32_t id = 0;
        Reader(m.fields).u32(id);
        *entered = WorldRoom();
        for (const WorldRoom& r : rooms)
            if (uint32_t(r.id) == id)
                *entered = r;
        if (entry)
            entry(c, m);
    });
    s.on(1007, [room, entered](Conn& c, const Message& m) {
        c.send(1007, m.seq, roomInformation(room, entered->kind == 2));
    });
    // A room line (1037) comes back to its sender, from the sender.
    const int32_t first = w.user.idx;
    s.on(1037, [first](Conn& c, const Message& m) {
        std::string text;
        Reader(m.fields).str(text);
        // A connection without a user (0) speaks as the world's first user.
        const int32_t sender = c.user() ? c.user() : first;
        c.send(1037, 0, Body().u32(1).u32(uint32_t(sender)).str(text).u32(0));
    });
    const int32_t guest = w.guest.idx;
    s.on(1092, [entered, guest](Conn& c, const Message& m) {
        auto sendFlowers = [&] {
            for (const WorldRoom::Flower& f : entered->flowers)
                c.send(1050, 0, flowerNotice(f.sender, f.receiver, f.gift, f.total, f.left, f.step));
        };
        // With flowersFirst the notices reach the client ahead of the panel reply it is still
        // waiting for; otherwise they follow the reply and the guest's arrival.
        if (entered->flowersFirst)
            sendFlowers();
        Body b;
        if (entered->kind == 2) {
            // A practice room gets the short form and the handler ends here, so the guest's
            // arrival and the flowers due after the reply belong to the long form below.
            b.u32(0).u8(0).u8(1).u8(0).u8(1).str(entered->name).str("");
            c.send(1092, m.seq, b);
            return;
        }
        b.u32(0).u8(0).u8(0).u8(1).u8(entered->announcesArrivals).u8(1).str(entered->name).str(entered->notice);
        b.u8(1).str(entered->greeting).str("").str("");
        c.send(1092, m.seq, b.u8(1).u8(0));
        if (entered->guestArrives)
            c.send(1005, 0, playerEnterNotice(guest, 1));
        if (!entered->flowersFirst)
            sendFlowers();
    });
}

namespace {

// Everyone who logs in to the world, then the guest.
std::vector<LobbyUser> worldPeople(const LoginWorld& w) {
    // The order matters to addLobbySession: it takes front() as the user of a connection that has
    // not logged in and back() as the guest.
    std::vector<LobbyUser> people{w.user};
    for (const LoginWorld::Member& m : w.members)
        people.push_back(m.user);
    people.push_back(w.guest);
    return people;
}

// Returns a pointer into the caller's vector, valid while that vector lives and is not changed, or
// null when nobody has the idx. Of two users with the same idx the first is found.
const LobbyUser* personOf(const std::vector<LobbyUser>& people, int32_t idx) {
    for (const LobbyUser& u : people)
        if (u.idx == idx)
            return &u;
    return nullptr;
}

}  // namespace

void addLobbySession(Scenario& s, const LoginWorld& w) {
    // The guest has no account and so no login here; the lobby knows the guest only as a record to
    // hand out.
    std::vector<LobbyLogin> logins{{w.account.token, w.user}};
    for (const LoginWorld::Member& m : w.members)
        logins.push_back({m.account.token, m.user});
    addLobby(s, logins, w.sessionKey, w.channels);
    const std::vector<LobbyUser> people = worldPeople(w);
    // The connection's user; the world's first before a login.
    auto userOf = [people](const Conn& c) {
        const LobbyUser* u = personOf(people, c.user());
        // The user is returned by value, so a handler may keep the result without depending on the
        // captured list.
        return u ? *u : people.front();
    };
    const int32_t startGold = w.startGold, startSilver = w.startSilver;
    s.on(47, [userOf, startGold, startSilver](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t idx = 0;
        r.u32(idx);
        Body b;
        b.u32(0).u32(idx).u32(idx).u8(1).u16(20).str("Province").str("City").str(userOf(c).nick).u8(3);
        b.u32(uint32_t(startGold)).u32(uint32_t(startSilver)).u32(0);
        c.send(47, m.seq, b);
    });
    // User records (5: one reply for each user asked for) and hidden flags
    // (10015): the guest's, and those of the world's users other than the
    // one asking; any other user is unknown.
    const LobbyUser guest = w.guest;
    auto other = [people, guest](const Conn& c, uint32_t id) -> const LobbyUser* {
        // The guest is tested first and is therefore found whoever asks. The pointer leads into
        // the copy of the list that this lambda holds, which lives as long as the handler that
        // captured it.
        if (int32_t(id) == guest.idx)
            return &people.back();
        const LobbyUser* u = personOf(people, int32_t(id));
        const int32_t asking = c.user() ? c.user() : people.front().idx;
        // Users do not get their own record this way: when 700001 asks for 700001 the result is
        // null, as for an unknown idx. Before a login the world's first user counts as the one
        // asking.
        return u && u->idx != asking ? u : nullptr;
    };
    auto ids = [](const Message& m) {
        Reader r(m.fields);
        uint32_t count = 0;
        r.u32(count);
        // The count comes from the message, so it is limited before it sizes the vector: 1000 ids
        // are read, while a count of 1001 gives an empty list.
        std::vector<uint32_t> out(count > 1000 ? 0 : count);
        for (uint32_t& id : out)
            r.u32(id);
        return out;
    };
    s.on(5, [other, ids](Conn& c, const Message& m) {
        // An empty list sends nothing at all here, whereas 10015 below still answers with a count
        // of 0.
        for (uint32_t id : ids(m)) {
            Body b;
            if (const LobbyUser* u = other(c, id)) {
                Body block = userBlock(*u);
                // The two levels are not part of what userBlock returns and follow it as 16-bit
                // fields.
                b.u32(0).raw(block.bytes().data(), block.bytes().size()).u16(u->singerlevel).u16(u->wealthlevel);
            } else {
                b.u32(uint32_t(-2)).u32(id);
            }
            c.send(5, m.seq, b);
        }
    });
    s.on(10015, [other, ids](Conn& c, const Message& m) {
        const std::vector<uint32_t> list = ids(m);
        Body b;
        b.u32(uint32_t(list.size()));
        for (uint32_t id : list) {
            // An unknown user is reported with flag 0, the same as one who is not hidden.
            const LobbyUser* u = other(c, id);
            b.u32(id).u8(u ? u->hidden : 0);
        }
        c.send(10015, m.seq, b);
    });
    s.on(91, [](Conn& c, const Message& m) { c.send(91, m.seq, Body().u16(1).u16(1).str("Hall").u16(0)); });
    s.on(92, [](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint16_t group = 0;
        r.u16(group);
        c.send(92, m.seq, Body().u16(group).u16(0));
    });
    const std::vector<WorldRoom> rooms = w.rooms;
    // The pointer is captured, not the number: the port is still 0 until the room server listens,
    // and the handlers must read it when they answer.
    const std::shared_ptr<uint16_t> roomPort = w.roomPort;
    const int32_t lobbyId = w.channels.empty() ? 0 : w.channels[0].lobby;
    auto ofKind = [rooms](uint32_t kind) {
        std::vector<WorldRoom> out;
        for (const WorldRoom& r : rooms)
            if (r.kind == kind)
                out.push_back(r);
        return out;
    };
    // The lists are split once, at registration. A room of another kind would be missing from 52,
    // 69 and 68 but would still be answered by 36, which searches all the rooms.
    const std::vector<WorldRoom> hundred = ofKind(0), practice = ofKind(2);
    s.on(52, [hundred](Conn& c, const Message& m) {
        Body b;
        b.u16(uint16_t(hundred.size()));
        for (const WorldRoom& r : hundred)
            b.u32(uint32_t(r.id)).str(r.name).u8(0).u16(1).u16(1).u16(0).u32(0).u32(0).u32(100).u32(0).u16(0);
        c.send(52, m.seq, b);
    });
    s.on(69, [practice](Conn& c, const Message& m) {
        Body b;
        b.u16(uint16_t(practice.size()));
        for (const WorldRoom& r : practice)
            b.u32(uint32_t(r.id)).u8(1).u8(1).u8(0);
        c.send(69, m.seq, b);
    });
    // The ids asked for: a count, then the ids; each known one is answered.
    const std::map<int32_t, std::string> logos = w.roomLogos;
    s.on(36, [rooms, roomPort, lobbyId, logos](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t count = 0, id = 0;
        r.u32(count);
        // The loop also ends at the first id that cannot be read, so a count larger than the
        // message holds does no harm. Unknown ids are passed over without a reply.
        for (uint32_t i = 0; i < count && r.u32(id); ++i)
            for (const WorldRoom& room : rooms)
                if (uint32_t(room.id) == id) {
                    const auto logo = logos.find(room.id);
                    c.send(36, m.seq, roomInfo(room, *roomPort, lobbyId, logo == logos.end() ? "" : logo->second));
                }
    });
    s.on(84, [](Conn& c, const Message& m) { c.send(84, m.seq, Body().u8(0).u8(0)); });
    // The answer goes out under command 105, not under the request's own number.
    s.on(104, [](Conn& c, const Message& m) { c.send(105, m.seq, Body().u16(2).u16(0)); });
    s.on(75, [](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t idx = 0;
        r.u32(idx);
        c.send(75, m.seq, Body().u32(idx).u32(600).u32(1200));
    });
    s.on(68, [practice, roomPort](Conn& c, const Message& m) {
        Body b;
        b.u32(uint32_t(practice.size()));
        for (const WorldRoom& r : practice)
            b.u32(uint32_t(r.id))
                .u8(100)
                .str("127.0.0.1")
                .u16(*roomPort)
                .str(r.name)
                .u8(0)
                .u8(0)
                .u8(0)
                .u8(0)
                .str("127.0.0.1");
        c.send(68, m.seq, b);
    });
    const auto avServers = w.avServers;
    s.on(94, [avServers](Conn& c, const Message& m) {
        Body b;
        b.u16(1).u16(uint16_t(avServers.size()));
        for (const auto& server : avServers)
            b.str(server.first).u16(server.second);
        c.send(94, m.seq, b);
    });
    auto emptyList = [](Conn& c, const Message& m) {
        Body inner;  // a nested stream: its length first, then the count
        // The 6 is the size of the nested stream itself: two bytes for this length and four for
        // the count of 0. The bytes are then wrapped as a string, and m.command lets one handler
        // serve both 16 and 17.
        inner.u16(6).u32(0);
        std::string bytes(inner.bytes().begin(), inner.bytes().end());
        c.send(m.command, m.seq, Body().str(bytes));
    };
    s.on(16, emptyList);
    s.on(17, emptyList);
    s.on(7, [](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t to = 0;
        std::string text;
        r.u32(to);
        r.str(text);
        // Going through c_str() cuts the text at its first zero byte, so nothing behind a
        // terminator is echoed. The sender is the user who was addressed, as if that user had
        // replied.
        sendChat(c, int32_t(to), "echo:" + std::string(text.c_str()), 0);
    });
    s.on(8, [userOf](Conn& c, const Message& m) {
        Reader r(m.fields);
        std::string content;
        r.str(content);
        c.send(8, 0, Body().u32(uint32_t(userOf(c).idx)).u32(0).str(content));
    });
    const int32_t gold = w.gold, silver = w.silver;
    s.on(39, [userOf, gold, silver](Conn& c, const Message& m) {
        Reader r(m.fields);
        std::string content;
        r.str(content);
        // The asker first gets the reply with the coins, then the loudspeaker message as a
        // separate notice. The amounts are fixed: a second loudspeaker reports the same 500 and
        // 800 by default.
        c.send(39, m.seq, Body().u32(0).u32(uint32_t(gold)).u32(uint32_t(silver)));
        c.send(44, 0, Body().u32(uint32_t(userOf(c).idx)).str(content));
    });
    s.on(40, [gold, silver](Conn& c, const Message& m) {
        c.send(40, m.seq, Body().u32(0).u32(uint32_t(gold)).u32(uint32_t(silver)));
    });
}

}  // namespace loop
