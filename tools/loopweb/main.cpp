// loopweb: the web side of the loopback community on 127.0.0.1, until its
// standard input closes:
//   files      the system's nginx serving a folder over plain HTTP (pictures,
//              packages, manifests);
//   web        the web services over https, with a server certificate of a
//              test certificate authority made afresh;
//   untrusted  the same services over https with a certificate no authority
//              vouches for;
//   raw        plain HTTP that fails on purpose: /cut/NAME answers the file
//              NAME of the files folder with its whole length but closes
//              after half of it; /slow/NAME sends it a byte a second.
//
//   loopweb --certs FOLDER --files FOLDER --services FILE
//
// It prints "ca <authority file>", then "<server> <port>" for each server,
// then one line for each answer as it goes out (and one when an answer
// starts to wait). When standard input closes it prints the file server's
// log, one line a request:
// "files <request line> <status> <body bytes> bytes <seconds> s".
//
// The services file holds one answer a line, '#' starting a comment:
//   METHOD PATH DELAY_MS BODY
// The n-th request for a route gets its n-th line, the last one repeats.
// The routes are those of the file at the start; their answers are read
// from it again for each request, so that a body may name what was made
// after the servers started (a package's MD5).
// DELAY_MS is how long the answer waits before it goes out (a slow
// service); BODY is the rest of the line, or "@NAME" for the file NAME
// beside the services file, read when the request comes. In a body,
// ${files}, ${web} and ${raw} stand for those servers' ports.
#include "LoopHttp.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_printLock;

void say(const std::string& line) {
    std::lock_guard<std::mutex> g(g_printLock);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string readWhole(const std::string& path, bool* ok = nullptr) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    if (ok)
        *ok = static_cast<bool>(in);
    return s.str();
}

struct Answer {
    int delayMs = 0;
    std::string body;
};

struct Route {
    std::vector<Answer> answers;
    size_t served = 0;
};

struct Ports {
    int files = 0, web = 0, untrusted = 0, raw = 0;
};

class Services {
public:
    bool load(const std::string& path, std::string& error) {
        path_ = path;
        folder_ = path.substr(0, path.find_last_of('/') + 1);
        return parse(routes_, error);
    }

    bool parse(std::map<std::string, Route>& routes, std::string& error) const {
        const std::string& path = path_;
        std::ifstream in(path);
        if (!in) {
            error = "cannot read " + path;
            return false;
        }
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream words(line);
            std::string method, target;
            Answer answer;
            if (!(words >> method >> target >> answer.delayMs) || (method != "GET" && method != "POST")) {
                error = path + ":" + std::to_string(number) + ": not METHOD PATH DELAY_MS BODY";
                return false;
            }
            std::getline(words, answer.body);
            answer.body.erase(0, answer.body.find_first_not_of(' '));
            routes[method + " " + target].answers.push_back(answer);
        }
        return true;
    }

    std::vector<std::pair<std::string, std::string>> routes() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& [key, route] : routes_)
            out.emplace_back(key.substr(0, key.find(' ')), key.substr(key.find(' ') + 1));
        return out;
    }

    // The next answer of the route, its body read and filled in.
    Answer next(const std::string& method, const std::string& path, const Ports& ports) {
        Answer answer;
        std::map<std::string, Route> now;
        std::string error;
        if (!parse(now, error))
            say("loopweb: " + error);
        {
            std::lock_guard<std::mutex> g(lock_);
            Route& route = routes_[method + " " + path];
            const std::vector<Answer>& answers = now[method + " " + path].answers;
            if (answers.empty())
                return answer;
            answer = answers[std::min(route.served, answers.size() - 1)];
            ++route.served;
        }
        if (!answer.body.empty() && answer.body[0] == '@')
            answer.body = readWhole(folder_ + answer.body.substr(1));
        for (const auto& [name, port] :
             {std::pair<const char*, int>{"${files}", ports.files}, {"${web}", ports.web}, {"${raw}", ports.raw}})
            for (size_t at; (at = answer.body.find(name)) != std::string::npos;)
                answer.body.replace(at, std::strlen(name), std::to_string(port));
        return answer;
    }

private:
    std::string path_;
    std::string folder_;
    std::mutex lock_;
    std::map<std::string, Route> routes_;
};

