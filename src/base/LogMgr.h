// The process-wide logging interface of the main program and the A/V facade.
#pragma once

#include "base/BaseApi.h"

#include <string>

// Used as a chain: at(file, line), then a tag, then the message fragments, then
// a line end. Every fragment is written as a raw line.
class BASEKIT_API ILogMgr {
public:
    ILogMgr() = default;
    ILogMgr(const ILogMgr&) = default;
    ILogMgr& operator=(const ILogMgr&) = default;

    virtual void init(const char* folder, const char* name) = 0;
    virtual ILogMgr& at(const char* file, int line) = 0;
    virtual ILogMgr& writeString(const std::string& text) = 0;
    virtual ILogMgr& writeFloat(float value) = 0;
    virtual ILogMgr& writeInt(int value) = 0;
    virtual void printf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;

protected:
    ~ILogMgr() = default;
};

extern "C" {
// Creates the logger object and stores it in g_pLogMgr_lm (null when it
// cannot be made).
BASEKIT_API ILogMgr* createLog();
BASEKIT_API ILogMgr* getLog();
// Destroys the object made by createLog and nulls `logger` (and
// g_pLogMgr_lm when it pointed at the same object).
BASEKIT_API void destroyLog(ILogMgr*& logger);
BASEKIT_API extern ILogMgr* g_pLogMgr_lm;
}

// The log file of `logger` (an object createLog made) that could not be
// opened or written, with the reason; empty while its lines go in, and for
// any other logger.
BASEKIT_API std::string logFileFailureOf(const ILogMgr* logger);
