/*
 * Opens a helper library at run time, resolves one export and calls it with argv-style arguments;
 * until load() has succeeded, extract() returns false.
 */
#include "giftfx/app/Unpacker.h"

bool C7zMgr::load() {
    if (!library_.isOpen() && !library_.open(kArchkitLibraryName))
        return false;
    extractFn_ = library_.function<ArchkitFileDecoFn>(kArchkitFileDecoName);
    return extractFn_ != nullptr;
}

bool C7zMgr::extract(const std::string& archive, const std::string& folder, const char* command) {
    if (!extractFn_)
        return false;
    const char* argv[] = {command, archive.c_str(), folder.c_str()};
    return extractFn_(3, argv) == kArchkitOk;
}
