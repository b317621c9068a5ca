// The saved accounts file of any content through its real loader (the file
// on disk, the command-line account applied to the first load), its reader
// on the same document in memory, and the password unscramble on arbitrary
// attribute values.
#include "FuzzFolder.h"

#include "common/AccountsFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzfiles::Folder folder("fuzz_accounts");
    // The key of the accounts file's setting, one of its full length.
    static const std::string key = "0123456789abcdefghijklmnopqrstuvwxyz!";
    static_assert(kAccountKeyLength == 37, "the fuzz key is one of the setting's length");
    std::string text(reinterpret_cast<const char*>(data), size);
    SavedAccount account;
    account.line = 3;
    parseAccounts(text.c_str(), key, account);
    SavedAccount loaded;
    loaded.line = 3;
    const bool commandLine = size & 1;
    std::string id = commandLine ? "singer01" : "", password = "secret";
    loadAccountsFile(folder.write("accounts.xml", data, size), key, loaded, &id, &password);
    // A command-line account that was taken is the one loaded, and taken once.
    if (commandLine && id.empty() &&
        (loaded.account != "singer01" || loaded.password != "secret" || !password.empty()))
        __builtin_trap();
    std::string plain = unscrambleAccountPassword(text, key);
    if (plain.size() > 127)
        __builtin_trap();
    // What is scrambled unscrambles to itself (up to its first zero byte).
    std::string back = unscrambleAccountPassword(scrambleAccountPassword(text, key), key);
    std::string expected = text.substr(0, 127);
    expected = expected.substr(0, expected.find('\0'));
    if (back != expected)
        __builtin_trap();
    return 0;
}
