/*
 * Builds rooms and families with picture addresses, and hooks handlers for lobby commands 37, 52
 * and 104 and room commands 1049 and 1104 into a Scenario. The functions for 37 and 52 wrap the
 * handler already registered, so they have to run after whatever registers it; otherwise they find
 * nothing to wrap. The handlers capture copies of the data they are given, so later changes to the
 * caller's world, families or shop do not reach them. Both purchase handlers spend from one shared
 * balance.
 */
#include "MessagesWeb.h"

#include "MessagesGifts.h"

#include <memory>
#include <mutex>

namespace loop {

// The two extra rooms go in behind the first one, so the list starts with the first room, then
// 502, then 503. The insert position exists only if formLoginWorld returns at least one room. Room
// 503 starts as a copy of 502 and so carries the same avConfig.
LoginWorld webWorld(const WebSetup& setup) {
    LoginWorld w = formLoginWorld();
    WorldRoom noName;
    noName.id = 502;
    noName.name = "Hall Without Picture";
    noName.avConfig = worldAvConfig();
    WorldRoom cut = noName;
    cut.id = 503;
    cut.name = "Hall Of Cut Pictures";
    w.rooms.insert(w.rooms.begin() + 1, {noName, cut});
    w.roomLogos = {{501, setup.pictures + "rooms/501.png"},
                   {502, setup.pictures + "rooms/"},
                   {503, setup.failing + "rooms/503.png"}};
    return w;
}

std::vector<WorldFamily> webFamilies(const WebSetup& setup) {
    return {{31,
             "Singers Family",
             setup.pictures + "families/31_logo.png",
             setup.pictures + "families/31_poster.png",
             {501}},
            {32, "Cut Family", setup.failing + "families/32_logo.png", std::string(), {502}}};
}

void announceRoomPictures(Scenario& lobby, const LoginWorld& world) {
    // Fetched before the new handler is registered, so that the lambda calls the earlier one and
    // not itself. It can be empty, hence the test before the call.
    const Handler simple = lobby.handlers[52];
    std::vector<int32_t> rooms;
    for (const auto& [id, logo] : world.roomLogos)
        rooms.push_back(id);
    lobby.on(52, [simple, rooms](Conn& c, const Message& m) {
        if (simple)
            simple(c, m);
        // Sent after the earlier handler has answered. These are notices, not replies, so they
        // carry 0 where a reply carries m.seq.
        for (int32_t id : rooms)
            c.send(1006, 0, Body().u32(uint32_t(id)));
    });
}

void addFamilies(Scenario& lobby, const std::vector<WorldFamily>& families) {
    lobby.on(104, [families](Conn& c, const Message& m) {
        Body b;
        b.u16(2).u16(uint16_t(families.size()));
        for (const WorldFamily& f : families) {
            // The poster is written before the logo, the reverse of their order in WorldFamily. An
            // empty poster, as family 32 has, is still written as a string so that the fields
            // after it keep their places.
            b.u32(uint32_t(f.id))
                .str(f.name)
                .u32(700009)
                .u16(1)
                .u16(1)
                .str("our family")
                .str(f.poster)
                .str(f.logo);
            b.u16(uint16_t(f.rooms.size()));
            for (int32_t room : f.rooms)
                b.u32(uint32_t(room));
        }
        c.send(105, m.seq, b);
    });
}

void addPurchases(Scenario& room, const Shop& shop, PurchaseReport report) {
    struct Balance {
        std::mutex lock;
        int32_t gold, silver;
    };
    // Shared ownership keeps the balance alive after this function returns, for as long as a
    // handler holds a copy of `pay`. It belongs to the scenario and not to a connection, so gifts
    // and props bought on different connections draw on the same coins.
    auto balance = std::make_shared<Balance>();
    balance->gold = shop.gold;
    balance->silver = shop.silver;
    // The price of `number` pieces of `goods`, taken from the balance when
    // it reaches; false (nothing taken) otherwise.
    auto pay = [balance, shop](uint32_t goods, uint32_t number, int32_t& gold, int32_t& silver) {
        const auto price = shop.prices.find(int32_t(goods));
        // Computed in 64 bits: 3000000 pieces at 1000 coins are 3000000000, which would not fit an
        // int32_t and could wrap to a price that seems affordable.
        const int64_t cost = price == shop.prices.end() ? 0 : int64_t(price->second) * number;
        std::lock_guard<std::mutex> g(balance->lock);
        // Unknown goods get cost 0 above, so the price has to be tested here too or they would be
        // free. The test and the subtraction share one lock, so two purchases cannot both spend
        // the same coins. With 30000 gold, 3 pieces at 100 leave 29700; silver is only reported.
        const bool paid = price != shop.prices.end() && number > 0 && cost <= balance->gold;
        if (paid)
            balance->gold -= int32_t(cost);
        gold = balance->gold;
        silver = balance->silver;
        return paid;
    };
    const int32_t me = shop.me;
    room.on(1049, [pay, report, me](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t receiver = 0, goods = 0, number = 0;
        r.u32(receiver);
        r.u32(goods);
        r.u32(number);
        int32_t gold = 0, silver = 0;
        const bool paid = pay(goods, number, gold, silver);
        Body b;
        b.u32(goods).u32(number).u32(receiver);
        if (paid)
            b.u32(0).u32(uint32_t(gold)).u32(uint32_t(silver));
        else
            b.u32(uint32_t(-1));
        c.send(1049, m.seq, b);
        // The notice follows the reply on the buyer's own connection, and a refused gift sends
        // none.
        if (paid)
            c.send(1050, 0, flowerNotice(me, int32_t(receiver), int32_t(goods), int32_t(number), 1));
        report("gift " + std::to_string(goods) + " x" + std::to_string(number) + " to " +
               std::to_string(receiver) + (paid ? ": gold " + std::to_string(gold) : ": refused"));
    });
    room.on(1104, [pay, report](Conn& c, const Message& m) {
        Reader r(m.fields);
        uint32_t goods = 0, number = 0;
        r.u32(goods);
        r.u32(number);
        int32_t gold = 0, silver = 0;
        const bool paid = pay(goods, number, gold, silver);
        Body b;
        b.u32(goods).u32(number);
        if (paid)
            b.u32(0).u32(uint32_t(gold)).u32(uint32_t(silver));
        else
            b.u32(uint32_t(-1));
        c.send(1104, m.seq, b);
        report("prop " + std::to_string(goods) + " x" + std::to_string(number) +
               (paid ? ": gold " + std::to_string(gold) : ": refused"));
    });
}

void reportVersions(Scenario& lobby, PurchaseReport report) {
    const Handler channels = lobby.handlers[37];
    // Reads the fields with a Reader of its own and passes the untouched message on, so the
    // wrapped handler parses it from the start.
    lobby.on(37, [channels, report](Conn& c, const Message& m) {
        Reader r(m.fields);
        std::string token;
        uint32_t version = 0;
        r.str(token);
        r.u32(version);
        report("version " + std::to_string(int32_t(version)));
        if (channels)
            channels(c, m);
    });
}

Body uploadLogRequest(const std::string& host, uint16_t port) { return Body().str(host).u16(port); }

}  // namespace loop
