// The room server of the world: one row per command a room takes.
#include "World.h"

#include "MessagesGifts.h"
#include "MessagesRoomPlay.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace loop {

namespace {

using Fields = World::Fields;
using Clock = std::chrono::steady_clock;

// The entry's refusals (the client reports 3002 + ret).
constexpr uint8_t kEntryAdmitted = 1;
constexpr uint8_t kEntryInBlack = 8;  // 3010
constexpr uint8_t kEntryBanned = 9;   // 3011
constexpr uint8_t kEntryNoRoom = 10;  // 3012
constexpr int32_t kGiftBalance = -1;  // 3046
constexpr int32_t kGiftUnknown = 1;   // 3047
constexpr int32_t kGiftOffline = 3;   // 3049

// Room role codes as the user records carry them.
const char kRoleOwner[] = "1";
const char kRoleDeputy[] = "8";
const char kRoleManager[] = "4";
const char kRoleAssistant[] = "5";
const char kRoleMember[] = "6";
const char kRoleNone[] = "0";

bool in(const std::vector<int32_t>& list, int32_t idx) {
    return std::find(list.begin(), list.end(), idx) != list.end();
}

// The room's managers: its owner and the users whose role in it ranks.
bool manages(const Place& room, const Person& p) {
    if (p.user.idx == room.owner)
        return true;
    const std::string& code = p.user.roleCode;
    return p.user.roleRoom == std::to_string(room.id) &&
           (code == kRoleOwner || code == kRoleDeputy || code == kRoleManager || code == kRoleAssistant);
}

std::vector<int32_t> queueIds(const Place& room) {
    std::vector<int32_t> ids;
    for (const RoomMic& m : room.queue)
        ids.push_back(m.idx);
    return ids;
}

void token(World& w, Conn& c, const Message& m, const Fields& f) {
    const Person* p = w.personOfToken(f.s("token"));
    if (!p) {
        c.sendFixed(1001, m.seq, Body().u32(uint32_t(-1)));
        return;
    }
    c.sendFixed(1001, m.seq, Body().u32(0).str(w.setup().roomSessionKey));
    c.setSessionKey(w.setup().roomSessionKey);
    c.setUser(p->user.idx);
}

// The entry: refused for the black list, a ban that has not ended, an
// unknown room; admitted, the others hear of it (1005).
void enter(World& w, Conn& c, const Message& m, const Fields& f) {
    Person* p = w.person(c.user());
    Place* room = w.place(f.i("room"));
    uint8_t ret = kEntryAdmitted;
    if (!p || !room) {
        ret = kEntryNoRoom;
    } else if (room->blacks.count(p->user.idx)) {
        ret = kEntryInBlack;
    } else {
        auto ban = room->bans.find(p->user.idx);
        if (ban != room->bans.end() && Clock::now() < ban->second)
            ret = kEntryBanned;
    }
    if (ret != kEntryAdmitted) {
        c.send(1002, m.seq, Body().u8(ret));
        return;
    }
    // Coming in again (or into another room) ends the old stay first.
    if (Place* old = w.place(p->roomId))
        w.leaveRoom(*old, p->user.idx, false);
    room->present.push_back(p->user.idx);
    p->room = &c;
    p->roomId = room->id;
    c.send(1002, m.seq, Body().u8(kEntryAdmitted).u8(w.setup().identity));
    w.toRoom(*room, 1005, playerEnterNotice(p->user.idx, w.setup().identity), p->user.idx);
    w.tellFriendsWhere(*p);
}

void leave(World& w, Conn& c, const Message&, const Fields&) {
    if (Place* room = w.placeOf(c))
        w.leaveRoom(*room, c.user(), true);
}

void information(World& w, Conn& c, const Message& m, const Fields&) {
    if (const Place* room = w.placeOf(c))
        c.send(1007, m.seq, w.roomInformation(*room));
}

// The settings panel: a practice room's short form, a hundred-seat room's
// whole panel with its name, notice and greeting.
void panel(World& w, Conn& c, const Message& m, const Fields&) {
    const Place* room = w.placeOf(c);
    if (!room)
        return;
    Body b;
    if (room->kind == 2) {
        b.u32(0).u8(0).u8(1).u8(0).u8(1).str(room->name).str("");
        c.send(1092, m.seq, b);
        return;
    }
    b.u32(0).u8(0).u8(0).u8(1).u8(1).u8(1).str(room->name).str(room->notice).u8(1).str(room->greeting);
    b.str("").str("").u8(1).u8(1);  // private microphones allowed
    c.send(1092, m.seq, b);
}

void waitList(World& w, Conn& c, const Message& m, const Fields&) {
    if (const Place* room = w.placeOf(c))
        c.send(1136, m.seq, waitMicListNotice(queueIds(*room)));
}

// Joining the queue: the room hears of it (1010); a free microphone goes to
// the queue's first a moment later, once the clients have shown the queue.
void joinQueue(World& w, Conn& c, const Message&, const Fields& f) {
    Place* room = w.placeOf(c);
    const int32_t me = c.user();
    if (!room || room->singer.idx == me || in(queueIds(*room), me))
        return;
    RoomMic mic;
    mic.idx = me;
    mic.musicid = f.i("song");
    mic.bk = uint16_t(f.i("bk"));
    mic.level = uint8_t(f.i("level"));
    mic.name = f.s("name");
    room->queue.push_back(mic);
    w.toRoom(*room, 1010,
             Body()
                 .u32(uint32_t(me))
                 .u32(uint32_t(mic.musicid))
                 .u16(mic.bk)
                 .u8(mic.level)
                 .str(mic.name)
                 .u8(uint8_t(f.i("type"))));
    w.grantLater(*room, c.server());
}

// Leaving the queue, or (a manager) taking another user out of it.
void leaveQueue(World& w, Conn& c, const Message&, const Fields& f) {
    Place* room = w.placeOf(c);
    if (!room)
        return;
    const int32_t who = f.i("idx") ? f.i("idx") : c.user();
    room->queue.erase(
        std::remove_if(room->queue.begin(), room->queue.end(), [who](const RoomMic& e) { return e.idx == who; }),
        room->queue.end());
    w.toRoom(*room, 1011, Body().u32(uint32_t(c.user())).u32(uint32_t(who)));
}

// The singer's score ends the turn (1026 with it to the room); the next in
// the queue is given the microphone.
void score(World& w, Conn& c, const Message&, const Fields& f) {
    Place* room = w.placeOf(c);
    if (!room || room->singer.idx != c.user())
        return;
    room->singer = RoomMic();
    w.toRoom(*room, 1026, scoreNotice(c.user(), 10, f.s("score")));
    w.grantNext(*room);
}

// Off the microphone: the singer gives up (or a manager takes the singer
// off); the room hears of it (1046) and the queue moves on.
void offMic(World& w, Conn& c, const Message&, const Fields& f) {
    Place* room = w.placeOf(c);
    if (!room || room->singer.idx == 0 || room->singer.idx != f.i("idx"))
        return;
    const Person* actor = w.person(c.user());
    if (f.i("idx") != c.user() && !(actor && manages(*room, *actor)))
        return;
    room->singer = RoomMic();
    w.toRoom(*room, 1046, Body().u32(uint32_t(f.i("idx"))));
    w.grantLater(*room, c.server());
}

// A room line goes to the whole room, its sender too; a private line to
// its target alone.
void roomLine(World& w, Conn& c, const Message&, const Fields& f) {
    if (const Place* room = w.placeOf(c))
        w.toRoom(*room, 1037, Body().u32(1).u32(uint32_t(c.user())).str(f.s("text")).u32(uint32_t(w.now())));
}

void privateLine(World& w, Conn& c, const Message&, const Fields& f) {
    const Place* room = w.placeOf(c);
    if (room && in(room->present, f.i("to")))
        w.toRoomOf(f.i("to"), 1036, Body().u32(uint32_t(c.user())).str(f.s("text")));
}

// The host microphone: taken while free (1039 to the room), left (1041).
void takeHostMic(World& w, Conn& c, const Message&, const Fields&) {
    Place* room = w.placeOf(c);
    if (!room || room->vj != 0)
        return;
    room->vj = c.user();
    if (room->vjInvited == c.user())
        room->vjInvited = 0;
    w.toRoom(*room, 1039, Body().u32(uint32_t(c.user())));
}

void leaveHostMic(World& w, Conn& c, const Message&, const Fields& f) {
    Place* room = w.placeOf(c);
    const int32_t who = f.i("idx") ? f.i("idx") : c.user();
    if (!room || room->vj != who)
        return;
    room->vj = 0;
    w.toRoom(*room, 1041, Body().u32(uint32_t(who)));
}

// An invitation onto the host microphone: the invited user is asked (1096
// with the inviter); a refusal goes back to the inviter (1043, flag 1); an
// acceptance is the invited user taking the microphone.
void inviteHostMic(World& w, Conn& c, const Message&, const Fields& f) {
    Place* room = w.placeOf(c);
    if (!room || !in(room->present, f.i("idx")))
        return;
    room->vjInvited = f.i("idx");
    room->vjInviter = c.user();
    w.toRoomOf(f.i("idx"), 1096, Body().u32(uint32_t(c.user())));
}

// The refusal names nobody the server needs: it knows who asked.
void answerHostMic(World& w, Conn& c, const Message&, const Fields& f) {
    Place* room = w.placeOf(c);
    if (!room || room->vjInvited != c.user())
        return;
    room->vjInvited = 0;
    if (f.i("flag") == 1)
        w.toRoomOf(room->vjInviter, 1043, Body().u32(uint32_t(c.user())).u8(1));
}

// A manager kicks a user out: the room hears of it (1028, then the leave
// 1006), and the user stays out until the ban ends.
void kick(World& w, Conn& c, const Message&, const Fields& f) {
    Place* room = w.placeOf(c);
    const Person* actor = w.person(c.user());
    const int32_t target = f.i("idx");
    if (!room || !actor || !manages(*room, *actor) || !in(room->present, target))
        return;
    room->bans[target] = Clock::now() + std::chrono::seconds(w.setup().banSeconds);
    w.toRoom(*room, 1028, Body().u32(uint32_t(target)).u32(uint32_t(c.user())));
    w.leaveRoom(*room, target, true);
}

// The room's black list: a manager adds (flag 1) or removes a user.
void roomBlack(World& w, Conn& c, const Message& m, const Fields& f) {
    Place* room = w.placeOf(c);
    const Person* actor = w.person(c.user());
    const int32_t target = f.i("idx");
    if (!room || !actor || !manages(*room, *actor)) {
        c.send(1031, m.seq, Body().u32(uint32_t(-1)).u32(uint32_t(target)).u8(uint8_t(f.i("flag"))));
        return;
    }
    if (f.i("flag") == 1)
        room->blacks.insert(target);
    else if (!room->blacks.erase(target)) {
        c.send(1031, m.seq, Body().u32(uint32_t(-2)).u32(uint32_t(target)).u8(0));
        return;
    }
    c.send(1031, m.seq, Body().u32(0).u32(uint32_t(target)).u8(uint8_t(f.i("flag"))));
    w.toRoom(*room, 1032, Body().u32(uint32_t(target)).u8(uint8_t(f.i("flag"))));
}

void blackListOf(World& w, Conn& c, const Message& m, const Fields&) {
    const Place* room = w.placeOf(c);
    Body b;
    b.u16(uint16_t(room ? room->blacks.size() : 0));
    if (room)
        for (int32_t idx : room->blacks)
            b.u32(uint32_t(idx));
    c.send(1086, m.seq, b);
}

void memberList(World& w, Conn& c, const Message& m, const Fields&) {
    const Place* room = w.placeOf(c);
    std::vector<int32_t> members;
    for (const Person& p : w.setup().people)
        if (room && p.user.roleRoom == std::to_string(room->id) && p.user.roleCode == kRoleMember)
            members.push_back(p.user.idx);
    Body b;
    b.u16(uint16_t(members.size()));
    for (int32_t idx : members)
        b.u32(uint32_t(idx));
    c.send(1087, m.seq, b);
}

// Membership applications: asked for by a user without a role here (the
// reply), listed for the managers (1085: each applicant's id, two numbers
// and the time asked), audited by a manager (the reply names the applicant;
// an approval makes a member, told to the room, 1094).
void applyMember(World& w, Conn& c, const Message& m, const Fields&) {
    Place* room = w.placeOf(c);
    const Person* p = w.person(c.user());
    if (!room || !p || p->user.roleRoom == std::to_string(room->id)) {
        c.send(1055, m.seq, Body().u32(uint32_t(-1)));
        return;
    }
    if (!in(room->applicants, p->user.idx))
        room->applicants.push_back(p->user.idx);
    c.send(1055, m.seq, Body().u32(0));
}

void applyList(World& w, Conn& c, const Message& m, const Fields&) {
    const Place* room = w.placeOf(c);
    Body b;
    b.u32(uint32_t(room ? room->applicants.size() : 0));
    if (room)
        for (int32_t idx : room->applicants)
            b.u32(uint32_t(idx)).u32(0).u32(0).str("2012-05-01 20:00:00");
    c.send(1085, m.seq, b);
}

void auditApply(World& w, Conn& c, const Message& m, const Fields& f) {
    Place* room = w.placeOf(c);
    const Person* actor = w.person(c.user());
    Person* applicant = w.person(f.i("idx"));
    if (!room || !actor || !applicant || !manages(*room, *actor) || !in(room->applicants, f.i("idx"))) {
        c.send(1056, m.seq, Body().u32(uint32_t(-1)).u32(uint32_t(f.i("idx"))));
        return;
    }
    room->applicants.erase(std::remove(room->applicants.begin(), room->applicants.end(), f.i("idx")),
                           room->applicants.end());
    c.send(1056, m.seq, Body().u32(0).u32(uint32_t(f.i("idx"))));
    if (f.i("flag") != 1)
        return;
    applicant->user.roleRoom = std::to_string(room->id);
    applicant->user.roleCode = kRoleMember;
    applicant->user.roleRoomName = room->name;
    w.toRoom(*room, 1094, Body().u32(uint32_t(c.user())).u32(uint32_t(applicant->user.idx)).u8(0));
}

// A room's new name, given by a manager: the reply, and the room hears of
// it (1078).
void roomName(World& w, Conn& c, const Message& m, const Fields& f) {
    Place* room = w.placeOf(c);
    const Person* actor = w.person(c.user());
    if (!room || !actor || !manages(*room, *actor) || f.s("name").empty()) {
        c.send(1077, m.seq, Body().u32(uint32_t(-1)));
        return;
    }
    room->name = f.s("name");
    c.send(1077, m.seq, Body().u32(0));
    w.toRoom(*room, 1078, Body().u32(0).u32(uint32_t(room->id)).str(room->name));
}

// A switch of the room's settings set by a manager (a password, the room
// open, ordinary users kept out, entry notices, the public chat, the queue,
// going on the microphone): the reply, with the switch where the request
// carries one, and the room hears of it (the command after the reply's).
void setting(World& w, Conn& c, const Message& m, const Fields& f) {
    const Place* room = w.placeOf(c);
    const Person* actor = w.person(c.user());
    const bool password = m.command == 1067;
    Body reply;
    if (!room || !actor || !manages(*room, *actor)) {
        reply.u32(uint32_t(-1));
        if (!password)
            reply.u8(0);
        c.send(m.command, m.seq, reply);
        return;
    }
    const uint8_t flag = password ? uint8_t(!f.s("password").empty()) : uint8_t(f.i("flag") != 0);
    reply.u32(0);
    if (!password)
        reply.u8(flag);
    c.send(m.command, m.seq, reply);
    const uint16_t notice = m.command == 1126 ? 1127 : uint16_t(m.command + 1);
    w.toRoom(*room, notice, Body().u32(0).u32(uint32_t(room->id)).u8(flag));
}

// A role given by a manager: the reply (with the concerned user), and the
// notice to the room, whose clients change the user's record.
void giveRole(World& w, Conn& c, const Message& m, int32_t idx, const char* code, uint16_t notice) {
    Place* room = w.placeOf(c);
    const Person* actor = w.person(c.user());
    Person* target = w.person(idx);
    if (!room || !actor || !target || !manages(*room, *actor)) {
        c.send(m.command, m.seq, Body().u32(uint32_t(-1)).u32(uint32_t(idx)));
        return;
    }
    target->user.roleRoom = std::to_string(room->id);
    target->user.roleCode = code;
    target->user.roleRoomName = room->name;
    c.send(m.command, m.seq, Body().u32(0).u32(uint32_t(idx)));
    w.toRoom(*room, notice, Body().u32(uint32_t(c.user())).u32(uint32_t(idx)).u8(0));
}

void setDeputy(World& w, Conn& c, const Message& m, const Fields& f) {
    giveRole(w, c, m, f.i("idx"), kRoleDeputy, 1066);
}
void setManager(World& w, Conn& c, const Message& m, const Fields& f) {
    giveRole(w, c, m, f.i("idx"), kRoleManager, 1064);
}
void setAssistant(World& w, Conn& c, const Message& m, const Fields& f) {
    giveRole(w, c, m, f.i("idx"), kRoleAssistant, 1062);
}
void setMember(World& w, Conn& c, const Message& m, const Fields& f) {
    giveRole(w, c, m, f.i("idx"), kRoleMember, 1094);
}

// A membership taken away (1060 to the room), or given up.
void unchain(World& w, Conn& c, const Message& m, const Fields& f) {
    Place* room = w.placeOf(c);
    Person* target = w.person(f.i("idx"));
    const Person* actor = w.person(c.user());
    if (!room || !target || !actor || !manages(*room, *actor)) {
        c.send(1059, m.seq, Body().u32(1).u32(uint32_t(f.i("idx"))));
        return;
    }
    target->user.roleRoom = kRoleNone;
    target->user.roleCode = kRoleNone;
    target->user.roleRoomName.clear();
    c.send(1059, m.seq, Body().u32(0).u32(uint32_t(f.i("idx"))));
    w.toRoom(*room, 1060, Body().u32(uint32_t(c.user())).u32(uint32_t(f.i("idx"))));
}

void quitMembership(World& w, Conn& c, const Message& m, const Fields&) {
    Person* p = w.person(c.user());
    Place* room = w.placeOf(c);
    if (!p || !room || p->user.roleRoom != std::to_string(room->id)) {
        c.send(1091, m.seq, Body().u32(1));
        return;
    }
    p->user.roleRoom = kRoleNone;
    p->user.roleCode = kRoleNone;
    p->user.roleRoomName.clear();
    c.send(1091, m.seq, Body().u32(0));
    w.toRoom(*room, 1060, Body().u32(uint32_t(c.user())).u32(uint32_t(c.user())));
}

// An invitation to become a member: the inviter's reply (its sequence
// number names the invited user), the invitation to the invited user
// (1121); the answer (1 accepts) makes a member, told to the room (1094).
void inviteMember(World& w, Conn& c, const Message& m, const Fields& f) {
    Place* room = w.placeOf(c);
    const int32_t target = f.i("idx");
    if (!room || !in(room->present, target)) {
        c.send(1120, m.seq, Body().u32(uint32_t(-1)));
        return;
    }
    if (!in(room->invited, target))
        room->invited.push_back(target);
    c.send(1120, m.seq, Body().u32(0));
    w.toRoomOf(target, 1121, Body().u32(uint32_t(c.user())).u32(uint32_t(target)).u32(uint32_t(room->id)));
}

void answerMember(World& w, Conn& c, const Message&, const Fields& f) {
    Place* room = w.placeOf(c);
    Person* p = w.person(c.user());
    if (!room || !p || !in(room->invited, p->user.idx))
        return;
    room->invited.erase(std::remove(room->invited.begin(), room->invited.end(), p->user.idx), room->invited.end());
    if (f.i("accept") != 1)
        return;
    p->user.roleRoom = std::to_string(room->id);
    p->user.roleCode = kRoleMember;
    p->user.roleRoomName = room->name;
    w.toRoom(*room, 1094, Body().u32(uint32_t(room->owner)).u32(uint32_t(p->user.idx)).u8(0));
}

// A gift: paid in gold by its giver, counted for its receiver (who hears
// the new count, 1174) and the room's owner (the income); the giver's reply
// carries the balances, the room sees the gift (1050), and a gift with a
// runway runs across the lobby (43).
void gift(World& w, Conn& c, const Message& m, const Fields& f) {
    Place* room = w.placeOf(c);
    Person* giver = w.person(c.user());
    Person* receiver = w.person(f.i("receiver"));
    const int32_t kind = f.i("gift"), number = f.i("number");
    auto refuse = [&](int32_t ret) {
        c.send(1049, m.seq,
               Body().u32(uint32_t(kind)).u32(uint32_t(number)).u32(uint32_t(f.i("receiver"))).u32(uint32_t(ret)));
    };
    const GiftPrice* price = nullptr;
    for (const GiftPrice& g : w.setup().gifts)
        if (g.id == kind)
            price = &g;
    if (!price || number <= 0)
        return refuse(kGiftUnknown);
    if (!room || !giver || !receiver || !in(room->present, receiver->user.idx))
        return refuse(kGiftOffline);
    if (giver->gold < price->gold * number)
        return refuse(kGiftBalance);
    giver->gold -= price->gold * number;
    receiver->user.flowers += number;
    room->income += price->ownerShare * number;
    c.send(1049, m.seq,
           Body()
               .u32(uint32_t(kind))
               .u32(uint32_t(number))
               .u32(uint32_t(receiver->user.idx))
               .u32(0)
               .u32(uint32_t(giver->gold))
               .u32(uint32_t(giver->silver)));
    w.toRoom(*room, 1050, flowerNotice(giver->user.idx, receiver->user.idx, kind, number, number, 1));
    w.toRoomOf(receiver->user.idx, 1174, Body().u32(uint32_t(receiver->user.flowers)));
    // The giver's lobby refreshes the coins he has left (109).
    w.toLobbyOf(giver->user.idx, 109, Body().u32(uint32_t(giver->gold)));
    if (price->runway) {
        // The banner of the second runway, where the special effects run.
        Body banner;
        banner.u32(uint32_t(giver->user.idx)).u32(uint32_t(receiver->user.idx)).u32(uint32_t(number));
        banner.u32(uint32_t(kind)).u8(0).u32(uint32_t(w.now())).u8(2).u32(uint32_t(room->id)).str(room->name);
        for (const Person& p : w.setup().people)
            if (p.lobby)
                w.toLobbyOf(p.user.idx, 43, banner);
    }
}

void showIncome(World& w, Conn& c, const Message& m, const Fields&) {
    const Place* room = w.placeOf(c);
    c.send(1110, m.seq, Body().u32(uint32_t(room ? room->income : 0)));
}

// A private microphone: opened (the reply, and 1138 to the room), closed
// (1140 to the room).
void openPrivateMic(World& w, Conn& c, const Message& m, const Fields& f) {
    Place* room = w.placeOf(c);
    if (!room) {
        c.send(1137, m.seq, Body().u32(1).u32(100103).u32(uint32_t(c.user())).u32(0));
        return;
    }
    room->privateMics[c.user()] = uint16_t(f.i("kind"));
    const uint32_t position = uint32_t(room->privateMics.size());
    c.send(1137, m.seq,
           Body().u32(0).u32(position).u32(uint32_t(room->id)).u16(uint16_t(f.i("kind"))).u32(uint32_t(c.user())));
    w.toRoom(*room, 1138, privateMicOpenNotice(c.user(), uint16_t(f.i("kind"))));
}

void closePrivateMic(World& w, Conn& c, const Message&, const Fields&) {
    Place* room = w.placeOf(c);
    if (room && room->privateMics.erase(c.user())) {
        for (auto i = room->privateInvites.begin(); i != room->privateInvites.end();)
            i = i->first == c.user() ? room->privateInvites.erase(i) : std::next(i);
        w.toRoom(*room, 1140, Body().u32(uint32_t(c.user())));
    }
}

// The holder of a private microphone invites users of the room to watch it:
// each is told who (1147), the holder gets ret 0, or ret -1 and the error
// (errorcode, idx, bidx) while he holds none.
void invitePrivateMic(World& w, Conn& c, const Message& m, const Fields& f) {
    Place* room = w.placeOf(c);
    if (!room || !room->privateMics.count(c.user())) {
        c.send(1146, m.seq, Body().u32(uint32_t(-1)).u32(100103).u32(uint32_t(c.user())).u32(0));
        return;
    }
    for (int32_t id : f.list("users"))
        if (id != c.user() && in(room->present, id)) {
            room->privateInvites.insert({c.user(), id});
            w.toRoomOf(id, 1147, Body().u32(uint32_t(c.user())));
        }
    c.send(1146, m.seq, Body().u32(0));
}

// The invited user's answer ("allow" 0 accepts, -1 refuses) to the holder's
// invitation: accepted, he gets ret 0 and the holder's microphone (posindex,
// roomid, mictype, idx); refused, the holder gets ret 1 and who declined;
// without an invitation or a microphone, ret -1 and the error.
void answerPrivateInvite(World& w, Conn& c, const Message& m, const Fields& f) {
    Place* room = w.placeOf(c);
    const int32_t holder = f.i("holder");
    const bool asked = room && room->privateInvites.erase({holder, c.user()}) > 0;
    const auto mic = room ? room->privateMics.find(holder) : std::map<int32_t, uint16_t>::iterator{};
    if (!asked || mic == room->privateMics.end()) {
        c.send(1148, m.seq, Body().u32(uint32_t(-1)).u32(100103).u32(uint32_t(holder)).u32(uint32_t(c.user())));
        return;
    }
    if (f.i("allow") != 0) {
        w.toRoomOf(holder, 1148, Body().u32(1).u32(uint32_t(c.user())));
        return;
    }
    const uint32_t position = uint32_t(std::distance(room->privateMics.begin(), mic) + 1);
    c.send(1148, m.seq,
           Body().u32(0).u32(position).u32(uint32_t(room->id)).u16(mic->second).u32(uint32_t(holder)));
}

// The gifts I sent and received, by user: kept by the clients themselves
// once the lists are loaded (empty at the start).
void giftsSent(World&, Conn& c, const Message& m, const Fields&) { c.send(1124, m.seq, Body().u16(0)); }
void giftsReceived(World&, Conn& c, const Message& m, const Fields&) { c.send(1125, m.seq, Body().u16(0)); }

void nothing(World&, Conn&, const Message&, const Fields&) {}

}  // namespace

