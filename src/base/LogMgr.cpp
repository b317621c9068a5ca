#include "base/LogMgr.h"

#include "base/Log.h"
#include "base/log/LogState.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <new>

ILogMgr* g_pLogMgr_lm = nullptr;

namespace {

class CLogMgr final : public ILogMgr {
public:
    CLogMgr() : state_(logInit()) {}
    ~CLogMgr() { logClose(state_); }
    CLogMgr(const CLogMgr&) = delete;
    CLogMgr& operator=(const CLogMgr&) = delete;

    void init(const char* folder, const char* name) override {
        if (folder)
            logSetFolder(state_, folder);
        if (name)
            logSetModule(state_, name);
        logWrite(state_, LOG_RAW, "%s",
                 "\n========================================log========================================\n");
    }

    ILogMgr& at(const char* file, int line) override {
        logSetSource(state_, file, line);
        int64_t ms = state_->clock ? state_->clock()
                                   : std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
        time_t t = static_cast<time_t>(ms / 1000 - (ms % 1000 < 0));
        struct tm lt {};
        localtime_r(&t, &lt);
        logWrite(state_, LOG_RAW, "[%02u:%02u:%02u]", static_cast<unsigned>(lt.tm_hour),
                 static_cast<unsigned>(lt.tm_min), static_cast<unsigned>(lt.tm_sec));
        return *this;
    }

    ILogMgr& writeString(const std::string& text) override {
        if (!text.empty())
            logWrite(state_, LOG_RAW, "%s", text.c_str());
        return *this;
    }

    ILogMgr& writeFloat(float value) override {
        logWrite(state_, LOG_RAW, "%f", static_cast<double>(value));
        return *this;
    }

    ILogMgr& writeInt(int value) override {
        logWrite(state_, LOG_RAW, "%d", value);
        return *this;
    }

    void printf(const char* format, ...) override {
        char buf[1024];
        va_list ap;
        va_start(ap, format);
        int n = vsnprintf(buf, 1022, format, ap);  // at most 1021 characters
        va_end(ap);
        if (n < 0)
            n = 0;
        else if (n > 1021)
            n = 1021;
        buf[n++] = '\r';
        buf[n++] = '\n';
        buf[n] = 0;
        logWrite(state_, LOG_RAW, "%s", buf);
    }

    LogState* state() const { return state_; }

private:
    LogState* state_;
};

}  // namespace

std::string logFileFailureOf(const ILogMgr* logger) {
    const auto* own = dynamic_cast<const CLogMgr*>(logger);
    return own ? logFileFailure(own->state()) : std::string();
}

extern "C" {

ILogMgr* createLog() {
    g_pLogMgr_lm = new (std::nothrow) CLogMgr;
    return g_pLogMgr_lm;
}

ILogMgr* getLog() { return g_pLogMgr_lm; }

void destroyLog(ILogMgr*& logger) {
    if (!logger)
        return;
    ILogMgr* doomed = logger;
    logger = nullptr;
    if (g_pLogMgr_lm == doomed)
        g_pLogMgr_lm = nullptr;
    delete static_cast<CLogMgr*>(doomed);
}

}  // extern "C"
