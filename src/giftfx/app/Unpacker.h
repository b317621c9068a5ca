// The binding of the archive helper, loaded by name at run time.
//
// Thread contract: GUI thread only.
#pragma once

#include "Archkit.h"

#include "platform/Library.h"

#include <string>

class C7zMgr {
public:
    virtual ~C7zMgr() = default;

    // Loads the library and resolves its export; whether the export was found.
    bool load();
    // Unpacks `archive` into `folder` (an existing folder) with `command`; the
    // paths in the file system's encoding. False when the library is not
    // loaded or the helper reports a fault.
    bool extract(const std::string& archive, const std::string& folder, const char* command);

private:
    plat::Library library_;
    ArchkitFileDecoFn extractFn_ = nullptr;
};
