/*
 * Runs the training from synthetic speech to enciphered model files. buildModels has one corpus
 * spoken, turns it into features and trains one model set per sample rate, then adds the
 * dictionary text. writeModelFiles takes these texts, enciphers them and writes them with a list
 * of digests.
 */
#include "Pipeline.h"

#include <cstdio>

#include "Config.h"
#include "Features.h"
#include "HmmSet.h"
#include "ModelCipher.h"
#include "Pinyin.h"
#include "TextFile.h"
#include "recog/ModelTexts.h"

namespace amtrain {
namespace {

// Frames a phone may stray from the synthesiser's timing in training.
constexpr int kWindowSlack = 2;

// Binary mode keeps enciphered bytes from being changed by line-end translation on Windows.
bool writeFile(const std::string& path, const std::string& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, as buffered data may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool readFile(const std::string& path, std::string& out) { return recog::readTextFile(path.c_str(), out); }

// Returns count rows of width values in one flat array, so frame f starts at index f * width.
std::vector<float> features(const std::vector<int16_t>& pcm, int sampleRate, size_t& count, int& width) {
    recog::Config config;
    std::string error;
    config.parse(recog::kParameterisationConfig, error);
    recog::FrontEndSettings settings = recog::FrontEndSettings::fromConfig(config);
    recog::applyFrontEndRate(settings, sampleRate);
    recog::FrontEnd frontEnd(settings);
    std::vector<float> samples(pcm.begin(), pcm.end());
    count = frontEnd.frameCount(samples.size());
    width = frontEnd.width();
    std::vector<float> out(count * size_t(width));
    frontEnd.compute(samples.data(), samples.size(), out.data());
    return out;
}

// Both failures return before out is touched. Messages are appended to log, so earlier text stays.
bool buildModels(const CorpusOptions& corpusOptions, const TrainOptions& trainOptions, ModelTexts& out,
                 std::string& log) {
    Speaker& speaker = Speaker::instance();
    if (!speaker.ok()) {
        log += "the synthesiser cannot start\n";
        return false;
    }
    std::vector<Utterance> corpus;
    if (!makeCorpus(speaker, corpusOptions, corpus)) {
        log += "the synthesiser failed\n";
        return false;
    }
    char line[128];
    std::snprintf(line, sizeof line, "%zu sentences spoken\n", corpus.size());
    log += line;
    for (int rate : {16000, 8000}) {
        // Owns the feature data that the samples merely point to, so it has to live until train
        // returns.
        std::vector<std::vector<float>> frames(corpus.size());
        std::vector<TrainingSample> samples;
        int width = 0;
        for (size_t i = 0; i < corpus.size(); ++i) {
            size_t count = 0;
            frames[i] = features(rate == 16000 ? corpus[i].pcm16k : corpus[i].pcm8k, rate, count, width);
            TrainingSample phones;
            phones.frames = frames[i].data();
            phones.count = count;
            phones.models = corpus[i].phones;
            // Each window belongs to the phone at the same index in models, so phoneWindows and
            // the phone list must agree in length and order.
            for (const auto& w : phoneWindows(corpus[i], int(count), kWindowSlack))
                phones.windows.push_back(FrameWindow{w.first, w.second});
            samples.push_back(phones);
            // The same frames are used a second time as one Male or Female unit spanning the
            // sentence. The phone windows are removed because they do not fit this single model.
            TrainingSample gender = phones;
            gender.models = {corpus[i].male ? "Male" : "Female"};
            gender.windows.clear();
            samples.push_back(gender);
        }
        std::snprintf(line, sizeof line, "training the %d Hz models\n", rate);
        log += line;
        recog::HmmSet set = train(samples, width, "MFCC_D_A_Z_0", trainOptions, log);
        (rate == 16000 ? out.model16k : out.model8k) = set.write();
    }
    out.dict = dictionaryText();
    return true;
}

// key must point to kModelKeyBytes bytes. If a write fails, files written before it stay in the
// folder.
bool writeModelFiles(const std::string& folder, const unsigned char* key, const ModelTexts& texts) {
    const std::pair<const char*, const std::string*> files[] = {
        {kModel8kFile, &texts.model8k}, {kModel16kFile, &texts.model16k}, {kDictFile, &texts.dict}};
    std::string digests;
    for (const auto& f : files) {
        if (!writeFile(folder + "/" + f.first, encipher(*f.second, key)))
            return false;
        // The digest is taken from the plain text, so it can be compared only after deciphering.
        // Each line holds the digest, two spaces and the file name.
        digests += sha256Hex(*f.second) + "  " + f.first + "\n";
    }
    // Written last, so the new digest list appears only once all three enciphered files are
    // written.
    return writeFile(folder + "/" + kDigestFile, digests);
}

}  // namespace amtrain
