#include "DemoSong.h"

#include "VskWriter.h"
#include "platform/audio/WavFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace demosong {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The lyric, sentence by sentence: each character with its reading and
// melody note (MIDI, a male singer's range). Longer songs start over.
struct Written {
    const char* text;
    const char* syllable;
    int midi;
};
constexpr int kNotesPerSentence = 4;
constexpr Written kLyric[][kNotesPerSentence] = {
    {{"\xC4\xE3", "ni", 52},
     {"\xBA\xC3", "hao", 54},
     {"\xC5\xF3", "peng", 55},
     {"\xD3\xD1", "you", 54}},  // 你好朋友
    {{"\xCE\xD2", "wo", 55},
     {"\xC3\xC7", "men", 57},
     {"\xB3\xAA", "chang", 59},
     {"\xB8\xE8", "ge", 55}},  // 我们唱歌
    {{"\xCC\xEC", "tian", 57},
     {"\xC9\xCF", "shang", 55},
     {"\xD4\xC2", "yue", 54},
     {"\xC1\xC1", "liang", 52}},  // 天上月亮
    {{"\xC3\xC0", "mei", 54},
     {"\xC0\xF6", "li", 55},
     {"\xC8\xE7", "ru", 57},
     {"\xC3\xCE", "meng", 59}},  // 美丽如梦
    {{"\xC3\xF7", "ming", 59},
     {"\xCC\xEC", "tian", 57},
     {"\xD4\xD9", "zai", 54},
     {"\xC0\xB4", "lai", 52}},  // 明天再来
};
constexpr int kLyricSentences = sizeof kLyric / sizeof kLyric[0];
// The chord under each sentence: its root (MIDI) and whether it is minor.
struct Chord {
    int root;
    bool minor;
};
constexpr Chord kChords[kLyricSentences] = {{40, true}, {43, false}, {45, true}, {38, false}, {40, true}};

// The timing: a second before the first sentence; four beats of half a
// second, the last note held 0.7 s; the sentence ends 0.6 s after it, and
// the next begins 3.5 s after the one before.
constexpr double kLeadIn = 1.0;
constexpr double kBeat = 0.5;
constexpr double kLastNote = 0.7;
constexpr double kLineAfterLastNote = 0.6;
constexpr double kSentencePeriod = 3.5;
constexpr double kEndAfterLine = 0.5;

// The bad take's syllables (none of them in the lyric) and its pitch slips.
constexpr const char* kWrongSyllables[] = {"sha", "bu", "ke", "zou", "tie", "mu", "po", "gu"};
constexpr double kWrongPitch[] = {3, -3, 4, -4, -3, 3, -4, 4};

// Levels of the accompaniment's voices (full scale 1).
constexpr double kPadLevel = 0.05;  // each of the chord's three notes
constexpr double kBassLevel = 0.16;
constexpr double kMelodyLevel = 0.10;
constexpr double kFadeSeconds = 0.01;  // at each tone's ends, so that nothing clicks
constexpr int kPadOctave = 12;         // the chord one octave above its root
constexpr int kMelodyOctave = 12;      // the melody an octave above the sung notes
// Each tone's second and third harmonics (of its fundamental's level), and
// how fast the plucked voices die away (per second).
constexpr double kSecondHarmonic = 0.3;
constexpr double kThirdHarmonic = 0.1;
constexpr double kBassDecay = 3.0;
constexpr double kMelodyDecay = 1.0;
constexpr double kHeld = 0.0;
constexpr double kShortestBeat = 0.05;  // a bass beat shorter than this is left out
constexpr size_t kXmlPadding = 64;

int ms(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }

// The pitch a note is written with: the lyric engine takes a note's pitch in
// whole Hz and its semitone rounded down, so the note is written on the
// first whole Hz at or above its pitch that reads back as the same note (at
// most 0.03 semitones sharp, which the pitch grader does not hear).
int fileHz(int midi) {
    for (int hz = static_cast<int>(std::ceil(lyrictake::MidiToHz(midi)));; ++hz)
        if (static_cast<int>((std::log(hz) - std::log(440.0)) * 12.0 / std::log(2.0) + 69) >= midi)
            return hz;
}

