/*
 * Answers the lobby's list, bag, group and location commands from one LobbyData. The handlers
 * share it through a shared_ptr and read it when a request arrives, so an edit shows in the next
 * reply. No lock guards it: finish an edit before sending the request that reads it.
 */
#include "MessagesLobbyData.h"

#include "Messages.h"

#include <algorithm>
#include <memory>

namespace loop {

namespace {

// A str field holding a stream of its own: its first two bytes are its
// length, then the count and the entries.
Body idList(const std::vector<ListEntry>& list) {
    Body inner;
    // The length counts itself: two entries give 2 + 4 + 24 = 30, and the outer str adds its own
    // count of 30 in front. Both are u16, so 5460 entries are the limit.
    inner.u16(uint16_t(2 + 4 + 12 * list.size())).u32(uint32_t(list.size()));
    for (const ListEntry& e : list)
        inner.u32(uint32_t(e.idx)).u32(uint32_t(e.lobby)).u32(uint32_t(e.room));
    const auto& bytes = inner.bytes();
    return Body().str(std::string(bytes.begin(), bytes.end()));
}

uint32_t firstU32(const Message& m) {
    // Stays 0 when the message has fewer than four bytes of fields.
    uint32_t v = 0;
    Reader(m.fields).u32(v);
    return v;
}

}  // namespace

// Works on a private copy, so later changes to the caller's data do not reach the handlers.
void addLobbyData(Scenario& s, const LobbyData& data) { addLobbyData(s, std::make_shared<LobbyData>(data)); }

void addLobbyData(Scenario& s, std::shared_ptr<LobbyData> d) {
    s.on(16, [d](Conn& c, const Message& m) { c.send(16, m.seq, idList(d->friends)); });
    s.on(17, [d](Conn& c, const Message& m) { c.send(17, m.seq, idList(d->blacks)); });
    s.on(11, [d](Conn& c, const Message& m) {
        const uint32_t idx = firstU32(m);
        // friendRet is tested first and overrides friendAccepts: with 4 and true, the client gets
        // one reply, ret 4, and no notice.
        if (d->friendRet != 0) {
            c.send(11, m.seq, Body().u32(uint32_t(d->friendRet)).u32(idx));
            return;
        }
        if (!d->friendAccepts) {
            c.send(77, 0, Body().u32(idx));
            return;
        }
        c.send(11, m.seq, Body().u32(0).u32(idx));  // request passed on
        c.send(12, 0, Body().u32(idx));             // and accepted
    });
    // 13, 14 and 15 send the configured result and leave friends and blacks as they are. A test
    // that wants 16 or 17 to show the change edits the shared data itself.
    s.on(13, [d](Conn& c, const Message& m) { c.send(13, m.seq, Body().u32(uint32_t(d->addBlackRet))); });
    s.on(14, [d](Conn& c, const Message& m) { c.send(14, m.seq, Body().u32(uint32_t(d->delFriendRet))); });
    s.on(15, [d](Conn& c, const Message& m) { c.send(15, m.seq, Body().u32(uint32_t(d->delBlackRet))); });
    s.on(46, [d](Conn& c, const Message& m) {
        const int32_t idx = int32_t(firstU32(m));
        // An idx without a location is answered with lobby 0 and room 0.
        ListEntry where{idx, 0, 0};
        for (const ListEntry& e : d->locations)
            if (e.idx == idx)
                where = e;
        c.send(46, m.seq, Body().u32(uint32_t(idx)).u32(uint32_t(where.lobby)).u32(uint32_t(where.room)));
    });
    s.on(60, [d](Conn& c, const Message& m) {
        // At least 1, because a page of 0 would never advance `at` and the loop below would not
        // end.
        const size_t page = std::max<size_t>(1, d->bagPage);
        size_t at = 0;
        // Five items in pages of 2 give replies of 2, 2 and 1, each with total 5 and the same seq.
        // Testing at the end lets an empty bag still send one reply, with total 0 and count 0.
        do {
            const size_t n = std::min(page, d->bag.size() - at);
            Body b;
            b.u32(uint32_t(d->bag.size())).u32(uint32_t(n));
            for (size_t i = at; i < at + n; ++i) {
                const BagItem& it = d->bag[i];
                b.u32(uint32_t(it.globalid)).u16(it.goods).u8(it.status).u32(uint32_t(it.days)).str(it.day);
                b.u8(it.used).u32(uint32_t(it.count));
            }
            c.send(60, m.seq, b);
            at += n;
        } while (at < d->bag.size());
    });
    s.on(91, [d](Conn& c, const Message& m) {
        Body b;
        b.u16(uint16_t(d->groups.size()));
        for (const RoomGroup& g : d->groups)
            b.u16(g.id).str(g.name).u16(g.disable);
        c.send(91, m.seq, b);
    });
    s.on(92, [d](Conn& c, const Message& m) {
        uint16_t group = 0;
        Reader(m.fields).u16(group);
        // An unknown group leaves this empty, so its id comes back with count 0.
        std::vector<int32_t> rooms;
        for (const RoomGroup& g : d->groups)
            if (g.id == group)
                rooms = g.rooms;
        Body b;
        b.u16(group).u16(uint16_t(rooms.size()));
        for (int32_t r : rooms)
            b.u32(uint32_t(r));
        c.send(92, m.seq, b);
    });
    s.on(68, [d](Conn& c, const Message& m) {
        Body b;
        // This count is a u32, unlike the u16 counts of 91, 92 and 96.
        b.u32(uint32_t(d->rooms.size()));
        for (const ListRoom& r : d->rooms)
            b.u32(uint32_t(r.id)).u8(r.max).str(r.ip).u16(r.port).str(r.name).u8(0).u8(0).u8(0).u8(0).str(r.ip2);
        c.send(68, m.seq, b);
    });
    // Sending does not clear the notes; a second request gets them again.
    s.on(96, [d](Conn& c, const Message& m) {
        Body b;
        b.u16(uint16_t(d->offline.size()));
        for (const OfflineNote& n : d->offline)
            b.u32(uint32_t(n.from)).str(n.day).str(n.text);
        c.send(96, m.seq, b);
    });
}

// Builds the body only; the caller sends it and chooses the command and seq.
Body systemBroadcast(const std::string& text) { return Body().u8(1).str(text).u8(0); }

}  // namespace loop
