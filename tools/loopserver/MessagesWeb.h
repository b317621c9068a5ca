// What the web side of the community needs of the loopback servers: rooms
// and families whose pictures lie on a web server, the shop's purchases in a
// room (a gift to another user, the fireworks prop) answered with the
// balances after their prices, the version a client logs in with, and the
// lobby's request that the client upload its logs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MessagesLogin.h"

namespace loop {

// A family of the lobby with its logo and poster addresses.
struct WorldFamily {
    int32_t id = 0;
    std::string name;
    std::string logo, poster;
    std::vector<int32_t> rooms;
};

struct WebSetup {
    std::string pictures;  // address of the picture folder, ending in '/'
    std::string failing;   // the same folder on a server that cuts its answers
};

// The main program's form world with pictures: the hundred-seat room 501
// ("rooms/501.png"), 502 whose picture address names no file, 503 whose
// picture is cut on the way; the family 31 (logo and poster) and the family
// 32 whose logo is cut. Pictures are named with their family id first.
LoginWorld webWorld(const WebSetup& setup);
std::vector<WorldFamily> webFamilies(const WebSetup& setup);

// After its answer to lobby command 52 (the hundred-seat rooms' simple
// information) the lobby tells the client that the rooms with a picture
// address have changed (1006 each), so that it asks for their information.
void announceRoomPictures(Scenario& lobby, const LoginWorld& world);

// Lobby command 104: the families (105).
void addFamilies(Scenario& lobby, const std::vector<WorldFamily>& families);

// The room's shop: 1049 (a gift to another user: its price per piece times
// the number, then the flower notice to the room) and 1104 (a fireworks
// prop), each answered with the balances after the price, or refused (ret
// -1) when the coins do not reach. `report` hears each purchase.
struct Shop {
    int32_t me = 700001;
    int32_t gold = 30000, silver = 200;
    std::map<int32_t, int32_t> prices;  // gold coins a piece, by goods id
};
using PurchaseReport = std::function<void(const std::string& line)>;
void addPurchases(Scenario& room, const Shop& shop, PurchaseReport report);

// Lobby command 37 (the channel list) also tells `report` the version the
// client sent with it.
void reportVersions(Scenario& lobby, PurchaseReport report);

// The lobby's request for the client's logs (1011): the log server's
// address and port.
Body uploadLogRequest(const std::string& host, uint16_t port);

}  // namespace loop
