// The HTTP client's URL split and the upload's address split on arbitrary
// text: the pieces always come from the text, in its order.
#include "net/GenericHTTPClient.h"
#include "net/UploadHttp.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const GenericHTTPClient::UrlParts p = GenericHTTPClient::parseUrl(url);
    if (p.port < 0 || p.port > 100000)
        __builtin_trap();
    if (p.host.find('/') != std::string::npos || (!p.path.empty() && p.path[0] != '/'))
        __builtin_trap();
    // The path is the URL's end, and the host comes before it.
    if (url.compare(url.size() - p.path.size(), p.path.size(), p.path) != 0)
        __builtin_trap();
    if (url.find(p.host) == std::string::npos || p.scheme.find(':') != std::string::npos)
        __builtin_trap();

    const size_t half = size / 2;
    const CUploadHttp::Target t = CUploadHttp::splitAddress(url.substr(0, half), url.substr(half));
    if (t.path.size() < size - half ||
        t.path.compare(t.path.size() - (size - half), size - half, url.substr(half)))
        __builtin_trap();
    return 0;
}
