// The folders the updater works in.
#pragma once

#include <string>

namespace uplift {

// Every folder ends with '/'.
struct UpdatePaths {
    std::string programFolder;  // the updater's own folder, also the main program's
    std::string installRoot;    // two levels above the program folder
    std::string stagingFolder;  // where the packages download to
    std::string updaterPath;    // the updater's own file
};

// The paths of the running program; the staging folder is the user's own
// "newlmTmp-<uid>" in $TMPDIR (else /tmp).
UpdatePaths runningProgramPaths();

// `path` with "." and ".." elements resolved by text and '\' turned into '/'.
std::string normalizePath(const std::string& path);

// Makes `folder` the user's own private folder: created with mode 0700, or,
// when it exists, a real folder (not a link) owned by this user, narrowed
// to 0700. False when it cannot be made so.
bool prepareStagingFolder(const std::string& folder);

}  // namespace uplift
