/*
 * Plays a room server whose connections share one SongRoomState, held by a shared pointer in the
 * handlers and in the delayed grants. A connection confirms its token (1001), which gives it a
 * user, then enters (1002), which makes it a member; after that it can join the queue (1008), be
 * granted the microphone by grantNext, and end its turn with a score (1025). Changes go to the
 * members through toAll. songWorld and songRoomSetup supply the users, tokens and room that this
 * needs.
 */
#include "MessagesSongRoom.h"

#include "MessagesRoomPlay.h"

#include <algorithm>
#include <memory>

namespace loop {

LoginWorld songWorld() {
    LoginWorld w = formLoginWorld();
    // The idx is set in the user and in the account alike, and below for the listener too, so that
    // both records mean the same person.
    w.user.idx = kSingerIdx;
    w.account.idx = kSingerIdx;
    LoginWorld::Member listener;
    listener.account.id = "listener02";
    listener.account.idx = kListenerIdx;
    listener.account.password = w.account.password;  // "secret" as its MD5 digest
    // The token is how the room server tells users apart, so it must differ from the singer's.
    listener.account.token = "token-0003";
    listener.account.newestToken = "token-0004";
    listener.user.idx = kListenerIdx;
    listener.user.nick = "Listener";
    listener.user.hidden = 0;
    w.members = {listener};
    // This replaces the form world's list, so the hundred-seat room 501 is not in this world.
    w.rooms = {{kSongRoom, 2, "Practice One", 700009, worldAvConfig(), "", "", 0, false, {}}};
    return w;
}

SongRoomSetup songRoomSetup(const LoginWorld& world) {
    SongRoomSetup setup;
    setup.sessionKey = world.roomSessionKey;
    // Pairs each user's token with the idx that 1001 later gives to the connection. The search
    // there takes the first match.
    setup.tokens.push_back({world.account.token, world.user.idx});
    for (const LoginWorld::Member& m : world.members)
        setup.tokens.push_back({m.account.token, m.user.idx});
    // Without a room of this id the setup keeps its default name.
    for (const WorldRoom& r : world.rooms)
        if (r.id == kSongRoom)
            setup.name = r.name;
    return setup;
}

namespace {

// The room as every connection of the server shares it. The connections
// are the server's and live as long as it does; a closed one sends nothing.
struct SongRoomState {
    struct Member {
        Conn* conn;
        int32_t idx;
    };
    std::vector<Member> members;  // in the order they came in
    // A user stands here at most once and never while singing: 1008 refuses both, and grantNext
    // takes the entry out as it makes it the singer.
    std::vector<RoomMic> queue;
    RoomMic singer;  // idx 0: the microphone is free