// Adds a tone of `hz` from `from` to `to` seconds to both channels: its
// fundamental and softer second and third harmonics, decaying by `decay`
// per second, with short fades.
void addTone(std::vector<double>& mix, double hz, double from, double to, double level, double decay) {
    const size_t frames = mix.size() / kChannels;
    const size_t first = static_cast<size_t>(std::max(0.0, from) * kRate);
    const size_t last = std::min(frames, static_cast<size_t>(to * kRate));
    const double fade = kFadeSeconds * kRate;
    for (size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        const double w = 2 * kPi * hz * t;
        double v = std::sin(w) + kSecondHarmonic * std::sin(2 * w) + kThirdHarmonic * std::sin(3 * w);
        v *= level * std::exp(-decay * t);
        v *= std::min({1.0, static_cast<double>(i - first) / fade, static_cast<double>(last - i) / fade});
        mix[i * kChannels] += v;
        mix[i * kChannels + 1] += v;
    }
}

std::string hexDecoded(const std::string& hex) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
            break;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

bool writeBytes(const std::string& path, const std::string& bytes, std::string* error) {
    const std::string part = path + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) {
            *error = part + ": cannot be written";
            return false;
        }
    }
    std::error_code e;
    std::filesystem::rename(part, path, e);
    if (e) {
        *error = path + ": " + e.message();
        std::filesystem::remove(part, e);
        return false;
    }
    return true;
}

}  // namespace

Song makeSong(double seconds) {
    Song song;
    song.seconds = seconds;
    if (!(seconds >= kMinSeconds && seconds <= kMaxSeconds))
        return song;
    for (int k = 0;; ++k) {
        const double start = kLeadIn + k * kSentencePeriod;
        const double lastEnd = start + (kNotesPerSentence - 1) * kBeat + kLastNote;
        const double line = lastEnd + kLineAfterLastNote;
        if (line + kEndAfterLine > seconds)
            break;
        Sentence s;
        s.lineMs = ms(line);
        for (int i = 0; i < kNotesPerSentence; ++i) {
            const Written& w = kLyric[k % kLyricSentences][i];
            const double from = start + i * kBeat;
            const double to = i + 1 < kNotesPerSentence ? from + kBeat : lastEnd;
            s.notes.push_back({w.text, {w.syllable, from, to, w.midi}});
        }
        song.sentences.push_back(std::move(s));
    }
    return song;
}

lyrictake::Song takeSong(const Song& song) {
    lyrictake::Song t;
    for (const Sentence& s : song.sentences) {
        t.emplace_back();
        for (const Note& n : s.notes)
            t.back().push_back(n.sung);
    }
    return t;
}

std::string songData(const Song& song) {
    std::ostringstream lyric, pitch, lines;
    for (const Sentence& s : song.sentences) {
        for (const Note& n : s.notes) {
            const int hz = fileHz(n.sung.midi);
            lyric << "lyric " << ms(n.sung.start) << ' ' << n.text << '\n';
            pitch << "pitch " << ms(n.sung.start) << ' ' << hz << ' ' << ms(n.sung.end) << ' ' << hz << '\n';
        }
        lines << "sentence " << s.lineMs << '\n';
    }
    return "LMSONG 1\nduration " + std::to_string(static_cast<int>(std::lround(song.seconds))) + "\n" +
           lyric.str() + pitch.str() + lines.str();
}

std::vector<int16_t> accompaniment(const Song& song) {
    std::vector<double> mix(static_cast<size_t>(song.seconds * kRate) * kChannels, 0.0);
    // Each sentence's chord from its start (the first from the song's) to
    // the next sentence's start (the last to the song's end); its root on
    // every beat; the melody an octave above the sung notes.
    for (size_t k = 0; k < song.sentences.size(); ++k) {
        const Sentence& s = song.sentences[k];
        const double from = k == 0 ? 0.0 : s.notes.front().sung.start;
        const double to =
            k + 1 < song.sentences.size() ? song.sentences[k + 1].notes.front().sung.start : song.seconds;
        const Chord& c = kChords[k % kLyricSentences];
        for (int step : {0, c.minor ? 3 : 4, 7})
            addTone(mix, lyrictake::MidiToHz(c.root + kPadOctave + step), from, to, kPadLevel, kHeld);
        for (double beat = from; beat + kShortestBeat < to; beat += kBeat)
            addTone(mix, lyrictake::MidiToHz(c.root), beat, std::min(to, beat + kBeat), kBassLevel, kBassDecay);
        for (const Note& n : s.notes)
            addTone(mix, lyrictake::MidiToHz(n.sung.midi + kMelodyOctave), n.sung.start, n.sung.end, kMelodyLevel,
                    kMelodyDecay);
    }
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.0, 1.0) * 32767));
    return out;
}

