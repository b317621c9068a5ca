// The transport's own log: one line per rare event (a refused peer, a
// camera that will not open) and per counted summary, never per datagram,
// in the daily file "Avlink<yyyymmdd>.log" of the folder "Log" beside the
// program, each line after its local time.
//
// Thread contract: any thread; each line is written whole under one lock.
#pragma once

#include <string>

namespace avlink {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The folder the log goes to from now on (a harness's own); empty: the
// default, "Log" beside the program.
void setLogFolder(const std::string& folder);
// The file the next line goes to.
std::string logFile();

// The folder this library lies in (the program's when it is linked into it).
std::string moduleFolder();

}  // namespace avlink
