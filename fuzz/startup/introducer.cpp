// Introducer.ini of any content, read from the program folder into the
// application's four introducer values (at most 127 characters each).
#include "FuzzFolder.h"

#include "app/FrameApp.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzfiles::Folder folder("fuzz_introducer");
    static CFrameApp app(folder.widePath());
    folder.write("Introducer.ini", data, size);
    app._loadIntroducer();
    for (const std::string* v :
         {&app.introducerName, &app.introducerSubName, &app.introducerSubName1, &app.introducerMacAddr})
        if (v->size() > 127)
            __builtin_trap();
    return 0;
}
