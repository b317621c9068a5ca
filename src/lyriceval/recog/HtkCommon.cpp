/*
 * Keeps the toolkit's settings for each thread and fills them from two configuration files.
 * InitHtklib() sets the front-end defaults, which channelSettings() copies for a channel on its
 * first use; SelectFrontEndRate() therefore changes both the defaults and the copies. As the state
 * is thread-local, a thread that has not run InitHtklib() itself works with its own initial state.
 */
#include "recog/HtkCommon.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "Errors.h"
#include "TextFile.h"
#include "ThreadState.h"

namespace recog {

ToolkitThread& toolkitThread() {
    thread_local ToolkitThread state;
    return state;
}

// Channel names are matched without regard to case. A new channel copies the defaults as they are
// at that moment, and clearing the channels in InitHtklib() ends the reference returned here.
FrontEndSettings& channelSettings(const std::string& name) {
    ToolkitThread& tk = toolkitThread();
    std::string key = name;
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto it = tk.channels.find(key);
    if (it == tk.channels.end())
        it = tk.channels.emplace(key, tk.frontEnd).first;
    return it->second;
}

namespace {

bool readConfig(const char* path, Config& config) {
    std::string text, error;
    if (!readTextFile(path, text))
        return false;
    return config.parse(text, error);
}

}  // namespace
}  // namespace recog

HtkCommon::htk_error::htk_error(const char* message)
    : m_text(std::string("Htk fetal Error: ") + (message && *message ? message : "Unknown error")) {}

// Works on local copies and stores them only at the end, so a bad configuration or a console that
// cannot be opened leaves the thread's earlier settings in force.
bool HtkCommon::InitHtklib(const char* config1, const char* config2, bool openConsole) {
    using namespace recog;
    ToolkitThread& tk = toolkitThread();
    Config config;
    if (!readConfig(config1, config) || !readConfig(config2, config)) {
        warn(Err::ShellStart, "HtkCommon: InitShell failed");
        return false;
    }
    FrontEndSettings frontEnd;
    AdaptSettings adapt;
    int trace = 0, tokens = 1;
    try {
        frontEnd = FrontEndSettings::fromConfig(config);
        adapt.transKind = config.getString("HADAPT", "TRANSKIND", "");
        adapt.useBias = config.getBool("HADAPT", "USEBIAS", false);
        adapt.baseClass = config.getString("HADAPT", "BASECLASS", "");
        adapt.adaptKind = config.getString("HADAPT", "ADAPTKIND", "");
        adapt.keepXformDistinct = config.getBool("HADAPT", "KEEPXFORMDISTINCT", false);
        adapt.trace = config.getInt("HADAPT", "TRACE", 0);
        trace = config.getInt("HTKCOMMON", "TRACE", 0);
        tokens = config.getInt("HREC", "NTOKS", 1);
    } catch (const htk_error&) {
        print("Init Parm Failed\n");
        return false;
    }
    if (!frontEnd.check().empty() || tokens < 1) {
        print("Init Parm Failed\n");
        return false;
    }
    // A console opened by an earlier call is kept, so a second call does not open another.
    if (openConsole && !tk.console) {
        std::FILE* tty = std::fopen("/dev/tty", "w");
        if (!tty)
            throw htk_error(std::strerror(errno));
        tk.console = tty;
        setMessageOutput(tty, stderr);
    }
    tk.config = std::move(config);
    tk.frontEnd = frontEnd;
    // Existing channels were copied from the previous defaults, so they are dropped and made anew
    // on their next use.
    tk.channels.clear();
    tk.adapt = adapt;
    tk.trace = trace;
    tk.tokens = tokens;
    tk.started = true;
    return true;
}

bool HtkCommon::ReleaseConsole() {
    recog::ToolkitThread& tk = recog::toolkitThread();
    if (tk.console) {
        std::fclose(tk.console);
        tk.console = nullptr;
        recog::setMessageOutput(stdout, stderr);
    }
    return true;
}

void HtkCommon::SelectFrontEndRate(int sampleRate) {
    using namespace recog;
    ToolkitThread& tk = toolkitThread();
    applyFrontEndRate(tk.frontEnd, sampleRate);
    for (auto& channel : tk.channels)
        applyFrontEndRate(channel.second, sampleRate);
}
