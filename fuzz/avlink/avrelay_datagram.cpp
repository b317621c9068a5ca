// The relay's reader: each input is a run of datagrams, each a byte naming
// one of four senders, a 16-bit length and the datagram, handed to a fresh
// relay (with a tick between runs of them).
#include "Relay.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t sent = 0;
    avrelay::RelayCore core([&](const avrelay::Endpoint&, const uint8_t*, size_t n) { sent += n; });
    int64_t now = 0;
    while (size >= 3) {
        avrelay::Endpoint from;
        from.ip = 0x0100007F;
        from.port = static_cast<uint16_t>(5000 + (data[0] & 3));
        const size_t n = static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8;
        data += 3;
        size -= 3;
        const size_t take = n < size ? n : size;
        core.onDatagram(from, data, take, now);
        if (data[-3] & 0x80)
            core.tick(now += avrelay::RelayCore::kExpireMs / 2);
        data += take;
        size -= take;
    }
    return sent == static_cast<size_t>(-1);
}