// The services on one https server; `name` starts its printed lines.
void addServices(loophttp::HttpServer& server, const std::string& name, Services& services, const Ports& ports) {
    for (const auto& [method, path] : services.routes()) {
        const std::string m = method, p = path;
        server.handle(m, p, [&services, &ports, name, m, p](const httplib::Request& req, httplib::Response& res) {
            const auto began = std::chrono::steady_clock::now();
            const Answer answer = services.next(m, p, ports);
            if (answer.delayMs > 0) {
                say(name + " " + m + " " + req.target + " waits " + std::to_string(answer.delayMs) + " ms");
                std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
            }
            res.status = 200;
            res.set_content(answer.body, "text/xml; charset=utf-8");
            const long ms = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                    .count());
            say(name + " " + m + " " + req.target + (req.body.empty() ? "" : " [" + req.body + "]") +
                " answered " + std::to_string(answer.body.size()) + " bytes after " + std::to_string(ms) + " ms");
        });
    }
}

// The failing replies of the raw server, from the files folder.
loophttp::Script failing(const std::string& filesFolder, const loophttp::Request& request) {
    const std::string path = request.path();
    const bool cut = path.rfind("/cut/", 0) == 0, slow = path.rfind("/slow/", 0) == 0;
    const std::string name = path.substr(path.find('/', 1) + 1);
    bool found = false;
    const std::string content =
        (cut || slow) && name.find("..") == std::string::npos ? readWhole(filesFolder + "/" + name, &found) : "";
    if (!found) {
        say("raw " + request.method + " " + request.target + " not found");
        return loophttp::Script().send(loophttp::Script::response(404, "not found"));
    }
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             std::to_string(content.size()) + "\r\nConnection: close\r\n\r\n";
    const std::string range = request.header("Range");
    if (cut) {
        const size_t half = content.size() / 2;
        say("raw " + request.method + " " + request.target + (range.empty() ? "" : " (" + range + ")") +
            " cut after " + std::to_string(half) + " of " + std::to_string(content.size()) + " bytes");
        return loophttp::Script().send(head + content.substr(0, half));
    }
    say("raw " + request.method + " " + request.target + " sent a byte a second");
    return loophttp::Script().send(head).sendSegments(content, 1, 1000000);
}

int usage() {
    std::fprintf(stderr, "usage: loopweb --certs FOLDER --files FOLDER --services FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string certs, files, servicesFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--certs")
            certs = argv[i + 1];
        else if (option == "--files")
            files = argv[i + 1];
        else if (option == "--services")
            servicesFile = argv[i + 1];
        else
            return usage();
    }
    if (certs.empty() || files.empty() || servicesFile.empty() || argc % 2 == 0)
        return usage();
    std::string error;
    Services services;
    if (!services.load(servicesFile, error)) {
        std::fprintf(stderr, "loopweb: %s\n", error.c_str());
        return 1;
    }
    loophttp::TestCertificates authority;
    if (!authority.make(certs, &error)) {
        std::fprintf(stderr, "loopweb: %s\n", error.c_str());
        return 1;
    }
    say("ca " + authority.caFile);

    Ports ports;
    loophttp::Nginx nginx(files);
    if (!nginx.start(&error)) {
        std::fprintf(stderr, "loopweb: %s\n", error.c_str());
        return 1;
    }
    ports.files = nginx.port();
    loophttp::HttpServer web(authority.certFile, authority.keyFile);
    loophttp::HttpServer untrusted(authority.untrustedCertFile, authority.untrustedKeyFile);
    loophttp::RawServer raw;
    addServices(web, "web", services, ports);
    addServices(untrusted, "untrusted", services, ports);
    raw.on("*", [files](const loophttp::Request& request) { return failing(files, request); });
    if (!web.start() || !untrusted.start() || !raw.start()) {
        std::fprintf(stderr, "loopweb: cannot listen\n");
        return 1;
    }
    ports.web = web.port();
    ports.untrusted = untrusted.port();
    ports.raw = raw.port();
    say("files " + std::to_string(ports.files));
    say("web " + std::to_string(ports.web));
    say("untrusted " + std::to_string(ports.untrusted));
    say("raw " + std::to_string(ports.raw));

    char buffer[256];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    raw.release();
    for (const std::string& line : nginx.timedLines()) {
        std::istringstream fields(line);
        std::string request, status, bytes, seconds;
        std::getline(fields, request, '\t');
        std::getline(fields, status, '\t');
        std::getline(fields, bytes, '\t');
        std::getline(fields, seconds, '\t');
        say("files " + request + " " + status + " " + bytes + " bytes " + seconds + " s");
    }
    raw.stop();
    untrusted.stop();
    web.stop();
    nginx.stop();
    return 0;
}
