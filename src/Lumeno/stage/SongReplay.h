// The recorded songs: the MP3 files of the recording folder, listed oldest
// first, played, deleted and shown; the last WAV recording converted to MP3
// by the converter program on a worker thread.
//
// Thread contract: every operation runs on the main thread, except the
// workers, which only run the converter and append finished paths to the
// queue under its mutex; update() takes one of them per frame.
#pragma once

#include "store/GuiRows.h"
#include "machine/GameServices.h"

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSongReplayFolder : public CSongReplay {
public:
    // The list keeps at most this many recordings before a new one comes.
    static constexpr size_t kMaxListed = 10;
    // How long release waits for running converters before ending them.
    static constexpr int kReleaseWaitMs = 10000;

    // converter: the converter program (default: lm_wav2mp3 beside the
    // program); opener: the program that opens a file or a folder.
    explicit CSongReplayFolder(std::string converter = std::string(), std::string opener = "xdg-open",
                               int releaseWaitMs = kReleaseWaitMs);
    // Waits for the running conversions; a converter still running after the
    // wait is ended.
    ~CSongReplayFolder() override;
    CSongReplayFolder(const CSongReplayFolder&) = delete;
    CSongReplayFolder& operator=(const CSongReplayFolder&) = delete;

    // Scans the folder (code page 936) once; the folder is kept for update().
    void loadRecordings(const std::string& folder);
    // Appends the folder's MP3 names, oldest first.
    void scanRecordings(const std::string& folder);
    // Per-frame step: takes one finished conversion; with more than ten
    // listed the oldest recording goes first. The new record goes to the
    // listener.
    void update() override;
    // Starts converting folder/wavName to the MP3 named from the record (its
    // name on disk in UTF-8).
    void convertToMp3(const std::string& folder, const RecordingInfo& info, const std::string& wavName) override;
    // One record per listed recording, in list order (the list is the
    // folder's as scanned and kept since).
    void refreshList(const std::string& folder, std::vector<RecordingInfo>& out) override;
    // Indices outside the list do nothing.
    void playRecording(const std::string& folder, int index) override;
    void deleteRecording(const std::string& folder, int index) override;
    void openFolder(const std::string& folder, int index) override;

    // "song=●=nickname=●=time=●=score.mp3" read back from its name on disk
    // (path allowed; UTF-8, or the code page of earlier versions).
    static void parseRecordingName(const std::string& name, RecordingInfo& out);
    // The file name of a recording as a text: the texts cleared of path
    // separators, control characters and a leading dot, cut on whole
    // characters; the score held to three digits. On disk it is that text in
    // UTF-8.
    static std::string makeRecordingName(const RecordingInfo& info);

    // Receives the record of each conversion update() takes (on the main thread).
    std::function<void(const RecordingInfo&)> onConverted;
    // Receives the MP3's path of each conversion that failed (on the main
    // thread, from update()); what the converter left of it is gone.
    std::function<void(const std::string&)> onFailed;

    const std::list<std::string>& recordings() const { return m_listNames; }
    // Conversions still running.
    size_t runningConversions();

private:
    void convertWorker(std::string source, std::string target);
    // Runs a program with its arguments, output and errors to /dev/null.
    void openWith(const std::string& path) const;
    const std::string* nameAt(int index) const;

    std::string m_converter;
    std::string m_opener;
    int m_releaseWaitMs;
    std::string m_folder;

    std::mutex m_mutex;  // guards the finished queue and the running converters
    std::condition_variable m_done;
    std::deque<std::string> m_finished;
    struct Failure {
        std::string target, output;
    };
    std::deque<Failure> m_failures;              // failed conversions, logged and told by update()
    std::map<std::thread::id, pid_t> m_running;  // worker -> converter pid (0 before it starts)
    size_t m_workersLeft = 0;
    std::vector<std::thread::id> m_exited;  // workers that ended, joined by update()
    std::vector<std::thread> m_workers;

    std::list<std::string> m_listNames;  // file names, in display order
};
