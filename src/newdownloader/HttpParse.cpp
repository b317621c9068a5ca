/*
 * Turns URLs into request bytes, and response bytes into header fields and runs of body data. On
 * the way out, parseUrl splits a URL and has escapePath encode its path, and buildRequest puts the
 * request together from such parts. On the way in, findHeaderEnd tells when the header is
 * complete, and parseResponseHeader reads it through headerField and parseLength. ChunkDecoder is
 * the one piece that keeps state between calls, because a chunked body may be cut at any byte.
 */
#include "newdownloader/HttpParse.h"

#include <cstdio>
#include <cstring>

namespace HttpDownloader {

namespace {

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == ':';
}

bool isPlainPathChar(char c) {
    // strchr also matches the terminating NUL of its set, so a zero byte is excluded first and
    // gets escaped.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && strchr(":/=._?&", c) != nullptr);
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A decimal number of digits only, at most kMaxBodyLength; -1 otherwise
// (-2 for a negative one).
int64_t parseLength(const std::string& text) {
    if (text.empty())
        return -1;
    size_t i = 0;
    if (text[0] == '-')
        return -2;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        // The limit is tested after each digit, so value stays below ten times kMaxBodyLength plus
        // ten and cannot overflow, however long the text is.
        value = value * 10 + (text[i] - '0');
        if (value > kMaxBodyLength)
            return -1;
    }
    return value;
}

}  // namespace

std::string escapePath(const std::string& raw) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        if (isPlainPathChar(c)) {
            if (out.size() >= kMaxPathLength)
                break;
            out.push_back(c);
            continue;
        }
        // An escape needs three places. At 1020 characters it still fits and fills the path to
        // 1023; at 1021 the text ends instead of carrying half an escape.
        if (out.size() >= kMaxPathLength - 2)
            break;
        const auto b = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 15]);
    }
    return out;
}

UrlError parseUrl(const std::string& url, UrlParts& out) {
    out = UrlParts();
    if (url.size() > kMaxUrlLength)
        return UrlError::kTooLong;
    std::string rest;
    const size_t colon = url.find(':');
    if (colon == std::string::npos) {
        out.scheme = "HTTP";
        rest = url;
    } else {
        out.scheme = url.substr(0, colon);
        rest = url.substr(colon + 1);
    }
    if (rest.compare(0, 2, "//") == 0)
        rest.erase(0, 2);
    size_t hostEnd = 0;
    while (hostEnd < rest.size() && isHostChar(rest[hostEnd]))
        ++hostEnd;
    std::string host = rest.substr(0, hostEnd);
    if (host.size() > kMaxHostLength)
        return UrlError::kHostTooLong;
    // For a rest of "host:8080/a b", the host run is "host:8080", which splits into "host" and
    // 8080, and the path becomes "/a%20b".
    const size_t portColon = host.find(':');
    if (portColon != std::string::npos) {
        const std::string portText = host.substr(portColon + 1);
        host.resize(portColon);
        int port = 0;
        // Testing port before the multiplication keeps it at 655359 or less, so the int cannot
        // overflow. A value such as 65536 that goes over with its last digit is caught after the
        // loop, as is an empty port text, which leaves 0.
        for (char c : portText) {
            if (c < '0' || c > '9' || port > 65535)
                return UrlError::kBadPort;
            port = port * 10 + (c - '0');
        }
        if (port <= 0 || port > 65535)
            return UrlError::kBadPort;
        out.port = port;
    }
    if (host.empty())
        return UrlError::kNoHost;
    // Host and path are filled in once every check has passed; after an error both are still
    // empty, though scheme and port may be set.
    out.host = host;
    out.path = escapePath(rest.substr(hostEnd));
    if (out.path.empty())
        out.path = "/";
    return UrlError::kNone;
}

