// Processes: the list of running programs, starting programs, the process's
// own command line, a lock that only one process at a time can hold, and a
// hold on a folder that other processes can see.
#pragma once

#include <string>
#include <vector>

namespace plat {

// A running process: its id, the program's name as the process list shows it
// (/proc/<pid>/comm, at most 15 characters) and, where readable, the name of
// its program file (empty otherwise). A process that has ended and waits to
// be reaped is not running.
struct RunningProgram {
    int pid = -1;
    std::string name;
    std::string fileName;
};
std::vector<RunningProgram> runningPrograms();
// For every running process: its name and, where it differs, its program
// file's name.
std::vector<std::string> runningProgramNames();

// The file names (no folder) of the files mapped into process `pid`, each
// once, in the order of their first mapping: its program file and its
// shared libraries. False when the process's map cannot be read (no such
// process, or one of another user); `names` is then empty.
bool processModuleNames(int pid, std::vector<std::string>& names);

// Starts the program `argv[0]` (a path, or a bare name searched in PATH) with
// the arguments, no window, the caller's environment and folder, inheriting no
// handle but the standard ones. Returns the process id, or -1 when it did not
// start.
int startProcess(const std::vector<std::string>& argv);
// The same, the program starting in `folder` (empty: the caller's folder).
int startProcessIn(const std::vector<std::string>& argv, const std::string& folder);
// True once the child process has ended (it is reaped then) or when `pid`
// is not a child of ours; never waits.
bool processEnded(int pid);
// Waits until the process has ended; false when it is not our child.
bool waitProcess(int pid);
// Reaps the child `pid` when it ends, on a thread of its own, for a program
// started and then left to itself (a link's opener): no ended child stays
// behind as a zombie until the program quits. Nothing for a pid <= 0.
void reapWhenEnded(int pid);

// The process's arguments joined into one command line the way the other
// system hands a program its command line: blank-separated, an argument with
// a blank, a tab or a quote (or an empty one) in double quotes, with the
// backslashes and quotes inside escaped.
std::string joinCommandLine(const std::vector<std::string>& args);
// joinCommandLine of this process's own arguments (/proc/self/cmdline).
std::string processCommandLine();

// Keeps the argument vector that main received, for hideArgumentValue.
void keepArguments(int argc, char** argv);
// Overwrites with blanks, in the kept arguments' own memory (which every
// local user sees as the process's command line, /proc/<pid>/cmdline), the
// text after `key` in each argument that holds it: a secret read from the
// command line stays readable there no longer. Returns how many arguments
// were changed (0 when none were kept).
int hideArgumentValue(const char* key);

// The folder for run-time files of the user: $XDG_RUNTIME_DIR, else /tmp.
std::string runtimeFolder();

// A named lock held by one process at a time: an flock on a file. It goes
// when released, closed or when the process ends.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() { release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { Acquired, HeldElsewhere, Failed };
    // Takes the lock on the file `path`, creating it when missing.
    Result acquire(const std::string& path);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A hold on a folder that any number of processes may have at once, and that
// any process can see without taking it: a read lock of the open folder
// itself (an open-file-description lock), so it leaves no file behind. It
// goes when released, destroyed or when the process ends; programs the holder
// starts do not inherit it.
class FolderHold {
public:
    FolderHold() = default;
    ~FolderHold() { release(); }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    // Takes the hold on `folder`; false when it is no folder or cannot be
    // opened.
    bool acquire(const std::string& folder);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
// True when some process, this one included, has a FolderHold on `folder`.
// Takes nothing and changes nothing: a folder that cannot be opened is held
// by no one.
bool folderHeld(const std::string& folder);

// Whether some process holds the open file `fd` open for writing, looked up
// in every process's open files (/proc); Unknown when they cannot be read.
// Another user's processes are not visible and count as no writer.
enum class FileWriters { None, Present, Unknown };
FileWriters fileWriters(int fd);

// The text after `key` (such as "TracerPid:") on the first line of the file
// `path` that begins with it, as /proc's status and fdinfo files give their
// fields; false when the file cannot be read or has no such line.
bool procFileField(const std::string& path, const char* key, std::string* value);

}  // namespace plat