    bool has(int32_t idx) const {
        return std::any_of(members.begin(), members.end(), [idx](const Member& m) { return m.idx == idx; });
    }
    // Sends to the members in the order they came in, leaving out `except` when one is given; with
    // null everybody gets it.
    void toAll(uint16_t command, const Body& body, const Conn* except = nullptr) {
        for (const Member& m : members)
            if (m.conn != except)
                m.conn->send(command, 0, body);
    }
    // While the microphone is free, the first of the queue takes it.
    void grantNext() {
        // Calling this too often does no harm. If two users join within the delay, the first timer
        // grants the microphone and the second finds it taken and returns.
        if (singer.idx != 0 || queue.empty())
            return;
        singer = queue.front();
        queue.erase(queue.begin());
        toAll(1022, onMicNotice(singer.idx, singer));
    }
    // `idx` is out of the room: out of the queue too, and the microphone is
    // free when it was singing (each client frees it on the leave notice).
    void remove(int32_t idx) {
        members.erase(
            std::remove_if(members.begin(), members.end(), [idx](const Member& m) { return m.idx == idx; }),
            members.end());
        queue.erase(std::remove_if(queue.begin(), queue.end(), [idx](const RoomMic& m) { return m.idx == idx; }),
                    queue.end());
        // The microphone is freed but not handed on; the leave handler below calls grantNext
        // itself.
        if (singer.idx == idx)
            singer = RoomMic();
    }
    Room information(const SongRoomSetup& setup) const {
        Room room;
        for (const Member& m : members)
            room.users.push_back(m.idx);
        room.mics = queue;
        room.current = singer;
        room.telcom = setup.avAddress;
        // A port without an address would mean nothing, so it is 0 when there is no A/V server.
        room.telcomPort = setup.avAddress.empty() ? 0 : setup.avPort;
        room.netcom.clear();
        room.netcomPort = 0;
        // The queue is given twice: above as full song entries, here as bare user ids in the same
        // order.
        for (const RoomMic& m : queue)
            room.waitMic.push_back(m.idx);
        return room;
    }
};

}  // namespace

void addSongRoom(Scenario& s, const SongRoomSetup& setup) {
    // This comes first because it also registers 1003, 1008 and 1009, whose places the handlers
    // below take. Its other commands, the settings among them, keep answering the asking
    // connection without touching the state.
    addRoomPlay(s, 0);
    auto state = std::make_shared<SongRoomState>();
    s.on(1001, [setup](Conn& c, const Message& m) {
        std::string got;
        Reader(m.fields).str(got);
        for (const auto& t : setup.tokens)
            if (t.first == got) {
                // This reply is what hands the session key to the client, so it is sent with
                // sendFixed before the connection changes over to that key.
                c.sendFixed(1001, m.seq, Body().u32(0).str(setup.sessionKey));
                c.setSessionKey(setup.sessionKey);
                c.setUser(t.second);
                return;
            }
        c.sendFixed(1001, m.seq, Body().u32(uint32_t(-1)));
    });
    s.on(1002, [setup, state](Conn& c, const Message& m) {
        const int32_t me = c.user();
        if (me == 0) {  // no token confirmed on this connection
            c.send(1002, m.seq, Body().u8(0));
            return;
        }
        // Coming in again (on a new connection) replaces the old stay.
        state->remove(me);
        state->members.push_back({&c, me});
        c.send(1002, m.seq, Body().u8(1).u8(setup.identity));
        // The newcomer has just had the entry reply and is left out; the notice is for those
        // already inside.
        state->toAll(1005, playerEnterNotice(me, setup.identity), &c);
    });
    s.on(1092, [setup](Conn& c, const Message& m) {
        c.send(1092, m.seq, Body().u32(0).u8(0).u8(1).u8(0).u8(1).str(setup.name).str(""));
    });
    s.on(1007, [setup, state](Conn& c, const Message& m) {
        c.send(1007, m.seq, roomInformation(state->information(setup), true));
    });
    s.on(1136, [state](Conn& c, const Message& m) {
        std::vector<int32_t> ids;
        for (const RoomMic& mic : state->queue)
            ids.push_back(mic.idx);
        c.send(1136, m.seq, waitMicListNotice(ids));
    });
    const int grantDelayMs = setup.grantDelayMs;
    s.on(1008, [state, grantDelayMs](Conn& c, const Message& m) {
        const int32_t me = c.user();
        // A join from someone outside the room is dropped without an answer, and so is a second
        // join by a user who is queued or singing.
        if (!state->has(me))
            return;
        Reader r(m.fields);
        uint32_t song = 0;
        RoomMic mic;
        uint8_t type = 0;
        r.u32(song);
        r.u16(mic.bk);
        r.u8(mic.level);
        r.str(mic.name);
        r.u8(type);
        mic.idx = me;
        mic.musicid = int32_t(song);
        const bool queued =
            std::any_of(state->queue.begin(), state->queue.end(), [me](const RoomMic& q) { return q.idx == me; });
        if (queued || state->singer.idx == me)
            return;
        state->queue.push_back(mic);
        state->toAll(1010, Body().u32(uint32_t(me)).u32(song).u16(mic.bk).u8(mic.level).str(mic.name).u8(type));
        // With the default delay, a join to an empty room queue is announced at once with 1010 and
        // granted with 1022 after 300 ms. The queue is looked at when the timer fires, so someone
        // who has left it by then is not granted the microphone.
        c.server().after(grantDelayMs, [state] { state->grantNext(); });
    });
    s.on(1009, [state](Conn& c, const Message& m) {
        const int32_t me = c.user();
        uint32_t idx = 0;
        Reader(m.fields).u32(idx);
        auto& q = state->queue;
        // The sender's own entry is removed; the idx in the request is only repeated in the
        // notice, which is sent even when there was nothing to remove.
        q.erase(std::remove_if(q.begin(), q.end(), [me](const RoomMic& e) { return e.idx == me; }), q.end());
        state->toAll(1011, Body().u32(uint32_t(me)).u32(idx));
    });
    const int32_t experience = setup.experience;
    s.on(1025, [state, experience](Conn& c, const Message& m) {
        const int32_t me = c.user();
        // The test for 0 is needed because a free microphone also has idx 0, so a connection
        // without a user would otherwise pass as the singer.
        if (me == 0 || state->singer.idx != me)
            return;  // only the singer ends the turn
        std::string score;
        Reader(m.fields).str(score);
        // The microphone has to be free before grantNext, which does nothing while someone sings.
        // The score notice goes out in between, so clients see the old turn end before 1022 starts
        // the next.
        state->singer = RoomMic();
        state->toAll(1026, scoreNotice(me, experience, score));
        state->grantNext();
    });
    auto leave = [state](Conn& c, bool told) {
        const int32_t me = c.user();
        // After a leave with 1003 the user is no longer a member, so the closing of the connection
        // that follows sends no second notice.
        if (me == 0 || !state->has(me))
            return;
        // This must be read before remove, which clears the singer.
        const bool wasSinging = state->singer.idx == me;
        // The notice goes out while the leaver is still a member, since toAll reaches members only
        // and 1003 is to be confirmed to the leaver too. If 700001 leaves while singing and 700003
        // is queued, the room gets 1006 for 700001 and then 1022 for 700003.
        state->toAll(1006, playerLeaveNotice(me), told ? nullptr : &c);
        state->remove(me);
        if (wasSinging)
            state->grantNext();
    };
    s.on(1003, [leave](Conn& c, const Message&) { leave(c, true); });
    // A closed connection cannot be told anything, so the notice goes to the others alone.
    s.onClose = [leave](Conn& c) { leave(c, false); };
}

}  // namespace loop
