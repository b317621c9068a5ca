/*
 * Puts unpacked files in place in two passes of renames over the same list of paths. swapIn first
 * moves the installed files to their backup names, then the new files to their final names, both
 * through moveFiles. Each pass records the paths it moved, and that record decides what a failure
 * undoes.
 */
#include "net/UpdateFiles.h"

#include "net/Unzipper.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace updatefiles {

namespace {

constexpr char kBackupSuffix[] = ".rb";

enum class Presence { Missing, File, Folder };

// A link counts as a file: it is moved, never followed.
Presence presenceOf(const std::string& path) {
    struct stat st {};
    // A path that cannot be examined for any reason counts as missing.
    if (::lstat(path.c_str(), &st) != 0)
        return Presence::Missing;
    return S_ISDIR(st.st_mode) ? Presence::Folder : Presence::File;
}

// Puts each backed-up file back over whatever stands in its place; every
// one is tried.
void restore(const std::vector<std::string>& backedUp, RenameFn rename) {
    for (const std::string& path : backedUp)
        replaceFile(path + kBackupSuffix, path, rename);
}

}  // namespace

bool replaceFile(const std::string& source, const std::string& target, RenameFn rename) {
    return rename(source.c_str(), target.c_str()) == 0;
}

bool moveFiles(const std::vector<std::string>& paths, const std::string& fromSuffix, const std::string& toSuffix,
               std::vector<std::string>* moved, RenameFn rename) {
    for (const std::string& path : paths) {
        const std::string from = path + fromSuffix;
        const Presence presence = presenceOf(from);
        // A file the package adds has no installed counterpart, so the backup pass finds nothing
        // there and goes on.
        if (presence == Presence::Missing)
            continue;
        if (presence == Presence::Folder || presenceOf(path + toSuffix) == Presence::Folder ||
            !replaceFile(from, path + toSuffix, rename))
            return false;
        if (moved)
            moved->push_back(path);
    }
    return true;
}

bool swapIn(const std::vector<std::string>& files, RenameFn rename) {
    std::vector<std::string> backedUp;
    if (!moveFiles(files, "", kBackupSuffix, &backedUp, rename)) {
        restore(backedUp, rename);
        removeSuffixed(files, kUnzipTempSuffix);
        return false;
    }
    // With a installed and b and c new, a failure at c leaves a and b in `placed` and only a in
    // `backedUp`: b is unlinked, and a.rb is renamed over the new a.
    std::vector<std::string> placed;
    if (!moveFiles(files, kUnzipTempSuffix, "", &placed, rename)) {
        // What the package added goes; what it replaced comes back.
        for (const std::string& path : placed)
            if (std::find(backedUp.begin(), backedUp.end(), path) == backedUp.end())
                ::unlink(path.c_str());
        restore(backedUp, rename);
        removeSuffixed(files, kUnzipTempSuffix);
        return false;
    }
    removeSuffixed(backedUp, kBackupSuffix);
    return true;
}

void removeSuffixed(const std::vector<std::string>& paths, const std::string& suffix) {
    for (const std::string& path : paths)
        ::unlink((path + suffix).c_str());
}

}  // namespace updatefiles
