// A program that downloads one file through a download manager library it
// loads by name, and waits for the outcome (or to be killed).
//
//   newdownloader_child LIBRARY URL FILE [MD5]
//
// Exits 0 when the task finished, 1 when it failed, 2 on bad use.
#include "newdownloader/IManager.h"
#include "platform/Library.h"

#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: newdownloader_child LIBRARY URL FILE [MD5]\n");
        return 2;
    }
    plat::Library lib;
    if (!lib.open(argv[1])) {
        fprintf(stderr, "newdownloader_child: %s\n", lib.error().c_str());
        return 2;
    }
    auto create = lib.function<CreateDownloadMgrFn>(kCreateDownloadMgrName);
    auto destroy = lib.function<DestroyDownloadMgrFn>(kDestroyDownloadMgrName);
    HttpDownloader::IManager* m = create ? create() : nullptr;
    if (!m || !destroy)
        return 2;
    const std::string url = argv[2];
    if (!m->createTask(url, argv[3], argc > 4 ? argv[4] : "", 0, false))
        return 2;
    HttpDownloader::TaskInfo info{};
    for (;;) {
        if (m->getTaskInfo(url, &info) &&
            (info.state == HttpDownloader::TS_FINISHDOWN || info.state == HttpDownloader::TS_FAILDOWN))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    destroy();
    return info.state == HttpDownloader::TS_FINISHDOWN ? 0 : 1;
}
