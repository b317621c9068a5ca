// A scripted download manager and a recording window for driving the update
// step by step without real time.
#pragma once

#include "Uplift/UpdateLogic.h"
#include "newdownloader/IManager.h"

#include <deque>
#include <string>
#include <vector>

namespace uplift_test {

// Reports the states it is given, one per poll, then repeats the last.
class ScriptedManager : public HttpDownloader::IManager {
public:
    struct Poll {
        int32_t state;
        float progress = 0;
    };
    std::deque<Poll> polls;
    bool refuse = false;
    std::vector<std::string> created, cancelled;

    void uninit() override {}
    bool createTask(const std::string&, char*, int, const char*, int, unsigned) override { return false; }
    bool createTask(const std::string&, char*, int, unsigned) override { return false; }
    bool createTask(const std::string& url, const std::string& saveFile, const std::string& md5, unsigned head,
                    bool overwrite) override {
        created.push_back(url + " > " + saveFile + (md5.empty() && head == 0 && !overwrite ? "" : " ?"));
        return !refuse;
    }
    void cancelTask(const std::string& url) override { cancelled.push_back(url); }
    bool getTaskInfo(const std::string&, HttpDownloader::TaskInfo* info) override {
        *info = {};
        if (polls.empty())
            return false;
        info->state = polls.front().state;
        info->progress = polls.front().progress;
        if (polls.size() > 1)
            polls.pop_front();
        return true;
    }
    void reserved6(int) override {}
    double reserved7(int) override { return 0; }
    void setMaxTaskCount(int) override {}
    void setReservedLimit(int) override {}
    void setReactorReserved(int) override {}
};

// Hands out one manager (or none) and counts the releases.
class ScriptedLibrary : public uplift::IDownloadLibrary {
public:
    ScriptedLibrary(HttpDownloader::IManager* manager, int* releases) : manager_(manager), releases_(releases) {}
    HttpDownloader::IManager* bind() override { return manager_; }
    bool release() override {
        if (releases_)
            ++*releases_;
        return manager_ != nullptr;
    }

private:
    HttpDownloader::IManager* manager_;
    int* releases_;
};

class RecordingView : public uplift::IUpdateView {
public:
    std::vector<std::string> statuses;
    std::vector<int> percents;
    bool timerKilled = false, hidden = false, closed = false;

    void setStatusText(const std::string& text) override { statuses.push_back(text); }
    void postProgress(int percent) override { percents.push_back(percent); }
    void killUpdateTimer() override { timerKilled = true; }
    void hideWindow() override { hidden = true; }
    void closeWindow() override { closed = true; }
    std::string lastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }
};

}  // namespace uplift_test