std::string buildRequest(const std::string& path, const std::string& host, const char* postData,
                         int postDataLength, int64_t resumeOffset) {
    // A non-null postData with length 0 still makes a POST, but one without form headers or text.
    const bool withForm = postData != nullptr && postDataLength > 0;
    std::string r;
    r.reserve(256 + path.size());
    r += postData ? "POST " : "GET ";
    r += path.empty() ? "/" : path;
    r += " HTTP/1.1\r\n";
    char line[64];
    if (withForm) {
        r += "Content-Type: application/x-www-form-urlencoded\r\n";
        snprintf(line, sizeof line, "Content-Length: %d\r\n", postDataLength);
        r += line;
    }
    r += "Host: " + host + "\r\n";
    r += "Accept: */*\r\n";
    r += "Connection: Keep-Alive\r\n";
    // The offset equals the number of bytes already held: with 500 on disk the request asks for
    // "bytes=500-", the first one still lacking.
    if (resumeOffset > 0) {
        snprintf(line, sizeof line, "Range: bytes=%lld-\r\n", static_cast<long long>(resumeOffset));
        r += line;
    }
    r += "\r\n";
    if (withForm) {
        r += postData;
        r += "\r\n";
    }
    return r;
}

size_t findHeaderEnd(const char* text, size_t len) {
    if (len < 4)
        return 0;
    const void* hit = nullptr;
    for (size_t from = 0; from + 4 <= len;) {
        // The search stops three bytes early so that memcmp has four bytes to read: with len 10
        // the last possible start is offset 6.
        hit = memchr(text + from, '\r', len - from - 3);
        if (!hit)
            return 0;
        const size_t at = static_cast<const char*>(hit) - text;
        if (memcmp(text + at, "\r\n\r\n", 4) == 0)
            return at + 4;
        from = at + 1;
    }
    return 0;
}

bool headerField(const std::string& header, const char* name, std::string& value) {
    const size_t nameLen = strlen(name);
    size_t line = header.find('\n');  // fields start after the status line
    while (line != std::string::npos) {
        const size_t start = line + 1;
        // The bound is tested before the ':' is read and also covers the name comparison below.
        // Requiring the ':' right after the name keeps a longer field name with the same beginning
        // from matching.
        bool same = start + nameLen < header.size() && header[start + nameLen] == ':';
        for (size_t i = 0; same && i < nameLen; ++i)
            same = lowerAscii(header[start + i]) == lowerAscii(name[i]);
        if (same) {
            size_t b = start + nameLen + 1;
            size_t e = header.find_first_of("\r\n", b);
            if (e == std::string::npos)
                e = header.size();
            while (b < e && isBlank(header[b]))
                ++b;
            while (e > b && isBlank(header[e - 1]))
                --e;
            value = header.substr(b, e - b);
            // The first matching line wins; later fields of the same name are not looked at.
            return true;
        }
        line = header.find('\n', start);
    }
    return false;
}

ResponseHeader parseResponseHeader(const std::string& header) {
    constexpr size_t kLengthLimit = 31;
    ResponseHeader r;
    // "HTTP/1.x SSS" on the first line.
    if (header.compare(0, 7, "HTTP/1.") == 0 && header.size() >= 12 && header[8] == ' ') {
        int status = 0;
        bool digits = true;
        for (int i = 9; i < 12; ++i) {
            digits = digits && header[i] >= '0' && header[i] <= '9';
            status = status * 10 + (header[i] - '0');
        }
        // The three digits must end there: "HTTP/1.1 200 OK" gives 200, while "HTTP/1.1 2000"
        // leaves status at 0. A header of exactly 12 characters counts as ended.
        const char after = header.size() > 12 ? header[12] : '\r';
        if (digits && (after == ' ' || after == '\r' || after == '\n'))
            r.status = status;
    }
    std::string value;
    if (headerField(header, "Content-Length", value)) {
        r.lengthText = value;
        // A present but unusable length (empty, negative, not all digits, too large or too long)
        // becomes kBad and not kAbsent, so the caller can refuse the response instead of taking
        // the length as unstated.
        const int64_t n = value.size() > kLengthLimit ? -1 : parseLength(value);
        if (n >= 0) {
            r.length = LengthKind::kValid;
            r.contentLength = n;
        } else {
            r.length = LengthKind::kBad;
        }
    }
    r.transferEncoding =
        headerField(header, "Transfer-Encoding", value) && !value.empty() && value.size() <= kLengthLimit;
    if (headerField(header, "Location", value) && !value.empty() && value.size() <= kMaxUrlLength) {
        r.hasLocation = true;
        r.location = value;
    }
    if (headerField(header, "Content-Range", value) && value.compare(0, 6, "bytes ") == 0) {
        const size_t dash = value.find('-', 6);
        if (dash != std::string::npos) {
            const int64_t start = parseLength(value.substr(6, dash - 6));
            if (start >= 0) {
                r.hasRangeStart = true;
                r.rangeStart = start;
            }
        }
    }
    return r;
}

