// Loopback HTTP servers for tests, on 127.0.0.1 at a free port, each
// recording the requests it received:
//   HttpServer  well-formed replies through cpp-httplib: files with ranges,
//               redirects, chunked bodies, and any handler of one's own;
//   RawServer   replies written byte for byte from a script: cut bodies,
//               odd or broken headers, one-byte segments, pauses, stalls;
//   Nginx       the system's nginx serving a folder, configured in a
//               temporary folder of its own.
// Form and multipart bodies are captured into their fields and parts as
// they were sent; TestCertificates makes a certificate authority and server
// certificates for the https servers.
//
// To add a kind of reply: a helper on Script for raw bytes, or a method on
// HttpServer that registers an httplib handler.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace loophttp {

// One part of a multipart/form-data body, as sent.
struct FormPart {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string name;      // of Content-Disposition
    std::string filename;  // of Content-Disposition, when hasFilename
    bool hasFilename = false;
    std::string contentType;
    std::string data;
};

// One received request.
struct Request {
    std::string method;
    std::string target;  // as sent, query included
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string raw;  // the bytes of the request head and body as received (raw server)
    // A url-encoded form body split at each '&' and then at the field's
    // first '=', nothing decoded.
    std::vector<std::pair<std::string, std::string>> form;
    // A multipart body's parts in order (the cpp-httplib server gives them
    // ordered by name); closed when the closing delimiter came, epilogue
    // what followed its "--".
    std::vector<FormPart> parts;
    bool closed = false;
    std::string epilogue;

    // The first value of header `name` (any case), empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    // The target without its query.
    std::string path() const { return target.substr(0, target.find('?')); }
};

// Fills the form fields and the multipart parts of `request` from its body,
// as its Content-Type says.
void captureForm(Request& request);

// The requests a server received, in order. Any thread.
class RequestLog {
public:
    void add(Request request);
    std::vector<Request> all() const;
    // The requests whose path (without query) is `path`.
    std::vector<Request> forPath(const std::string& path) const;
    size_t size() const;
    // Waits until at least `count` requests have come, at most `timeoutMs`.
    bool waitFor(size_t count, int timeoutMs) const;
    void clear();

private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<Request> requests_;
};

// A reply of raw bytes, step by step; the connection closes after the last
// step.
class Script {
public:
    struct Step {
        enum Kind { kSend, kPause, kStall } kind;
        std::string bytes;
        size_t segment = 0;  // kSend: bytes per write, 0 for one write
        int pauseUs = 0;     // kSend: pause after each segment; kPause: the pause
    };

    Script& send(std::string bytes);
    // Writes `bytes` in writes of `segment` bytes with a pause after each, so
    // that the client receives them apart.
    Script& sendSegments(std::string bytes, size_t segment, int pauseUs = 300);
    Script& pause(int ms);
    // Holds the connection open, sending nothing, until RawServer::release,
    // the server stops, or the client closes.
    Script& stall();

    // A whole response: status line, "Content-Length" (unless the headers
    // name "Transfer-Encoding" or `withLength` is false), the headers, the
    // blank line and the body.
    static std::string response(int status, const std::string& body,
                                const std::vector<std::pair<std::string, std::string>>& headers = {},
                                bool withLength = true);
    // A body in chunks of `chunk` bytes, with the final zero-size chunk.
    static std::string chunked(const std::string& body, size_t chunk);

    const std::vector<Step>& steps() const { return steps_; }

private:
    std::vector<Step> steps_;
};

// A server that answers each request with the script its handler gives.
// Handlers run on the connection's own thread.
class RawServer {
public:
    using Handler = std::function<Script(const Request&)>;

    RawServer();
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    bool start();
    void stop();
    int port() const { return port_; }
    std::string url(const std::string& target) const;

