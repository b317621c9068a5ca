// Received bytes through a tunnel's splitter, unwrapping and every registered
// message decoder. The first byte picks the tunnel (bits 0-2, taken modulo 5:
// auth, lobby, room, room query, channel list), whether it holds a session
// key (bit 3) and the read size (bits 4-7: 64 bytes a step, plus one).
#include <cstddef>
#include <cstdint>

#include "ResponseBase.h"
#include "Wire.h"

namespace {

struct Sink : ResponseBase {};
Sink g_sink;
const uint8_t kLobbyKey[16] = {'L', 'o', 'b', 'b', 'y', 'K', 'e', 'y', 'T', 'e', 'x', 't', '1', 0, 0, 0};
const uint8_t kRoomKey[16] = {'R', 'o', 'o', 'm', 'K', 'e', 'y', 'T', 'e', 'x', 't', '1', '2', '3', '4', 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
#if defined(WIREKIT_HAVE_LOG)
        logSetOutputs(logInstance(), 0);  // every malformed frame logs a line
#endif
        wk::setFixedKeys(kLobbyKey, kRoomKey);
        GetRequestInstance().SetResponseHandle(&g_sink);
        return true;
    }();
    (void)once;
    if (size < 1)
        return 0;
    int pick = (data[0] & 0x07) % 5;
    int tunnel = pick == 0 ? wk::kAuth : pick == 1 ? wk::kLobby : pick <= 3 ? wk::kRoom : wk::kChannel;
    if (tunnel == wk::kRoom)
        wk::setRoomConnectKind(pick == 2 ? wk::kRoomFull : wk::kRoomQuery);
    if ((data[0] & 0x08) && (tunnel == wk::kLobby || tunnel == wk::kRoom))
        wk::setSessionKey(tunnel, "0123456789abcdef", 16);
    else if (tunnel == wk::kLobby || tunnel == wk::kRoom)
        wk::clearSessionKey(tunnel);
    size_t chunk = size_t(data[0] >> 4) * 64 + 1;
    for (size_t off = 1; off < size; off += chunk) {
        size_t n = size - off < chunk ? size - off : chunk;
        if (wk::feedTunnel(tunnel, data + off, n) != 0)
            break;
    }
    // Start clean for the next input.
    wk::feedTunnel(tunnel, nullptr, 0);
    return 0;
}
