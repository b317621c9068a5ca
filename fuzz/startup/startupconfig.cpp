// The settings files: main and user-change settings, the network file and
// the single-instance switch, each read from the same bytes.
#include "common/FrameConfig.h"
#include "app/WinMain.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz-startupconfig-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    FrameConfig config;
    applyConfigFile(path, config);
    applyNetConfigFile(path, config, false);
    configChangeNeeded(path, path, config);
    multipleInstancesAllowed(path);
    return 0;
}