    // The handler for requests to `path` (without query); "*" answers the
    // rest. Unknown paths get a 404.
    void on(const std::string& path, Handler handler);
    // The n-th request to `path` gets the n-th script; the last one repeats.
    void onSequence(const std::string& path, std::vector<Script> scripts);
    // A canned reply to every request for `path`.
    void reply(const std::string& path, int status, const std::string& body,
               const std::vector<std::pair<std::string, std::string>>& headers = {});
    // Ends every stall, now and later.
    void release();
    RequestLog& log() { return log_; }

private:
    void acceptLoop();
    void serve(int fd);
    void play(int fd, const Script& script);
    Handler handlerFor(const std::string& path);

    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex lock_;
    std::condition_variable released_;
    bool releasedAll_ = false;
    bool stopping_ = false;
    std::vector<std::pair<std::string, Handler>> handlers_;
    std::vector<std::thread> connections_;
    std::vector<int> openFds_;
    RequestLog log_;
};

// cpp-httplib on 127.0.0.1, plain or over TLS. Routes are added before
// start(); each request is recorded with its body once it has been read.
class HttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    HttpServer();
    // https with the certificate and private key files given.
    HttpServer(const std::string& certFile, const std::string& keyFile);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool start();
    void stop();
    int port() const { return port_; }
    std::string url(const std::string& target) const;

    // GET of `content`, with byte ranges (206) and 416 for a range past it.
    void serve(const std::string& path, std::string content,
               const std::string& contentType = "application/octet-stream");
    // A redirect to `location` with `status` (301 or 302).
    void redirect(const std::string& path, const std::string& location, int status = 302);
    // `content` with Transfer-Encoding: chunked, `chunk` bytes a chunk.
    void chunked(const std::string& path, std::string content, size_t chunk);
    // Any handler of one's own for `method` ("GET", "POST") and `path`.
    void handle(const std::string& method, const std::string& path, Handler handler);
    // A canned reply to `method` requests for `path`.
    void reply(const std::string& method, const std::string& path, int status, const std::string& body,
               const std::string& contentType = "text/plain");
    RequestLog& log() { return log_; }

private:
    void record();

    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    std::thread thread_;
    std::atomic<bool> listened_{false};  // the server's thread is past its accept loop
    int port_ = 0;
    RequestLog log_;
};

// The system's nginx on 127.0.0.1 serving the files of `root`, from a
// configuration, logs and pid file in a temporary folder of its own.
class Nginx {
public:
    explicit Nginx(std::string root);
    ~Nginx();
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;

    // Where nginx is installed, empty when it is not.
    static std::string program();
    // Starts it and waits until it answers; false (with the reason) when it
    // cannot.
    bool start(std::string* error = nullptr);
    void stop();
    int port() const { return port_; }
    std::string url(const std::string& target) const;
    // The access log's lines: "<request line>\t<Range header>\t<status>\t<bytes sent>".
    // nginx writes a request's line after it has sent the answer, so a client
    // may hold the answer before the line is there: given `atLeast`, waits up
    // to 5 s for that many lines (and gives what there is then).
    std::vector<std::string> accessLines(size_t atLeast = 0) const;
    // The same requests as "<request line>\t<status>\t<body bytes sent>\t<seconds taken>".
    std::vector<std::string> timedLines() const;

private:
    std::vector<std::string> logLines(const std::string& name) const;

    std::string root_;
    std::string folder_;
    int port_ = 0;
    int pid_ = -1;
};

// A certificate authority of the tests' own and, in the same folder, a
// server certificate it signed for 127.0.0.1 and localhost, and a
// self-signed one for the same names that no authority vouches for; made
// with the system's openssl.
struct TestCertificates {
    std::string caFile;
    std::string certFile;
    std::string keyFile;
    std::string untrustedCertFile;
    std::string untrustedKeyFile;

    // False (with the reason) when openssl could not make them.
    bool make(const std::string& folder, std::string* error = nullptr);
};

// A free TCP port on 127.0.0.1 at the time of the call.
int freePort();
// A new temporary folder; removeTree deletes one with all it holds.
std::string makeTempFolder(const std::string& prefix);
void removeTree(const std::string& folder);

}  // namespace loophttp
