// The recogniser's model files: the enciphered models and dictionary under
// "Mod/LR/" in the program folder, the key they are enciphered with, the
// texts written for the recogniser's file readers, and the set-up of both
// recognisers on an engine thread.
//
// The key is a setting: "Mod/LR/ModelKey.ini", section [Model], Key= 48
// hexadecimal digits (three independent 8-byte triple-DES keys). It is read
// each time a file is deciphered, kept on the stack only while the key
// schedule is made, and never logged.
//
// Thread contract: ModelFileInit runs on an engine thread; set-ups on several
// threads or in several processes write to folders of their own. The other
// functions keep no state.
#pragma once

#include <cstddef>
#include <string>

class InitHmm;
class InitLattice;

namespace lyrisco {

constexpr size_t kModelKeyBytes = 24;
constexpr size_t kCipherBlock = 8;

// The shipped files, relative to the program folder.
#define LYRISCO_MODEL_FILES(X) \
    X(kModel8kFile, "Mod/LR/MEE") \
    X(kDictFile, "Mod/LR/DE") \
    X(kModel16kFile, "Mod/LR/MSE") \
    X(kModelKeyFile, "Mod/LR/ModelKey.ini")
// The files written for the recogniser's readers, in a folder of the set-up's
// own under the system's temporary folder, removed when it ends.
#define LYRISCO_WRITTEN_FILES(X) \
    X(kParamConfigFile, "hcopyE_TEMP") \
    X(kAdaptConfigFile, "adptE_TEMP") \
    X(kPhoneListFile, "hmlE_TEMP") \
    X(kReplaceFile, "replE_TEMP.txt") \
    X(kRecogConfigFile, "hviteE_TEMP")
#define LYRISCO_DECLARE_NAME(name, text) constexpr const char* name = text;
LYRISCO_MODEL_FILES(LYRISCO_DECLARE_NAME)
LYRISCO_WRITTEN_FILES(LYRISCO_DECLARE_NAME)
#undef LYRISCO_DECLARE_NAME

// The folder the names above are appended to: the running program's folder
// with a trailing '/', unless SetProgramFolder chose another.
std::string ProgramFolder();
// Points the engine at another folder (tests and tools); empty restores the
// program's own.
void SetProgramFolder(const std::string& folder);

// Reads the key from a key file. False when the file, the section, the key
// or one of its 48 digits is missing or malformed.
bool ReadModelKey(const std::string& path, unsigned char key[kModelKeyBytes]);

// Deciphers `n` bytes of triple-DES ECB cipher text. The last block's last
// byte p counts the padding: 0 keeps the whole block, 1 to 8 drop p bytes,
// which must all equal p. False when n is not a whole number of blocks, is
// 0, or the padding is wrong. All blocks but the last are deciphered in
// parallel.
bool DecipherBlocks(const unsigned char* in, size_t n, const unsigned char key[kModelKeyBytes], std::string& out);

// Reads `path` whole and deciphers it with the key of `keyFile` into
// `plain`. Failures are logged without a code.
bool DecryptModelFile(const std::string& path, const std::string& keyFile, std::string& plain);

// Writes `text` (without its terminating zero) as the whole of `path`.
// Failures are logged without a code.
bool GenerateTempModelFile(const char* path, const char* text);

// Sets up the recogniser on the calling thread: starts it with the written
// configurations, deciphers and loads the 8 kHz and 16 kHz model sets with
// the dictionary (kept in memory only), and checks their gender models.
// 0, or 284, 285, 286 or 288 after logging; no written file remains. The
// files are written under `tempFolder` (the system's when empty).
int ModelFileInit(InitHmm& hmm8k, InitHmm& hmm16k, InitLattice& lattice, const std::string& tempFolder = "");

}  // namespace lyrisco
