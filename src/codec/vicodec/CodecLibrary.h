// A codec library loaded from the folder this module lies in.
#pragma once

namespace vicodec {

class CodecLibrary {
public:
    CodecLibrary() = default;
    CodecLibrary(const CodecLibrary&) = delete;
    CodecLibrary& operator=(const CodecLibrary&) = delete;
    ~CodecLibrary() { unload(); }

    // Loads `fileName` from this module's folder and looks up `entry`; false
    // when the library cannot be loaded, or (unloading it again) when the
    // entry is missing.
    bool load(const char* fileName, const char* entry);
    bool loaded() const { return handle_ != nullptr; }
    void* entry() const { return entry_; }
    void unload();

private:
    void* handle_ = nullptr;
    void* entry_ = nullptr;
};

}  // namespace vicodec
