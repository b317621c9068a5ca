#include "common/ProgramLaunch.h"

#include "common/FrameMedia.h"

#include "platform/Process.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

ProgramStarter g_starter = &plat::startProcess;

std::string limited(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string limited(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

std::string logUploadRecord(const std::string& host, uint16_t port, int32_t userId,
                            const std::string& programFolder, const std::string& userLogFolder) {
    return limited("%d;%s;%d;%d;%s;%s;", 1, host.c_str(), static_cast<int>(static_cast<int16_t>(port)), userId,
                   programFolder.c_str(), userLogFolder.c_str());
}

std::string songUploadRecord(const std::string& host, int32_t userId, const std::string& recordFolder,
                             const std::string& songName, int32_t score) {
    return limited("%d;%s;%d;%d;%s;%s;%s%d;", 2, host.c_str(), kSongLogPort, userId, recordFolder.c_str(),
                   "Grade.wav", songName.c_str(), score);
}

std::string updaterPackageList(const char* table, int count, int entrySize) {
    std::string list;
    if (!table || entrySize <= 0)
        return list;
    for (int i = count - 1; i >= 0; --i) {
        const char* entry = table + static_cast<size_t>(i) * entrySize;
        list.append(entry, strnlen(entry, static_cast<size_t>(entrySize)));
        list += "||";
    }
    return list;
}

std::string updaterCommandLine(const std::string& packages, const std::string& updateValue,
                               const std::string& newVersion) {
    return packages + " " + updateValue + " " + newVersion + " 1 1";
}

std::vector<std::string> updaterArguments(const std::string& packages, const std::string& updateValue,
                                          const std::string& newVersion) {
    return {packages, updateValue, newVersion, "1", "1"};
}

void setProgramStarter(ProgramStarter starter) { g_starter = starter ? starter : &plat::startProcess; }

int startHelperProgram(const std::string& folder, const std::string& program,
                       const std::vector<std::string>& arguments) {
    std::vector<std::string> argv;
    argv.push_back(JoinPath(folder.empty() ? std::string(".") : folder, program));
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return g_starter(argv);
}

int removeUpdaterLeftovers(const std::string& folder) {
    int removed = 0;
    for (const char* name : kUpdaterLeftovers) {
        std::error_code error;
        const std::filesystem::path path = JoinPath(folder, name);
        if (std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found)
            continue;
        if (std::filesystem::remove_all(path, error) > 0 && !error)
            ++removed;
    }
    return removed;
}

int launchUpdater(const std::string& folder, const std::vector<std::string>& arguments) {
    std::error_code error;
    std::filesystem::copy_file(JoinPath(folder, kUpdaterProgram), JoinPath(folder, kUpdaterCopy),
                               std::filesystem::copy_options::overwrite_existing, error);
    return startHelperProgram(folder, kUpdaterCopy, arguments);
}

int openWebAddress(const std::string& address) {
    if (address.empty())
        return -1;
    const int pid = g_starter({"xdg-open", address});
    plat::reapWhenEnded(pid);  // the opener is left to itself
    return pid;
}
