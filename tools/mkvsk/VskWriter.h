// Makes test songs: audio streams (a WAV file's samples or a tone) encoded as
// WMA in an ASF payload, each stream with its language, wrapped as a song
// container of form A or B (or left a plain ASF file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkvsk {

struct StreamSource {
    std::vector<int16_t> samples;  // when not empty, these: interleaved at the song's rate and channels
    std::string wavPath;           // else, when set, the file's samples
    double toneHz = 440.0;         // otherwise a sine tone
    double amplitude = 0.5;        // of the tone, full scale 1
    std::string language;          // RFC 1766 tag, may be empty
};

enum class Form { Asf, A, B };

struct SongSpec {
    std::vector<StreamSource> streams;  // one to three
    double seconds = 2.0;               // length of tones (a WAV keeps its own)
    int sampleRate = 44100;
    int channels = 2;
    int bitRate = 128000;
    Form form = Form::B;
    std::u16string label = u"Lumeno";
    std::u16string version = u"2.0.0";
};

// The ASF payload; empty with `error` set on failure.
std::vector<uint8_t> makeAsf(const SongSpec& spec, std::string* error);

// The whole file of the form around `asf`.
std::vector<uint8_t> wrap(const std::vector<uint8_t>& asf, const SongSpec& spec);

// The form-B header (104 bytes) for a payload of `payloadLength` bytes.
std::vector<uint8_t> formBHeader(const SongSpec& spec, const std::string& lengthText);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace mkvsk
