// The saved accounts file: the one account the login form remembers between
// runs (name, optionally its password in scrambled form, a status number and
// a line number), kept as XML in the user-configuration folder.
#pragma once

#include <cstdint>
#include <string>

// The file and the folder are the owner's alone (0600 in a 0700 folder): the
// scramble only keeps the password from showing as typed.
//
// The key the stored password is scrambled with: 37 single-byte characters,
// a setting kept beside the file (accountKeySettingPath), never in the
// program. Files written with one key read back only with the same key.
constexpr size_t kAccountKeyLength = 37;
// The key setting of the accounts file at `accountsPath`: "<file>.key".
std::string accountKeySettingPath(const std::string& accountsPath);
// The key read from the setting file `settingPath` (its first 37 bytes).
// When the file is missing or holds fewer than 37 bytes, a new random key
// of printable characters is saved there (0600) and returned. Empty when
// neither works; nothing can be scrambled then.
std::string accountScrambleKey(const std::string& settingPath);

struct SavedAccount {
    std::string account;
    std::string password;
    int32_t status = 0;  // 2 and 3: the password is stored
    int32_t line = 0;
};

// Two lower-case hexadecimal digits per byte of the text XOR the key; texts
// longer than 127 bytes are cut to 127. An empty key scrambles to nothing.
std::string scrambleAccountPassword(const std::string& text, const std::string& key);
// The reverse: empty for an odd length or a character that is not a
// hexadecimal digit; at most 127 bytes are decoded, up to the first zero.
std::string unscrambleAccountPassword(const std::string& hex, const std::string& key);

// Writes the file whole, replacing it (0600): the account trimmed of white
// space, the scrambled password only for the statuses 2 and 3. False when it
// could not be written (the old file is kept; the user is told once a run).
bool saveAccountsFile(const std::string& path, const std::string& key, const std::string& account,
                      const std::string& password, int32_t status, int32_t line);
// The same reading without creating the file and without the command line:
// true when all four values were read.
bool readAccountsFile(const std::string& path, const std::string& key, SavedAccount& out);
// Reads the file into `out` (creating an empty one when it cannot be
// opened). A broken file gives an empty account; a password that does not
// unscramble empties the account and the status and leaves `out.line` as it
// was. When both `commandId` and `commandPassword` are non-empty they replace
// account and password and are cleared.
void loadAccountsFile(const std::string& path, const std::string& key, SavedAccount& out, std::string* commandId,
                      std::string* commandPassword);
// The same reading on a document held in memory (no file, no command line).
void parseAccounts(const char* xml, const std::string& key, SavedAccount& out);

// White space (classic locale) removed at both ends.
std::string trimBlanks(const std::string& text);
