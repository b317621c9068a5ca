#include "MessagesLogin.h"

#include <sys/socket.h>

#include <cstring>

namespace loop {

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
    linger l{1, 0};
    ::setsockopt(c.fd(), SOL_SOCKET, SO_LINGER, &l, sizeof l);
    c.drop();
}

LoginWorld formLoginWorld() {
    LoginWorld w;
    w.account.password = "5ebe2294ecd0e0f08eab7690d2a6ee69";
    return w;
}

void addLobbySession(Scenario& s, const LoginWorld& w) {
    addLobby(s, w.account.token, w.sessionKey, w.user, w.channels);
    const LobbyUser user = w.user;
    s.on(47, [user](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t idx = 0;
        r.u32(idx);
        Body b;
        b.u32(0).u32(idx).u32(idx).u8(1).u16(20).str("Province").str("City").str(user.nick).u8(3);
        b.u32(100).u32(200).u32(0);
        c.send(47, m.seq, b);
    });
    s.on(91, [](Conn& c, const Message& m) { c.send(91, m.seq, Body().u16(1).u16(1).str("Hall").u16(0)); });
    s.on(92, [](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint16_t group = 0;
        r.u16(group);
        c.send(92, m.seq, Body().u16(group).u16(0));
    });
    s.on(52, [](Conn& c, const Message& m) { c.send(52, m.seq, Body().u16(0)); });
    s.on(69, [](Conn& c, const Message& m) { c.send(69, m.seq, Body().u16(0)); });
    s.on(84, [](Conn& c, const Message& m) { c.send(84, m.seq, Body().u8(0).u8(0)); });
    s.on(104, [](Conn& c, const Message& m) { c.send(105, m.seq, Body().u16(2).u16(0)); });
    s.on(75, [](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t idx = 0;
        r.u32(idx);
        c.send(75, m.seq, Body().u32(idx).u32(3600).u32(7200));
    });
    s.on(68, [](Conn& c, const Message& m) { c.send(68, m.seq, Body().u32(0)); });
    s.on(94, [](Conn& c, const Message& m) { c.send(94, m.seq, Body().u16(1).u16(0)); });
    auto emptyList = [](Conn& c, const Message& m) {
        Body inner;  // a nested stream: its length first, then the count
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
        sendChat(c, int32_t(to), "echo:" + std::string(text.c_str()), 0);
    });
    s.on(8, [user](Conn& c, const Message& m) {
        Reader r(m.fields);
        std::string content;
        r.str(content);
        c.send(8, 0, Body().u32(uint32_t(user.idx)).u32(0).str(content));
    });
    const int32_t gold = w.gold, silver = w.silver;
    s.on(39, [user, gold, silver](Conn& c, const Message& m) {
        Reader r(m.fields);
        std::string content;
        r.str(content);
        c.send(39, m.seq, Body().u32(0).u32(uint32_t(gold)).u32(uint32_t(silver)));
        c.send(44, 0, Body().u32(uint32_t(user.idx)).str(content));
    });
    s.on(40, [gold, silver](Conn& c, const Message& m) {
        c.send(40, m.seq, Body().u32(0).u32(uint32_t(gold)).u32(uint32_t(silver)));
    });
}

}  // namespace loop
