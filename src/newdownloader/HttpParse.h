// The download manager's HTTP text: URLs and their escaping, the request
// bytes, the response header's fields and the chunked body. Plain functions
// and one decoder over caller's bytes, with no socket or file behind them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace HttpDownloader {

constexpr size_t kMaxUrlLength = 1023;  // a URL of 1024 bytes or more is refused
constexpr size_t kMaxHostLength = 255;
constexpr size_t kMaxPathLength = 1023;  // escaped path and query
constexpr size_t kSchemeLength = 19;
constexpr int kDefaultPort = 80;
constexpr int64_t kMaxBodyLength = 0x7FFFFFFF;  // sizes are 31-bit throughout

struct UrlParts {
    std::string scheme;  // "HTTP" when the URL names none
    std::string host;    // without the port
    int port = kDefaultPort;
    std::string path;  // escaped path and query, "/" when empty
};

enum class UrlError { kNone, kTooLong, kHostTooLong, kBadPort, kNoHost };

// Splits `url` as the requests need it: the scheme ends at the first ':'
// (none: "HTTP" and the whole URL is the rest); a leading "//" is dropped; the
// host is the run of letters, digits, '-', '.' and ':' that follows, a ':'
// in it starting the port; the rest is escaped into the path. A bare
// "host:port/..." therefore reads "host" as its scheme and fails as one other
// than HTTP: every address the program hands over carries "http://".
UrlError parseUrl(const std::string& url, UrlParts& out);

// Copies letters, digits and ":/=._?&"; every other byte becomes '%' and two
// upper-case hexadecimal digits. At most kMaxPathLength characters are
// written; an escape that does not fit ends the text. '?', '&' and '=' stay
// as they are because callers hand over a query already put together.
std::string escapePath(const std::string& raw);

// The request bytes: request line, form headers for a POST with a length,
// Host, Accept, Connection, Range from a resume offset above 0, the blank
// line, and the POST text (up to its NUL) with CR LF. The CR LF lies past
// the Content-Length; servers read the stated length and skip an empty line
// before a next request, and the connection carries no other.
std::string buildRequest(const std::string& path, const std::string& host, const char* postData,
                         int postDataLength, int64_t resumeOffset);

// Where the header ends (the offset just past CR LF CR LF) in the first `len`
// bytes of `text`, or 0 when it has not ended yet.
size_t findHeaderEnd(const char* text, size_t len);

// The value of header field `name` (matched at the start of a line, in any
// case, followed by ':'), without the blanks around it. False when absent.
bool headerField(const std::string& header, const char* name, std::string& value);

enum class LengthKind { kAbsent, kValid, kBad };

struct ResponseHeader {
    int status = 0;  // 0 when the status line cannot be read
    LengthKind length = LengthKind::kAbsent;
    int64_t contentLength = 0;  // kValid only: 0 to kMaxBodyLength
    std::string lengthText;     // as sent, for the error line
    bool transferEncoding = false;
    bool hasLocation = false;  // present and at most kMaxUrlLength characters
    std::string location;
    bool hasRangeStart = false;  // Content-Range: bytes N-M/T
    int64_t rangeStart = 0;
};

// Reads the fields the transfer needs from a complete header.
ResponseHeader parseResponseHeader(const std::string& header);

// A chunked body over any split of its bytes. Control bytes (size lines,
// extensions, the CR LF after each chunk) are consumed here; data bytes are
// handed back in runs, which point into the caller's bytes.
class ChunkDecoder {
public:
    enum Result { kMore, kData, kDone, kError };

    // Looks at the n bytes at p. kData: the first `used` bytes are body data
    // of this run. kMore: `used` control bytes were consumed (all of them, or
    // up to the next data). kDone: the zero-size chunk ended after `used`
    // bytes; the rest is trailers. kError: the body is malformed.
    Result next(const char* p, size_t n, size_t& used);

    // Body bytes announced by the chunks so far.
    int64_t total() const { return total_; }
    bool done() const { return state_ == State::kDone; }

private:
    enum class State { kSize, kExtension, kSizeEnd, kData, kDataCr, kDataLf, kDone, kError };
    static constexpr int kMaxSizeDigits = 8;

    State state_ = State::kSize;
    uint32_t size_ = 0;
    int digits_ = 0;
    uint32_t left_ = 0;
    int64_t total_ = 0;
};

}  // namespace HttpDownloader
