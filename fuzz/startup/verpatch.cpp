// Verpatch.ini of any content, read by the version-update library when a
// check starts: every entry of the package table ends inside its field.
#include "FuzzFolder.h"

#include "verpatch/VersionUpdate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Listener : VersionUpdate::IListener {
    int answers = 0;
    void onVersionResult() override { ++answers; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzfiles::Folder folder("fuzz_verpatch");
    static const std::string path = folder.path() + "Verpatch.ini";
    static const bool once = (setenv("VERPATCH_INI", path.c_str(), 1), true);
    (void)once;
    folder.write("Verpatch.ini", data, size);
    VersionUpdate* update = createVersionUpdate();
    Listener listener;
    update->setListener(&listener);
    update->startCheck();
    for (int frame = 0; frame < 8 && !listener.answers; ++frame)
        update->update(16);
    const int32_t count = update->getPackageCount();
    const char* table = update->getPackageTable();
    if (count < 0 || (count > 0 && !table))
        __builtin_trap();
    // Every entry ends inside its 256 characters.
    for (int32_t i = 0; i < count; ++i)
        if (strnlen(table + size_t(i) * VersionUpdate::kPackageNameSize, VersionUpdate::kPackageNameSize) ==
            size_t(VersionUpdate::kPackageNameSize))
            __builtin_trap();
    update->getResult();
    deleteVersionUpdate(update);
    return 0;
}
