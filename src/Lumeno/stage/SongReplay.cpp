/*
 * Keeps the list of MP3 recordings in a folder, whose file names carry song, singer, time and
 * score, and makes new ones by running a converter program. Each conversion has its own thread,
 * which starts the converter, reads its output and queues the target as finished or failed. The
 * owner calls update regularly to join ended threads, report results and list new files. The mutex
 * guards the queues, the pids and the count of workers; the list of names is touched outside the
 * workers only and needs no lock of its own.
 */
#include "stage/SongReplay.h"

#include "common/FrameMedia.h"
#include "common/GameLog.h"
#include "chat/ChatMarkup.h"

#include "platform/FileName.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

// "=●=" in code page 936.
const char kSeparator[] = "=\xA1\xF1=";
// Counts bytes without the terminator: '=', the two bytes of the sign, '='.
constexpr size_t kSeparatorLength = 4;
constexpr size_t kFieldBytes = 259;
constexpr size_t kOutputBytes = 4095;
constexpr uint32_t kMaxScore = 999;
constexpr char kConverterName[] = "lm_wav2mp3";

bool endsWithMp3(const char* name) {
    const size_t n = std::strlen(name);
    // A bare ".mp3" has length 4 and is refused, as is ".MP3", since the comparison minds case.
    return n > 4 && std::strcmp(name + n - 4, ".mp3") == 0;
}

// The file's creation time when the file system keeps one, else its
// modification time, in nanoseconds; then its modification time, which
// orders files made within one tick of the file system's clock.
std::pair<int64_t, int64_t> creationTime(const std::string& path) {
    auto ns = [](int64_t sec, int64_t nsec) { return sec * 1000000000 + nsec; };
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        const int64_t modified = ns(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
        // The mask tells whether the file system really supplied a creation time; without that bit
        // the field means nothing.
        const int64_t created =
            (sx.stx_mask & STATX_BTIME) ? ns(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec) : modified;
        return {created, modified};
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        const int64_t modified = ns(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        return {modified, modified};
    }
    // A file that can no longer be read gets the lowest key and sorts first.
    return {0, 0};
}

void copyField(char (&field)[260], const std::string& text) {
    std::string cut = text;
    chatmarkup::cutWhole(cut, kFieldBytes);
    std::memcpy(field, cut.data(), cut.size());
    field[cut.size()] = '\0';
}

// A text of the file name: single-byte path separators and control
// characters become '_', and so does a leading dot; double-byte characters
// stay whole (their second byte may look like '\').
std::string nameText(const char* text, size_t length) {
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte takes the next byte with it unexamined, so 0x95 0x5C is kept though 0x5C
        // alone would become '_'. A lead byte at the very end has no partner and falls through to
        // '_'.
        if (c >= 0x81 && c <= 0xFE && i + 1 < length) {
            out += text[i];
            out += text[++i];
            continue;
        }
        out += (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c >= 0x80) ? '_' : static_cast<char>(c);
    }
    if (!out.empty() && out[0] == '.')
        out[0] = '_';
    chatmarkup::cutWhole(out, kFieldBytes);
    return out;
}

// A field of a name never holds the separator nor ends in its beginning, so
// that the name splits back into the same fields.
std::string fieldText(const char (&field)[260]) {
    std::string text = nameText(field, strnlen(field, sizeof field));
    // The search starts over after each cut, because the text on both sides of a removed separator
    // may join into a new one.
    for (size_t at; (at = text.find(kSeparator)) != std::string::npos;)
        text.erase(at, kSeparatorLength);
    // Tries the beginnings of three, two and one bytes. "Song==●" loses "=●", the restart then
    // finds the last '=' and leaves "Song". Left alone, "Song=●" followed by a separator would
    // split right after "Song", and the fields behind it would be wrong.
    for (size_t n = kSeparatorLength - 1; n > 0; --n)
        if (text.size() >= n && text.compare(text.size() - n, n, kSeparator, n) == 0) {
            text.erase(text.size() - n);
            n = kSeparatorLength;  // what is left may end in it again
        }
    return text;
}

}  // namespace

CSongReplayFolder::CSongReplayFolder(std::string converter, std::string opener, int releaseWaitMs)
    : m_converter(converter.empty() ? GetExeFolder() + kConverterName : std::move(converter)),
      m_opener(std::move(opener)),
      m_releaseWaitMs(releaseWaitMs) {}

