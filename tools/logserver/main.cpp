// The loopback log server as a program: listens on 127.0.0.1 (--port, 0 for
// any), prints "port N", answers uploads until standard input closes, then
// prints what it saw and, with --out, stores the files it holds there.
//   --resume N      answer every start frame with N
//   --wrong-echo N  answer the N-th data frame of each attempt with a wrong number
//   --cut N         close each attempt after N data frames
//   --refuse        answer every end frame with -1
//   --short | --oversized | --silent   the form of the start reply
#include "LogServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A remote name as a file name inside the output folder.
std::string storedName(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    if (name.empty() || name[0] == '.')
        name.insert(0, "_");
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    uint16_t port = 0;
    std::string outFolder;
    logsrv::Scenario scenario;
    logsrv::AttemptScript& script = scenario.otherwise;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue)
            port = uint16_t(std::atoi(argv[++i]));
        else if (arg == "--out" && hasValue)
            outFolder = argv[++i];
        else if (arg == "--resume" && hasValue)
            script.startReply = std::atoi(argv[++i]);
        else if (arg == "--wrong-echo" && hasValue)
            script.wrongEchoAt = std::atoi(argv[++i]);
        else if (arg == "--cut" && hasValue)
            script.cutAfterBlocks = std::atoi(argv[++i]);
        else if (arg == "--refuse")
            script.endReply = -1;
        else if (arg == "--short")
            script.startForm = logsrv::ReplyForm::kShort;
        else if (arg == "--oversized")
            script.startForm = logsrv::ReplyForm::kOversized;
        else if (arg == "--silent")
            script.startForm = logsrv::ReplyForm::kSilent;
        else {
            std::fprintf(stderr, "logserver: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    logsrv::LogServer server(scenario);
    if (!server.start(port)) {
        std::fprintf(stderr, "logserver: cannot listen on port %u\n", unsigned(port));
        return 1;
    }
    std::printf("port %u\n", unsigned(server.port()));
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    server.stop();
    const logsrv::Report report = server.report();
    std::fputs(logsrv::describe(report).c_str(), stdout);
    if (!outFolder.empty())
        for (const auto& [name, bytes] : report.files) {
            std::ofstream out(outFolder + "/" + storedName(name), std::ios::binary | std::ios::trunc);
            out << bytes;
        }
    return report.faults.empty() ? 0 : 3;
}
