// demosong: installs the bundled demo song into a media tree, or writes one
// of its two microphone takes.
//
//   demosong --media TREE [--seconds S]
//       the song's container and data file into the tree's song folder;
//       prints "media PATH BYTES" and "data PATH BYTES"
//   demosong --take good|bad [--seconds S] [--lead S] OUT.wav
//       the take (44.1 kHz 16-bit stereo) after S seconds of silence
#include "DemoSong.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: demosong --media TREE [--seconds S]\n"
                 "       demosong --take good|bad [--seconds S] [--lead S] OUT.wav\n");
    return 2;
}

bool number(const char* text, double* out) {
    char* end = nullptr;
    *out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    std::string media, take, out;
    double seconds = demosong::kDefaultSeconds, lead = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--media" && v) {
            media = v;
            ++i;
        } else if (a == "--take" && v) {
            take = v;
            ++i;
        } else if (a == "--seconds" && v && number(v, &seconds)) {
            ++i;
        } else if (a == "--lead" && v && number(v, &lead) && lead >= 0 && lead <= demosong::kMaxSeconds) {
            ++i;
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
            out = a;
        } else {
            return usage();
        }
    }
    if (media.empty() == take.empty() || (!take.empty() && (out.empty() || (take != "good" && take != "bad"))) ||
        (!media.empty() && !out.empty()))
        return usage();
    const demosong::Song song = demosong::makeSong(seconds);
    if (song.sentences.empty()) {
        std::fprintf(stderr, "demosong: --seconds must be %g to %g\n", demosong::kMinSeconds,
                     demosong::kMaxSeconds);
        return 2;
    }
    std::string error;
    if (!media.empty()) {
        demosong::Installed installed;
        if (!demosong::install(media, song, &installed, &error)) {
            std::fprintf(stderr, "demosong: %s\n", error.c_str());
            return 1;
        }
        std::printf("media %s %lld\ndata %s %lld\n", installed.mediaPath.c_str(),
                    static_cast<long long>(installed.mediaSize), installed.dataPath.c_str(),
                    static_cast<long long>(installed.dataSize));
        return 0;
    }
    if (!demosong::writeTake(song, take == "good" ? demosong::Take::Good : demosong::Take::Bad, out, &error,
                             lead)) {
        std::fprintf(stderr, "demosong: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
