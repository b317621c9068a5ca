// The web services' HTTP client against the loopback servers: the bytes each
// request puts on the wire, what a reply gives back, https with the tests'
// own authority, and the time-outs.
#include "net/GenericHTTPClient.h"

#include "support/RecordingLog.h"
#include "webservice/Support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using websupport::headerNames;
using Names = std::vector<std::string>;

// Handed to each sendRequest() here; the GET test expects it back unchanged as User-Agent, so its
// odd punctuation has to pass through as it stands.
constexpr const char* kAgent = "ZIDUDA(0.9/;p)";
// Two dashes, then the boundary "--MULTI-PARTS-FORM-DATA-BOUNDARY".
constexpr const char* kDelimiter = "----MULTI-PARTS-FORM-DATA-BOUNDARY";

// Gives each test a started plain-HTTP loopback server, a client with default settings and a
// scratch folder. A test first scripts a reply, then sends, then compares what the server logged
// with what the client kept.
class HttpClient : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    // The stalled scripts are let go before the server is stopped, so that stopping does not have
    // to wait on a reply that would not end by itself.
    void TearDown() override {
        server.release();
        server.stop();
    }

    // The one request the server got.
    loophttp::Request received() {
        // A soft EXPECT, because gtest's fatal ASSERT macros compile only in functions returning
        // void, and this one returns a Request. The log is waited for rather than read at once,
        // since the client's return alone does not show that the server has logged the request.
        EXPECT_TRUE(server.log().waitFor(1, 2000));
        const auto all = server.log().all();
        // After a time-out the log is empty and back() would be undefined, so a blank Request is
        // returned and the caller's comparisons fail instead.
        return all.empty() ? loophttp::Request() : all.back();
    }

    loophttp::RawServer server;
    std::unique_ptr<GenericHTTPClient> client = std::make_unique<GenericHTTPClient>();
    websupport::TempFolder folder;
};

// Needs no server, hence the plain TEST: parseUrl() is a static function and works on the text
// alone.
TEST(HttpClientUrl, SplitsSchemeHostPortAndPath) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    };
    // A port is read up to its first non-digit: "81x" gives 81 and "abc" gives 0. Too many digits
    // give 100000, above the highest real port 65535, so the value cannot pass for a usable one. A
    // missing scheme counts as http and a missing path stays empty instead of becoming "/". The
    // scheme keeps its case, and the default 443 goes with lower-case "https".
    const Case cases[] = {
        {"http://www.example.com/a/b?x=1&y=2", "http", "www.example.com", 80, "/a/b?x=1&y=2"},
        {"https://www.example.com/a/b?x=1&y=2", "https", "www.example.com", 443, "/a/b?x=1&y=2"},
        {"host:8080/a", "http", "host", 8080, "/a"},
        {"http://host", "http", "host", 80, ""},
        {"host", "http", "host", 80, ""},
        {"http://host:abc/a", "http", "host", 0, "/a"},
        {"http://host:81x/a", "http", "host", 81, "/a"},
        {"HTTPS://host/a", "HTTPS", "host", 80, "/a"},
        {"ftp://host/a", "ftp", "host", 80, "/a"},
        {"http://host:99999999999999999999/", "http", "host", 100000, "/"},
        {"", "http", "", 80, ""},
        {"http:/", "http", "", 80, ""},
    };
    for (const Case& c : cases) {
        const GenericHTTPClient::UrlParts p = GenericHTTPClient::parseUrl(c.url);
        EXPECT_EQ(p.scheme, c.scheme) << c.url;
        EXPECT_EQ(p.host, c.host) << c.url;
        EXPECT_EQ(p.port, c.port) << c.url;
        EXPECT_EQ(p.path, c.path) << c.url;
    }
}

