#include "Uplift/ProgramFiles.h"

#include "Uplift/Install.h"
#include "platform/Process.h"

#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uplift {

bool writeVersionRecord(const std::string& versionFile, const std::string& path, int32_t version) {
    std::string bytes;
    struct stat st {};
    mode_t mode = 0644;
    if (::stat(versionFile.c_str(), &st) == 0) {
        std::ifstream in(versionFile, std::ios::binary);
        if (!S_ISREG(st.st_mode) || !in)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        mode = st.st_mode & 07777;
    }
    if (bytes.size() < kVersionRecordSize)
        bytes.resize(kVersionRecordSize, '\0');
    const uint64_t value = static_cast<uint64_t>(static_cast<int64_t>(version));
    for (size_t i = 0; i < 8; ++i)
        bytes[kVersionOffset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

std::string restartScriptText(int updaterPid, const std::string& updaterPath, const std::string& programFolder,
                              bool restart) {
    const std::string pid = std::to_string(updaterPid);
    std::string s = "#!/bin/sh\n";
    s += "# Waits for the updater to end, removes its copy, starts the program again and removes itself.\n";
    // A zombie has ended too.
    s += "n=0\n";
    s += "while [ $n -lt " + std::to_string(kRestartWaitSteps) + " ] && [ -e /proc/" + pid +
         " ] && [ \"$(sed 's/.*) //' /proc/" + pid + "/stat 2>/dev/null | cut -c1)\" != Z ]; do\n";
    s += "    sleep 0.1\n    n=$((n + 1))\ndone\n";
    s += "rm -f " + shellQuote(updaterPath) + "\n";
    if (restart)
        s += shellQuote(programFolder + kMainProgramName) + " </dev/null >/dev/null 2>&1 &\n";
    s += "rm -f \"$0\"\n";
    return s;
}

bool writeRestartBatch(const std::string& updaterPath, const std::string& programFolder, bool restart) {
    const std::string name = updaterPath.substr(updaterPath.rfind('/') + 1);
    if (name == kUpdaterName)
        return false;
    const std::string script = updaterPath + kRestartScriptExtension;
    {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << restartScriptText(static_cast<int>(::getpid()), updaterPath, programFolder, restart);
        if (!out.flush())
            return false;
    }
    return plat::startProcess({"/bin/sh", script}) > 0;
}

}  // namespace uplift
