/*
 * Answers a room's commands without keeping any state: each handler reads the request, puts its
 * fields into the matching reply or notice and sends that to the connection that asked. Queue and
 * leave commands are answered by notices with sequence number 0, settings by replies with the
 * request's number. The body builders at the end only lay out fields; the caller chooses the
 * command number and the receivers.
 */
#include "MessagesRoomPlay.h"

namespace loop {

void addRoomEntry(Scenario& s, uint8_t ret, uint8_t identity) {
    s.on(1002, [ret, identity](Conn& c, const Message& m) {
        Body b;
        b.u8(ret);
        // The identity byte follows only an admission: ret 1 with identity 5 gives two bytes, 1
        // and 5, while a refusal is the ret byte alone.
        if (ret == 1)
            b.u8(identity);
        c.send(1002, m.seq, b);
    });
}

// No queue or singer is remembered, so joining twice announces the song twice. A room that must
// keep track registers its own handlers for these commands after this call, as addSongRoom does.
void addRoomPlay(Scenario& s, int32_t fixedMe, int32_t settingRet) {
    // Me: the user given, else the connection's.
    auto me = [fixedMe](const Conn& c) { return uint32_t(fixedMe ? fixedMe : c.user()); };
    s.on(1008, [me](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t song = 0;
        uint16_t bk = 0;
        uint8_t level = 0, type = 0;
        std::string name;
        r.u32(song);
        r.u16(bk);
        r.u8(level);
        r.str(name);
        r.u8(type);
        // The notice is the request with the user's idx in front, so the fields must be read above
        // in exactly the order in which they are written here.
        c.send(1010, 0, Body().u32(me(c)).u32(song).u16(bk).u8(level).str(name).u8(type));
    });
    s.on(1009, [me](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t idx = 0;
        r.u32(idx);
        c.send(1011, 0, Body().u32(me(c)).u32(idx));
    });
    // A move is announced under the next number, 1016 as 1017 and 1018 as 1019, with its fields
    // unchanged. The lambda takes cmd by value because the loop variable is gone by the time it
    // runs.
    for (uint16_t cmd : {uint16_t(1016), uint16_t(1018)}) {
        s.on(cmd, [cmd](Conn& c, const Message& m) {
            Reader r(m.fields);
            uint8_t tag = 0, flag = 0;
            uint32_t idx = 0;
            r.u8(tag);
            r.u32(idx);
            r.u8(flag);
            c.send(uint16_t(cmd + 1), 0, Body().u8(tag).u32(idx).u8(flag));
        });
    }
    s.on(1045, [](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t idx = 0;
        r.u32(idx);
        c.send(1046, 0, Body().u32(idx));
    });
    s.on(1027, [me](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t idx = 0;
        r.u32(idx);
        // The kicked user comes first and the one who kicked second. The leave notice that follows
        // names the kicked user, not the sender.
        c.send(1028, 0, Body().u32(idx).u32(me(c)));
        c.send(1006, 0, playerLeaveNotice(int32_t(idx)));
    });
    s.on(1038, [me](Conn& c, const Message&) { c.send(1039, 0, Body().u32(me(c))); });
    s.on(1040, [me](Conn& c, const Message&) { c.send(1041, 0, Body().u32(me(c))); });
    s.on(1044, [](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t idx = 0;
        r.u32(idx);
        // This is the notice that 1040 also causes, but it names the user given in the request
        // instead of the sender.
        c.send(1041, 0, Body().u32(idx));
    });
    s.on(1003, [me](Conn& c, const Message&) { c.send(1006, 0, playerLeaveNotice(int32_t(me(c)))); });
    for (uint16_t cmd :
         {uint16_t(1069), uint16_t(1071), uint16_t(1073), uint16_t(1075), uint16_t(1126), uint16_t(1079)}) {
        s.on(cmd, [cmd, settingRet](Conn& c, const Message& m) {
            Reader r(m.fields);
            uint8_t flag = 0;
            // The flag is one byte wide in these two commands and 32 bits in the others, of which
            // the low byte is kept: 1 stays 1, 256 becomes 0. The reply has a one-byte flag in
            // both cases.
            if (cmd == 1075 || cmd == 1126) {
                r.u8(flag);
            } else {
                uint32_t v = 0;
                r.u32(v);
                flag = uint8_t(v);
            }
            c.send(cmd, m.seq, Body().u32(uint32_t(settingRet)).u8(flag));
        });
    }
    // These settings are answered with the result alone; their fields are not read and no flag is
    // returned.
    for (uint16_t cmd : {uint16_t(1067), uint16_t(1077), uint16_t(1047), uint16_t(1081), uint16_t(1083)})
        s.on(cmd, [cmd, settingRet](Conn& c, const Message& m) {
            c.send(cmd, m.seq, Body().u32(uint32_t(settingRet)));
        });
}

void addRoomPanel(Scenario& s, const std::string& name, uint8_t chat) {
    s.on(1092, [name, chat](Conn& c, const Message& m) {
        Body b;
        // The field order is that of the long panel form in addRoomSession; the notice and the
        // greeting are fixed texts, and the chat flag stands just before the greeting.
        b.u32(0).u8(0).u8(0).u8(1).u8(0).u8(1).str(name).str("notice").u8(chat).str("hello").str("").str("");
        c.send(1092, m.seq, b.u8(1).u8(0));
    });
}

Body playerEnterNotice(int32_t idx, uint8_t identity) { return Body().u32(uint32_t(idx)).u8(identity); }

Body playerLeaveNotice(int32_t idx) { return Body().u32(uint32_t(idx)); }

// The singer is the idx argument; song.idx is not looked at, so the caller must pass the right
// one.
Body onMicNotice(int32_t idx, const RoomMic& song) {
    Body b;
    b.u32(uint32_t(idx)).u32(uint32_t(song.musicid)).u16(song.bk).u32(0).u32(0).u16(0).u8(song.level);
    return b.str(song.name).u8(0);
}

Body scoreNotice(int32_t idx, int32_t exp, const std::string& score) {
    return Body().u8(0).u32(uint32_t(idx)).u32(uint32_t(exp)).str(score);
}

// The count is 16 bits wide and precedes the ids, which keep the order of the vector; an empty
// queue is a count of 0.
Body waitMicListNotice(const std::vector<int32_t>& ids) {
    Body b;
    b.u16(uint16_t(ids.size()));
    for (int32_t v : ids)
        b.u32(uint32_t(v));
    return b;
}

}  // namespace loop
