// Logship: started by the main program with one ';'-separated record; collects
// and uploads the logs (mode 1) or uploads the last recording (mode 2).
#include "logship/Logship.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    // The command line as the process received it: the arguments after the
    // program's name, blank-separated.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    const int code = logship::runLogship(line, logship::settingsFromEnvironment());
    std::fflush(stdout);
    // A job past its limit may still run: end without tearing down under it.
    std::_Exit(code);
}
