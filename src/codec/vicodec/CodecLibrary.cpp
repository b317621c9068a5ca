// Loading a codec library beside this module.
#include "codec/vicodec/CodecLibrary.h"

#include <cstring>
#include <dlfcn.h>

namespace vicodec {

namespace {

constexpr size_t kPathBytes = 1024;  // the module's file name and the library's must fit

}  // namespace

bool CodecLibrary::load(const char* fileName, const char* entry) {
    unload();
    Dl_info self{};
    // Any address inside this module names its file.
    if (!dladdr(reinterpret_cast<const void*>(&kPathBytes), &self) || !self.dli_fname)
        return false;
    char path[kPathBytes];
    const char* slash = std::strrchr(self.dli_fname, '/');
    const size_t folder = slash ? static_cast<size_t>(slash - self.dli_fname) + 1 : 0;
    const size_t name = std::strlen(fileName);
    if (folder + name + 1 > sizeof path)
        return false;
    std::memcpy(path, self.dli_fname, folder);
    std::memcpy(path + folder, fileName, name + 1);
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        return false;
    entry_ = dlsym(handle_, entry);
    if (!entry_) {
        unload();
        return false;
    }
    return true;
}

void CodecLibrary::unload() {
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
    entry_ = nullptr;
}

}  // namespace vicodec
