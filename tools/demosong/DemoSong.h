// The bundled demo song, made from nothing but this project's own code: a
// short Mandarin song of four-syllable sentences, one note per syllable,
// each syllable a word of the recogniser's dictionary. From its description
// come the song-data file (lyric, pitches, sentence ends), the accompaniment
// (the melody over a chord and bass bed) in a song container, and the two
// microphone takes a synthetic singer sings: the good one on the words and
// notes, the bad one off the notes with other words.
//
// Installed into a media tree, the song sits in the song library's folder
// as the pair the library lists and the stage loads by id:
//   <tree>/Karavo/<song folder of Media.dog>/880001=●=demo=●=DemoSong=●=Lumeno.vsk / .dat
//
// Everything is deterministic: the same seconds give the same files.
//
// Thread contract: the takes use the one synthesiser of the process; call
// from one thread at a time.
#pragma once

#include "SungTake.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demosong {

constexpr int32_t kSongId = 880001;
constexpr char kSongName[] = "DemoSong";
// The song library's separator of the parts of a file name (=●= in code
// page 936), and the label of the song's files: its parts so joined, the
// second the song's name. The files are "<id><separator><label>.vsk/.dat".
constexpr char kSeparator[] = "=\xA1\xF1=";
constexpr char kLabel[] = "demo=\xA1\xF1=DemoSong=\xA1\xF1=Lumeno";
constexpr double kDefaultSeconds = 20.0;
// Shorter songs hold no whole sentence; longer ones are refused.
constexpr double kMinSeconds = 4.5;
constexpr double kMaxSeconds = 600.0;

// The media folder inside the tree the program finds beside it
// (<tree>/Karavo), and the song folder when its descriptor names none.
constexpr char kMediaFolder[] = "Karavo";
constexpr char kDefaultSongFolder[] = "UserData/song";

// The formats the takes and the accompaniment are written in: the sound
// module's 44.1 kHz 16-bit stereo, which the file capture device must be
// given unchanged.
constexpr int kRate = 44100;
constexpr int kChannels = 2;

struct Note {
    const char* text;          // one character, code page 936
    lyrictake::SongNote sung;  // its syllable (the character's pinyin), time and pitch
};

struct Sentence {
    std::vector<Note> notes;
    int lineMs;  // the sentence's end, after its last note
};

struct Song {
    double seconds = 0;  // the accompaniment's length
    std::vector<Sentence> sentences;
};

// The song of `seconds` (kMinSeconds to kMaxSeconds): as many sentences as
// end half a second before the song does. Empty sentences outside the range.
Song makeSong(double seconds);

// The song as the synthetic singer takes it.
lyrictake::Song takeSong(const Song& song);

// The song-data file's text (code page 936).
std::string songData(const Song& song);

// The accompaniment: interleaved 16-bit stereo at kRate, song.seconds long.
std::vector<int16_t> accompaniment(const Song& song);

enum class Take { Good, Bad };

// What the singer is told for each take: the good one as written, the bad
// one on other syllables, three to four semitones off every note.
lyrictake::TakeOptions takeOptions(const Song& song, Take take);

// The take as the microphone gives it: interleaved 16-bit stereo at kRate
// from song time 0, song.seconds long; empty when the synthesiser fails.
std::vector<int16_t> sing(const Song& song, Take take);

// The song folder a media descriptor (Media.dog's text: the hexadecimal
// digits of its XML) names, relative to the media folder; the default when
// it names none.
std::string songFolderOf(const std::string& descriptor);
// The song library's folder in the media tree: the one its descriptor names.
std::string songFolder(const std::string& mediaTree);

struct Installed {
    std::string mediaPath;  // the container
    std::string dataPath;   // the song-data file
    int64_t mediaSize = 0;
    int64_t dataSize = 0;
};

// Writes the song's container and data file into the tree's song folder
// (made when missing), replacing older ones. False with `error` on failure.
bool install(const std::string& mediaTree, const Song& song, Installed* out, std::string* error);

// Writes the take as a WAV file, after `leadSeconds` of silence (for a
// capture that starts before the song does). False with `error` on failure.
bool writeTake(const Song& song, Take take, const std::string& path, std::string* error, double leadSeconds = 0);

}  // namespace demosong
