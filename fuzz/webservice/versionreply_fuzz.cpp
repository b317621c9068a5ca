// The version service's reply on arbitrary text, and the query's address
// built from an arbitrary format.
#include "net/VersionQuery.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CVersionQuery::Reply reply;
    const bool parsed = CVersionQuery::parseReply(text, reply);
    if (!parsed && (reply.hasVersion || reply.hasUrl || reply.hasMd5))
        __builtin_trap();
    int version = -1;
    std::string url = "u", md5 = "m";
    if (CVersionQuery::parseReply(text, version, url, md5) != parsed)
        __builtin_trap();
    if (parsed && ((reply.hasUrl ? reply.url : "u") != url || (reply.hasVersion ? reply.version : -1) != version))
        __builtin_trap();
    // The format keeps every character but its first "%d".
    const std::string address = CVersionQuery::formatUrl(text, 7);
    const size_t expected = text.find("%d") == std::string::npos ? size : size - 1;
    if (address.size() != expected)
        __builtin_trap();
    return 0;
}
