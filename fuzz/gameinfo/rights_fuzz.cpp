// rightEx.xml.
#include "FuzzFolder.h"
#include "store/PermissionManagerEx.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Loads the input as a rights file into a fresh manager, then queries each option for each pair of
// listed roles.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzfiles::Folder folder("fuzz_rights");
    const std::string path = folder.write("rightEx.xml", data, size);
    CPermissionManagerEx pm;
    pm.loadFile(path);
    static const int roles[] = {0, 150, 799, 1000, 1002, 1005, 1007, 1008, 900, -1};
    // Ten roles on both sides make 100 queries per option, equal roles and -1 included.
    for (int option = 0; option < CPermissionManagerEx::kOptionCount; ++option)
        for (int a : roles)
            for (int t : roles) {
                int kind = 0;
                pm.hasRight(a, option, a, 1, t, t, 1, &kind);
            }
    return 0;
}
