#include "common/AddressResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

std::string ipToString(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xff) + "." +
           std::to_string((address >> 8) & 0xff) + "." + std::to_string(address & 0xff);
}

std::vector<uint32_t> resolveHostAddresses(const char* host) {
    std::vector<uint32_t> out;
    char name[1024] = {};
    if (host && *host) {
        std::snprintf(name, sizeof name, "%s", host);
    } else if (::gethostname(name, sizeof name - 1) != 0) {
        return out;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0)
        return out;
    for (const addrinfo* a = found; a; a = a->ai_next)
        if (a->ai_family == AF_INET && a->ai_addr) {
            const uint32_t v = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
            if (std::find(out.begin(), out.end(), v) == out.end())
                out.push_back(v);
        }
    ::freeaddrinfo(found);
    return out;
}
