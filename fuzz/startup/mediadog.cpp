// Media.dog: hexadecimal text decoded to an XML descriptor and read.
#include "FuzzFolder.h"
#include "common/FrameMedia.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
// Creates the program and media folders under the temporary folder and returns its path without
// the final '/', as callers append parts that begin with one. With -p, mkdir makes the missing
// parents and accepts folders that already exist.
std::string makeTree(const fuzzfiles::Folder& folder) {
    std::string root = folder.path();
    root.pop_back();  // no trailing '/'
    if (std::system(("mkdir -p " + root + "/Program/Bin " + root + "/Media/Karavo").c_str()) != 0)
        std::abort();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzfiles::Folder folder("fuzz-mediadog");
    // Must stay below folder, whose path it needs; static locals are initialised in the order they
    // are reached.
    static const std::string root = makeTree(folder);
    std::string text(reinterpret_cast<const char*>(data), size);
    decodeMediaDog(text);
    // The file is closed before the media object is built on the program path.
    if (FILE* f = std::fopen((root + "/Media/Karavo/Media.dog").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string program = root + "/Program/Bin/";
    // Widens the path one byte to one UTF-16 unit, which keeps the text intact for ASCII paths.
    CFrameMedia media(std::u16string(program.begin(), program.end()));
    normalizePath(text);
    return 0;
}