CSongReplayFolder::~CSongReplayFolder() {
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_releaseWaitMs);
    // Workers get m_releaseWaitMs to finish by themselves. After that their converters are killed,
    // which ends the output the workers are reading; a killed converter did not exit normally, so
    // its target is treated as a failure and removed.
    if (!m_done.wait_until(lock, deadline, [this] { return m_workersLeft == 0; }))
        for (const auto& worker : m_running)
            if (worker.second > 0)
                kill(worker.second, SIGKILL);
    // Each worker takes the mutex once more to report its end, so joining with it held would never
    // return.
    lock.unlock();
    for (std::thread& t : m_workers)
        if (t.joinable())
            t.join();
}

size_t CSongReplayFolder::runningConversions() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_workersLeft;
}

void CSongReplayFolder::loadRecordings(const std::string& folder) {
    m_folder = folder;
    scanRecordings(folder);
}

void CSongReplayFolder::scanRecordings(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::pair<std::pair<int64_t, int64_t>, std::string>> found;
    while (const dirent* e = readdir(dir)) {
        // The dot test drops "." and ".." along with hidden files.
        if (e->d_name[0] == '.' || !endsWithMp3(e->d_name))
            continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        found.emplace_back(creationTime(path), e->d_name);
    }
    closedir(dir);
    // Oldest first, so index 0 is the one that update deletes when the list is too long; equal
    // times keep the order of the directory.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found)
        m_listNames.push_back(std::move(f.second));
}

// Reports all waiting failures but at most one finished recording per call; further ones wait for
// the next calls. Both callbacks run with the mutex held, so they must not call update,
// convertToMp3 or runningConversions, which lock it again.
void CSongReplayFolder::update() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::thread::id id : m_exited) {
        auto it = std::find_if(m_workers.begin(), m_workers.end(),
                               [id](const std::thread& t) { return t.get_id() == id; });
        if (it != m_workers.end()) {
            // Joining under the mutex cannot deadlock: a worker enters its id while holding the
            // lock and keeps it until it returns, so once the id is visible here the thread needs
            // the lock no more.
            it->join();
            m_workers.erase(it);
        }
    }
    m_exited.clear();
    while (!m_failures.empty()) {
        const Failure f = m_failures.front();
        m_failures.pop_front();
        GAME_LOG(GAME_TAG, f.output);
        if (onFailed)
            onFailed(f.target);
    }
    if (m_finished.empty())
        return;
    // Removes the file from the disk as well as the entry, before the new name goes to the end.
    if (m_listNames.size() > kMaxListed)
        deleteRecording(m_folder, 0);
    const std::string& path = m_finished.front();
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    m_listNames.push_back(name);
    RecordingInfo info;
    parseRecordingName(name, info);
    if (onConverted)
        onConverted(info);
    m_finished.pop_front();
}

void CSongReplayFolder::convertToMp3(const std::string& folder, const RecordingInfo& info,
                                     const std::string& wavName) {
    const std::string source = folder + "/" + wavName;
    const std::string target = folder + "/" + plat::diskName(makeRecordingName(info));
    GAME_LOG(GAME_TAG, "CSongReplayFolder::convertToMp3 ", source, " -> ", target);
    // The count rises before the thread exists, so that release waits for a worker that has not
    // yet run.
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_workersLeft;
    m_workers.emplace_back(&CSongReplayFolder::convertWorker, this, source, target);
}

