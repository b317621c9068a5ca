// The gift effect program's binding of the download manager, which it loads
// by name at run time (lib<name>.so beside the program), and the file MD5.
//
// Thread contract: GUI thread only; the manager's own slots may be called from
// any thread.
#pragma once

#include <cstdint>
#include <string>

namespace HttpDownloader {

enum TaskState : int32_t {
    TS_NONE = 0,
    TS_WAITDOWN = 1,
    TS_DOWNLOADING = 2,
    TS_FINISHDOWN = 3,
    TS_FAILDOWN = 4,
    TS_PREPAREDOWN = 5,
    TS_STOPDOWN = 6,
};

struct TaskInfo {
    int32_t state;
    int32_t receivedBytes;
    int32_t totalBytes;
    float progress;
};

class IManager {
public:
    virtual void uninit() = 0;
    virtual bool createTask(const std::string& url, char* recvBuffer, int recvBufferSize, const char* postData,
                            int postDataLength, unsigned head) = 0;
    virtual bool createTask(const std::string& url, char* recvBuffer, int recvBufferSize, unsigned head) = 0;
    virtual bool createTask(const std::string& url, const std::string& saveFile, const std::string& md5,
                            unsigned head, bool overwrite) = 0;
    virtual void cancelTask(const std::string& url) = 0;
    virtual bool getTaskInfo(const std::string& url, TaskInfo* info) = 0;
    virtual void reserved6(int) = 0;
    virtual double reserved7(int) = 0;
    virtual void setMaxTaskCount(int count) = 0;
    virtual void setReservedLimit(int limit) = 0;
    virtual void setReactorReserved(int value) = 0;
    virtual ~IManager() = default;
};

}  // namespace HttpDownloader

// The MD5 of a file as 32 lower-case hexadecimal digits; empty when it cannot
// be read.
std::string getFileMD5(const std::string& path);

// The library's name, loaded as lib<name>.so beside the program.
constexpr const char* kDownloaderLibrary = "downloader";

// Loads the library once for the process; whether it is loaded.
bool loadDownloaderDll();
// The process's manager (loading the library first when needed), or null
// when the library or its export is missing.
HttpDownloader::IManager* callCreateDownloadMgr();
// Gives one reference of the manager back.
void callDestroyDownloadMgr(HttpDownloader::IManager* manager);
// Forgets the library.
void unloadDownloaderDll();
