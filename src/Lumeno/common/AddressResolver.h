// IPv4 addresses of host names, as the configuration and the A/V servers
// need them: the resolver of the operating system, nothing of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Dotted decimal text of an IPv4 address in host byte order.
std::string ipToString(uint32_t address);
// The host's IPv4 addresses in host byte order (null or empty: this host);
// empty when the name cannot be resolved.
std::vector<uint32_t> resolveHostAddresses(const char* host);
