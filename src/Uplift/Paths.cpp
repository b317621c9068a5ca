#include "Uplift/Paths.h"

#include "platform/Path.h"

#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace uplift {

namespace {
constexpr char kStagingName[] = "newlmTmp-";
constexpr mode_t kPrivateFolder = 0700;
}  // namespace

std::string normalizePath(const std::string& path) {
    const std::string text = plat::toNativePath(path);
    const bool absolute = !text.empty() && text[0] == '/';
    const bool folder = !text.empty() && text.back() == '/';
    std::vector<std::string> parts;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? "/" : "") + parts[i];
    if (folder && !parts.empty())
        out += '/';
    return out;
}

UpdatePaths runningProgramPaths() {
    UpdatePaths paths;
    paths.updaterPath = plat::exePath();
    paths.programFolder = paths.updaterPath.substr(0, paths.updaterPath.rfind('/') + 1);
    paths.installRoot = normalizePath(paths.programFolder + "../../");
    const char* temp = std::getenv("TMPDIR");
    std::string base = temp && *temp ? temp : "/tmp";
    if (base.back() != '/')
        base += '/';
    paths.stagingFolder = base + kStagingName + std::to_string(::geteuid()) + "/";
    return paths;
}

bool prepareStagingFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), kPrivateFolder) == 0)
        return true;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 0777) == kPrivateFolder || ::chmod(folder.c_str(), kPrivateFolder) == 0;
}

}  // namespace uplift
