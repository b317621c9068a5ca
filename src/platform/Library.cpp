#include "platform/Library.h"

#include "platform/Path.h"

#include <dlfcn.h>

namespace plat {

Library& Library::operator=(Library&& o) noexcept {
    if (this != &o) {
        close();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

std::string Library::fileName(const std::string& name) { return "lib" + name + ".so"; }

bool Library::open(const std::string& nameOrPath, const std::string& folder) {
    close();
    std::string path = nameOrPath;
    if (path.find('/') == std::string::npos) {
        std::string dir = folder;
        if (dir.empty()) {
            dir = exePath();
            dir.erase(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
        }
        if (path.find(".so") == std::string::npos)
            path = fileName(path);
        path = dir + "/" + path;
    }
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = ::dlerror();
        error_ = e ? e : "dlopen failed";
        return false;
    }
    error_.clear();
    return true;
}

void Library::close() {
    if (handle_) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
}

void* Library::symbol(const char* name) const {
    if (!handle_)
        return nullptr;
    ::dlerror();
    void* p = ::dlsym(handle_, name);
    if (!p) {
        const char* e = ::dlerror();
        error_ = e ? e : "symbol not found";
    }
    return p;
}

}  // namespace plat
