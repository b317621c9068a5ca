// lm_wav2mp3 INPUT.wav OUTPUT.mp3: converts one WAV recording into an MP3 file.
// Prints nothing and exits with 0 on success; on failure prints one line on
// standard error and exits with 1, leaving no MP3 behind. Every argument is a
// path: there are no options, so a name that begins with '-' is a name.
#include "wav2mp3/Convert.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kExitFailure = 1;

// One line whatever the text holds: control characters (a newline in a file
// name) print as '?'.
void report(const std::string& text) {
    std::string line = "lm_wav2mp3: " + text;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    wav2mp3::installSignalCleanup();
    if (argc != 3) {
        report("usage: lm_wav2mp3 INPUT.wav OUTPUT.mp3");
        return kExitFailure;
    }
    std::string error;
    if (!wav2mp3::convertWavToMp3(argv[1], argv[2], &error)) {
        report(error);
        return kExitFailure;
    }
    return 0;
}
