/*
 * Turns a call of the exported function into a helper process that does the writing, so a result
 * of 1 says that the process was started, not that it accepted the WAV file.
 */
#include "audiotap/Audiotap.h"

#include "platform/Process.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kHookProgram = "audiotap_hook";

// The folder this library was loaded from.
std::string ownFolder() {
    Dl_info info{};
    // Looks up the library by the address of its own export, so the helper is found beside it
    // whatever the current directory is.
    if (!dladdr(reinterpret_cast<void*>(&Audiotap), &info) || !info.dli_fname)
        return std::string();
    const std::string path = info.dli_fname;
    const size_t sep = path.rfind('/');
    return sep == std::string::npos ? std::string(".") : path.substr(0, sep);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int Audiotap(int processId, const char* mappingName,
                                                               int mappingBytes, int) {
    const char* wav = std::getenv(kAudiotapWavSetting);
    if (!wav || !*wav || !mappingName || !*mappingName || mappingBytes <= 0 || processId <= 0)
        return 0;
    const std::string folder = ownFolder();
    if (folder.empty())
        return 0;
    const int pid = plat::startProcess(
        {folder + "/" + kHookProgram, std::to_string(processId), mappingName, std::to_string(mappingBytes), wav});
    return pid > 0 ? 1 : 0;
}
