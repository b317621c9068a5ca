// Model files of any content deciphered as the engine reads them: through
// a file and a key setting, and as blocks under a key taken from the input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ModelFiles.h"

namespace {

// A file in memory, reached through its path.
struct MemFile {
    int fd = memfd_create("lyrisco_fuzz", 0);
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    void set(const void* data, size_t n) {
        if (ftruncate(fd, 0) != 0 || (n && pwrite(fd, data, n, 0) != ssize_t(n)))
            std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemFile model, key;
    static bool keySet = false;
    if (!keySet) {
        const char text[] = "[Model]\nKey=e26ef426fdfd5075ddcd783e2e4fce54cda76772b1154a53\n";
        key.set(text, sizeof text - 1);
        keySet = true;
    }
    std::string plain;
    model.set(data, size);
    if (lyrisco::DecryptModelFile(model.path, key.path, plain)) {
        if (plain.empty() || plain.size() > size || plain.size() + lyrisco::kCipherBlock < size)
            std::abort();
    }
    if (size >= lyrisco::kModelKeyBytes) {
        unsigned char k[lyrisco::kModelKeyBytes];
        std::memcpy(k, data, sizeof k);
        const size_t n = size - sizeof k;
        if (lyrisco::DecipherBlocks(data + sizeof k, n, k, plain)) {
            if (n % lyrisco::kCipherBlock || plain.empty() || plain.size() > n ||
                plain.size() + lyrisco::kCipherBlock < n)
                std::abort();
        } else if (!plain.empty()) {
            std::abort();
        }
    }
    return 0;
}
