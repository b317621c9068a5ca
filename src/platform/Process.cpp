#include "platform/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace plat {

namespace {
bool allDigits(const char* s) {
    if (!*s)
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}
}  // namespace

std::vector<RunningProgram> runningPrograms() {
    std::vector<RunningProgram> programs;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return programs;
    // Each process's files are reached from the folder's descriptor, read
    // with one call each: the list is taken at every start of the program.
    const int procFd = ::dirfd(proc);
    char path[NAME_MAX + 8];
    char buf[PATH_MAX];
    while (dirent* e = ::readdir(proc)) {
        if (!allDigits(e->d_name))
            continue;
        RunningProgram program;
        program.pid = std::atoi(e->d_name);
        // A process that has ended but was not waited for yet (a zombie,
        // state Z after the name in parentheses) runs no more.
        std::snprintf(path, sizeof path, "%s/stat", e->d_name);
        const int stat = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
        if (stat >= 0) {
            const ssize_t n = ::read(stat, buf, sizeof buf);
            ::close(stat);
            const char* nameEnd =
                n > 0 ? static_cast<const char*>(::memrchr(buf, ')', static_cast<size_t>(n))) : nullptr;
            if (nameEnd && nameEnd + 2 < buf + n && nameEnd[2] == 'Z')
                continue;
        }
        std::snprintf(path, sizeof path, "%s/comm", e->d_name);
        const int comm = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
        if (comm >= 0) {
            const ssize_t n = ::read(comm, buf, sizeof buf);
            ::close(comm);
            if (n > 0) {
                const char* end = static_cast<const char*>(std::memchr(buf, '\n', static_cast<size_t>(n)));
                program.name.assign(buf, static_cast<size_t>((end ? end : buf + n) - buf));
            }
        }
        std::snprintf(path, sizeof path, "%s/exe", e->d_name);
        const ssize_t n = ::readlinkat(procFd, path, buf, sizeof buf - 1);
        if (n > 0) {
            const char* slash = static_cast<const char*>(::memrchr(buf, '/', static_cast<size_t>(n)));
            const char* name = slash ? slash + 1 : buf;
            program.fileName.assign(name, static_cast<size_t>(buf + n - name));
        }
        if (!program.name.empty() || !program.fileName.empty())
            programs.push_back(std::move(program));
    }
    ::closedir(proc);
    return programs;
}

std::vector<std::string> runningProgramNames() {
    std::vector<std::string> names;
    for (const RunningProgram& program : runningPrograms()) {
        if (!program.name.empty())
            names.push_back(program.name);
        if (!program.fileName.empty() && program.fileName != program.name)
            names.push_back(program.fileName);
    }
    return names;
}

bool processModuleNames(int pid, std::vector<std::string>& names) {
    names.clear();
    if (pid <= 0)
        return false;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    if (!maps)
        return false;
    // address perms offset dev inode path: the path starts after the fifth
    // field and may hold blanks.
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string skipped;
        for (int i = 0; i < 5 && fields >> skipped; ++i) {
        }
        std::string path;
        std::getline(fields >> std::ws, path);
        if (path.empty() || path[0] != '/')
            continue;
        const std::string file = path.substr(path.find_last_of('/') + 1);
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || n == file;
        if (!seen)
            names.push_back(file);
    }
    return true;
}

int startProcess(const std::vector<std::string>& argv) { return startProcessIn(argv, std::string()); }

int startProcessIn(const std::vector<std::string>& argv, const std::string& folder) {
    if (argv.empty() || argv[0].empty())
        return -1;
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (!folder.empty() && ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    pid_t pid = -1;
    // Descriptors of the program are opened close-on-exec; posix_spawnp
    // passes the standard ones only.
    int rc = argv[0].find('/') == std::string::npos
                 ? ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                 : ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    return pid;
}

bool processEnded(int pid) {
    if (pid <= 0)
        return true;
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == 0)
            return false;
        if (r < 0 && errno == EINTR)
            continue;
        return true;
    }
}

void reapWhenEnded(int pid) {
    if (pid > 0)
        std::thread([pid] { waitProcess(pid); }).detach();
}

bool waitProcess(int pid) {
    if (pid <= 0)
        return false;
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, 0);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

