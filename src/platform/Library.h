// Loading a shared library by name and looking up its exported functions.
#pragma once

#include <string>

namespace plat {

class Library {
public:
    Library() = default;
    ~Library() { close(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    Library(Library&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Library& operator=(Library&& o) noexcept;

    // Loads `path`; a name without a folder is looked up in `folder` (the
    // program's folder when empty), and a bare name such as "Netweave" is taken
    // as lib<name>.so there.
    bool open(const std::string& nameOrPath, const std::string& folder = std::string());
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    // The address of an exported symbol, or null.
    void* symbol(const char* name) const;
    template <class Fn>
    Fn function(const char* name) const {
        return reinterpret_cast<Fn>(symbol(name));
    }
    // The loader's text for the last failure of open or symbol.
    const std::string& error() const { return error_; }

    // The file name a bare library name is stored under: lib<name>.so.
    static std::string fileName(const std::string& name);

private:
    void* handle_ = nullptr;
    mutable std::string error_;
};

}  // namespace plat
