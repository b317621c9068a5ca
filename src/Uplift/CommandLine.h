// The updater's command line: "<packages> <web address> <version> <end parent> <manifests>",
// fields split at every blank; a missing field keeps its default.
#pragma once

#include <cstdint>
#include <string>

namespace uplift {

struct UpdateSettings {
    std::string packageList;  // URLs, each followed by "||"
    std::string webAddress;   // opened by the window's link
    int32_t newVersion = 0;
    bool endParent = false;  // end the program that started the updater before installing
    bool manifests = false;  // download and check each package's manifest
};

UpdateSettings parseCommandLine(const std::string& line);

// Whether the settings ask for an update at all: a package list and a
// version other than 0.
bool wantsUpdate(const UpdateSettings& settings);

}  // namespace uplift
