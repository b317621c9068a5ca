// The model files: the key setting, deciphering with its padding rules
// against a published triple-DES vector, whole files, the texts written for
// the recogniser byte for byte, and a set-up with a model file missing.
#include <gtest/gtest.h>
#include <mbedtls/des.h>

#include <cstring>
#include <fstream>

#include "EngineLog.h"
#include "ModelFiles.h"
#include "TestSong.h"
#include "platform/Path.h"
#include "recog/InitHmm.h"
#include "recog/InitLattice.h"
#include "recog/ModelTexts.h"

namespace {

using namespace lyrisco;
using lyriscotest::TempDir;

// Three independent keys, and a text of three blocks, with its cipher text
// in ECB mode (the triple-DES example of NIST SP 800-67).
const unsigned char kKey[24] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x23, 0x45, 0x67, 0x89,
                                0xAB, 0xCD, 0xEF, 0x01, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23};
// Exactly 24 characters, three cipher blocks. The odd spelling belongs to the vector: correcting
// it would no longer match kCipher.
const char kPlain[] = "The qufck brown fox jump";
const unsigned char kCipher[24] = {0xA8, 0x26, 0xFD, 0x8C, 0xE5, 0x3B, 0x85, 0x5F, 0xCC, 0xE2, 0x1C, 0x81,
                                   0x12, 0x25, 0x6F, 0xE6, 0x68, 0xD5, 0xC0, 0x5D, 0xD9, 0xB6, 0xB9, 0x00};

// One more block: `last` enciphered with the same key.
std::string withBlock(const unsigned char* cipher, size_t n, const unsigned char last[8]) {
    // Encrypts in ECB mode, where a block does not depend on its neighbours, so a last block of
    // the test's choosing can be joined to kCipher without enciphering the rest again. With `n` of
    // 0 the result is that one block alone.
    mbedtls_des3_context ctx;
    mbedtls_des3_init(&ctx);
    mbedtls_des3_set3key_enc(&ctx, kKey);
    unsigned char block[8];
    mbedtls_des3_crypt_ecb(&ctx, last, block);
    mbedtls_des3_free(&ctx);
    return std::string(reinterpret_cast<const char*>(cipher), n) + std::string(reinterpret_cast<char*>(block), 8);
}

bool decipher(const std::string& c, std::string& out) {
    return DecipherBlocks(reinterpret_cast<const unsigned char*>(c.data()), c.size(), kKey, out);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ModelCipher, DeciphersThePublishedVectorWithTheThreeKeysInOrder) {
    // The 32 bytes deciphered are the 24 of the vector and a block whose last byte, 8, drops all
    // eight of its bytes. What remains is kPlain, so keys used in another order would show up as a
    // different text.
    const unsigned char pad8[8] = {8, 8, 8, 8, 8, 8, 8, 8};
    std::string out;
    ASSERT_TRUE(decipher(withBlock(kCipher, 24, pad8), out));
    EXPECT_EQ(out, kPlain) << "a last block ending in 8 is dropped whole";
}

// The last deciphered byte is the number of bytes to drop: 3 leaves 8 - 3 = 5 and 0 leaves all
// eight. Values above 8 fail.
TEST(ModelCipher, PaddingRulesOfTheLastBlock) {
    struct Case {
        const char* name;
        unsigned char last[8];
        bool ok;
        const char* tail;  // what the last block leaves
    };
    // In the row with 2, 3, 3 the last byte asks for three padding bytes but the first of them is
    // 2, so the whole text is refused and not merely shortened.
    const Case cases[] = {
        {"3 keeps five bytes", {'a', 'b', 'c', 'd', 'e', 3, 3, 3}, true, "abcde"},
        {"1 keeps seven", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 1}, true, "abcdefg"},
        {"0 keeps the block", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}, true, "abcdefg\0"},
        {"9 fails", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 9}, false, ""},
        {"a wrong padding byte fails", {'a', 'b', 'c', 'd', 'e', 2, 3, 3}, false, ""},
        {"0xFF fails", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0xFF}, false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(decipher(withBlock(kCipher, 24, c.last), out), c.ok) << c.name;
        if (c.ok) {
            // strlen stops at the first zero byte, so for "abcdefg\0" it gives 7. The added 1
            // brings back the zero that a padding count of 0 leaves in the text.
            const std::string tail(c.tail, std::strlen(c.tail) + (c.last[7] == 0 ? 1 : 0));
            EXPECT_EQ(out, std::string(kPlain) + tail) << c.name;
        } else {
            // A failure must not hand back the three good blocks that came before the bad one.
            EXPECT_TRUE(out.empty()) << c.name;
        }
    }
}

