// Crash dumps: a dump file of the process written when a fatal signal
// arrives, or on request, after which a listener is told the file's name.
//
// The file is a text report of our own: the signal, the faulting address,
// the registers that locate the fault, a backtrace and the memory map. The
// full dump adds the contents of the process's writable memory.
#pragma once

#include "base/BaseApi.h"

#include <csignal>
#include <cstdint>
#include <string>

class BASEKIT_API CMiniDump {
public:
    class BASEKIT_API IListener {
    public:
        virtual ~IListener();
        // Called after a dump was written, with the dump's file name. After a
        // crash this runs inside the signal handler, just before the process ends.
        virtual void onCrash(const std::string& dumpFile) = 0;
    };

    // Stores the listener and installs the crash handler for SIGSEGV, SIGBUS,
    // SIGFPE, SIGILL and SIGABRT; from then on other attempts to change the
    // handling of those signals are ignored.
    static void setup(IListener* listener);
    // Writes a dump of the process now; false when the file can't be created.
    static bool writeMiniDump();
    static void setCreateFulldumpFile(bool on);
    // The program path the dump names are made from (by default the running
    // program's; dumps go beside it).
    static void setProgramPath(const std::string& path);

    CMiniDump& operator=(const CMiniDump&);

    static IListener* mpListener;
    static bool mbFulldump;
    static uint32_t msId;  // sequence number of the next dump name

private:
    static std::string _buildMiniDumpFilename();
    // `signal` 0 writes a dump on request (no signal information).
    static bool _writeMiniDumpImpl(int signal, const siginfo_t* info, const void* context);
    static void _callbackException(int signal, siginfo_t* info, void* context);
    static void _disableSetUnhandledExceptionFilter();
};
