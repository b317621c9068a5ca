// The host-exchange library: numbered messages between the program and an
// outside host application. The program registers one receive callback,
// creates one object named after its executable, posts messages through it
// and deletes it at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#define HOSTLINK_API __attribute__((visibility("default")))

#pragma GCC visibility push(default)

class CHostLinkHelp {
public:
    // Thread contract: the callback runs on the thread that delivers the
    // host's message, which for the program is its main thread; the data
    // live only for the call.
    typedef void (*Callback)(int message, void* data);

    // Throws std::runtime_error when the channel cannot be set up.
    explicit CHostLinkHelp(const char* name);
    virtual ~CHostLinkHelp();
    CHostLinkHelp(const CHostLinkHelp&) = delete;
    CHostLinkHelp& operator=(const CHostLinkHelp&) = delete;

    // Registers the one receive callback (before or after the object exists).
    static void InitSMHelp(Callback callback);
    // Sends one message; the record is copied before this returns. Data may
    // be null.
    virtual void PostMessageA(int message, void* data);

    // The record size of an outgoing message (0 for the bare notices and for
    // numbers the channel does not carry).
    static size_t recordSize(int message);
};

// The channel's side as a test drives it: what was posted, in order, the
// incoming messages handed to the callback on the calling thread, and a
// channel that cannot be set up.
namespace hostlink {

struct Posted {
    int message;
    std::vector<uint8_t> bytes;  // the record as it was at the call
    bool hadData;
    std::vector<uint8_t> list;  // 0x75: the entries the record points to; 0x66: the frame's pixels
};
// The size of one entry of the A/V server list (0x75).
constexpr size_t kAvServerEntryBytes = 32;

HOSTLINK_API const std::vector<Posted>& posted();
HOSTLINK_API void clearPosted();
// Calls the registered callback (nothing when none is registered).
HOSTLINK_API void deliver(int message, void* data);
HOSTLINK_API void refuseNextCreate(bool refuse);
// The name the newest object was created with.
HOSTLINK_API const char* lastName();

}  // namespace hostlink

#pragma GCC visibility pop