// The state survives between calls, so the caller drops the used bytes and calls again with what
// follows. "5 CR LF hello CR LF 0 CR LF" gives kMore with 3 used, kData with 5, then kDone with 5.
// After kDone or kError the same result comes back with nothing used.
ChunkDecoder::Result ChunkDecoder::next(const char* p, size_t n, size_t& used) {
    used = 0;
    if (state_ == State::kDone)
        return kDone;
    if (state_ == State::kError)
        return kError;
    if (state_ == State::kData) {
        // A run ends with the chunk or with the input: 4 bytes of a 10-byte chunk leave left_ at 6
        // for the next call.
        used = n < left_ ? n : left_;
        left_ -= static_cast<uint32_t>(used);
        if (left_ == 0)
            state_ = State::kDataCr;
        return kData;
    }
    while (used < n) {
        const char c = p[used++];
        switch (state_) {
            case State::kSize: {
                const int v = hexValue(c);
                if (v >= 0) {
                    // Eight hexadecimal digits just fill the 32 bits of size_, so a ninth is
                    // refused before it could push bits out. Leading zeros count too.
                    if (++digits_ > kMaxSizeDigits)
                        return state_ = State::kError, kError;
                    size_ = size_ * 16 + static_cast<uint32_t>(v);
                } else if (digits_ == 0) {
                    return state_ = State::kError, kError;
                } else if (c == ';' || isBlank(c)) {
                    state_ = State::kExtension;
                } else if (c == '\r') {
                    state_ = State::kSizeEnd;
                } else {
                    return state_ = State::kError, kError;
                }
                break;
            }
            case State::kExtension:
                if (c == '\r')
                    state_ = State::kSizeEnd;
                else if (c == '\n')
                    return state_ = State::kError, kError;
                break;
            case State::kSizeEnd:
                // Bounding the sum as well as the single chunk keeps total() within 31 bits, which
                // lets the caller hold it in an int.
                if (c != '\n' || size_ > kMaxBodyLength || total_ + size_ > kMaxBodyLength)
                    return state_ = State::kError, kError;
                if (size_ == 0)
                    return state_ = State::kDone, kDone;
                total_ += size_;
                left_ = size_;
                // Cleared here so that the next size line starts from zero.
                size_ = 0;
                digits_ = 0;
                state_ = State::kData;
                // Returning at the boundary keeps control bytes and data apart: used stops just
                // before the first data byte.
                return kMore;
            case State::kDataCr:
                if (c != '\r')
                    return state_ = State::kError, kError;
                state_ = State::kDataLf;
                break;
            case State::kDataLf:
                if (c != '\n')
                    return state_ = State::kError, kError;
                state_ = State::kSize;
                break;
            case State::kData: break;  // not reached: data is handed out above
            case State::kDone: return kDone;
            case State::kError: return kError;
        }
    }
    return kMore;
}

}  // namespace HttpDownloader
