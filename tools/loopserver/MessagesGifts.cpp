/*
 * Builds the gift and private-microphone notices and registers the handlers that use them. Each
 * handler answers with the request's seq; 1049 and 1137 then push a notice with seq 0, since no
 * request asked for it. The GiftRoom is copied into the handlers, so its values stay the same from
 * one request to the next.
 */
#include "MessagesGifts.h"

#include "Messages.h"

namespace loop {

Body flowerNotice(int32_t sender, int32_t receiver, int32_t kind, int32_t number, int32_t left, int32_t step) {
    return Body()
        .u32(uint32_t(sender))
        .u32(uint32_t(receiver))
        .u32(uint32_t(kind))
        .u32(uint32_t(number))
        .u32(uint32_t(left))
        .u32(1)
        .u32(uint32_t(step));
}

Body privateMicOpenNotice(int32_t idx, uint16_t type) { return Body().u32(uint32_t(idx)).u16(type); }

// Same field order as the address part that ends roomInformation.
Body avAddressNotice(const std::string& telcom, uint16_t telcomPort, const std::string& netcom,
                     uint16_t netcomPort) {
    return Body().str(telcom).u16(telcomPort).str(netcom).u16(netcomPort);
}

namespace {
// ret 0, then posindex, roomid, mictype, idx.
Body place(int32_t position, int32_t room, uint16_t type, int32_t idx) {
    return Body().u32(0).u32(uint32_t(position)).u32(uint32_t(room)).u16(type).u32(uint32_t(idx));
}
}  // namespace

void addGifts(Scenario& s, const GiftRoom& room) {
    // The request carries receiver, kind, number, but the reply puts receiver last. The balances
    // are sent as configured, not computed from number: 500 and 900 by default after each gift.
    s.on(1049, [room](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t receiver = 0, kind = 0, number = 0;
        r.u32(receiver);
        r.u32(kind);
        r.u32(number);
        c.send(
            1049, m.seq,
            Body().u32(kind).u32(number).u32(receiver).u32(0).u32(uint32_t(room.gold)).u32(uint32_t(room.silver)));
        c.send(1050, 0, flowerNotice(room.me, int32_t(receiver), int32_t(kind), int32_t(number), 1));
    });
    s.on(1137, [room](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint16_t type = 0;
        r.u16(type);
        c.send(1137, m.seq, place(room.position, room.roomId, type, room.me));
        c.send(1144, 0, Body().u32(uint32_t(room.watcher)));
    });
    s.on(1143, [room](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t owner = 0;
        r.u32(owner);
        // The position is one past my own, 4 when room.position is 3, so the two places differ.
        c.send(1143, m.seq, place(room.position + 1, room.roomId, 2, int32_t(owner)));
    });
}

}  // namespace loop
