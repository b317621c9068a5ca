// The song-data reader (libSongdata.so, linked): reads a song's data file —
// its duration, one lyric item per sung syllable, the pitch groups (one per
// sung note) and the sentence ends — and hands them out as arrays, and as
// the pitch engine's sentence record. The file format is told in FORMAT.md
// beside the library's source.
//
// Use: InitDATInfo, then the getters; the arrays and counts stay valid until
// the next InitDATInfo or ClearDatInfo.
//
// Thread contract: one reader per process; its calls come from one thread at
// a time.
#pragma once

#include "tonejudge/PjeCore.h"  // LyricStruct

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One lyric item (12 bytes in the other system's layout: the text's address
// is pointer-sized here).
struct SongLyricItem {
    int32_t time;      // ms
    const char* text;  // code page 936, zero-terminated
    int32_t length;    // bytes of text
};

// One pitch point (12 bytes).
struct SongPitchPoint {
    int32_t reserved;  // not read
    int32_t time;      // ms
    float pitch;       // Hz
};
static_assert(sizeof(SongPitchPoint) == 12, "pitch point");

// One pitch group: one sung note, its points in pairs (start, end) of equal
// pitch (8 bytes in the other system's layout; the address is pointer-sized).
struct SongPitchGroup {
    SongPitchPoint* points;
    int32_t count;
};

// Results of InitDATInfo.
enum SongdataResult : int {
    SONGDATA_OK = 0,
    SONGDATA_NO_FILE = -1,    // the file cannot be opened or read
    SONGDATA_TOO_LARGE = -2,  // larger than kSongdataMaxFileBytes
    SONGDATA_BAD_DATA = -3,   // a line breaks the format; nothing is kept
};
// GetLyricStruct: SONGDATA_OK, or 1 when the sentences did not all fit the
// 8192-byte record (the later ones are left out), or SONGDATA_BAD_DATA when
// no song is read.
constexpr int kSongdataLyricStructCut = 1;

constexpr size_t kSongdataMaxFileBytes = 4u << 20;
constexpr int kSongdataMaxItems = 20000;  // of each kind, and points per group
constexpr int kSongdataMaxTextBytes = 255;
constexpr int kSongdataMaxTimeMs = 24 * 3600 * 1000;

extern "C" {
// Reads the song's data file; `flags` is not read. Whatever was read before
// is dropped first.
int InitDATInfo(const char* path, int flags);
// Each getter: 0 and the array with its count (null and 0 when there is
// none), or -1 for a null output or no song read.
int GetSongLyric(SongLyricItem** items, int* count);
int GetSongPitch(SongPitchGroup** groups, int* count);
int GetSongSentenceLine(int** lines, int* count);
// The song's duration in whole seconds; 0 when no song is read.
int GetSongDuration();
// Fills the sentence record: each sentence from its first note's start (or
// the previous sentence's end, when it has no note) to its line, with the
// pitch pairs that lie between the previous line and its own, a pair
// across a line split there; notes in semitones (69 = 440 Hz).
int GetLyricStruct(LyricStruct* out);
void ClearDatInfo();
}

namespace songdata {

// A song read from its data file, owning what the arrays point at.
struct SongData {
    int durationS = 0;
    std::vector<std::string> texts;
    std::vector<SongLyricItem> lyric;
    std::vector<std::vector<SongPitchPoint>> points;
    std::vector<SongPitchGroup> groups;
    std::vector<int> lines;
};

// Reads the text of a data file; SONGDATA_OK, or SONGDATA_BAD_DATA with the
// line number in *badLine and `out` left empty.
int parse(const char* text, size_t size, SongData& out, int* badLine = nullptr);
// The sentence record of a song (as GetLyricStruct).
int lyricStruct(const SongData& song, LyricStruct* out);

}  // namespace songdata
