// Stand-in of the host-exchange library: no outside host is attached; the
// channel keeps what the program posts and hands incoming messages to the
// callback on the thread that delivers them.
#include "hostlink/HostLinkHelp.h"

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

std::mutex g_lock;
CHostLinkHelp::Callback g_callback = nullptr;
std::vector<hostlink::Posted> g_posted;
bool g_refuse = false;
std::string g_name;

}  // namespace

CHostLinkHelp::CHostLinkHelp(const char* name) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_refuse) {
        g_refuse = false;
        throw std::runtime_error("host exchange channel refused");
    }
    g_name = name ? name : "";
}

CHostLinkHelp::~CHostLinkHelp() = default;

void CHostLinkHelp::InitSMHelp(Callback callback) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_callback = callback;
}

size_t CHostLinkHelp::recordSize(int message) {
    switch (message) {
        case 0x65: return 48;
        case 0x66: return 80 + sizeof(void*);  // the pixel address is pointer-sized
        case 0x67: return 524;
        case 0x68: return 1248;
        case 0x72: return 4;
        case 0x73: return 292;
        case 0x74: return 16;
        case 0x75: return sizeof(void*) == 8 ? 24 : 16;  // the list address is pointer-sized
        case 0x76: return 4;
        case 0x77: return 60;
        case 0x78: return 268;
        default: return 0;
    }
}

void CHostLinkHelp::PostMessageA(int message, void* data) {
    hostlink::Posted entry{message, {}, data != nullptr, {}};
    size_t size = recordSize(message);
    if (data && size) {
        entry.bytes.resize(size);
        std::memcpy(entry.bytes.data(), data, size);
    }
    // The A/V server list record points to its entries, which the host
    // copies with it: {int32, pointer, int32 count, int32 chosen}.
    if (data && message == 0x75) {
        const void* list = nullptr;
        int32_t count = 0;
        std::memcpy(&list, entry.bytes.data() + sizeof(void*), sizeof list);
        std::memcpy(&count, entry.bytes.data() + 2 * sizeof(void*), sizeof count);
        if (list && count > 0) {
            entry.list.resize(static_cast<size_t>(count) * hostlink::kAvServerEntryBytes);
            std::memcpy(entry.list.data(), list, entry.list.size());
        }
    }
    // A video record of kind 1 points to a copy of the frame's pixels:
    // {.., int32 byte count at 76, pointer at 80}.
    if (data && message == 0x66) {
        int32_t kind = 0, count = 0;
        const void* pixels = nullptr;
        std::memcpy(&kind, entry.bytes.data() + 4, sizeof kind);
        std::memcpy(&count, entry.bytes.data() + 76, sizeof count);
        std::memcpy(&pixels, entry.bytes.data() + 80, sizeof pixels);
        if (kind == 1 && pixels && count > 0) {
            entry.list.resize(static_cast<size_t>(count));
            std::memcpy(entry.list.data(), pixels, entry.list.size());
        }
    }
    std::lock_guard<std::mutex> hold(g_lock);
    g_posted.push_back(std::move(entry));
}

namespace hostlink {

const std::vector<Posted>& posted() { return g_posted; }

void clearPosted() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_posted.clear();
}

void deliver(int message, void* data) {
    CHostLinkHelp::Callback callback;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        callback = g_callback;
    }
    if (callback)
        callback(message, data);
}

void refuseNextCreate(bool refuse) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_refuse = refuse;
}

const char* lastName() { return g_name.c_str(); }

}  // namespace hostlink
