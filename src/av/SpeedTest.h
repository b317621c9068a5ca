// The A/V server speed test: one probe per server on the transport, read on
// a worker thread for a few seconds, then reported as text with the server
// whose round trip was shortest. One per process, made on first use.
//
// Thread contract: setSoundModule, setServers, buildResult and readings on the
// main thread, the probes' start and polls on the worker; the probe list is
// used only under the list lock, which the worker never holds while it waits.
#pragma once

#include "IAv.h"
#include "sonmod/SoundModule.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Av {

class AVServerSpeedTest {
public:
    // The process's one test (made and started on first use).
    static AVServerSpeedTest& get();
    // Stops the worker, ends the probes and frees the test.
    static void shutdown();

    AVServerSpeedTest();
    ~AVServerSpeedTest();

    void setSoundModule(ISoundModuleManager* sound);
    // Probes the entries at even positions that have an address and a port.
    void setServers(int value, const std::vector<AvServerItem>& servers);
    // Appends each entry's readings to the text; the best entry is the one
    // with the lowest speed (a round trip) that is not 0.
    void buildResult(const std::vector<AvServerItem>& servers, AvEnterResult* out);

    struct Reading {
        std::string address;
        uint16_t port = 0;
        bool done = false;
        bool probing = false;  // holds a probe
        uint16_t speed = 0;
        uint8_t downLost = 0;
        uint8_t secondRate = 0;
    };
    std::vector<Reading> readings();

    // A probe ends once this many whole seconds have passed on the calendar.
    static constexpr int64_t kProbeSeconds = 3;
    static constexpr int kWaitMs = 500;
    static constexpr int kPollMs = 100;

private:
    struct Probe {
        bool done = false;
        IAvlink* handle = nullptr;
        int64_t startSeconds = 0;
        std::string address;
        uint16_t port = 0;
        uint8_t downLost = 0;
        uint8_t secondRate = 0;
        uint16_t speed = 0;
    };

    void run();
    int startProbes();
    int poll();
    void clearProbes();  // under the list lock

    bool running_ = true;  // under lock_
    bool wake_ = false;    // under lock_
    int value_ = 0;
    ISoundModuleManager* sound_ = nullptr;
    std::mutex lock_;  // the list, the sound module and the flags
    std::condition_variable cv_;
    std::vector<Probe> probes_;
    std::thread worker_;
};

}  // namespace Av
