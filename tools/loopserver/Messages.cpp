/*
 * Decodes request fields and answers commands for the authentication, lobby, channel-list and room
 * roles. Each add function stores handlers in a Scenario, and these hold copies of the data passed
 * in, so changing the original later does not alter a reply. A handler that needs request fields
 * reads them through a Reader, then builds a Body and sends it back with the request's seq. The
 * lobby and room logins answer with the fixed key and then set the session key, after which
 * Conn::send uses 'T' frames.
 */
#include "Messages.h"

namespace loop {

// pos_ stays within data_.size() because each read checks the remaining bytes before moving it,
// which keeps the unsigned subtraction from wrapping. A short read returns false and leaves v
// untouched, so handlers give their integers a starting value.
bool Reader::u8(uint8_t& v) {
    if (data_.size() - pos_ < 1)
        return false;
    v = data_[pos_++];
    return true;
}

bool Reader::u16(uint16_t& v) {
    if (data_.size() - pos_ < 2)
        return false;
    v = uint16_t(data_[pos_] << 8 | data_[pos_ + 1]);
    pos_ += 2;
    return true;
}

bool Reader::u32(uint32_t& v) {
    if (data_.size() - pos_ < 4)
        return false;
    // Each byte is widened before its shift: a uint8_t promotes to int, where 0x80 or more shifted
    // by 24 would reach the sign bit.
    v = uint32_t(data_[pos_]) << 24 | uint32_t(data_[pos_ + 1]) << 16 | uint32_t(data_[pos_ + 2]) << 8 |
        data_[pos_ + 3];
    pos_ += 4;
    return true;
}

// When fewer bytes remain than the count promises, s keeps its content but the count is already
// consumed.
bool Reader::str(std::string& s) {
    uint16_t n;
    if (!u16(n) || data_.size() - pos_ < n)
        return false;
    s.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return true;
}

void addAuth(Scenario& s, const Account& account) { addAuth(s, std::vector<Account>{account}); }

void addAuth(Scenario& s, const std::vector<Account>& accounts) {
    // A known account answers with its token; ret -1 for a wrong password,
    // -2 for nobody of that id.
    auto reply = [](Conn& c, const Message& m, const Account* account, const std::string& password) {
        Body b;
        // Both failure replies end after ret, and only ret 0 is followed by a token. On the wire
        // -2 is FFFFFFFE.
        if (!account)
            b.u32(uint32_t(-2));
        else if (password != account->password)
            b.u32(uint32_t(-1));
        else
            b.u32(0).str(account->token);
        c.sendAuth(m.command, m.seq, b);
    };
    s.on(1, [accounts, reply](Conn& c, const Message& m) {
        Reader r(m.fields);
        std::string id, password;
        r.str(id);
        r.str(password);
        const Account* known = nullptr;
        // No break here, so the last of several accounts with one id wins. The pointer leads into
        // the handler's own copy.
        for (const Account& a : accounts)
            if (a.id == id)
                known = &a;
        reply(c, m, known, password);
    });
    s.on(2, [accounts, reply](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t idx = 0;
        std::string password;
        r.u32(idx);
        r.str(password);
        const Account* known = nullptr;
        for (const Account& a : accounts)
            if (a.idx == idx)
                known = &a;
        reply(c, m, known, password);
    });
    // front() on an empty vector is undefined, so a default Account stands in.
    const Account first = accounts.empty() ? Account() : accounts.front();
    // Passing the account's own password makes the check in reply succeed, whatever the guest
    // sent.
    s.on(9, [first, reply](Conn& c, const Message& m) { reply(c, m, &first, first.password); });
    s.on(8, [accounts](Conn& c, const Message& m) {
        Reader r(m.fields);
        std::string token;
        r.str(token);
        // Here the first match wins; a token that matches none gets ret 1 alone.
        for (const Account& a : accounts)
            if (token == a.token) {
                c.sendAuth(8, m.seq, Body().u32(0).str(a.newestToken));
                return;
            }
        c.sendAuth(8, m.seq, Body().u32(1));
    });
}

Body userBlock(const LobbyUser& u) {
    Body b;
    b.u32(uint32_t(u.idx)).str("t2").str(u.nick).str("t4").str("t5").str("6").str("t7").u32(uint32_t(u.value8));
    b.u8(9).str("t10").str(u.roleRoom).str(u.roleCode).str(u.roleRoomName).u8(14).str("t15");
    // An empty list is a lone 0 byte. The list {5, 6} becomes the bytes 1, 16, 2 and then two u16
    // values. The count is a single byte, so keep the list to 255 entries.
    if (u.list.empty()) {
        b.u8(0);
    } else {
        b.u8(1).u8(16).u8(uint8_t(u.list.size()));
        for (uint16_t v : u.list)
            b.u16(v);
    }
    b.str("t17").u32(18).u32(19).str("t20").u32(21);
    return b;
}

void addLobby(Scenario& s, const std::string& token, const std::string& sessionKey, const LobbyUser& user,
              const std::vector<Channel>& channels) {
    addLobby(s, {LobbyLogin{token, user}}, sessionKey, channels);
}

void addLobby(Scenario& s, const std::vector<LobbyLogin>& logins, const std::string& sessionKey,
              const std::vector<Channel>& channels) {
    s.on(1, [logins, sessionKey](Conn& c, const Message& m) {
        Reader r(m.fields);
        std::string got;
        r.str(got);
        const LobbyLogin* login = nullptr;
        for (const LobbyLogin& l : logins)
            if (l.token == got)
                login = &l;
        if (!login) {
            c.sendFixed(1, m.seq, Body().u32(uint32_t(-2)));
            return;
        }
        const LobbyUser& user = login->user;
        Body b;
        b.u32(0).str(sessionKey);
        Body block = userBlock(user);
        b.raw(block.bytes().data(), block.bytes().size());
        b.u8(user.hidden).u32(1).u32(900001).str("friend").u16(2).u32(3).str("friend-b");  // status, one friend
        b.u16(5);
        // userBlock has already sent value8, which tells a client whether these two are present:
        // 99 goes straight on to 41, while 100 puts 101 and 102 before it.
        if (user.value8 >= 100)
            b.u32(101).u32(102);
        b.u32(41).u16(user.singerlevel).u32(uint32_t(user.singerExp)).u16(user.wealthlevel);
        b.u32(uint32_t(user.wealthExp)).u32(42).u32(uint32_t(user.flowers));
        // The client learns the session key from this reply, so it must go out under the fixed
        // key; the key set next covers later sends, such as the reply to 37.
        c.sendFixed(1, m.seq, b);
        c.setSessionKey(sessionKey);
        c.setUser(user.idx);
    });
    s.on(37, [channels](Conn& c, const Message& m) {
        Body b;
        b.u32(0).u16(uint16_t(channels.size()));
        for (const Channel& ch : channels) {
            b.u32(uint32_t(ch.section)).str(ch.sectionName).u32(uint32_t(ch.lobby)).str(ch.lobbyName);
            b.str(ch.ip1).u16(ch.port1).str(ch.ip2);
        }
        c.send(37, m.seq, b);
    });
}

void addChannelList(Scenario& s, const std::vector<std::pair<int32_t, int32_t>>& online) {
    s.on(1001, [online](Conn& c, const Message& m) {
        Body b;
        b.u16(uint16_t(online.size()));
        for (const auto& p : online)
            b.u32(uint32_t(p.first)).u32(uint32_t(p.second));
        c.sendFixed(1001, m.seq, b);
    });
}

Body roomInformation(const Room& room, bool shortForm) {
    Body b;
    b.u16(uint16_t(room.users.size()));
    for (int32_t u : room.users)
        b.u32(uint32_t(u));
    b.u16(uint16_t(room.mics.size()));
    for (const RoomMic& mic : room.mics) {
        // An entry is 21 fixed bytes, the counted name and a closing byte: a two-byte name gives
        // 21 + 4 + 1 = 26.
        b.u32(uint32_t(mic.idx)).u32(uint32_t(mic.musicid)).u16(mic.bk).u32(0).u32(0).u16(0).u8(mic.level);
        b.str(mic.name).u8(0);
    }
    if (!shortForm)
        b.u32(uint32_t(room.vj));
    const RoomMic& cur = room.current;
    // current has its own layout, without level, and is written even when mics is empty.
    b.u32(uint32_t(cur.idx)).u32(uint32_t(cur.musicid)).u16(cur.bk).u8(2).u32(0).u32(0).u16(0).u8(0).u8(0);
    b.str(cur.name).u8(3);
    if (!shortForm) {
        b.u16(uint16_t(room.managers.size()));
        for (const auto& mg : room.managers)
            b.u32(uint32_t(mg.first)).u8(mg.second);
        b.str(room.text);
    }
    b.str(room.telcom).u16(room.telcomPort).str(room.netcom).u16(room.netcomPort);
    return b;
}

void addRoom(Scenario& s, const std::string& token, const std::string& sessionKey, const Room& room) {
    s.on(1001, [token, sessionKey](Conn& c, const Message& m) {
        Reader r(m.fields);
        std::string got;
        r.str(got);
        // A refused connection gets no session key, so send() stays with the fixed key on it.
        if (got != token) {
            c.sendFixed(1001, m.seq, Body().u32(uint32_t(-1)));
            return;
        }
        c.sendFixed(1001, m.seq, Body().u32(0).str(sessionKey));
        c.setSessionKey(sessionKey);
    });
    s.on(1002, [room](Conn& c, const Message& m) { c.send(1002, m.seq, Body().u8(1).u8(room.identity)); });
    s.on(1007, [room](Conn& c, const Message& m) { c.send(1007, m.seq, roomInformation(room)); });
    s.on(1136, [room](Conn& c, const Message& m) {
        Body b;
        b.u16(uint16_t(room.waitMic.size()));
        for (int32_t v : room.waitMic)
            b.u32(uint32_t(v));
        c.send(1136, m.seq, b);
    });
}

}  // namespace loop
