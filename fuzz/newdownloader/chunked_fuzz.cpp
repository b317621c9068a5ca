// A chunked body in pieces: the first byte chooses the piece size, and every
// split must give what one piece gives.
#include "newdownloader/HttpParse.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The body bytes, and how the decoding ended: 0 more, 1 done, 2 error.
std::pair<std::string, int> decode(const char* p, size_t n, size_t split) {
    HttpDownloader::ChunkDecoder d;
    std::string out;
    for (size_t at = 0; at < n; at += split) {
        const size_t len = split < n - at ? split : n - at;
        size_t off = 0;
        while (off < len) {
            size_t used = 0;
            const auto r = d.next(p + at + off, len - off, used);
            if (used > len - off)
                abort();
            if (r == HttpDownloader::ChunkDecoder::kData)
                out.append(p + at + off, used);
            else if (r == HttpDownloader::ChunkDecoder::kDone)
                return {out, 1};
            else if (r == HttpDownloader::ChunkDecoder::kError)
                return {out, 2};
            else if (used == 0)
                abort();  // no progress
            off += used;
        }
    }
    if (static_cast<int64_t>(out.size()) > d.total())
        abort();
    return {out, 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const size_t split = data[0] % 16 + 1;
    const char* body = reinterpret_cast<const char*>(data + 1);
    const auto whole = decode(body, size - 1, size);
    const auto pieces = decode(body, size - 1, split);
    if (whole != pieces)
        abort();
    return 0;
}
