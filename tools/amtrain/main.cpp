// amtrain: makes the recogniser's model files from synthetic speech.
//
//   amtrain --out FOLDER --key KEYFILE [--seed N] [--sentences N]
//           [--iterations N] [--threads N]
//
// Speaks random pinyin sentences with male and female voices, trains the
// 8 kHz and 16 kHz model sets and writes them, with the dictionary,
// enciphered with the key as MEE, MSE and DE, and the plain texts' digests
// as SHA256SUMS. The same options make the same files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ModelCipher.h"
#include "Pipeline.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: amtrain --out FOLDER --key KEYFILE [--seed N] [--sentences N] [--iterations N] "
                 "[--threads N]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, keyFile;
    amtrain::CorpusOptions corpus;
    amtrain::TrainOptions train;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const char* v = argv[++i];
        if (a == "--out")
            out = v;
        else if (a == "--key")
            keyFile = v;
        else if (a == "--seed")
            corpus.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
        else if (a == "--sentences")
            corpus.sentencesPerGender = std::atoi(v);
        else if (a == "--iterations")
            train.iterations = std::atoi(v);
        else if (a == "--threads")
            train.threads = std::atoi(v);
        else {
            usage();
            return 2;
        }
    }
    unsigned char key[amtrain::kModelKeyBytes];
    if (out.empty() || keyFile.empty() || corpus.sentencesPerGender < 1 || train.iterations < 0) {
        usage();
        return 2;
    }
    if (!amtrain::readModelKey(keyFile, key)) {
        std::fprintf(stderr, "amtrain: no key in %s\n", keyFile.c_str());
        return 1;
    }
    amtrain::ModelTexts texts;
    std::string log;
    bool ok = amtrain::buildModels(corpus, train, texts, log);
    std::fputs(log.c_str(), stdout);
    if (!ok)
        return 1;
    if (!amtrain::writeModelFiles(out, key, texts)) {
        std::fprintf(stderr, "amtrain: cannot write the model files into %s\n", out.c_str());
        return 1;
    }
    std::printf("model files written to %s\n", out.c_str());
    return 0;
}
