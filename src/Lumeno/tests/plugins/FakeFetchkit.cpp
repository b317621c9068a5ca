// A download-manager library for the tests: createDownloadMgr hands out one
// manager that does nothing but keep the newest memory task's address and
// body, and counts the references taken and dropped.
#include "newdownloader/IManager.h"

#include <cstring>
#include <string>

namespace {

class Manager : public HttpDownloader::IManager {
public:
    void uninit() override {}
    bool createTask(const std::string& url, char*, int, const char* post, int postLength, unsigned) override {
        lastUrl = url;
        lastBody = post ? std::string(post, static_cast<size_t>(postLength)) : std::string();
        ++tasks;
        return true;
    }
    bool createTask(const std::string&, char*, int, unsigned) override { return true; }
    bool createTask(const std::string&, const std::string&, const std::string&, unsigned, bool) override {
        return true;
    }
    void cancelTask(const std::string&) override {}
    bool getTaskInfo(const std::string&, HttpDownloader::TaskInfo*) override { return false; }
    void reserved6(int) override {}
    double reserved7(int) override { return 0; }
    void setMaxTaskCount(int) override {}
    void setReservedLimit(int) override {}
    void setReactorReserved(int) override {}

    std::string lastUrl;
    std::string lastBody;
    int tasks = 0;
};

Manager g_manager;
int g_references = 0;
int g_creates = 0;

}  // namespace

extern "C" {
__attribute__((visibility("default"))) HttpDownloader::IManager* createDownloadMgr() {
    ++g_references;
    ++g_creates;
    return &g_manager;
}
__attribute__((visibility("default"))) void destroyDownloadMgr() {
    if (g_references > 0)
        --g_references;
}
__attribute__((visibility("default"))) int fakeFetchkitReferences() { return g_references; }
__attribute__((visibility("default"))) int fakeFetchkitCreates() { return g_creates; }
// The memory tasks created so far; the newest one's address and body.
__attribute__((visibility("default"))) int fakeFetchkitTasks() { return g_manager.tasks; }
__attribute__((visibility("default"))) const char* fakeFetchkitLastUrl() { return g_manager.lastUrl.c_str(); }
__attribute__((visibility("default"))) const char* fakeFetchkitLastBody() { return g_manager.lastBody.c_str(); }
}