TEST(HttpClientMime, ContentTypeComesFromTheSystemTable) {
    // The last extension decides, in either case: "a.tar.gz" is gzip and "ROOM.JPG" a jpeg. The
    // dot in "pics.d/room" belongs to a folder and must not count, while a bare ".png" does. What
    // has no extension or an unknown one falls back to application/octet-stream. The known types
    // depend on the table of the machine running the test.
    const std::pair<const char*, const char*> cases[] = {
        {"/pics/room.png", "image/png"},
        {"C:/pics/ROOM.JPG", "image/jpeg"},
        {"a.tar.gz", "application/gzip"},
        {".png", "image/png"},
        {"room", "application/octet-stream"},
        {"room.", "application/octet-stream"},
        {"room.nosuchextension", "application/octet-stream"},
        {"pics.d/room", "application/octet-stream"},
        {"", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(GenericHTTPClient::contentTypeOf(path), type) << path;
}

TEST_F(HttpClient, GetSendsOnlyItsOwnHeadersOverHttp10) {
    // The reply is registered without the query, while the logged target keeps it. The "%20" must
    // arrive as written, neither decoded nor escaped a second time.
    server.reply("/v/a%20b", 200, "hello");
    ASSERT_TRUE(client->sendRequest(server.url("/v/a%20b?x=1&y=2").c_str(), GenericHTTPClient::MethodGet, kAgent));
    const loophttp::Request r = received();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/v/a%20b?x=1&y=2");
    EXPECT_EQ(r.version, "HTTP/1.0");
    // The whole list of names is compared, so one header more, such as a Connection line added by
    // the HTTP library, fails the test.
    EXPECT_EQ(headerNames(r), (Names{"Accept", "Host", "User-Agent"}));
    EXPECT_EQ(r.header("User-Agent"), kAgent);
    EXPECT_EQ(r.header("Accept"), "*/*");
    EXPECT_EQ(r.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_STREQ(client->replyBody(), "hello");
    EXPECT_EQ(client->replyBodyLength(), 5u);
    // The headers are kept raw, with the status line in front and the closing blank line at the
    // end. The reply says HTTP/1.1 although the request was sent as 1.0.
    EXPECT_EQ(std::string(client->replyHeaders()), "HTTP/1.1 200 Reply\r\nContent-Length: 5\r\n\r\n");
}

TEST_F(HttpClient, FormBodiesAreTheFieldsAsStored) {
    // `body` is what must be on the wire, `seen` what the server makes of it. They differ when a
    // value holds a separator: b is stored as "x&y", goes out unescaped, and is read back as b=x
    // plus an empty field y. Escaping is thus the caller's job.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> fields;
        const char* body;
        std::vector<std::pair<std::string, std::string>> seen;
    };
    const Case cases[] = {
        {"two fields, '&' kept", {{"a", "1"}, {"b", "x&y"}}, "a=1&b=x&y", {{"a", "1"}, {"b", "x"}, {"y", ""}}},
        {"no field", {}, "", {}},
        {"blank value and '='", {{"n", ""}, {"e", "a=b"}}, "n=&e=a=b", {{"n", ""}, {"e", "a=b"}}},
    };
    server.reply("/form", 200, "ok");
    for (const Case& c : cases) {
        // Without this, received() would find the previous round's request and return before the
        // new one is logged.
        server.log().clear();
        // Fields outlast a send, as the last check of this loop shows, so each case has to drop
        // those of the case before.
        client->clearFields();
        for (const auto& [name, value] : c.fields)
            client->addField(name, value);
        ASSERT_TRUE(client->sendRequest(server.url("/form").c_str(), GenericHTTPClient::MethodPostForm, kAgent))
            << c.name;
        const loophttp::Request r = received();
        EXPECT_EQ(r.method, "POST") << c.name;
        EXPECT_EQ(r.version, "HTTP/1.0") << c.name;
        EXPECT_EQ(headerNames(r), (Names{"Accept", "Content-Length", "Content-Type", "Host", "User-Agent"}))
            << c.name;
        EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded") << c.name;
        EXPECT_EQ(r.header("Content-Length"), std::to_string(strlen(c.body))) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        EXPECT_EQ(r.form, c.seen) << c.name;
        // The fields stay for the next request.
        EXPECT_EQ(client->fields().size(), c.fields.size()) << c.name;
    }
}

// The count for k=v: 34 bytes of delimiter and 2 of line end, 42 for the disposition line, 2 for
// the blank line, 3 for "v" and its line end, then 34 + 2 + 1 for the closing delimiter, its two
// dashes and a lone carriage return. That makes 120.
TEST_F(HttpClient, MultipartTextFieldIs120Bytes) {
    server.reply("/up", 200, "ok");
    client->addField("k", "v");
    ASSERT_TRUE(client->sendRequest(server.url("/up").c_str(), GenericHTTPClient::MethodPostMultipart, kAgent));
    const loophttp::Request r = received();
    const std::string expected = std::string(kDelimiter) +
                                 "\r\n"
                                 "Content-Disposition: form-data; name=\"k\"\r\n"
                                 "\r\n"
                                 "v\r\n" +
                                 kDelimiter + "--\r";
    // Checks the expected text itself first, so that a slip in the literal is not mistaken for a
    // fault of the client.
    ASSERT_EQ(expected.size(), 120u);
    EXPECT_EQ(r.body, expected);
    // The raw request is the headers, the 4 bytes of the blank line's "\r\n\r\n" and the body; a
    // larger size would mean bytes sent beyond Content-Length.
    EXPECT_EQ(r.raw.size(), r.raw.find("\r\n\r\n") + 4 + 120) << "nothing after the body";
    EXPECT_EQ(headerNames(r), (Names{"Accept", "Content-Length", "Content-Type", "Host", "User-Agent"}));
    EXPECT_EQ(r.header("Content-Type"), "multipart/form-data; boundary=--MULTI-PARTS-FORM-DATA-BOUNDARY");
    EXPECT_EQ(r.header("Content-Length"), "120");
    ASSERT_EQ(r.parts.size(), 1u);
    EXPECT_EQ(r.parts[0].name, "k");
    EXPECT_EQ(r.parts[0].data, "v");
    EXPECT_TRUE(r.closed);
    // The body ends in a carriage return without a line feed. It is counted in Content-Length, and
    // the server's parser reports it as what follows the closing delimiter.
    EXPECT_EQ(r.epilogue, "\r");
}

TEST_F(HttpClient, MultipartFilePartCarriesTheFileAndItsType) {
    server.reply("/up", 200, "ok");
    const std::string picture = folder.file("room.png");
    const std::string bytes = websupport::binaryBytes(10000);
    websupport::writeFile(picture, bytes);
    // This file is not created. Its part is still sent, with name, type and an empty body, and the
    // request succeeds; the type can be given because it comes from the extension, not from the
    // content.
    const std::string missing = folder.file("gone.jpg");
    client->addField("k", "v");
    client->addFileField("pic", picture.c_str());
    client->addFileField("lost", missing.c_str());
    ASSERT_TRUE(client->sendRequest(server.url("/up").c_str(), GenericHTTPClient::MethodPostMultipart, kAgent));
    const loophttp::Request r = received();
    const std::string d = kDelimiter;
    const std::string expected =
        d + "\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n" +                          //
        d + "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"" + picture + "\"\r\n" +   //
        "Content-Type: image/png\r\n\r\n" + bytes + "\r\n" +                                         //
        d + "\r\nContent-Disposition: form-data; name=\"lost\"; filename=\"" + missing + "\"\r\n" +  //
        "Content-Type: image/jpeg\r\n\r\n\r\n" +                                                     //
        d + "--\r";
    // Compared with EXPECT_TRUE so that a mismatch prints the two sizes rather than 10000 binary
    // bytes.
    EXPECT_TRUE(r.body == expected) << "body of " << r.body.size() << " bytes, expected " << expected.size();
    EXPECT_EQ(r.header("Content-Length"), std::to_string(expected.size()));
    ASSERT_EQ(r.parts.size(), 3u);
    EXPECT_EQ(r.parts[1].filename, picture);
    EXPECT_EQ(r.parts[1].contentType, "image/png");
    EXPECT_TRUE(r.parts[1].data == bytes);
    EXPECT_EQ(r.parts[2].data, "");
}

// The result depends on two things only: the reply came in whole, and its body is not empty. The
// status plays no part, so a 404 with a page is true and an empty 200 is false.
TEST_F(HttpClient, ResultIsWholeReplyWithABody) {
    struct Case {
        const char* name;
        loophttp::Script script;
        bool result;
        const char* body;
    };
    const Case cases[] = {
        {"empty 200", loophttp::Script().send(loophttp::Script::response(200, "")), false, ""},
        {"404 page", loophttp::Script().send(loophttp::Script::response(404, "<h1>no</h1>")), true, "<h1>no</h1>"},
        {"no length, read to the close",
         loophttp::Script().send(loophttp::Script::response(200, "abc", {}, false)), true, "abc"},
        {"chunked",
         loophttp::Script().send(loophttp::Script::response(200, loophttp::Script::chunked("abcdefg", 3),
                                                            {{"Transfer-Encoding", "chunked"}})),
         true, "abcdefg"},
        {"cut before its length", loophttp::Script().send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"),
         false, "abc"},
        {"no reply at all", loophttp::Script(), false, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A path of its own per case keeps one case's script from answering another's request.
        const std::string path = "/r" + std::to_string(n++);
        server.onSequence(path, {c.script});
        EXPECT_EQ(client->sendRequest(server.url(path).c_str(), GenericHTTPClient::MethodGet, kAgent), c.result)
            << c.name;
        // The body is checked after failures too. A reply cut short leaves the bytes that came,
        // "abc" of the promised 10, and the case after it must read "" and not that leftover: a
        // new request clears the old reply.
        EXPECT_STREQ(client->replyBody(), c.body) << c.name;
    }
}

TEST_F(HttpClient, ReplyBeyondTheBufferIsCutAndTerminated) {
    // One byte of the buffer is kept for the terminator, so of these kReplyBufferSize + 100 bytes
    // the last 101 are dropped. The send still counts as a success, and a caller can tell a cut
    // only by the length.
    const std::string big = websupport::binaryBytes(GenericHTTPClient::kReplyBufferSize + 100);
    server.reply("/big", 200, big);
    ASSERT_TRUE(client->sendRequest(server.url("/big").c_str(), GenericHTTPClient::MethodGet, kAgent));
    ASSERT_EQ(client->replyBodyLength(), GenericHTTPClient::kReplyBufferSize - 1);
    EXPECT_EQ(client->replyBody()[GenericHTTPClient::kReplyBufferSize - 1], '\0');
    // Compared by length, not as a C string, because a zero byte in the data would end a string
    // comparison early.
    EXPECT_TRUE(
        std::equal(big.begin(), big.begin() + GenericHTTPClient::kReplyBufferSize - 1, client->replyBody()));
}

TEST_F(HttpClient, UnreachableOrMalformedAddressesFail) {
    const int closed = loophttp::freePort();
    // The ports cover one that nobody listens on, zero, and one above 65535. The "?@" address has
    // the running server's address and port behind the '@'; the host ends before the '?', so that
    // server must not be contacted.
    const std::string cases[] = {
        "http://127.0.0.1:" + std::to_string(closed) + "/",
        "http://127.0.0.1:0/",
        "http://127.0.0.1:70000/",
        "http://bad host/",
        "http://evil.example?@127.0.0.1:" + std::to_string(server.port()) + "/",
        "",
    };
    // The server answers on any path, so a request that reached it by mistake would succeed and
    // also show in the log checked at the end.
    server.reply("*", 200, "reached");
    for (const std::string& url : cases)
        EXPECT_FALSE(client->sendRequest(url.c_str(), GenericHTTPClient::MethodGet, kAgent)) << url;
    EXPECT_EQ(server.log().size(), 0u);
}

TEST_F(HttpClient, StalledServerEndsAtTheStallTimeOut) {
    HttpSettings settings;
    settings.stallTimeoutSeconds = 1;
    // The time-out is passed at construction, so this test needs a client of its own instead of
    // the fixture's.
    GenericHTTPClient quick(settings);
    // The second script promises 100 bytes and sends 3 before it stalls, so the time-out must also
    // cover a reply that has already begun.
    const std::pair<const char*, loophttp::Script> cases[] = {
        {"before the headers", loophttp::Script().stall()},
        {"inside the body", loophttp::Script().send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc").stall()},
    };
    int n = 0;
    for (const auto& [name, script] : cases) {
        const std::string path = "/slow" + std::to_string(n++);
        server.onSequence(path, {script});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(quick.sendRequest(server.url(path).c_str(), GenericHTTPClient::MethodGet, kAgent)) << name;
        // The limit is 1 second; 4 leaves room for a slow machine and still tells a time-out from
        // a hang.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << name;
    }
}

// Holds only the shared certificates. The tests start their own servers, because the certificate a
// server presents is what they vary.
class HttpsClient : public ::testing::Test {
protected:
    const loophttp::TestCertificates& certs = websupport::certificates();
};

TEST_F(HttpsClient, OnlyACertificateOfATrustedAuthorityPasses) {
    struct Case {
        const char* name;
        bool untrustedServer;
        bool trustTestAuthority;
        const char* host;
        bool result;
    };
    // In the first two cases both names must be accepted for the one certificate. In the third
    // caFile stays unset, so the test authority is unknown. In the last the authority is trusted
    // but did not sign the server's certificate, so trusting it must not help.
    const Case cases[] = {
        {"test authority trusted", false, true, "127.0.0.1", true},
        {"by its other name", false, true, "localhost", true},
        {"system store only", false, false, "127.0.0.1", false},
        {"self-signed certificate", true, true, "127.0.0.1", false},
    };
    for (const Case& c : cases) {
        loophttp::HttpServer server(c.untrustedServer ? certs.untrustedCertFile : certs.certFile,
                                    c.untrustedServer ? certs.untrustedKeyFile : certs.keyFile);
        server.reply("GET", "/v", 200, "secure");
        ASSERT_TRUE(server.start()) << c.name;
        HttpSettings settings;
        if (c.trustTestAuthority)
            settings.caFile = certs.caFile;
        GenericHTTPClient client(settings);
        const std::string url = std::string("https://") + c.host + ":" + std::to_string(server.port()) + "/v";
        EXPECT_EQ(client.sendRequest(url.c_str(), GenericHTTPClient::MethodGet, kAgent), c.result) << c.name;
        EXPECT_STREQ(client.replyBody(), c.result ? "secure" : "") << c.name;
        // The empty log shows that a refusal comes during the handshake, before the request and
        // its contents leave the client.
        EXPECT_EQ(server.log().size(), c.result ? 1u : 0u) << c.name;
    }
}

// A refused certificate is never passed over: every exchange with that
// server fails, and the log names the server once, however often it is
// asked; another server's refusal has a line of its own.
TEST_F(HttpsClient, ARefusedCertificateIsReportedOnceWithTheServersName) {
    // Set up before the client so that it catches the refusal lines as they are written.
    testsupport::RecordingLog log;
    loophttp::HttpServer first(certs.untrustedCertFile, certs.untrustedKeyFile);
    // Same certificate and host as the first, only the port differs; its separate line shows that
    // the reports are kept apart by host and port, not by certificate.
    loophttp::HttpServer second(certs.untrustedCertFile, certs.untrustedKeyFile);
    for (loophttp::HttpServer* server : {&first, &second}) {
        server->reply("GET", "/v", 200, "secure");
        ASSERT_TRUE(server->start());
    }
    HttpSettings settings;
    settings.caFile = certs.caFile;
    GenericHTTPClient client(settings);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(client.sendRequest(first.url("/v").c_str(), GenericHTTPClient::MethodGet, kAgent)) << i;
    EXPECT_FALSE(client.sendRequest(second.url("/v").c_str(), GenericHTTPClient::MethodGet, kAgent));
    EXPECT_EQ(first.log().size() + second.log().size(), 0u) << "no request went out";
    for (const loophttp::HttpServer* server : {&first, &second}) {
        const std::string name =
            "https: the certificate of 127.0.0.1:" + std::to_string(server->port()) + " refused";
        EXPECT_EQ(log.count(name), 1) << name;
    }
}

TEST_F(HttpsClient, FormPostGoesOverTls) {
    loophttp::HttpServer server(certs.certFile, certs.keyFile);
    server.reply("POST", "/pwd", 200, "0");
    ASSERT_TRUE(server.start());
    HttpSettings settings;
    settings.caFile = certs.caFile;
    GenericHTTPClient client(settings);
    client.addField("user", "u1");
    // The value is already escaped and must arrive as "p%26q"; a client that escaped again would
    // send "p%2526q".
    client.addField("pwd", "p%26q");
    ASSERT_TRUE(client.sendRequest(server.url("/pwd").c_str(), GenericHTTPClient::MethodPostForm, kAgent));
    ASSERT_TRUE(server.log().waitFor(1, 2000));
    const loophttp::Request r = server.log().all()[0];
    EXPECT_EQ(r.version, "HTTP/1.0");
    EXPECT_EQ(r.body, "user=u1&pwd=p%26q");
    EXPECT_STREQ(client.replyBody(), "0");
}

}  // namespace
