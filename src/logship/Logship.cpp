#include "logship/Logship.h"

#include "logship/Collector.h"
#include "logship/Record.h"
#include "logship/UploadClient.h"
#include "platform/Path.h"

#include <cstdlib>
#include <exception>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

namespace logship {

namespace {

constexpr char kWorkFolderTemplate[] = "logship-XXXXXX";
constexpr int kRemoveRounds = 3;  // a job still running may add a file while its folder goes

// Everything one job uses, shared by the main thread and the job thread: the
// main thread fills it before the job starts and only reads the future after.
struct Job {
    Record record;
    Settings settings;
    std::string workFolder;  // mode 1: the run's private folder (0700)
    std::promise<void> done;
};

// A folder of this run alone, so that no other user can plant a link where
// the copies and the archive are written. Empty when it cannot be made.
std::string makeWorkFolder(const std::string& tempFolder) {
    std::string path = joinPath(tempFolder.empty() ? std::string("/tmp") : tempFolder, kWorkFolderTemplate);
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return std::string();
    return buffer.data();
}

// Removes the work folder and the files in it (it never holds folders).
void removeWorkFolder(const std::string& folder) {
    if (folder.empty())
        return;
    for (int round = 0; round < kRemoveRounds; ++round) {
        std::vector<std::string> names;
        plat::listFolder(folder, "*", names);
        for (const std::string& name : names)
            ::unlink(joinPath(folder, name).c_str());
        if (::rmdir(folder.c_str()) == 0 || !plat::folderExists(folder))
            return;
    }
}

void collectJob(const Job& job) {
    const Date today = localDate(job.settings.now());
    const std::vector<LogFile> logs = findLogs(job.record, today, dayBefore(today), job.settings.tempFolder);
    const std::string name = archiveName(job.record.userId, job.settings.now());
    const std::string archive = joinPath(job.workFolder, name);
    if (writeArchive(archive, logs, job.workFolder)) {
        UploadClient client(job.record.host, job.record.port, job.settings.out);
        client.upload(name, archive);
    }
    ::unlink(archive.c_str());
}

void uploadJob(const Job& job) {
    const std::string local = joinPath(fieldPath(job.record.folder), fieldPath(job.record.file));
    const std::string remote = std::to_string(job.record.userId) + "_" + job.record.tag + "_" + job.record.file;
    UploadClient client(job.record.host, job.record.port, job.settings.out);
    client.upload(remote, local);
}

int runJob(const std::shared_ptr<Job>& job) {
    std::future<void> finished = job->done.get_future();
    std::thread worker([job] {
        try {
            if (job->record.mode == kModeCollectLogs)
                collectJob(*job);
            else
                uploadJob(*job);
            job->done.set_value();
        } catch (...) {
            job->done.set_exception(std::current_exception());
        }
    });
    const auto limit =
        job->record.mode == kModeCollectLogs ? job->settings.collectLimit : job->settings.uploadLimit;
    if (finished.wait_for(limit) != std::future_status::ready) {
        // The job goes on until the process ends; it owns its Job.
        worker.detach();
        return kExitDone;
    }
    worker.join();
    finished.get();  // an exception of the job escapes here
    return kExitDone;
}

}  // namespace

Settings settingsFromEnvironment() {
    Settings settings;
    if (const char* temp = std::getenv("TMPDIR"); temp && *temp)
        settings.tempFolder = temp;
    const auto limit = [](const char* name, std::chrono::milliseconds& value) {
        const char* text = std::getenv(name);
        if (!text || !*text)
            return;
        char* end = nullptr;
        const long long ms = std::strtoll(text, &end, 10);
        if (*end == '\0' && ms > 0)
            value = std::chrono::milliseconds(ms);
    };
    limit("LOGSHIP_COLLECT_LIMIT_MS", settings.collectLimit);
    limit("LOGSHIP_UPLOAD_LIMIT_MS", settings.uploadLimit);
    return settings;
}

int runLogship(const std::string& commandLine, const Settings& settings) {
    if (commandLine.empty())
        return kExitNothingToDo;
    const std::string line = rewriteCommandLine(commandLine);
    std::fprintf(settings.out, "cmd=%s \n", line.c_str());
    std::fflush(settings.out);
    Record record = parseRecord(line);
    if (record.host.empty() || record.port == 0)
        return kExitNothingToDo;
    if (record.mode != kModeCollectLogs && record.mode != kModeUploadFile)
        return kExitDone;

    auto job = std::make_shared<Job>();
    job->record = std::move(record);
    job->settings = settings;
    int code = kExitDone;
    try {
        if (job->record.mode == kModeCollectLogs) {
            job->workFolder = makeWorkFolder(settings.tempFolder);
            // Without a folder of its own there is nowhere safe to build the archive.
            if (job->workFolder.empty())
                return kExitDone;
        }
        code = runJob(job);
    } catch (const std::exception&) {
        code = kExitExceptionText;
    } catch (...) {
        code = kExitException;
    }
    removeWorkFolder(job->workFolder);
    std::fflush(settings.out);
    return code;
}

}  // namespace logship
