// The settings every web-service exchange of the program runs under.
#pragma once

#include <string>

// How the program's web exchanges meet the network. The program's settings
// are read and set under a lock of their own, from any thread: a client
// copies them when it is made, the upload service at each upload.
struct HttpSettings {
    // The certificates https trusts; empty for the system's store.
    std::string caFile;
    // A connection (with its TLS handshake) not made in this time fails.
    long connectTimeoutMs = 20000;
    // A transfer that moves no byte for this many seconds fails (checked
    // about once a second).
    long stallTimeoutSeconds = 60;

    // The settings new clients and uploads start from; set them before the
    // web services start.
    static HttpSettings program();
    static void setProgram(const HttpSettings& settings);
};
