/*
 * Pins down the text layer of the downloader without a network: splitting and escaping URLs,
 * building request bytes, finding and parsing response headers, and decoding chunked bodies. Most
 * tests are tables whose rows carry an input and its exact result, with the row's name or input
 * printed on a mismatch. The parsing functions are called afresh per row, whereas ChunkDecoder
 * keeps state between calls, so its tests feed the same body cut at different places and expect
 * the same result.
 */
#include "newdownloader/HttpParse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace HttpDownloader;

namespace {

// A missing scheme becomes "HTTP" and a missing port 80, even for https; a given scheme keeps its
// spelling. Escaping doesn't recognise existing escapes: the percent sign itself is escaped, so
// "/%41~+" becomes "/%2541%7E%2B", while "/", "?", "=" and "." pass through.
TEST(HttpText, UrlsSplitAndEscape) {
    const struct {
        const char* url;
        UrlError error;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://server:8080/a b?x=1-2", UrlError::kNone, "http", "server", 8080, "/a%20b?x=1%2D2"},
        {"HTTP://h.example/dir/f.7z", UrlError::kNone, "HTTP", "h.example", 80, "/dir/f.7z"},
        {"http://h", UrlError::kNone, "http", "h", 80, "/"},
        {"h/x", UrlError::kNone, "HTTP", "h", 80, "/x"},
        {"https://h/x", UrlError::kNone, "https", "h", 80, "/x"},
        // No scheme but a port: the host name is taken for the scheme.
        {"server:8080/x", UrlError::kNone, "server", "8080", 80, "/x"},
        {"http://h/%41~+", UrlError::kNone, "http", "h", 80, "/%2541%7E%2B"},
        {"http://h/\xc4\xe3", UrlError::kNone, "http", "h", 80, "/%C4%E3"},
        {"http://h:0/x", UrlError::kBadPort, "", "", 80, ""},
        {"http://h:99999/x", UrlError::kBadPort, "", "", 80, ""},
        {"http:///x", UrlError::kNoHost, "", "", 80, ""},
    };
    for (const auto& c : cases) {
        UrlParts p;
        ASSERT_EQ(parseUrl(c.url, p), c.error) << c.url;
        // After an error the parts are not compared, so the values in those rows are mere fillers.
        if (c.error != UrlError::kNone)
            continue;
        EXPECT_EQ(p.scheme, c.scheme) << c.url;
        EXPECT_EQ(p.host, c.host) << c.url;
        EXPECT_EQ(p.port, c.port) << c.url;
        EXPECT_EQ(p.path, c.path) << c.url;
    }
}

TEST(HttpText, LongUrlsAndHostsAreRefused) {
    UrlParts p;
    const std::string host255(255, 'h');
    EXPECT_EQ(parseUrl("http://" + host255 + "/x", p), UrlError::kNone);
    EXPECT_EQ(parseUrl("http://" + host255 + "h/x", p), UrlError::kHostTooLong);
    const std::string base = "http://h/";
    EXPECT_EQ(parseUrl(base + std::string(1023 - base.size(), 'a'), p), UrlError::kNone);
    EXPECT_EQ(parseUrl(base + std::string(1024 - base.size(), 'a'), p), UrlError::kTooLong);
}

TEST(HttpText, EscapingStopsAtTheFirstEscapeThatDoesNotFit) {
    // 1020 plain characters leave room for one escape (up to 1023).
    EXPECT_EQ(escapePath(std::string(1020, 'a') + "  "), std::string(1020, 'a') + "%20");
    // After 1021 characters an escape would end at 1024, over the limit of 1023. Output stops
    // there, and the "b" behind it is dropped as well although it would fit; copying it would
    // yield a path with a hole in the middle.
    EXPECT_EQ(escapePath(std::string(1021, 'a') + " b"), std::string(1021, 'a'));
    EXPECT_EQ(escapePath(std::string(2000, 'a')).size(), 1023u);
    // A NUL is escaped like any other byte, not copied into the request line.
    EXPECT_EQ(escapePath(std::string("a\0b", 3)), "a%00b");
}

// The arguments after path and host are the form, its length and the offset to resume from. A form
// makes the request a POST, but its body and content headers appear only with a length above 0.
// Content-Length counts the 3 form bytes and not the CR LF sent after them. Offset 0 produces no
// Range header.
TEST(HttpText, RequestBytes) {
    const struct {
        const char* name;
        std::string request;
        std::string bytes;
    } cases[] = {
        {"GET", buildRequest("/a%20b?x=1%2D2", "server", nullptr, 0, 0),
         "GET /a%20b?x=1%2D2 HTTP/1.1\r\nHost: server\r\nAccept: */*\r\nConnection: Keep-Alive\r\n\r\n"},
        {"empty path", buildRequest("", "h", nullptr, 0, 0),
         "GET / HTTP/1.1\r\nHost: h\r\nAccept: */*\r\nConnection: Keep-Alive\r\n\r\n"},
        {"POST of three bytes", buildRequest("/f", "h", "a=b", 3, 0),
         "POST /f HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n"
         "Host: h\r\nAccept: */*\r\nConnection: Keep-Alive\r\n\r\na=b\r\n"},
        {"POST without length", buildRequest("/f", "h", "a=b", 0, 0),
         "POST /f HTTP/1.1\r\nHost: h\r\nAccept: */*\r\nConnection: Keep-Alive\r\n\r\n"},
        {"Range from 1000", buildRequest("/f", "h", nullptr, 0, 1000),
         "GET /f HTTP/1.1\r\nHost: h\r\nAccept: */*\r\nConnection: Keep-Alive\r\nRange: bytes=1000-\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.request, c.bytes) << c.name;
}

TEST(HttpText, HeaderEndIsFoundAcrossLongHeaders) {
    const std::string header = "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(5000, 'p') + "\r\n\r\nbody";
    // The result is the offset just past the blank line, which is where the body starts; the 4
    // subtracted is the length of "body".
    EXPECT_EQ(findHeaderEnd(header.data(), header.size()), header.size() - 4);
    // Five bytes less cuts off the last LF of the blank line. An unfinished header gives 0, which
    // tells a caller to go on receiving.
    EXPECT_EQ(findHeaderEnd(header.data(), header.size() - 5), 0u);
    EXPECT_EQ(findHeaderEnd("\r\n\r", 3), 0u);
    // The stray CR in front must not throw the search out of step: the match starts at index 1 and
    // ends at 5.
    EXPECT_EQ(findHeaderEnd("\r\r\n\r\n", 5), 5u);
}

// A field counts only when its whole name starts a line, in any case, so a name inside a value or
// as a prefix of a longer name is ignored. A length is kept apart as absent, valid or bad:
// 2147483647 is the largest valid one, and a digit string that is too long is bad even when its
// value is 1. A status line that can't be read gives status 0.
TEST(HttpText, HeaderFields) {
    const struct {
        const char* name;
        std::string header;
        int status;
        LengthKind length;
        int64_t contentLength;
        bool chunked;
        const char* location;
        int64_t rangeStart;  // -1: none
    } cases[] = {
        {"plain", "HTTP/1.1 200 OK\r\nContent-Length: 42\r\n\r\n", 200, LengthKind::kValid, 42, false, "", -1},
        {"any case, blanks",
         "HTTP/1.0 206 Partial\r\ncontent-length:  7 \r\nCONTENT-RANGE: bytes 1000-1006/1007\r\n\r\n", 206,
         LengthKind::kValid, 7, false, "", 1000},
        {"name inside a value", "HTTP/1.1 200 OK\r\nX-Note: Content-Length: 5\r\n\r\n", 200, LengthKind::kAbsent,
         0, false, "", -1},
        {"name as a prefix", "HTTP/1.1 200 OK\r\nContent-Length-X: 5\r\n\r\n", 200, LengthKind::kAbsent, 0, false,
         "", -1},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", 200, LengthKind::kAbsent, 0, true, "",
         -1},
        {"31-bit length", "HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n", 200, LengthKind::kValid,
         2147483647, false, "", -1},
        {"beyond 31 bits", "HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n", 200, LengthKind::kBad, 0,
         false, "", -1},
        {"negative", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 200, LengthKind::kBad, 0, false, "", -1},
        {"not a number", "HTTP/1.1 200 OK\r\nContent-Length: 12ab\r\n\r\n", 200, LengthKind::kBad, 0, false, "",
         -1},
        {"too long", "HTTP/1.1 200 OK\r\nContent-Length: 00000000000000000000000000000001\r\n\r\n", 200,
         LengthKind::kBad, 0, false, "", -1},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: http://h/b\r\n\r\n", 302, LengthKind::kAbsent, 0, false,
         "http://h/b", -1},
        {"no status", "HTTP/1.1 2x0 OK\r\n\r\n", 0, LengthKind::kAbsent, 0, false, "", -1},
        {"not HTTP", "ICY 200 OK\r\n\r\n", 0, LengthKind::kAbsent, 0, false, "", -1},
        {"status in a field", "XTTP/1.1 200\r\nA: HTTP/1.1 200 OK\r\n\r\n", 0, LengthKind::kAbsent, 0, false, "",
         -1},
    };
    for (const auto& c : cases) {
        const ResponseHeader h = parseResponseHeader(c.header);
        EXPECT_EQ(h.status, c.status) << c.name;
        EXPECT_EQ(h.length, c.length) << c.name;
        // The number means something only for a valid length, so it isn't compared for absent or
        // bad ones.
        if (c.length == LengthKind::kValid) {
            EXPECT_EQ(h.contentLength, c.contentLength) << c.name;
        }
        EXPECT_EQ(h.transferEncoding, c.chunked) << c.name;
        EXPECT_EQ(h.location, c.location) << c.name;
        EXPECT_EQ(h.hasRangeStart, c.rangeStart >= 0) << c.name;
        if (c.rangeStart >= 0) {
            EXPECT_EQ(h.rangeStart, c.rangeStart) << c.name;
        }
    }
}

// Decodes `body` fed in pieces of `split` bytes; "!" on an error, "+" when
// the body did not end.
std::string decode(const std::string& body, size_t split) {
    // One decoder lives through all the pieces, since a size line, the data or the closing CR LF
    // may be split between two of them.
    ChunkDecoder d;
    std::string out;
    for (size_t at = 0; at < body.size(); at += split) {
        const std::string piece = body.substr(at, split);
        size_t off = 0;
        // One piece can hold several parts of the format, so next is called until the piece is
        // used up. It reports in `used` how far it got; a call that used nothing and didn't end
        // the body would keep this loop going forever.
        while (off < piece.size()) {
            size_t used = 0;
            switch (d.next(piece.data() + off, piece.size() - off, used)) {
                case ChunkDecoder::kData: out.append(piece, off, used); break;
                case ChunkDecoder::kMore: break;
                // The end of the body returns at once, so whatever follows it in the piece is not
                // looked at.
                case ChunkDecoder::kDone: return out;
                case ChunkDecoder::kError: return "!";
            }
            off += used;
        }
    }
    return out + "+";
}

TEST(HttpText, ChunkedBodiesOverAnySplit) {
    const struct {
        const char* name;
        std::string body;
        std::string result;
    } cases[] = {
        {"one chunk of five bytes", "5\r\nhello\r\n0\r\n\r\n", "hello"},
        {"two chunks, upper-case hex", "A\r\n0123456789\r\n1\r\nx\r\n0\r\n\r\n", "0123456789x"},
        {"extension", "3;name=v\r\nabc\r\n0\r\n\r\n", "abc"},
        {"trailers", "2\r\nab\r\n0\r\nX-T: 1\r\n\r\n", "ab"},
        {"data ending in CR LF", "4\r\n\r\n\r\n\r\n0\r\n\r\n", "\r\n\r\n"},
        {"no hex digit", "\r\nab\r\n0\r\n\r\n", "!"},
        {"no hex digit before extension", ";x\r\nab\r\n", "!"},
        {"no CR LF after the data", "2\r\nabX\r\n0\r\n\r\n", "!"},
        {"nine hex digits", "000000001\r\na\r\n0\r\n\r\n", "!"},
        {"beyond 31 bits", "80000000\r\n", "!"},
        {"chunks adding up beyond 31 bits", "7fffffff\r\n", "+"},
        {"not ended", "5\r\nhel", "hel+"},
    };
    // Cuts of 1, 2 and 3 bytes fall inside size lines and between CR and LF, while 1000 hands over
    // each body whole. The size 80000000 is an error as soon as its line is read; 7fffffff is
    // accepted and then waits for data, hence the "+".
    for (const auto& c : cases)
        for (size_t split : {1, 2, 3, 7, 1000})
            EXPECT_EQ(decode(c.body, split), c.result) << c.name << ", pieces of " << split;
}

TEST(HttpText, ChunkTotalsCountTheBody) {
    ChunkDecoder d;
    const std::string body = "5\r\nhello\r\n3\r\nabc\r\n0\r\n\r\n";
    size_t off = 0, used = 0;
    ChunkDecoder::Result r = ChunkDecoder::kMore;
    // The result is stored before it is compared, so r still holds kDone after the loop. The total
    // then has to be 5 + 3 = 8, without size lines, CR LF pairs or the last chunk.
    while (off < body.size() && (r = d.next(body.data() + off, body.size() - off, used)) != ChunkDecoder::kDone)
        off += used;
    EXPECT_EQ(r, ChunkDecoder::kDone);
    EXPECT_EQ(d.total(), 8);
}

}  // namespace
