// The saved accounts file's reader on arbitrary documents, and the
// password unscramble on arbitrary attribute values.
#include "app/AccountsFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SavedAccount account;
    account.line = 3;
    parseAccounts(text.c_str(), account);
    std::string plain = unscrambleAccountPassword(text);
    if (plain.size() > 127)
        __builtin_trap();
    // What is scrambled unscrambles to itself (up to its first zero byte).
    std::string back = unscrambleAccountPassword(scrambleAccountPassword(text));
    std::string expected = text.substr(0, 127);
    expected = expected.substr(0, expected.find('\0'));
    if (back != expected)
        __builtin_trap();
    return 0;
}