const std::vector<World::Row>& roomRows() {
    // Fields after the frame's sequence number (which some requests fill
    // with a value of their own: the invited user of 1120).
    // clang-format off
    static const std::vector<World::Row> rows = {
        {1001, "token",               "str token",                                     token},
        {1002, "enter-room",          "u32 room, str password, u16 flag",             enter},
        {1003, "leave-room",          "",                                              leave},
        {1004, "keep-alive",          "",                                              nothing},
        {1007, "room-information",    "",                                              information},
        {1092, "room-panel",          "",                                              panel},
        {1136, "wait-list",           "",                                              waitList},
        {1008, "join-queue",          "u32 song, u16 bk, u8 level, str name, u8 type", joinQueue},
        {1009, "leave-queue",         "u32 idx",                                       leaveQueue},
        {1025, "score",               "str score",                                     score},
        {1135, "song-time-left",      "u16 seconds",                                   nothing},
        {1154, "sentence-scores",     "u32 value",                                     nothing},
        {1045, "off-mic",             "u32 idx",                                       offMic},
        {1037, "room-line",           "str text",                                      roomLine},
        {1036, "private-line",        "u32 to, str text",                              privateLine},
        {1038, "take-host-mic",       "",                                              takeHostMic},
        {1040, "leave-host-mic",      "",                                              leaveHostMic},
        {1044, "host-mic-off",        "u32 idx",                                       leaveHostMic},
        {1043, "invite-host-mic",     "u32 idx",                                       inviteHostMic},
        {1096, "answer-host-mic",     "u32 idx, u8 flag",                              answerHostMic},
        {1027, "kick",                "u32 idx",                                       kick},
        {1031, "room-black",          "u32 idx, u8 flag",                              roomBlack},
        {1086, "room-black-list",     "",                                              blackListOf},
        {1087, "member-list",         "",                                              memberList},
        {1085, "apply-list",          "",                                              applyList},
        {1055, "apply-member",        "",                                              applyMember},
        {1056, "audit-apply",         "u32 idx, u32 flag",                             auditApply},
        {1077, "room-name",           "str name",                                      roomName},
        {1067, "room-password",       "str password",                                  setting},
        {1069, "room-open",           "u32 flag",                                      setting},
        {1071, "room-private",        "u32 flag",                                      setting},
        {1073, "entry-notices",       "u32 flag",                                      setting},
        {1075, "queue-switch",        "u8 flag",                                       setting},
        {1126, "on-mic-switch",       "u8 flag",                                       setting},
        {1079, "public-chat",         "u32 flag",                                      setting},
        {1065, "set-deputy",          "u32 idx",                                       setDeputy},
        {1063, "set-manager",         "u32 idx",                                       setManager},
        {1061, "set-assistant",       "u32 idx",                                       setAssistant},
        {1093, "set-member",          "u32 idx",                                       setMember},
        {1059, "unchain-member",      "u32 idx",                                       unchain},
        {1091, "quit-membership",     "",                                              quitMembership},
        {1120, "invite-member",       "u32 idx",                                       inviteMember},
        {1122, "answer-member",       "u8 accept",                                     answerMember},
        {1049, "gift",                "u32 receiver, u32 gift, u32 number",           gift},
        {1110, "show-income",         "",                                              showIncome},
        {1124, "gifts-sent",          "",                                              giftsSent},
        {1125, "gifts-received",      "",                                              giftsReceived},
        {1137, "open-private-mic",    "u16 kind",                                      openPrivateMic},
        {1139, "close-private-mic",   "",                                              closePrivateMic},
        {1146, "invite-private-mic",  "ids users",                                     invitePrivateMic},
        {1148, "answer-private-mic",  "u32 allow, u32 holder",                         answerPrivateInvite},
        {1118, "pc-data",             "str data",                                      nothing},
        {1166, "loss-rate",           "u8 rate",                                       nothing},
    };
    // clang-format on
    return rows;
}

}  // namespace loop
