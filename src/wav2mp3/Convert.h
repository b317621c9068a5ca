// The conversion of one WAV recording into an MP3 file.
#pragma once

#include <string>

namespace wav2mp3 {

// The encoder settings: constant 128 kbit/s at the encoder's quality 3 (its
// usual default, between speed and quality), joint stereo for two channels,
// the input's rate kept where MP3 has it, an info frame at the start so that
// players know the exact length, no loudness analysis.
struct EncoderSettings {
    int bitrateKbps = 128;
    int quality = 3;  // 0 (best, slowest) to 9 (fastest)
};

// Converts the WAV file `input` into the MP3 file `output`. The MP3 is written
// under a hidden temporary name in the output's folder and renamed to `output`
// once it is whole, so that on any failure `output` is left as it was and no
// partial file stays behind. False with a one-line reason (naming the file it
// concerns) in `error`.
bool convertWavToMp3(const std::string& input, const std::string& output, std::string* error,
                     const EncoderSettings& settings = EncoderSettings());

// Makes a temporary output go with the process when it is ended by SIGTERM,
// SIGINT, SIGHUP or SIGQUIT, and has writes past the file-size limit fail
// rather than end the process. Called once at the start of the program.
void installSignalCleanup();

}  // namespace wav2mp3
