// avrelay [--address A] [--port N] [--delay MS] [--loss PERCENT]: the A/V
// relay on a UDP port (127.0.0.1 and a free port unless given), until SIGINT
// or SIGTERM; --delay holds every datagram it sends, --loss drops that share
// of the media datagrams (audio, video, key requests) at random. It prints
// "avrelay <address>:<port>" once it listens.
#include "Relay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <pthread.h>

#include <random>

namespace {

// A share of 0 to 100, as a decimal number.
bool lossPercent(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= 0 && v <= 100))
        return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    avrelay::RelayServer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--address" && value) {
            options.address = value;
        } else if (arg == "--port" && value) {
            options.port = static_cast<uint16_t>(std::atoi(value));
        } else if (arg == "--delay" && value) {
            options.delayMs = std::atoi(value);
        } else if (arg == "--loss" && value && lossPercent(value, &options.lossPercent)) {
            options.lossSeed = static_cast<uint32_t>(std::random_device()());
        } else {
            std::fprintf(stderr, "usage: avrelay [--address A] [--port N] [--delay MS] [--loss PERCENT]\n");
            return 2;
        }
        ++i;
    }
    // The signals wait for the main thread (the relay's thread inherits the mask).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    avrelay::RelayServer relay;
    std::string error;
    if (!relay.start(options, &error)) {
        std::fprintf(stderr, "avrelay: %s\n", error.c_str());
        return 1;
    }
    std::printf("avrelay %s:%u\n", options.address.c_str(), relay.port());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    relay.stop();
    return 0;
}
