// A URL as a caller or a redirect gives it: its parts and the request built
// from them.
#include "newdownloader/HttpParse.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    HttpDownloader::UrlParts parts;
    if (HttpDownloader::parseUrl(url, parts) != HttpDownloader::UrlError::kNone)
        return 0;
    if (parts.host.empty() || parts.host.size() > HttpDownloader::kMaxHostLength ||
        parts.path.size() > HttpDownloader::kMaxPathLength || parts.port <= 0 || parts.port > 65535)
        abort();
    // The escaped path holds no byte that could end the request line.
    for (char c : parts.path)
        if (c == ' ' || c == '\r' || c == '\n' || c == 0)
            abort();
    const std::string request = HttpDownloader::buildRequest(parts.path, parts.host, nullptr, 0, 0);
    if (request.compare(0, 4, "GET ") != 0)
        abort();
    return 0;
}
