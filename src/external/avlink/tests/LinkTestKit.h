// What the transport's tests share: the records a link is entered with, a
// link the test releases at the end, and a listener base that writes down
// the members' states.
#pragma once

#include "Link.h"
#include "QuietListener.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace linktest {

using namespace std::chrono_literals;

inline std::vector<uint8_t> roomRecord(const std::string& address, int port, int own, uint32_t room,
                                       const char* code = "") {
    std::vector<uint8_t> r(avlink::kRoomRecordBytes, 0);
    std::memcpy(r.data(), address.data(), std::min<size_t>(address.size(), 99));
    std::memcpy(&r[100], &port, 4);
    std::memcpy(&r[104], &own, 4);
    std::memcpy(&r[108], &room, 4);
    std::memcpy(&r[112], code, std::strlen(code));
    return r;
}

inline std::vector<uint8_t> audioBlock(int32_t rate) {
    std::vector<uint8_t> a(avlink::kAudioBlockBytes, 0);
    std::memcpy(&a[avlink::kAudioBlockRateOffset], &rate, 4);
    return a;
}

// A link that the test releases at the end (or earlier, by hand).
struct LinkPtr {
    explicit LinkPtr(avlink::Playout& p) : link(new avlink::Link(p)) {}
    LinkPtr(avlink::Playout& p, avlink::Camera& c) : link(new avlink::Link(p, c)) {}
    ~LinkPtr() { release(); }
    LinkPtr(const LinkPtr&) = delete;
    LinkPtr& operator=(const LinkPtr&) = delete;
    void release() {
        if (link)
            link->Release();
        link = nullptr;
    }
    avlink::Link* operator->() { return link; }
    avlink::Link* link;
};

struct StatusCall {
    int user, audio, video;
};

// The states a link reported, and waiting for what its threads report.
class StatusReports : public avlink::QuietListener {
public:
    void OnUserStatus(int user, int audio, int video) override {
        std::lock_guard<std::mutex> g(m);
        statuses.push_back({user, audio, video});
        cv.notify_all();
    }
    bool await(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, limit, done);
    }
    bool hasStatus(int user, int audio, int video) { return countStatus(user, audio, video) > 0; }
    int countStatus(int user, int audio, int video) {
        int n = 0;
        for (const StatusCall& s : statuses)
            n += s.user == user && s.audio == audio && s.video == video;
        return n;
    }

    std::mutex m;
    std::condition_variable cv;
    std::vector<StatusCall> statuses;
};

}  // namespace linktest