lyrictake::TakeOptions takeOptions(const Song& song, Take take) {
    lyrictake::TakeOptions o;
    if (take == Take::Good)
        return o;
    size_t i = 0;
    for (const Sentence& s : song.sentences)
        for (size_t n = 0; n < s.notes.size(); ++n, ++i) {
            o.sung.push_back(kWrongSyllables[i % (sizeof kWrongSyllables / sizeof kWrongSyllables[0])]);
            o.pitchOffsets.push_back(kWrongPitch[i % (sizeof kWrongPitch / sizeof kWrongPitch[0])]);
        }
    return o;
}

std::vector<int16_t> sing(const Song& song, Take take) {
    if (song.sentences.empty())
        return {};
    const std::vector<int16_t> mono = lyrictake::Sing(takeSong(song), takeOptions(song, take), kRate);
    if (mono.empty())
        return {};
    const size_t frames = static_cast<size_t>(song.seconds * kRate);
    std::vector<int16_t> out(frames * kChannels, 0);
    for (size_t i = 0; i < std::min(frames, mono.size()); ++i)
        out[i * kChannels] = out[i * kChannels + 1] = mono[i];
    return out;
}

std::string songFolderOf(const std::string& descriptor) {
    // TinyXML reads an entity's few bytes ahead of where it stands: zeros
    // after the text keep that inside the buffer.
    std::string text = hexDecoded(descriptor);
    text.append(kXmlPadding, '\0');
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* root = doc.RootElement();
    TiXmlElement* dir = root ? root->FirstChildElement("Dir") : nullptr;
    TiXmlElement* songs = dir ? dir->FirstChildElement("DirUserSong") : nullptr;
    const char* path = songs ? songs->Attribute("Path") : nullptr;
    std::string folder = path && *path ? path : kDefaultSongFolder;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

std::string songFolder(const std::string& mediaTree) {
    const std::filesystem::path media = std::filesystem::path(mediaTree) / kMediaFolder;
    std::ifstream in(media / "Media.dog", std::ios::binary);
    std::ostringstream descriptor;
    if (in)
        descriptor << in.rdbuf();
    return (media / songFolderOf(descriptor.str())).lexically_normal().string();
}

bool install(const std::string& mediaTree, const Song& song, Installed* out, std::string* error) {
    if (song.sentences.empty()) {
        *error = "the song is too short or too long";
        return false;
    }
    const std::string folder = songFolder(mediaTree);
    std::error_code e;
    std::filesystem::create_directories(folder, e);
    if (e) {
        *error = folder + ": " + e.message();
        return false;
    }
    mkvsk::SongSpec spec;
    spec.seconds = song.seconds;
    spec.sampleRate = kRate;
    spec.channels = kChannels;
    spec.form = mkvsk::Form::B;
    mkvsk::StreamSource music;
    music.samples = accompaniment(song);
    music.language = "zh-cn";
    spec.streams.push_back(std::move(music));
    const std::vector<uint8_t> asf = mkvsk::makeAsf(spec, error);
    if (asf.empty())
        return false;
    const std::vector<uint8_t> container = mkvsk::wrap(asf, spec);
    const std::string base = folder + "/" + std::to_string(kSongId) + kSeparator + kLabel;
    Installed done;
    done.mediaPath = base + ".vsk";
    done.dataPath = base + ".dat";
    const std::string data = songData(song);
    if (!writeBytes(done.dataPath, data, error) ||
        !writeBytes(done.mediaPath, std::string(container.begin(), container.end()), error))
        return false;
    done.mediaSize = static_cast<int64_t>(container.size());
    done.dataSize = static_cast<int64_t>(data.size());
    if (out)
        *out = done;
    return true;
}

bool writeTake(const Song& song, Take take, const std::string& path, std::string* error, double leadSeconds) {
    const std::vector<int16_t> samples = sing(song, take);
    if (samples.empty()) {
        *error =
            song.sentences.empty() ? "the song is too short or too long" : "espeak-ng could not sing the take";
        return false;
    }
    plat::audio::WavWriter wav;
    const plat::audio::PcmFormat format{kChannels, kRate, 16};
    if (!wav.open(path, format, error))
        return false;
    const std::vector<int16_t> lead(static_cast<size_t>(std::max(0.0, leadSeconds) * kRate) * kChannels, 0);
    if ((!lead.empty() && !wav.write(lead.data(), lead.size() * sizeof(int16_t))) ||
        !wav.write(samples.data(), samples.size() * sizeof(int16_t)) || !wav.close()) {
        *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace demosong
