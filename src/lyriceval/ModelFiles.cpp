#include "ModelFiles.h"

#include <mbedtls/des.h>
#include <mbedtls/platform_util.h>
#include <omp.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "EngineLog.h"
#include "lyrisco/LyricEval.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "recog/HtkCommon.h"
#include "recog/InitHmm.h"
#include "recog/InitLattice.h"
#include "recog/ModelTexts.h"

namespace lyrisco {
namespace {

// The largest model file the engine reads.
constexpr long kMaxModelFileBytes = 64L << 20;

std::mutex g_folderLock;
std::string g_folder;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void wipe(std::string& s) {
    if (!s.empty())
        mbedtls_platform_zeroize(&s[0], s.size());
    s.clear();
    s.shrink_to_fit();
}

std::string path(const char* name) { return ProgramFolder() + name; }

// The set-up's own folder for the files it writes; removed with them.
class WrittenFolder {
public:
    explicit WrittenFolder(const std::string& parent) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            (parent.empty() ? std::string(tmp && *tmp ? tmp : "/tmp") : parent) + "/lyrisco_XXXXXX";
        if (mkdtemp(&pattern[0]))
            m_folder = pattern;
    }
    ~WrittenFolder() {
        remove({kParamConfigFile, kAdaptConfigFile, kPhoneListFile, kReplaceFile, kRecogConfigFile});
        if (!m_folder.empty())
            ::rmdir(m_folder.c_str());
    }
    bool ok() const { return !m_folder.empty(); }
    std::string path(const char* name) const { return m_folder + "/" + name; }
    void remove(std::initializer_list<const char*> names) const {
        for (const char* n : names)
            if (ok() && plat::fileExists(path(n)))
                plat::removeFile(path(n));
    }

private:
    std::string m_folder;
};

}  // namespace

