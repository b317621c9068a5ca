// A response header as a server may send it: where it ends, and its fields.
#include "newdownloader/HttpParse.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Finds the end of the header, parses the text up to there and aborts when a parsed field lies
// outside its range. Length, location and range start are checked only when the result marks them
// as present or valid.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const size_t end = HttpDownloader::findHeaderEnd(text, size);
    // Zero stands for no end found; any other result must lie between 4 and size.
    if (end > size || (end != 0 && end < 4))
        abort();
    // Without an end the whole input is parsed, so cut-off headers reach the parser too.
    const std::string header(text, end ? end : size);
    const HttpDownloader::ResponseHeader h = HttpDownloader::parseResponseHeader(header);
    if (h.status < 0 || h.status > 999)
        abort();
    if (h.length == HttpDownloader::LengthKind::kValid &&
        (h.contentLength < 0 || h.contentLength > HttpDownloader::kMaxBodyLength))
        abort();
    if (h.hasLocation && (h.location.empty() || h.location.size() > HttpDownloader::kMaxUrlLength))
        abort();
    if (h.hasRangeStart && h.rangeStart < 0)
        abort();
    return 0;
}