void CSongReplayFolder::convertWorker(std::string source, std::string target) {
    std::string output;
    bool converted = false;
    int fds[2];
    // Close-on-exec keeps both ends out of converters started by other workers at the same time;
    // an inherited write end would hold back the end of output here. The copies made for stdout
    // and stderr stay open in the child.
    if (pipe2(fds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        char* argv[] = {const_cast<char*>(m_converter.c_str()), const_cast<char*>(source.c_str()),
                        const_cast<char*>(target.c_str()), nullptr};
        pid_t pid = 0;
        // The worker is registered before the start, so that release sees its pid.
        int spawned;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            spawned = posix_spawn(&pid, m_converter.c_str(), &actions, nullptr, argv, environ);
            if (spawned == 0)
                m_running[std::this_thread::get_id()] = pid;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The read below sees the end only when every write end is closed, this one included.
        close(fds[1]);
        if (spawned == 0) {
            char buffer[512];
            ssize_t n;
            while ((n = read(fds[0], buffer, sizeof buffer)) != 0) {
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    break;
                }
                // Reading goes on past the limit, since a converter facing a full pipe would
                // block. With 4000 bytes kept, a block of 512 adds only 95.
                if (output.size() < kOutputBytes)
                    output.append(buffer, std::min<size_t>(n, kOutputBytes - output.size()));
            }
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            struct stat st {};
            // Anything the converter prints counts as a failure, even with exit status 0 and a
            // file in place.
            converted = output.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        stat(target.c_str(), &st) == 0 && st.st_size > 0;
            if (!converted && output.empty())
                output = "CSongReplayFolder::convertWorker " + target + ": the converter made no MP3";
        } else {
            output = "CSongReplayFolder::convertWorker: the converter could not be started";
        }
        close(fds[0]);
    } else {
        output = "CSongReplayFolder::convertWorker: no pipe";
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running.erase(std::this_thread::get_id());
    m_exited.push_back(std::this_thread::get_id());
    // What a failed converter wrote (a disk that ran full) is no recording.
    struct stat left {};
    // Done before the failure is queued, so the file is gone when onFailed runs. Something other
    // than a regular file at that path is left alone.
    if (!converted && stat(target.c_str(), &left) == 0 && S_ISREG(left.st_mode))
        std::remove(target.c_str());
    if (converted)
        m_finished.push_back(target);
    else
        m_failures.push_back({target, output});
    --m_workersLeft;
    m_done.notify_all();
}

// Appends to `out` without clearing it. The positions match the indexes the other methods take,
// until update or deleteRecording changes the list.
void CSongReplayFolder::refreshList(const std::string&, std::vector<RecordingInfo>& out) {
    for (const std::string& name : m_listNames) {
        RecordingInfo info;
        parseRecordingName(name, info);
        out.push_back(info);
    }
}

const std::string* CSongReplayFolder::nameAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_listNames.size())
        return nullptr;
    auto it = m_listNames.begin();
    std::advance(it, index);
    return &*it;
}

void CSongReplayFolder::openWith(const std::string& path) const {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(m_opener.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // The opener is looked up in PATH. The wait reaps it and holds the caller until it exits; a
    // failed start goes unreported.
    if (posix_spawnp(&pid, m_opener.c_str(), &actions, nullptr, argv, environ) == 0)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    posix_spawn_file_actions_destroy(&actions);
}

void CSongReplayFolder::playRecording(const std::string& folder, int index) {
    if (const std::string* name = nameAt(index))
        openWith(folder + "/" + *name);
}

void CSongReplayFolder::deleteRecording(const std::string& folder, int index) {
    const std::string* name = nameAt(index);
    if (!name)
        return;
    // The entry is dropped below even if the file could not be removed.
    std::remove((folder + "/" + *name).c_str());
    auto it = m_listNames.begin();
    std::advance(it, index);
    m_listNames.erase(it);
}

// The folder holding the recording is opened (the file manager cannot be
// asked to select a file in a standard way).
void CSongReplayFolder::openFolder(const std::string& folder, int index) {
    if (nameAt(index))
        openWith(folder);
}

void CSongReplayFolder::parseRecordingName(const std::string& name, RecordingInfo& out) {
    // Zeroing first means that a name with too few separators leaves the remaining texts empty and
    // the score 0.
    std::memset(&out, 0, sizeof out);
    const size_t slash = name.rfind('/');
    std::string rest = plat::textOfDiskName(slash == std::string::npos ? name : name.substr(slash + 1));
    char(*fields[3])[260] = {&out.songName, &out.singerName, &out.timeText};
    // "A=●=B=●=C=●=85.mp3" gives A, B and C in turn and leaves "85.mp3" for the score.
    for (auto* field : fields) {
        const size_t at = rest.find(kSeparator);
        if (at == std::string::npos)
            return;
        copyField(*field, rest.substr(0, at));
        rest.erase(0, at + kSeparatorLength);
    }
    const size_t end = rest.find(kSeparator);
    const std::string last = rest.substr(0, end);
    int64_t score = 0;
    // Stops at the first character that is no digit, so "850.mp3" gives 850 and no digits give 0.
    // The bound is checked before each step, which keeps the value within 64 bits for a digit
    // string of any length; the result is then capped at INT32_MAX.
    for (size_t i = 0; i < last.size() && last[i] >= '0' && last[i] <= '9' && score <= INT32_MAX; ++i)
        score = score * 10 + (last[i] - '0');
    out.score = static_cast<uint32_t>(std::min<int64_t>(score, INT32_MAX));
}

std::string CSongReplayFolder::makeRecordingName(const RecordingInfo& info) {
    // Written scores stop at 999, so 1200 is stored as 999, though parseRecordingName accepts
    // larger ones.
    const uint32_t score = std::min<uint32_t>(info.score, kMaxScore);
    return fieldText(info.songName) + kSeparator + fieldText(info.singerName) + kSeparator +
           fieldText(info.timeText) + kSeparator + std::to_string(score) + ".mp3";
}
