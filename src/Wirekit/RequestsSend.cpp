// Network-thread handlers of the requests that do more than send their built
// body: the invitation whose sequence position carries the queue entry's
// extra, and the requests that log their sends.
#include "RequestBase.h"
#include "Wire.h"

using namespace wk;

namespace {

// Builds and sends a request with the given value in the sequence position.
// These requests keep no pending record.
int sendWithSeq(const Request& r, uint32_t seq) {
    const RequestSpec& spec = r.spec();
    if (!tunnelConnected(spec.tunnel))
        return -1;
    static thread_local uint8_t buf[65535];
    ac::BinaryWriteStream out(buf, spec.capacity);
    if (spec.send != Send::Plain)
        out.WriteByte(0);
    if (spec.tunnel == kAuth)
        out.WriteShort(0);
    out.WriteShort(spec.command);
    out.WriteInt(seq);
    out.WriteBytes(r.body().data(), r.body().size());
    if (!out.ok())
        return -1;
    out.Flush();
    return sendStream(spec.tunnel, spec.send, out);
}

const Request* asRequest(const QueuedRequest& q) { return dynamic_cast<const Request*>(q.block.get()); }

int inviteJoinRoom(QueuedRequest& q) {
    if (const Request* r = asRequest(q))
        sendWithSeq(*r, uint32_t(q.extra));
    return 0;
}

int getPack(QueuedRequest& q) {
    if (const Request* r = asRequest(q)) {
        uint32_t seq = nextSeq();
        if (sendWithSeq(*r, seq) == 0)
            WK_LOG(LOG_DEBUG, "send cmd:CMD_GETPACKINFO_C2L2C wseq:%d", int(seq));
    }
    return 0;
}

// Requests whose failed send is logged under a name.
const char* sendFailureName(int code) {
    switch (code) {
        case 104: return "CMD_GET_FAMILYINFO_ALL_C2L";
        case 159: return "ROOM_CMD_ON_PRIVATE_MIC_C2S2C";
        case 160: return "VATYPE_CLOSE_PRIVATEMIC";
        case 161: return "ROOM_CMD_GIVEOFF_PRIVATE_MIC_C2S2C";
        case 162: return "ROOM_CMD_REQUEST_PRIVATE_MIC_C2S2C";
        case 163: return "ROOM_CMD_REQUEST_ACK_PRIVATE_MIC_C2S2C";
        case 164: return "ROOM_CMD_INVITE_PRIVATE_MIC_C2S";
        case 165: return "ROOM_CMD_INVITE_ACK_PRIVATE_MIC_C2S";
        case 166: return "ROOM_CMD_UPDATE_PRIVATEMIC";
        case 167: return "ROOM_CMD_CROWN_KICKOUT_SOMEONE";
        case 168: return "ROOM_CMD_DISABLEIP_BYROOM";
        default: return nullptr;
    }
}

int loggedSend(QueuedRequest& q) {
    Request* r = dynamic_cast<Request*>(q.block.get());
    if (!r)
        return 0;
    if (q.code == 165) {
        // The body holds u32 allow, u32 idx.
        const auto& b = r->body();
        if (b.size() >= 8) {
            auto word = [&](size_t i) {
                return int32_t(uint32_t(b[i]) << 24 | uint32_t(b[i + 1]) << 16 | uint32_t(b[i + 2]) << 8 |
                               b[i + 3]);
            };
            WK_LOG(LOG_DEBUG, "ROOM_CMD_INVITE_ACK_PRIVATE_MIC_C2S allow=%d, idx=%d", int(word(0)), int(word(4)));
        }
    }
    if (q.code == 172) {
        // u32 game, then str info: logged as a zero-terminated text.
        const auto& b = r->body();
        if (b.size() >= 6) {
            int game = int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
            std::string info(b.begin() + 6, b.end());
            WK_LOG(LOG_INFO, "ROOM_CMD_SEABED_C2S2C gameid=%d,gameinfo=%s", game, info.c_str());
        }
    }
    int rc = r->send();
    int cmd = q.code == 169 ? 104 : q.code;
    if (rc != 0) {
        if (const char* name = sendFailureName(cmd))
            WK_LOG(LOG_ERROR, "send %s error", name);
    }
    return 0;
}

RequestRegistrar regInvite({130}, inviteJoinRoom);
RequestRegistrar regGetPack({46}, getPack);
RequestRegistrar regLogged({159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 172}, loggedSend);

}  // namespace