TEST(ModelCipher, LengthsThatAreNotWholeBlocksFail) {
    std::string out;
    // Of these only 0 is a multiple of eight, and it must fail as well. All are below 24, so the
    // reads stay inside kCipher.
    for (size_t n : {0, 1, 7, 9, 23})
        EXPECT_FALSE(DecipherBlocks(kCipher, n, kKey, out)) << n << " bytes";
    // The padding is well formed here, but dropping eight of eight bytes leaves an empty text,
    // which counts as a failure.
    const unsigned char only8[8] = {8, 8, 8, 8, 8, 8, 8, 8};
    EXPECT_FALSE(decipher(withBlock(kCipher, 0, only8), out)) << "a single block of padding leaves nothing";
}

TEST(ModelCipher, AFileOfOneBlockAndTheKeySetting) {
    TempDir dir;
    const std::string keyFile = dir.path + "/ModelKey.ini";
    // The 48 hexadecimal digits spell the 24 bytes of kKey, in mixed case so that both cases are
    // read. The stream is a temporary: it closes at the end of the statement, so the file is
    // complete before it is opened again.
    std::ofstream(keyFile) << "[Model]\nKey=0123456789abcdef23456789ABCDEF01456789abcdef0123\n";
    // The last byte, 2, drops only two bytes, so one 0x02 stays in the text: 8 - 2 = 6 bytes,
    // "Lyric" and that byte.
    const unsigned char one[8] = {'L', 'y', 'r', 'i', 'c', 2, 2, 2};
    const std::string file = dir.path + "/one";
    std::ofstream(file, std::ios::binary) << withBlock(kCipher, 0, one);
    std::string plain;
    ASSERT_TRUE(DecryptModelFile(file, keyFile, plain));
    EXPECT_EQ(plain, std::string("Lyric", 5) + std::string(1, '\x02'));

    struct Bad {
        const char* name;
        const char* text;
    };
    // Each text breaks one thing: 46 digits where 48 are needed, an x as the 48th digit, a right
    // key under the wrong section, and no setting at all.
    const Bad bad[] = {
        {"too short", "[Model]\nKey=0123456789abcdef23456789ABCDEF01456789abcdef01\n"},
        {"not hexadecimal", "[Model]\nKey=0123456789abcdef23456789ABCDEF01456789abcdef012x\n"},
        {"another section", "[Keys]\nKey=0123456789abcdef23456789ABCDEF01456789abcdef0123\n"},
        {"empty", ""},
    };
    for (const Bad& b : bad) {
        // Replaces the key file in each round while the enciphered file stays as it was, so a
        // failure of DecryptModelFile below comes from the key.
        std::ofstream(keyFile, std::ios::trunc) << b.text;
        unsigned char key[24];
        EXPECT_FALSE(ReadModelKey(keyFile, key)) << b.name;
        EXPECT_FALSE(DecryptModelFile(file, keyFile, plain)) << b.name;
    }
    EXPECT_FALSE(DecryptModelFile(dir.path + "/missing", keyFile, plain));
}

TEST(ModelFiles, TheWrittenTextsByteForByte) {
    TempDir dir;
    // All the texts are written to this one path in turn. The adaptation text is shorter than the
    // one before it, so a writer that did not empty the file first would leave old bytes behind
    // and fail the comparison.
    const std::string p = dir.path + "/t";
    struct Case {
        const char* name;
        std::string text;
        std::string want;
    };
    // The expected texts are written out here and not built from the constants, so a changed tab,
    // space or line end is noticed. Adjacent literals are joined by the compiler, so the places
    // where they break mean nothing. None of the texts ends in a newline.
    const Case cases[] = {
        {"parameterisation", recog::kParameterisationConfig,
         "SOURCEFORMAT = WAV\nSOURCERATE = 625\nHEADERSIZE = 44\nTARGETKIND = MFCC_D_A_0_Z\nTARGETRATE = "
         "100000.0\nZMEANSOURCE = T\nWINDOWSIZE = 250000.0\nUSEHAMMING = T\nPREEMCOEF = 0.97\nNUMCHANS = "
         "24\nLOFREQ "
         "= 60\nHIFREQ = 8000\nUSEPOWER = F\nNUMCEPS = 12\nCEPLIFTER = 22\nSAVEWITHCRC = F"},
        {"adaptation", recog::kAdaptationConfig,
         "HADAPT:TRANSKIND = MLLRMEAN\nHADAPT:USEBIAS = TRUE\nHADAPT:BASECLASS = global\nHADAPT:ADAPTKIND = "
         "BASE\nHADAPT:KEEPXFORMDISTINCT = TRUE\nHADAPT:TRACE = 61\nHMODEL:TRACE = 512"},
        {"recognition", recog::kRecognitionConfig,
         "TARGETKIND \t= MFCC_D_A_Z_0\nDELTAWINDOW\t= 3\nACCWINDOW\t= 2\nHNET:TRACE \t= 1\n# next line to read "
         "data "
         "machine dependent"},
        {"phone list", recog::phoneListText(),
         "_a\n_o\n_e\n_i\n_u\n_"
         "v\nb\np\nm\nf\nd\nt\nn\nl\ng\nk\nh\nj\nq\nx\nz\nc\ns\nzh\nch\nsh\nr\na\nai\nan\nang\nao"
         "\ne\nei\nen\neng\ner\ni\nia\nian\niang\niao\nie\nii\niii\nin\ning\niong\niou\no\nong\nou\nu\nua\nuai\nua"
         "n\nu"
         "ang\nuei\nuen\nuo\nv\nvan\nve\nvn\nsp\nsil\nfil\nMale\nFemale"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GenerateTempModelFile(p.c_str(), c.text.c_str())) << c.name;
        EXPECT_EQ(readAll(p), c.want) << c.name;
    }
    ASSERT_TRUE(GenerateTempModelFile(p.c_str(), recog::replaceSetText().c_str()));
    const std::string replace = readAll(p);
    // 63 newlines separate 64 lines. If the last line had a newline too, the count would be 64 and
    // the text taken after the last newline below would be empty.
    EXPECT_EQ(std::count(replace.begin(), replace.end(), '\n'), 63) << "64 lines, none after the last";
    EXPECT_EQ(replace.substr(0, replace.find('\n')), "_a _a|b|_u|_i|m|n|_v|c|f|z|ch|zh|q|s|j|sh|x|sil|fil");
    EXPECT_EQ(
        replace.substr(replace.rfind('\n') + 1),
        "vn vn|e|ei|u|uen|iou|an|ong|uei|iang|ii|ai|ang|uan|ou|iao|uo|uang|iong|ia|a|iii|ao|o|uai|er|ua|sil|fil");
    // A null path and a folder that does not exist are both reported as false.
    EXPECT_FALSE(GenerateTempModelFile(nullptr, "x"));
    EXPECT_FALSE(GenerateTempModelFile((dir.path + "/no/such/folder").c_str(), "x"));
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    plat::listFolder(folder, "*", names);
    // Sorted so that callers can compare with a fixed list, whatever order the folder is listed
    // in. The order is by byte: "MSE" comes before "ModelKey.ini", since capitals sort before
    // small letters.
    std::sort(names.begin(), names.end());
    return names;
}

