// The system ini and err_msg.ini from arbitrary bytes: read, compared with a
// machine text and rewritten.
#include "DataManage.h"
#include "FuzzFolder.h"
#include "SystemIni.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Splits each input between two ini files in a folder kept for the whole process, has
// ReadSystemIni work on that folder, then gives the input to the date, address and wide-text
// helpers. Both files are closed before the read, so their buffered bytes are on disk by then.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzfiles::Folder made("nwfuzzsys");
    static const std::string folder = made.path().substr(0, made.path().size() - 1);  // no trailing '/'
    // For an odd size the second file gets the extra byte: 7 bytes split into 3 and 4.
    const size_t half = size / 2;
    FILE* f = std::fopen((folder + "/Lumeno_system.ini").c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, half, f);
    std::fclose(f);
    f = std::fopen((folder + "/err_msg.ini").c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + half, 1, size - half, f);
    std::fclose(f);

    ac::CMngData& d = ac::CMngData::GetInstance();
    // The text passed here is the same half just written to Lumeno_system.ini.
    ac::ReadSystemIni(d, folder, std::string(reinterpret_cast<const char*>(data), half));
    char date[16];
    // The string copy adds the terminating zero that the raw input lacks.
    ac::AddDaysToDate(std::string(reinterpret_cast<const char*>(data), size).c_str(), static_cast<int32_t>(size),
                      date);
    uint8_t parts[4];
    ac::ParseAddressText(std::string(reinterpret_cast<const char*>(data), size).c_str(), parts);
    ac::ToWideText(reinterpret_cast<const char*>(data), size);
    return 0;
}
