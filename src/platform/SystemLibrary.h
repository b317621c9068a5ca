// A library of the system opened when one of its functions is first wanted,
// not when the program starts: a program that links a large library (with
// the dozens it depends on) pays for loading and relocating all of it before
// its first line runs, even in a session that never calls it.
//
// How to use one: list its functions with the library each comes from in one
// macro, and look them up once per process into a table of pointers whose
// members carry the functions' own names:
//
//   #define WEB_CALLS(X) X(web, curl_easy_init) X(web, curl_easy_perform)
//   struct WebCalls { WEB_CALLS(PLAT_SYSTEM_CALL_MEMBER) };
//   const WebCalls* webCalls() {  // null when the library is missing
//       static const std::unique_ptr<const WebCalls> calls = [] {
//           auto c = std::make_unique<WebCalls>();
//           plat::SystemLibrary web("libcurl.so.4");
//           WEB_CALLS(PLAT_SYSTEM_CALL_BIND)
//           return web.complete() ? std::move(c) : nullptr;
//       }();
//       return calls.get();
//   }
//
// Thread contract: open and bind from any thread; a library that opened
// stays loaded until the process ends.
//
// Header only, so that the outside libraries of src/external use it too
// (they link nothing of the platform layer but the loader, ${CMAKE_DL_LIBS}).
#pragma once

#include <dlfcn.h>

namespace plat {

class SystemLibrary {
public:
    // `fileName` is the name the loader knows the library by, with its
    // interface version ("libcurl.so.4").
    explicit SystemLibrary(const char* fileName) : handle_(::dlopen(fileName, RTLD_NOW | RTLD_LOCAL)) {}
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    // Looks `name` up into `fn`; false (and the library counted incomplete)
    // when it is missing.
    template <class Fn>
    bool bind(Fn& fn, const char* name) {
        fn = reinterpret_cast<Fn>(symbol(name));
        complete_ = complete_ && fn != nullptr;
        return fn != nullptr;
    }
    // Whether the library opened and every function bound so far was found.
    bool complete() const { return handle_ != nullptr && complete_; }

private:
    void* symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }
    void* handle_ = nullptr;
    bool complete_ = true;
};

}  // namespace plat

// A member of a table of calls: a pointer of the function's own type, under
// its own name.
#define PLAT_SYSTEM_CALL_MEMBER(lib, fn) decltype(&::fn) fn = nullptr;
// Inside the step that fills the table `c`: looks the member up in the
// SystemLibrary named `lib`.
#define PLAT_SYSTEM_CALL_BIND(lib, fn) lib.bind(c->fn, #fn);
