// Message bodies straight into the decoders, past the frame's cipher: byte 0
// picks the handler table (bits 0-2, taken modulo 5: auth, lobby, room, room
// query, channel list) and whether a pending request waits for the sequence
// number (bit 7), bytes 1-2 are the command, 3-6 the sequence number, the
// rest the fields.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "NetApp.h"
#include "ResponseBase.h"
#include "Wire.h"

namespace {

struct Sink : ResponseBase {};
Sink g_sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
#if defined(WIREKIT_HAVE_LOG)
        logSetOutputs(logInstance(), 0);  // every malformed input logs a line
#endif
        GetRequestInstance().SetResponseHandle(&g_sink);
        return true;
    }();
    (void)once;
    if (size < 7)
        return 0;
    static const wk::Table tables[] = {wk::Table::Auth, wk::Table::Lobby, wk::Table::Room, wk::Table::RoomQuery,
                                       wk::Table::Channel};
    static const int tunnels[] = {wk::kAuth, wk::kLobby, wk::kRoom, wk::kRoom, wk::kChannel};
    int pick = (data[0] & 0x07) % 5;
    uint16_t cmd = uint16_t(data[1] << 8 | data[2]);
    uint32_t seq = uint32_t(data[3]) << 24 | uint32_t(data[4]) << 16 | uint32_t(data[5]) << 8 | data[6];
    wk::DecoderFn fn = wk::findDecoder(tables[pick], cmd);
    if (!fn)
        return 0;
    if (data[0] & 0x80) {
        auto rec = std::make_unique<wk::PendingRecord>();
        rec->seq = seq;
        rec->tunnel = tunnels[pick];
        rec->command = cmd;
        wk::keepPending(std::move(rec));
    }
    // A frame as the tunnel hands it over: length, filler, command, seq, fields.
    std::vector<uint8_t> frame(size - 7 + 9);
    size_t total = frame.size() > 65535 ? 65535 : frame.size();
    frame[0] = uint8_t(total >> 8);
    frame[1] = uint8_t(total);
    std::copy(data + 1, data + size, frame.begin() + 3);
    ac::BinaryReadStream in(frame.data(), total);
    in.Skip(7);
    wk::Incoming m{tunnels[pick], cmd, seq, in};
    fn(m);
    wk::takePending(seq);
    return 0;
}
