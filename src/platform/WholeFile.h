// Files saved whole or not at all: the new content goes to a file beside the
// target (its name + kSavingSuffix), is flushed to the disk, closed with its
// error checked and only then renamed over the target. A full disk, a folder
// that takes no writes or a process killed during the save leaves the old
// file as it was; what a killed save left behind goes at the next start
// (removeSaveLeftovers).
#pragma once

#include <string>

namespace plat {

constexpr char kSavingSuffix[] = ".new";

// Replaces the file at `path` with `data`, created with the access `mode`
// (0600: the owner alone reads it; the mode is set whatever the umask, also
// when the file existed with another one). False, with errno set, when any
// step failed: the target is then untouched and no temporary file is left.
bool saveWholeFile(const std::string& path, const std::string& data, unsigned mode = 0644);

// Removes from `folder` every "<name>.xml.new" and "<name>.ini.new" that an
// interrupted save left (the folder's own entries, not its sub-folders).
// Returns how many were removed.
int removeSaveLeftovers(const std::string& folder);

// Creates `path` and its missing parents; the last level is made (or set to)
// `mode`, e.g. 0700 for a folder only its owner may enter. True when it is a
// folder with that mode afterwards.
bool makePrivateFolder(const std::string& path, unsigned mode = 0700);

}  // namespace plat
