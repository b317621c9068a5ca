/*
 * Wraps a cpp-httplib server, plain or TLS, that runs on its own thread and logs the requests it
 * answers. The constructors install the recording hook, the route methods register handlers, and
 * start() binds a port before launching the thread. stop() ends the accept loop and joins. The
 * hook turns cpp-httplib's request into the Request record kept in log_.
 */
#include "LoopHttp.h"

#include <httplib.h>

#include <chrono>

namespace loophttp {

namespace {

// Copies what cpp-httplib parsed; raw stays empty, and so do the headers and epilogue of a
// multipart body. Other bodies go through captureForm.
Request recordOf(const httplib::Request& req) {
    Request r;
    r.method = req.method;
    r.target = req.target;
    r.version = req.version;
    for (const auto& [name, value] : req.headers)
        r.headers.emplace_back(name, value);
    r.body = req.body;
    if (req.is_multipart_form_data()) {
        // cpp-httplib has taken the parts apart already.
        for (const auto& [name, file] : req.files) {
            FormPart part;
            part.name = file.name;
            part.filename = file.filename;
            // An empty filename counts as none here, while captureForm's own parser would report
            // it as present.
            part.hasFilename = !file.filename.empty();
            part.contentType = file.content_type;
            part.data = file.content;
            r.parts.push_back(std::move(part));
        }
        r.closed = true;
    } else {
        captureForm(r);
    }
    return r;
}

}  // namespace

HttpServer::HttpServer() : server_(std::make_unique<httplib::Server>()) { record(); }

HttpServer::HttpServer(const std::string& certFile, const std::string& keyFile)
    : server_(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), tls_(true) {
    record();
}

void HttpServer::record() {
    // After the handler, before the reply goes out: the body has been read.
    server_->set_post_routing_handler(
        [this](const httplib::Request& req, httplib::Response&) { log_.add(recordOf(req)); });
}

// The thread uses server_ and log_, so it must be joined before they are destroyed; destroying a
// joinable std::thread would also end the program.
HttpServer::~HttpServer() { stop(); }

bool HttpServer::start() {
    // A TLS server is not valid when its certificate or key could not be loaded.
    if (!server_->is_valid())
        return false;
    // Binding here rather than on the thread makes the port known, and a failure reportable, when
    // start() returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        return false;
    // Cleared before the thread starts, or stop() could take an earlier run's true for this one's.
    listened_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listened_ = true;
    });
    return true;
}

void HttpServer::stop() {
    // Makes stop() harmless before start() or when repeated, as when the destructor follows an
    // explicit stop.
    if (!thread_.joinable())
        return;
    // cpp-httplib's stop() does nothing until its thread runs the accept
    // loop, and that loop then never ends: a stop right after the start waits
    // for the loop to begin (or for the thread to have given up on it).
    while (!server_->is_running() && !listened_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_->stop();
    thread_.join();
}

std::string HttpServer::url(const std::string& target) const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + target;
}

void HttpServer::serve(const std::string& path, std::string content, const std::string& contentType) {
    // Copies of the handler share this one string instead of each duplicating the content.
    auto body = std::make_shared<std::string>(std::move(content));
    server_->Get(path, [body, contentType](const httplib::Request&, httplib::Response& res) {
        // cpp-httplib answers ranges of this content itself (206, or 416).
        res.set_content(*body, contentType.c_str());
    });
}

void HttpServer::redirect(const std::string& path, const std::string& location, int status) {
    server_->Get(path, [location, status](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(location, status);
    });
}

void HttpServer::chunked(const std::string& path, std::string content, size_t chunk) {
    auto body = std::make_shared<std::string>(std::move(content));
    // The provider runs while the reply is being written, after this handler has returned, so it
    // holds its own reference to the body. It is called with the offset reached so far: 10 bytes
    // with chunk 4 go out as 4, 4 and 2, and the call at offset 10 finishes.
    server_->Get(path, [body, chunk](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream", [body, chunk](size_t offset, httplib::DataSink& sink) {
                if (offset < body->size())
                    sink.write(body->data() + offset, std::min(chunk, body->size() - offset));
                else
                    sink.done();
                return true;
            });
    });
}

// Method names other than "POST" and "PUT" register a GET route, without an error.
void HttpServer::handle(const std::string& method, const std::string& path, Handler handler) {
    if (method == "POST")
        server_->Post(path, std::move(handler));
    else if (method == "PUT")
        server_->Put(path, std::move(handler));
    else
        server_->Get(path, std::move(handler));
}

void HttpServer::reply(const std::string& method, const std::string& path, int status, const std::string& body,
                       const std::string& contentType) {
    handle(method, path, [status, body, contentType](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, contentType.c_str());
    });
}

}  // namespace loophttp
