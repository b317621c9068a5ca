// How the resource update puts a package's unpacked files in place: every
// file stands beside its installed counterpart under its name plus ".tmp";
// the installed files are backed up under ".rb", the new ones renamed in, and
// on any failure the installation is put back as it was.
#pragma once

#include <string>
#include <vector>

namespace updatefiles {

// The rename the moves go through (the system's, unless a test fails one).
using RenameFn = int (*)(const char* from, const char* to);

// Makes `target` the file `source` was: one rename, which replaces a file
// there whatever its permissions. False when the system refuses (a folder in
// the way among others).
bool replaceFile(const std::string& source, const std::string& target, RenameFn rename);

// For each path whose `fromSuffix` form exists, replaceFile(path +
// fromSuffix, path + toSuffix), in order; the first failure ends it with
// false. A folder under a path is a failure: a file never replaces one.
// `moved` (may be null) receives each path moved.
bool moveFiles(const std::vector<std::string>& paths, const std::string& fromSuffix, const std::string& toSuffix,
               std::vector<std::string>* moved, RenameFn rename);

// Puts the unpacked `files` in place, all or none: backs every installed one
// up, moves every new one in and then drops the backups. When a step fails,
// what was moved goes back (files the package added are removed again) and
// the ".tmp" files are removed; false then.
bool swapIn(const std::vector<std::string>& files, RenameFn rename);

// Removes path + suffix for each path (what is missing is skipped).
void removeSuffixed(const std::vector<std::string>& paths, const std::string& suffix);

}  // namespace updatefiles
