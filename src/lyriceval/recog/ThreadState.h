// What the recogniser keeps per thread: the configuration read at start-up,
// the feature front end's settings per parameter channel, and a few
// switches. Each thread has its own; nothing here is shared.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "Config.h"
#include "Features.h"

namespace recog {

// Settings of the adaptation module: read and checked at start-up, never
// applied to the models.
struct AdaptSettings {
    std::string transKind;
    bool useBias = false;
    std::string baseClass;
    std::string adaptKind;
    bool keepXformDistinct = false;
    int trace = 0;
};

struct ToolkitThread {
    bool started = false;
    Config config;
    FrontEndSettings frontEnd;                         // the default channel
    std::map<std::string, FrontEndSettings> channels;  // by name in capitals
    AdaptSettings adapt;
    bool littleEndianAudio = true;
    int modelAlignment = 0;
    int trace = 0;
    int tokens = 1;                // tokens per state of the recogniser
    std::FILE* console = nullptr;  // the terminal, when opened
};

ToolkitThread& toolkitThread();

// The settings of a channel; a name without a channel yet gets one with the
// default settings.
FrontEndSettings& channelSettings(const std::string& name);

}  // namespace recog
