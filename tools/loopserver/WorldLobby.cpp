// The lobby server of the world: one row per command the lobby takes.
#include "World.h"

#include <algorithm>
#include <cstdlib>

namespace loop {

namespace {

using Fields = World::Fields;

// Finds the person by the user id that login stored on the connection. The result may be null, so
// handlers test it themselves or rely on paySpeaker having done so.
Person* me(World& w, const Conn& c) { return w.person(c.user()); }

// A person is online while a lobby connection is attached. Null counts as offline, so the result
// of a lookup can be passed in unchecked.
bool online(const Person* p) { return p && p->lobby; }

// The token login: the fixed-key reply with the session key and my record,
// the connection then uses the key; friends hear that I came online.
void login(World& w, Conn& c, const Message& m, const Fields& f) {
    // The token is checked before anything changes: an unknown one gets ret -2 under the fixed
    // key, and the connection is given neither a session key nor a user.
    Person* p = w.personOfToken(f.s("token"));
    if (!p) {
        c.sendFixed(1, m.seq, Body().u32(uint32_t(-2)));
        return;
    }
    const LobbyUser user = w.recordOf(*p);
    Body b;
    b.u32(0).str(w.setup().lobbySessionKey);
    const Body block = userBlock(user);
    b.raw(block.bytes().data(), block.bytes().size());
    b.u8(user.hidden).u32(0).u16(5);  // status, no friend entries (the friend list follows), value
    // The pair is present only from a value8 of 100 up: at 99 the value 41 follows the u16
    // directly, at 100 the values 101 and 102 stand between them.
    if (user.value8 >= 100)
        b.u32(101).u32(102);
    b.u32(41).u16(user.singerlevel).u32(uint32_t(user.singerExp)).u16(user.wealthlevel);
    b.u32(uint32_t(user.wealthExp)).u32(42).u32(uint32_t(user.flowers));
    // The reply has to leave under the fixed key, because the client learns the session key from
    // it. The switch to that key therefore comes after the send.
    c.sendFixed(1, m.seq, b);
    c.setSessionKey(w.setup().lobbySessionKey);
    c.setUser(user.idx);
    // From here online() holds for this person, and idList and friendLocation report the lobby.
    // Both fields are set before the friends are told. The person only points to the connection
    // and does not own it.
    p->lobby = &c;
    p->lobbyId = w.setup().channel.lobby;
    w.tellFriendsWhere(*p);
}

// Describes the one configured channel: its section, the single lobby in it, and the two ip values
// with the port.
void channels(World& w, Conn& c, const Message& m, const Fields&) {
    const Channel& ch = w.setup().channel;
    Body b;
    b.u32(0).u16(1).u32(uint32_t(ch.section)).str(ch.sectionName).u32(uint32_t(ch.lobby)).str(ch.lobbyName);
    c.send(37, m.seq, b.str(ch.ip1).u16(ch.port1).str(ch.ip2));
}

// A user's part information; my own carries my coins.
void partInfo(World& w, Conn& c, const Message& m, const Fields& f) {
    const Person* p = w.person(f.i("idx"));
    // An unknown user gets ret -1 with the requested id echoed, so the client can tell which
    // request failed.
    if (!p) {
        c.send(47, m.seq, Body().u32(uint32_t(-1)).u32(uint32_t(f.i("idx"))));
        return;
    }
    Body b;
    b.u32(0).u32(uint32_t(c.user())).u32(uint32_t(p->user.idx)).u8(1).u16(20).str("Province").str("City");
    b.str(p->user.nick).u8(3);
    // Another user's reply ends before the coins, which makes it three u32 values, or 12 bytes,
    // shorter than the caller's own.
    if (p->user.idx == c.user())
        b.u32(uint32_t(p->gold)).u32(uint32_t(p->silver)).u32(0);
    c.send(47, m.seq, b);
}

// User records, one reply each; my own is not handed out this way.
void userInfo(World& w, Conn& c, const Message& m, const Fields& f) {
    for (int32_t id : f.list("ids")) {
        const Person* p = w.person(id);
        Body b;
        // The caller's own id takes the same path as an unknown one: ret -2 and the id. Every
        // requested id thus gets a reply, all under the request's sequence number.
        if (p && id != c.user()) {
            const LobbyUser u = w.recordOf(*p);
            const Body block = userBlock(u);
            b.u32(0).raw(block.bytes().data(), block.bytes().size()).u16(u.singerlevel).u16(u.wealthlevel);
        } else {
            b.u32(uint32_t(-2)).u32(uint32_t(id));
        }
        c.send(5, m.seq, b);
    }
}

void hiddenFlags(World& w, Conn& c, const Message& m, const Fields& f) {
    Body b;
    // The count is that of the ids asked for, so the loop must write an entry for each one.
    // Unknown users get flag 0 instead of being skipped, and a repeated id is repeated in the
    // reply.
    b.u32(uint32_t(f.list("ids").size()));
    for (int32_t id : f.list("ids")) {
        const Person* p = w.person(id);
        b.u32(uint32_t(id)).u8(p ? p->user.hidden : 0);
    }
    c.send(10015, m.seq, b);
}

void roomGroups(World&, Conn& c, const Message& m, const Fields&) {
    c.send(91, m.seq, Body().u16(1).u16(1).str("Hall").u16(0));
}

// Echoes the requested group with a count of zero rooms.
void groupRooms(World&, Conn& c, const Message& m, const Fields& f) {
    c.send(92, m.seq, Body().u16(uint16_t(f.i("group"))).u16(0));
}

void hundredRooms(World& w, Conn& c, const Message& m, const Fields&) {
    // The rows are gathered in a body of their own because the count goes in front of them and is
    // known only after the rooms are filtered. practiceRooms and roomList work the same way.
    Body list;
    uint16_t n = 0;
    for (const Place& r : w.setup().rooms)
        if (r.kind == 0) {
            ++n;
            // The size of the present list gives the number of people in the room at this moment.
            list.u32(uint32_t(r.id)).str(r.name).u8(0).u16(uint16_t(r.present.size())).u16(1).u16(0);
            list.u32(0).u32(0).u32(100).u32(0).u16(0);
        }
    c.send(52, m.seq, Body().u16(n).raw(list.bytes().data(), list.bytes().size()));
}

void practiceRooms(World& w, Conn& c, const Message& m, const Fields&) {
    Body list;
    uint16_t n = 0;
    for (const Place& r : w.setup().rooms)
        if (r.kind == 2) {
            ++n;
            // Each row is 7 bytes, a u32 id and three u8 values, and n must grow by one with each
            // row written.
            list.u32(uint32_t(r.id)).u8(1).u8(1).u8(0);
        }
    c.send(69, m.seq, Body().u16(n).raw(list.bytes().data(), list.bytes().size()));
}

// A room's information in the lobby, in the server's field order.
void roomInfo(World& w, Conn& c, const Message& m, const Fields& f) {
    for (int32_t id : f.list("ids")) {
        const Place* r = w.place(id);
        // An unknown id is passed over without a reply, unlike in userInfo: three ids with one
        // unknown bring two replies.
        if (!r)
            continue;
        Body b;
        b.u32(uint32_t(r->id)).u32(uint32_t(w.setup().channel.lobby)).str(r->name).u8(0).u32(r->kind).u32(1);
        b.u32(uint32_t(r->owner)).str("").str("").u32(100).str("").str("");
        // The loopback address with roomPort() sends the client to a room server on its own
        // machine.
        b.str(r->greeting).str("127.0.0.1").u16(w.roomPort()).str(r->notice).str("").str("").u32(1).u32(1);
        b.u32(0).u32(0);
        b.u32(0).str("127.0.0.1").u32(0).u32(0).str(worldAvConfig()).str("127.0.0.1");
        c.send(36, m.seq, b);
    }
}

// Lists the rooms of kind 2 whatever kind the request names. The count here is a u32, where
// hundredRooms and practiceRooms write a u16.
void roomList(World& w, Conn& c, const Message& m, const Fields&) {
    Body list;
    uint32_t n = 0;
    for (const Place& r : w.setup().rooms)
        if (r.kind == 2) {
            ++n;
            list.u32(uint32_t(r.id)).u8(100).str("127.0.0.1").u16(w.roomPort()).str(r.name);
            list.u8(0).u8(0).u8(0).u8(0).str("127.0.0.1");
        }
    c.send(68, m.seq, Body().u32(n).raw(list.bytes().data(), list.bytes().size()));
}

void broadcast(World&, Conn& c, const Message& m, const Fields&) { c.send(84, m.seq, Body().u8(0).u8(0)); }

// The request arrives as 104 but the reply goes out as 105. Each family carries its own room count
// in front of its room ids.
void families(World& w, Conn& c, const Message& m, const Fields&) {
    Body b;
    b.u16(2).u16(uint16_t(w.setup().families.size()));
    for (const Family& fam : w.setup().families) {
        b.u32(uint32_t(fam.id)).str(fam.name).u32(uint32_t(fam.head)).u16(0).u16(0).str("").str("").str("");
        b.u16(uint16_t(fam.rooms.size()));
        for (int32_t r : fam.rooms)
            b.u32(uint32_t(r));
    }
    c.send(105, m.seq, b);
}

// Echoes the user asked about with the same two fixed values for everybody; no person is looked
// up.
void onlineTime(World&, Conn& c, const Message& m, const Fields& f) {
    c.send(75, m.seq, Body().u32(uint32_t(f.i("idx"))).u32(600).u32(1200));
}

void avServers(World&, Conn& c, const Message& m, const Fields&) { c.send(94, m.seq, Body().u16(1).u16(0)); }

// A list of {user, lobby, room} in a stream of its own.
Body idList(World& w, const std::vector<int32_t>& ids) {
    Body inner;
    // The length counts itself (2), the count (4) and three u32 values per id (12): two ids give 2
    // + 4 + 24 = 30. As a u16 it holds up to 5460 ids.
    inner.u16(uint16_t(2 + 4 + 12 * ids.size())).u32(uint32_t(ids.size()));
    for (int32_t id : ids) {
        const Person* p = w.person(id);
        // Somebody off line or unknown keeps an entry with zeros for lobby and room, so the
        // entries still match the count and length written above.
        const bool on = online(p);
        inner.u32(uint32_t(id)).u32(uint32_t(on ? p->lobbyId : 0)).u32(uint32_t(on ? p->roomId : 0));
    }
    return Body().str(std::string(inner.bytes().begin(), inner.bytes().end()));
}

void friendList(World& w, Conn& c, const Message& m, const Fields&) {
    const Person* p = me(w, c);
    c.send(16, m.seq, idList(w, p ? p->friends : std::vector<int32_t>()));
}

// The list is always empty, in keeping with addBlack and deleteBlack, which answer 0 and store
// nothing.
void blackList(World& w, Conn& c, const Message& m, const Fields&) { c.send(17, m.seq, idList(w, {})); }

// Looks at one side only. Friendship is kept in both people's lists, which answerFriend and
// deleteFriend change together.
bool isFriend(const Person& p, int32_t idx) {
    return std::find(p.friends.begin(), p.friends.end(), idx) != p.friends.end();
}

// A friend request: answered at once as passed on (12 with the user asked;
// refused for a friend already, 11 ret 3, or for somebody off line, 11 ret
// 5), and the user asked hears of it (49).
void addFriend(World& w, Conn& c, const Message& m, const Fields& f) {
    Person* mine = me(w, c);
    Person* other = w.person(f.i("idx"));
    const uint32_t idx = uint32_t(f.i("idx"));
    if (!mine || !other || other == mine) {
        c.send(11, m.seq, Body().u32(uint32_t(-2)).u32(idx));
        return;
    }
    // Friendship is tested before presence, so a friend who is off line gives ret 3 and not ret 5.
    if (isFriend(*mine, other->user.idx)) {
        c.send(11, m.seq, Body().u32(3).u32(idx));
        return;
    }
    if (!online(other)) {
        c.send(11, m.seq, Body().u32(5).u32(idx));
        return;
    }
    // Neither friend list changes here; that happens when answerFriend accepts.
    c.send(12, m.seq, Body().u32(idx));
    w.toLobbyOf(other->user.idx, 49, Body().u32(uint32_t(mine->user.idx)));
}

// The answer to a friend request (flag 0 accepts): the answering user's
// reply (11 ret 0), and the news to the one who asked: accepted (12, the
// two are friends now) or refused (11 ret 4).
void answerFriend(World& w, Conn& c, const Message& m, const Fields& f) {
    Person* mine = me(w, c);
    Person* asker = w.person(f.i("idx"));
    if (!mine || !asker)
        return;
    c.send(11, m.seq, Body().u32(0).u32(uint32_t(asker->user.idx)));
    if (f.i("flag") == 0) {
        // Each side is tested on its own, so accepting twice adds no duplicate, and a friendship
        // held by one side only is completed.
        if (!isFriend(*mine, asker->user.idx))
            mine->friends.push_back(asker->user.idx);
        if (!isFriend(*asker, mine->user.idx))
            asker->friends.push_back(mine->user.idx);
        w.toLobbyOf(asker->user.idx, 12, Body().u32(uint32_t(mine->user.idx)));
    } else {
        w.toLobbyOf(asker->user.idx, 11, Body().u32(4).u32(uint32_t(mine->user.idx)));
    }
}

void deleteFriend(World& w, Conn& c, const Message& m, const Fields& f) {
    Person* mine = me(w, c);
    Person* other = w.person(f.i("idx"));
    // The tests run left to right, so neither pointer is used while null, and the block below can
    // rely on both.
    const bool was = mine && other && isFriend(*mine, other->user.idx);
    if (was) {
        mine->friends.erase(std::remove(mine->friends.begin(), mine->friends.end(), other->user.idx),
                            mine->friends.end());
        // The other side's list is cleaned too, to keep the friendship mutual. If the id is not in
        // it, nothing is removed.
        other->friends.erase(std::remove(other->friends.begin(), other->friends.end(), mine->user.idx),
                             other->friends.end());
    }
    c.send(14, m.seq, Body().u32(was ? 0 : 1));
}

void addBlack(World&, Conn& c, const Message& m, const Fields&) { c.send(13, m.seq, Body().u32(0)); }

void deleteBlack(World&, Conn& c, const Message& m, const Fields&) { c.send(15, m.seq, Body().u32(0)); }

void friendLocation(World& w, Conn& c, const Message& m, const Fields& f) {
    const Person* p = w.person(f.i("idx"));
    const bool on = online(p);
    c.send(46, m.seq,
           Body().u32(uint32_t(f.i("idx"))).u32(uint32_t(on ? p->lobbyId : 0)).u32(uint32_t(on ? p->roomId : 0)));
}

// A private line goes to its target alone, and back to its sender as the
// copy of what she said (99, naming the target).
void privateLine(World& w, Conn& c, const Message&, const Fields& f) {
    // A line to somebody off line is dropped, and the sender gets no copy.
    if (!online(w.person(f.i("to"))))
        return;
    // The time is read once so that both copies of the line carry the same stamp.
    const uint32_t now = uint32_t(w.now());
    w.toLobbyOf(f.i("to"), 7, Body().u32(uint32_t(c.user())).str(f.s("text")).u32(now));
    // The copy goes out with sequence number 0, not as a reply to the request's own number.
    c.send(99, 0, Body().u32(uint32_t(f.i("to"))).str(f.s("text")).u32(now));
}

// A family line goes to the family's users who are online, its sender too:
// its head and those whose room role holds in one of its rooms.
void familyLine(World& w, Conn& c, const Message&, const Fields& f) {
    const Person* mine = me(w, c);
    for (const Family& fam : w.setup().families) {
        auto inFamily = [&fam](const Person& p) {
            // The role room is kept as text. An empty or non-numeric one becomes 0 and matches
            // only if the family lists a room 0.
            const int32_t room = std::atoi(p.user.roleRoom.c_str());
            return p.user.idx == fam.head ||
                   std::find(fam.rooms.begin(), fam.rooms.end(), room) != fam.rooms.end();
        };
        // The loop goes on after a match: a sender who belongs to two families reaches both, and
        // somebody in both gets the line twice, each time with that family's id.
        if (!mine || !inFamily(*mine))
            continue;
        for (const Person& p : w.setup().people)
            if (p.lobby && inFamily(p))
                w.toLobbyOf(p.user.idx, 8, Body().u32(uint32_t(c.user())).u32(uint32_t(fam.id)).str(f.s("text")));
    }
}

// A loudspeaker costs its price: refused (ret -1) for too few coins;
// otherwise the reply carries my coins, and the message goes round.
bool paySpeaker(World& w, Conn& c, const Message& m, int32_t price) {
    Person* p = me(w, c);
    // Having exactly the price is enough: with a price of 10, 10 gold pays and leaves 0, while 9
    // is refused and stays untouched.
    if (!p || p->gold < price) {
        c.send(m.command, m.seq, Body().u32(uint32_t(-1)));
        return false;
    }
    p->gold -= price;
    // Replies under the request's own command, since both loudspeakers (39 and 40) share this
    // function. Only gold is spent; silver is just reported.
    c.send(m.command, m.seq, Body().u32(0).u32(uint32_t(p->gold)).u32(uint32_t(p->silver)));
    return true;
}

// The big one goes to everyone online, the small one to the sender's lobby.
void bigSpeaker(World& w, Conn& c, const Message& m, const Fields& f) {
    // paySpeaker has already sent the reply in either case, so a refusal needs nothing more here.
    if (!paySpeaker(w, c, m, w.setup().bigSpeakerPrice))
        return;
    for (const Person& p : w.setup().people)
        if (p.lobby)
            w.toLobbyOf(p.user.idx, 44, Body().u32(uint32_t(c.user())).str(f.s("text")));
}

void smallSpeaker(World& w, Conn& c, const Message& m, const Fields& f) {
    if (!paySpeaker(w, c, m, w.setup().smallSpeakerPrice))
        return;
    // Needs no null test: paySpeaker returned true, which it does only after finding this same
    // person.
    const Person* p = me(w, c);
    const Body b =
        Body().u32(0).u32(uint32_t(c.user())).str(f.s("text")).u32(uint32_t(w.now())).u32(uint32_t(p->roomId));
    // The lobby is the one recorded for the sender at login; the lobby named in the request is not
    // used.
    w.toLobby(p->lobbyId, 56, b);
}

// Seals: none of the world's users wears one.
void seals(World&, Conn& c, const Message& m, const Fields&) { c.send(88, m.seq, Body()); }

void offlineMessages(World&, Conn& c, const Message& m, const Fields&) { c.send(96, m.seq, Body().u16(0)); }

void groupSort(World&, Conn& c, const Message& m, const Fields& f) {
    c.send(98, m.seq, Body().u16(uint16_t(f.i("group"))).u16(0));
}

void speakerList(World&, Conn& c, const Message& m, const Fields&) { c.send(101, m.seq, Body().u32(0)); }

// For commands that are taken without a reply, such as the keep-alive.
void nothing(World&, Conn&, const Message&, const Fields&) {}

}  // namespace

// Each row holds a command number, a name, the request's fields and the handler. The field names
// are those the handler asks Fields for, so renaming one means changing both places. The table is
// built on the first call and lives until the program ends, so the returned reference stays valid.
const std::vector<World::Row>& lobbyRows() {
    // clang-format off
    static const std::vector<World::Row> rows = {
        {1,     "token-login",       "str token",                 login},
        {4,     "keep-alive",        "",                          nothing},
        {37,    "channel-list",      "",                          channels},
        {47,    "part-info",         "u32 idx",                   partInfo},
        {5,     "user-info",         "ids ids",                   userInfo},
        {10015, "hidden-flags",      "ids ids",                   hiddenFlags},
        {91,    "room-groups",       "",                          roomGroups},
        {92,    "group-rooms",       "u16 group",                 groupRooms},
        {52,    "hundred-rooms",     "",                          hundredRooms},
        {69,    "practice-rooms",    "",                          practiceRooms},
        {36,    "room-info",         "ids ids",                   roomInfo},
        {68,    "room-list",         "u32 kind",                  roomList},
        {84,    "system-broadcast",  "",                          broadcast},
        {104,   "families",          "",                          families},
        {75,    "online-time",       "u32 idx",                   onlineTime},
        {94,    "av-servers",        "u16 kind",                  avServers},
        {16,    "friend-list",       "u8 withInfo",               friendList},
        {17,    "black-list",        "u8 withInfo",               blackList},
        {11,    "add-friend",        "u32 idx",                   addFriend},
        {49,    "answer-friend",     "u32 idx, u8 flag",          answerFriend},
        {14,    "delete-friend",     "u32 idx",                   deleteFriend},
        {13,    "add-black",         "u32 idx",                   addBlack},
        {15,    "delete-black",      "u32 idx",                   deleteBlack},
        {46,    "friend-location",   "u32 idx",                   friendLocation},
        {7,     "private-line",      "u32 to, str text",          privateLine},
        {8,     "family-line",       "str text",                  familyLine},
        {39,    "big-loudspeaker",   "str text",                  bigSpeaker},
        {40,    "small-loudspeaker", "u32 lobby, str text",       smallSpeaker},
        {87,    "seals",             "ids ids",                   seals},
        {96,    "offline-messages",  "",                          offlineMessages},
        {98,    "group-sort",        "u16 group",                 groupSort},
        {101,   "speaker-list",      "",                          speakerList},
        {81,    "gift-info",         "",                          nothing},
        {89,    "system-info",       "str data",                  nothing},
    };
    // clang-format on
    return rows;
}

}  // namespace loop
