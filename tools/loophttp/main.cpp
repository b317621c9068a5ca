// loophttp: serves a folder over HTTP on 127.0.0.1 until its standard input
// closes, printing "port N" first.
//
//   loophttp [--nginx] FOLDER
//
// Without --nginx the files are served by the built-in server (ranges
// included); with it, by the system's nginx configured in a temporary folder.
// Every request is printed as "<method> <target> <Range>" when it ends.
#include "LoopHttp.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int usage() {
    fprintf(stderr, "usage: loophttp [--nginx] FOLDER\n");
    return 2;
}

void waitForStdinClose() {
    char buf[256];
    while (fread(buf, 1, sizeof buf, stdin) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool nginx = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--nginx") == 0)
            nginx = true;
        else if (folder.empty())
            folder = argv[i];
        else
            return usage();
    }
    if (folder.empty())
        return usage();
    if (nginx) {
        loophttp::Nginx server(folder);
        std::string error;
        if (!server.start(&error)) {
            fprintf(stderr, "loophttp: %s\n", error.c_str());
            return 1;
        }
        printf("port %d\n", server.port());
        fflush(stdout);
        waitForStdinClose();
        return 0;
    }
    loophttp::HttpServer server;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        fprintf(stderr, "loophttp: cannot read %s\n", folder.c_str());
        return 1;
    }
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream in(folder + "/" + e->d_name, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        server.serve(std::string("/") + e->d_name, content.str());
    }
    closedir(dir);
    if (!server.start()) {
        fprintf(stderr, "loophttp: cannot listen\n");
        return 1;
    }
    printf("port %d\n", server.port());
    fflush(stdout);
    waitForStdinClose();
    for (const loophttp::Request& r : server.log().all())
        printf("%s %s %s\n", r.method.c_str(), r.target.c_str(), r.header("Range").c_str());
    return 0;
}
