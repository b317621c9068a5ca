// Any bytes as an archive, unpacked into a scratch folder: whatever happens,
// nothing is written outside the output folder and every listed file lies in it.
#include "net/Unzipper.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Made once and removed at exit; kept alive until then.
const std::string& scratch() {
    static const std::string* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-unzipper-XXXXXX").string();
        if (!::mkdtemp(&pattern[0]))
            abort();
        auto* made = new std::string(pattern + "/");
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(*folder, ec);
        });
        return made;
    }();
    return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive = scratch() + "in.zip";
    const std::string out = scratch() + "deep/out/";
    FILE* f = std::fopen(archive.c_str(), "wb");
    if (!f)
        abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    std::vector<std::string> files;
    CUnzipper().extractAll(archive.c_str(), out.c_str(), &files);
    for (const std::string& file : files)
        if (file.compare(0, out.size(), out) != 0 || file.find("/../") != std::string::npos)
            abort();
    // Only the archive and the output folder's parents lie beside the output.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scratch(), ec))
        if (e.path().filename() != "in.zip" && e.path().filename() != "deep")
            abort();
    for (const auto& e : fs::directory_iterator(scratch() + "deep", ec))
        if (e.path().filename() != "out")
            abort();
    fs::remove_all(scratch() + "deep", ec);
    return 0;
}