// The set-up on a thread of its own, as an engine runs it, writing under a
// temporary folder that is left empty.
int SetUpIn(const std::string& folder) {
    // The program folder outlives this call, so it is set back to empty below and does not leak
    // into later tests.
    SetProgramFolder(folder);
    TempDir temp;
    int result = -1;
    // The models and the lattice live inside the thread's function, so they are built, filled and
    // destroyed on that one thread.
    std::thread t([&] {
        InitHmm h8, h16;
        InitLattice lattice;
        result = ModelFileInit(h8, h16, lattice, temp.path);
    });
    // After the join `result` can be read without a lock, and the objects of the thread are gone
    // when the folder is looked at.
    t.join();
    SetProgramFolder("");
    // Has to run while `temp` is still in scope, as it looks into that folder.
    EXPECT_TRUE(filesIn(temp.path).empty()) << "the written files and their folder are removed";
    return result;
}

TEST(ModelFiles, SetUpLoadsBothSetsAndLeavesNoWrittenFile) {
    TempDir dir;
    const std::string lr = dir.path + "/Mod/LR";
    // The two macros are string literals joined to their neighbours at compile time, while `lr` is
    // added at run time. The commands are chained with &&, so a failed copy gives a non-zero
    // result and stops the test here.
    ASSERT_EQ(
        std::system(("mkdir -p '" + lr +
                     "' && cp " LYRISCO_MODEL_DIR "/MEE " LYRISCO_MODEL_DIR "/MSE " LYRISCO_MODEL_DIR "/DE '" +
                     lr + "/' && cp " LYRISCO_TEST_KEY " '" + lr + "/ModelKey.ini'")
                        .c_str()),
        0);
    EXPECT_EQ(SetUpIn(dir.path), 0);
    // The folder holds just the four files copied in, so the set-up wrote nothing beside the
    // models.
    EXPECT_EQ(filesIn(lr), (std::vector<std::string>{"DE", "MEE", "MSE", "ModelKey.ini"}));

    ASSERT_TRUE(plat::removeFile(lr + "/MSE"));
    EXPECT_EQ(SetUpIn(dir.path), kModelFileFailed) << "MSE missing";
    EXPECT_EQ(filesIn(lr), (std::vector<std::string>{"DE", "MEE", "ModelKey.ini"})) << "nothing is written here";

    // 15 bytes are one short of two cipher blocks, so the file exists but cannot be deciphered.
    std::ofstream(lr + "/MSE", std::ios::binary) << std::string(15, 'x');
    EXPECT_EQ(SetUpIn(dir.path), kModelFileFailed) << "a length that is not whole blocks";

    // "00" is a single byte where the key needs 24.
    std::ofstream(lr + "/ModelKey.ini", std::ios::trunc) << "[Model]\nKey=00\n";
    EXPECT_EQ(SetUpIn(dir.path), kModelFileFailed) << "no usable key";
    EXPECT_EQ(filesIn(lr), (std::vector<std::string>{"DE", "MEE", "MSE", "ModelKey.ini"}));
}

}  // namespace
