#include "platform/Path.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace plat {

std::string exePath() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    std::string path(buf, static_cast<size_t>(n));
    // Once the file is replaced under the running program (an update, or its
    // roll-back), the system names it "<path> (deleted)": the program is
    // still the one at <path>. A file that really carries such a name is
    // told apart by being the running one.
    static const std::string kReplaced = " (deleted)";
    if (path.size() > kReplaced.size() &&
        path.compare(path.size() - kReplaced.size(), kReplaced.size(), kReplaced) == 0) {
        struct stat running {
        }, named{};
        const bool same = ::stat("/proc/self/exe", &running) == 0 && ::stat(path.c_str(), &named) == 0 &&
                          running.st_dev == named.st_dev && running.st_ino == named.st_ino;
        if (!same)
            path.erase(path.size() - kReplaced.size());
    }
    return path;
}

std::string toNativePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool folderExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    return errno == EEXIST && folderExists(path);
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::string parserText(const std::string& text) {
    constexpr size_t kPadding = 64;
    std::string out;
    out.reserve(text.size() + kPadding);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    out.append(kPadding, '\0');
    return out;
}

bool readParserText(const std::string& path, std::string& out) {
    std::string text;
    if (!readWholeFile(path, text)) {
        out.clear();
        return false;
    }
    out = parserText(text);
    return true;
}

void listFolder(const std::string& folder, const std::string& pattern, std::vector<std::string>& names) {
    DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return;
    while (struct dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if ((n[0] == '.' && n[1] == 0) || (n[0] == '.' && n[1] == '.' && n[2] == 0))
            continue;
        if (::fnmatch(pattern.c_str(), n, 0) == 0)
            names.emplace_back(n);
    }
    ::closedir(d);
}

}  // namespace plat
