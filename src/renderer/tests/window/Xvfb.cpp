/*
 * Runs an X server as a child process and learns its display through a pipe: the constructor
 * forks, the child execs Xvfb, and the parent reads the number that -displayfd writes. Both ways
 * of ending it go through end(), which signals the child and reaps it. testDisplay() holds one
 * server for the whole process and sets the environment on its first call.
 */
#include "Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace glimmer_test {
namespace {

constexpr int kStartTimeoutMs = 10000;

}  // namespace

XvfbServer::XvfbServer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(fds[1], 3);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setpgid(0, 0);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        error_ = "fork failed";
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The timeout restarts for each byte. "99" and a newline give ":99"; end of file, as after a
    // failed exec, leaves number empty.
    while (::poll(&p, 1, kStartTimeoutMs) > 0) {
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start (is it installed?)";
        stop();
        return;
    }
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() { stop(); }

void XvfbServer::kill() { end(SIGKILL); }

void XvfbServer::stop() { end(SIGTERM); }

void XvfbServer::end(int signal) {
    if (pid_ > 0) {
        ::kill(pid_, signal);
        int status;
        ::waitpid(pid_, &status, 0);
        // Forgotten once reaped, so the destructor's stop() after a kill() signals nothing.
        pid_ = -1;
    }
}

const std::string& testDisplay(std::string* error) {
    static XvfbServer server;
    static const bool environment = [] {
        if (!server.display().empty()) {
            ::setenv("DISPLAY", server.display().c_str(), 1);
            ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        }
        return true;
    }();
    (void)environment;
    if (error)
        *error = server.error();
    return server.display();
}

}  // namespace glimmer_test
