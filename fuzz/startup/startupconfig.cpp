// The settings files: main and user-change settings, the network file and
// the single-instance switch, each read from the same bytes.
#include "FuzzFolder.h"
#include "common/FrameConfig.h"
#include "app/WinMain.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzfiles::Folder folder("fuzz-startupconfig");
    const std::string path = folder.write("settings", data, size);
    FrameConfig config;
    applyConfigFile(path, config);
    applyNetConfigFile(path, config, false);
    configChangeNeeded(path, path, config);
    multipleInstancesAllowed(path);
    return 0;
}
