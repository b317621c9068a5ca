// avrelay [--address A] [--port N] [--delay MS]: the A/V relay on a UDP
// port (127.0.0.1 and a free port unless given), until SIGINT or SIGTERM.
// It prints "avrelay <address>:<port>" once it listens.
#include "Relay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <pthread.h>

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
        } else {
            std::fprintf(stderr, "usage: avrelay [--address A] [--port N] [--delay MS]\n");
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
