#include "LoopHttp.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace loophttp {

namespace {

bool answers(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

}  // namespace

int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

Nginx::Nginx(std::string root) : root_(std::move(root)) {}

Nginx::~Nginx() {
    stop();
    removeTree(folder_);
}

std::string Nginx::program() {
    for (const char* path : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"})
        if (access(path, X_OK) == 0)
            return path;
    return std::string();
}

bool Nginx::start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const std::string nginx = program();
    if (nginx.empty())
        return fail("nginx is not installed (Debian package nginx)");
    if (folder_.empty())
        folder_ = makeTempFolder("loophttp-nginx-");
    if (folder_.empty())
        return fail("no temporary folder");
    // A port taken meanwhile by someone else makes nginx fail: try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freePort();
        std::ofstream conf(folder_ + "/nginx.conf");
        conf << "daemon off;\n"
             << "master_process off;\n"
             << "worker_processes 1;\n"
             << (geteuid() == 0 ? "user root;\n" : "") << "pid " << folder_ << "/nginx.pid;\n"
             << "error_log " << folder_ << "/error.log warn;\n"
             << "events { worker_connections 64; }\n"
             << "http {\n"
             << "  default_type application/octet-stream;\n"
             << "  sendfile on;\n"
             << "  log_format probe '$request\\t$http_range\\t$status\\t$body_bytes_sent';\n"
             << "  access_log " << folder_ << "/access.log probe;\n"
             << "  log_format timed '$request\\t$status\\t$body_bytes_sent\\t$request_time';\n"
             << "  access_log " << folder_ << "/timed.log timed;\n"
             << "  client_body_temp_path " << folder_ << "/body;\n"
             << "  proxy_temp_path " << folder_ << "/proxy;\n"
             << "  fastcgi_temp_path " << folder_ << "/fastcgi;\n"
             << "  uwsgi_temp_path " << folder_ << "/uwsgi;\n"
             << "  scgi_temp_path " << folder_ << "/scgi;\n"
             << "  server {\n"
             << "    listen 127.0.0.1:" << port_ << ";\n"
             << "    root " << root_ << ";\n"
             << "  }\n"
             << "}\n";
        conf.close();
        const std::string confPath = folder_ + "/nginx.conf";
        const std::string errPath = folder_ + "/error.log";
        const char* argv[] = {nginx.c_str(),   "-e", errPath.c_str(),  "-p",
                              folder_.c_str(), "-c", confPath.c_str(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, nginx.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
            return fail("nginx could not be started");
        pid_ = pid;
        for (int wait = 0; wait < 500; ++wait) {
            if (answers(port_))
                return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(10000);
        }
        stop();
    }
    std::ifstream log(folder_ + "/error.log");
    std::stringstream text;
    text << log.rdbuf();
    return fail("nginx did not start: " + text.str());
}

void Nginx::stop() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGQUIT);
    int status = 0;
    for (int wait = 0; wait < 300; ++wait) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        usleep(10000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string Nginx::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<std::string> Nginx::accessLines(size_t atLeast) const {
    std::vector<std::string> lines = logLines("access.log");
    for (int wait = 0; lines.size() < atLeast && wait < 1000; ++wait) {
        usleep(5000);
        lines = logLines("access.log");
    }
    return lines;
}

std::vector<std::string> Nginx::timedLines() const { return logLines("timed.log"); }

std::vector<std::string> Nginx::logLines(const std::string& name) const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ + "/" + name);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace loophttp
