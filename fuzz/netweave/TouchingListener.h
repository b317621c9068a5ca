// A Net::INetListener that reads every argument of every call it gets (the
// texts byte by byte, the lists entry by entry, the records whole), so that
// a report made from freed or unfilled memory shows, and counts the calls.
// Generated from the listener's slot table, so it has every slot.
#pragma once

#include "Netweave/INet.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fuzzsession {

// The slot table names the records as Net's own code does.
using namespace Net;

class TouchingListener : public INetListener {
public:
    uint64_t calls = 0;
    uint64_t digest = 0;

private:
    void mix(const void* bytes, size_t n) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < n; ++i)
            digest = digest * 131 + p[i];
    }
    void touch(const std::string& s) { mix(s.data(), s.size()); }
    void touch(const char* s) {
        if (s)
            mix(s, std::strlen(s));
    }
    template <typename T>
    void touch(const std::vector<T>& v) {
        for (const T& e : v)
            touch(e);
    }
    template <typename T>
    void touch(const T* p) {
        mix(&p, sizeof p);
    }
    template <typename T>
    void touch(const T& v) {
        mix(&v, sizeof v);
    }
    template <typename... A>
    void touchAll(const A&... args) {
        ++calls;
        (touch(args), ...);
    }

public:
#define FUZZSESSION_TOUCH_SLOT(name, params, args) \
    void name params override { touchAll args; }
    NET_LISTENER_SLOTS(FUZZSESSION_TOUCH_SLOT)
#undef FUZZSESSION_TOUCH_SLOT
};

}  // namespace fuzzsession
