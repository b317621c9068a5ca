// Room chat messages into the host's overlay: any markup gives a text within
// its bytes, made of whole entries only, that fits the overlay record.
#include "common/HostExchange.h"
#include "lobby/RoomData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string markup(reinterpret_cast<const char*>(data), size);
    const std::string overlay = roomdata::roomChatOverlay(markup);
    if (overlay.size() > roomdata::kOverlayTextBytes)
        std::abort();
    if (!overlay.empty() && (overlay.front() != '<' || overlay.compare(overlay.size() - 2, 2, "/>") != 0))
        std::abort();
    const HostRoomChat record = makeHostRoomChat(overlay, 1);
    if (std::strlen(record.text) > overlay.size())
        std::abort();
    return 0;
}