std::string ProgramFolder() {
    {
        std::lock_guard<std::mutex> g(g_folderLock);
        if (!g_folder.empty())
            return g_folder;
    }
    std::string exe = plat::exePath();
    size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void SetProgramFolder(const std::string& folder) {
    std::lock_guard<std::mutex> g(g_folderLock);
    g_folder = folder;
    if (!g_folder.empty() && g_folder.back() != '/')
        g_folder += '/';
}

bool ReadModelKey(const std::string& file, unsigned char key[kModelKeyBytes]) {
    std::string hex = plat::readProfileString(file, "Model", "Key", "");
    bool ok = hex.size() == 2 * kModelKeyBytes;
    for (size_t i = 0; ok && i < kModelKeyBytes; ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        ok = hi >= 0 && lo >= 0;
        key[i] = ok ? static_cast<unsigned char>(hi * 16 + lo) : 0;
    }
    wipe(hex);
    if (!ok)
        mbedtls_platform_zeroize(key, kModelKeyBytes);
    return ok;
}

bool DecipherBlocks(const unsigned char* in, size_t n, const unsigned char key[kModelKeyBytes], std::string& out) {
    out.clear();
    if (n == 0 || n % kCipherBlock)
        return false;
    mbedtls_des3_context ctx;
    mbedtls_des3_init(&ctx);
    mbedtls_des3_set3key_dec(&ctx, key);
    std::string plain(n, '\0');
    unsigned char* dst = reinterpret_cast<unsigned char*>(&plain[0]);
    const long blocks = long(n / kCipherBlock);
    const long parallel = blocks - 1;  // the last block is deciphered on its own
    if (parallel > 0) {
        const long chunk = std::max(1L, parallel / std::max(1, omp_get_num_procs()));
        // The key schedule is only read: the blocks share it.
#pragma omp parallel for schedule(dynamic, chunk)
        for (long i = 0; i < parallel; ++i)
            mbedtls_des3_crypt_ecb(&ctx, in + i * kCipherBlock, dst + i * kCipherBlock);
    }
    const size_t last = size_t(blocks - 1) * kCipherBlock;
    mbedtls_des3_crypt_ecb(&ctx, in + last, dst + last);
    mbedtls_des3_free(&ctx);

    const unsigned pad = dst[n - 1];
    bool ok = pad <= kCipherBlock;
    for (unsigned i = 1; ok && i <= pad; ++i)
        ok = dst[n - i] == pad;
    if (!ok || n - pad == 0) {
        wipe(plain);
        return false;
    }
    plain.resize(n - pad);
    out = std::move(plain);
    return true;
}

bool DecryptModelFile(const std::string& file, const std::string& keyFile, std::string& plain) {
    plain.clear();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        LogError("位置：DecryptModelFile 函数中，打开 pInputFile 文件失败");
        return false;
    }
    if (std::fseek(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        LogError("位置：DecryptModelFile 函数中，定位 pInputFile 文件失败");
        return false;
    }
    long length = std::ftell(f);
    if (length <= 0 || length > kMaxModelFileBytes) {
        std::fclose(f);
        LogError("位置：DecryptModelFile 函数中，获取 Infile 文件长度失败");
        return false;
    }
    std::string cipher(size_t(length), '\0');
    std::rewind(f);
    size_t got = std::fread(&cipher[0], 1, cipher.size(), f);
    std::fclose(f);
    unsigned char key[kModelKeyBytes];
    bool ok = got == cipher.size() && ReadModelKey(keyFile, key) &&
              DecipherBlocks(reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size(), key, plain);
    mbedtls_platform_zeroize(key, sizeof key);
    if (!ok) {
        LogError("位置：DecryptModelFile 函数中，解密 Infile 文件失败");
        return false;
    }
    return true;
}

bool GenerateTempModelFile(const char* file, const char* text) {
    if (!file || !text) {
        LogError("位置：GenerateTempModelFile 函数中，参数错误");
        return false;
    }
    if (plat::fileExists(file))
        plat::removeFile(file);
    std::FILE* f = std::fopen(file, "wb");
    if (!f) {
        LogError("位置：GenerateTempModelFile 函数中，打开 pOutputFile 文件错误");
        return false;
    }
    const size_t n = std::char_traits<char>::length(text);
    if (std::fwrite(text, 1, n, f) != n) {
        std::fclose(f);
        LogError("位置：GenerateTempModelFile 函数中，写入 pOutputFile 文件数据错误");
        return false;
    }
    if (std::fclose(f) != 0) {
        LogError("位置：GenerateTempModelFile 函数中，关闭 pOutputFile 文件错误");
        return false;
    }
    return true;
}

int ModelFileInit(InitHmm& hmm8k, InitHmm& hmm16k, InitLattice& lattice, const std::string& tempFolder) {
    LogInfo("ModelFileInit Begin");
    const WrittenFolder written(tempFolder);
    const std::string keyFile = path(kModelKeyFile);
    const std::string paramConfig = written.path(kParamConfigFile), adaptConfig = written.path(kAdaptConfigFile);
    const std::string phoneList = written.path(kPhoneListFile), replace = written.path(kReplaceFile);
    const std::string recogConfig = written.path(kRecogConfigFile);
    auto removeWritten = [&] {
        written.remove({kParamConfigFile, kAdaptConfigFile, kPhoneListFile, kReplaceFile, kRecogConfigFile});
    };
    // A fatal error of the recogniser while loading is a failed load.
    auto guarded = [](auto&& step) {
        try {
            return step();
        } catch (const HtkCommon::htk_error&) {
            return false;
        }
    };

    if (!written.ok() || !GenerateTempModelFile(paramConfig.c_str(), recog::kParameterisationConfig) ||
        !GenerateTempModelFile(adaptConfig.c_str(), recog::kAdaptationConfig)) {
        removeWritten();
        LogError("位置：CLyricEvalEngine::ModelFileInit() 函数中，产生 HCOPY、ADAPT 临时文件错误,错误码：%d",
                 kModelFileFailed);
        return kModelFileFailed;
    }
    bool started = guarded([&] { return HtkCommon::InitHtklib(paramConfig.c_str(), adaptConfig.c_str(), false); });
    written.remove({kParamConfigFile, kAdaptConfigFile});
    if (!started) {
        LogError(
            "位置：CLyricE valEngine::ModelFileInit() 函数中，HtkCommon::InitHtklib 初始化 HCOPY、ADAPT "
            "临时文件错误,错误码：%d",
            kToolkitStartFailed);
        return kToolkitStartFailed;
    }
    lattice.Init();

    // The deciphered models and dictionary stay in memory.
    std::string model8k, dict, model16k;
    auto failLoad = [&](int code, const char* text) {
        removeWritten();
        wipe(model8k);
        wipe(dict);
        wipe(model16k);
        LogError(text, code);
        return code;
    };
    if (!DecryptModelFile(path(kModel8kFile), keyFile, model8k) ||
        !GenerateTempModelFile(phoneList.c_str(), recog::phoneListText().c_str()) ||
        !DecryptModelFile(path(kDictFile), keyFile, dict) ||
        !GenerateTempModelFile(replace.c_str(), recog::replaceSetText().c_str()) ||
        !GenerateTempModelFile(recogConfig.c_str(), recog::kRecognitionConfig)) {
        lattice.Release();
        HtkCommon::ReleaseConsole();
        return failLoad(
            kModelFileFailed,
            "位置：CLyricEvalEngine::ModelFileInit() 函数中，解密 MODEL_8K、DICT 和产生 HMMLIST、REPLACE "
            "临时文件错误,错误码：%d");
    }
    const RecogInput listInput = RecogInput::file(phoneList.c_str());
    const RecogInput dictInput = RecogInput::memory(dict, kDictFile);
    const RecogInput replaceInput = RecogInput::file(replace.c_str());
    if (!guarded([&] {
            return hmm8k.Initialise(RecogInput::memory(model8k, kModel8kFile), listInput, dictInput, replaceInput,
                                    recogConfig.c_str());
        })) {
        lattice.Release();
        HtkCommon::ReleaseConsole();
        return failLoad(kModelLoadFailed,
                        "位置：CLyricEvalEngine::ModelFileInit() 函数中，m_o8kHmm.Initialise 初始化 "
                        "MODEL_8K、HMMLIST、DICT、REPLACE、HVITE 临时文件错误,错误码：%d");
    }
    wipe(model8k);
    if (!hmm8k.LoadGender()) {
        hmm8k.Release();
        lattice.Release();
        HtkCommon::ReleaseConsole();
        return failLoad(kGenderMissing,
                        "位置：CLyricEvalEngine::ModelFileInit() 函数中，加载8K模型性别识别器失败,错误码：%d");
    }
    if (!DecryptModelFile(path(kModel16kFile), keyFile, model16k)) {
        hmm8k.Release();
        lattice.Release();
        HtkCommon::ReleaseConsole();
        return failLoad(kModelFileFailed,
                        "位置：CLyricEvalEngine::ModelFileInit() 函数中，解密 MODEL_16K 文件失败,错误码：%d");
    }
    if (!guarded([&] {
            return hmm16k.Initialise(RecogInput::memory(model16k, kModel16kFile), listInput, dictInput,
                                     replaceInput, recogConfig.c_str());
        })) {
        hmm8k.Release();
        lattice.Release();
        HtkCommon::ReleaseConsole();
        return failLoad(kModelLoadFailed,
                        "位置：CLyricEvalEngine::ModelFileInit() 函数中，m_o16kHmm.Initialise 初始化 "
                        "MODEL_16K、HMMLIST、DICT、REPLACE、HVITE 临时文件错误,错误码：%d");
    }
    removeWritten();
    wipe(model16k);
    wipe(dict);
    if (!hmm16k.LoadGender()) {
        lattice.Release();
        hmm8k.Release();
        hmm16k.Release();
        HtkCommon::ReleaseConsole();
        LogError("位置：CLyricEvalEngine::ModelFileInit() 函数中，加载16K模型性别识别器失败,错误码：%d",
                 kGenderMissing);
        return kGenderMissing;
    }
    LogInfo("ModelFileInit End And Success");
    return 0;
}

}  // namespace lyrisco