std::string joinCommandLine(const std::vector<std::string>& args) {
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i)
            line += ' ';
        if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) {
            line += a;
            continue;
        }
        line += '"';
        size_t slashes = 0;
        for (char c : a) {
            if (c == '\\') {
                ++slashes;
                continue;
            }
            if (c == '"')
                line.append(slashes * 2 + 1, '\\');
            else
                line.append(slashes, '\\');
            slashes = 0;
            line += c;
        }
        line.append(slashes * 2, '\\');
        line += '"';
    }
    return line;
}

std::string processCommandLine() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0'))
        args.push_back(arg);
    return joinCommandLine(args);
}

namespace {
int g_argc = 0;
char** g_argv = nullptr;
}  // namespace

void keepArguments(int argc, char** argv) {
    g_argc = argv ? argc : 0;
    g_argv = argv;
}

int hideArgumentValue(const char* key) {
    if (!key || !*key)
        return 0;
    const size_t keyLength = std::strlen(key);
    int changed = 0;
    for (int i = 0; i < g_argc; ++i) {
        char* at = g_argv[i] ? std::strstr(g_argv[i], key) : nullptr;
        if (!at)
            continue;
        char* value = at + keyLength;
        if (*value) {
            std::memset(value, ' ', std::strlen(value));
            ++changed;
        }
    }
    return changed;
}

std::string runtimeFolder() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir && *dir)
        return dir;
    return "/tmp";
}

InstanceLock::Result InstanceLock::acquire(const std::string& path) {
    release();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Result::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Result::HeldElsewhere : Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

void InstanceLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

namespace {
// The whole of the open folder, from its first byte on.
struct flock wholeFile(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return range;
}

int openFolder(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
}  // namespace

bool FolderHold::acquire(const std::string& folder) {
    release();
    const int fd = openFolder(folder);
    if (fd < 0)
        return false;
    // Read locks only ever meet read locks here, so the wait never blocks;
    // it only steps over a signal.
    struct flock range = wholeFile(F_RDLCK);
    int rc;
    while ((rc = ::fcntl(fd, F_OFD_SETLKW, &range)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void FolderHold::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool folderHeld(const std::string& folder) {
    const int fd = openFolder(folder);
    if (fd < 0)
        return false;
    // Asks whether a write lock could be placed: the answer names a read
    // lock when some process holds the folder.
    struct flock range = wholeFile(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

namespace {

// Whether the open file `fd` of process `pid` was opened for writing.
bool openForWriting(const std::string& pid, const char* fd) {
    std::string flags;
    if (!procFileField("/proc/" + pid + "/fdinfo/" + fd, "flags:", &flags))
        return false;
    return (std::strtoul(flags.c_str(), nullptr, 8) & O_ACCMODE) != O_RDONLY;
}

}  // namespace

bool procFileField(const std::string& path, const char* key, std::string* value) {
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (!f)
        return false;
    const size_t keyLength = std::strlen(key);
    char line[256];
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, keyLength) == 0) {
            *value = line + keyLength;
            found = true;
            break;
        }
    }
    std::fclose(f);
    return found;
}

FileWriters fileWriters(int fd) {
    struct stat own {};
    if (fd < 0 || ::fstat(fd, &own) != 0)
        return FileWriters::Unknown;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return FileWriters::Unknown;
    FileWriters found = FileWriters::None;
    bool sawOwn = false;  // our own descriptor must show, or /proc tells nothing
    while (dirent* p = ::readdir(processes)) {
        if (!allDigits(p->d_name))
            continue;
        const std::string pid = p->d_name;
        const std::string fdFolder = "/proc/" + pid + "/fd";
        DIR* fds = ::opendir(fdFolder.c_str());
        if (!fds)
            continue;  // gone, or another user's
        while (dirent* f = ::readdir(fds)) {
            if (!allDigits(f->d_name))
                continue;
            struct stat st {};
            if (::stat((fdFolder + "/" + f->d_name).c_str(), &st) != 0 || st.st_dev != own.st_dev ||
                st.st_ino != own.st_ino)
                continue;
            sawOwn = true;
            if (openForWriting(pid, f->d_name)) {
                found = FileWriters::Present;
                break;
            }
        }
        ::closedir(fds);
        if (found == FileWriters::Present)
            break;
    }
    ::closedir(processes);
    return found == FileWriters::None && !sawOwn ? FileWriters::Unknown : found;
}

}  // namespace plat
