// The saved accounts file: the one account the login form remembers between
// runs (name, optionally its password in scrambled form, a status number and
// a line number), kept as XML in the user-configuration folder.
#pragma once

#include <cstdint>
#include <string>

// The key the stored password is scrambled with: a build setting (define
// LUMENO_ACCOUNT_SCRAMBLE_KEY to 37 single-byte characters). Files written
// with one key read back only with the same key.
#ifndef LUMENO_ACCOUNT_SCRAMBLE_KEY
#define LUMENO_ACCOUNT_SCRAMBLE_KEY "q3Vn8KxT1bZr6YpW0mHc5JsLd9GfA2uE7oRiN"
#endif
constexpr char accountScrambleKey[] = LUMENO_ACCOUNT_SCRAMBLE_KEY;
static_assert(sizeof(accountScrambleKey) == 38, "the scramble key has 37 characters");

struct SavedAccount {
    std::string account;
    std::string password;
    int32_t status = 0;  // 2 and 3: the password is stored
    int32_t line = 0;
};

// Two lower-case hexadecimal digits per byte of the text XOR the key; texts
// longer than 127 bytes are cut to 127.
std::string scrambleAccountPassword(const std::string& text);
// The reverse: empty for an odd length or a character that is not a
// hexadecimal digit; at most 127 bytes are decoded, up to the first zero.
std::string unscrambleAccountPassword(const std::string& hex);

// Writes the file, replacing it: the account trimmed of white space, the
// scrambled password only for the statuses 2 and 3. Failures go unnoticed.
void saveAccountsFile(const std::string& path, const std::string& account, const std::string& password,
                      int32_t status, int32_t line);
// The same reading without creating the file and without the command line:
// true when all four values were read.
bool readAccountsFile(const std::string& path, SavedAccount& out);
// Reads the file into `out` (creating an empty one when it cannot be
// opened). A broken file gives an empty account; a password that does not
// unscramble empties the account and the status and leaves `out.line` as it
// was. When both `commandId` and `commandPassword` are non-empty they replace
// account and password and are cleared.
void loadAccountsFile(const std::string& path, SavedAccount& out, std::string* commandId,
                      std::string* commandPassword);
// The same reading on a document held in memory (no file, no command line).
void parseAccounts(const char* xml, SavedAccount& out);

// White space (classic locale) removed at both ends.
std::string trimBlanks(const std::string& text);
