/*
 * Reads a song from a line-based text format and serves it through C functions that hand out
 * pointers into the loaded song. InitDATInfo reads the file whole and gives it to parse, which
 * passes each record line to readRecord through a Fields cursor and calls link last, to aim the
 * item arrays at their storage. One song is current at a time, and the getters report failure or 0
 * while there is none. Pointers they gave end with the next InitDATInfo or ClearDatInfo, also when
 * that load fails. GetLyricStruct instead fills the caller's record with notes cut at the sentence
 * lines.
 */
#include "songdata/Songdata.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace songdata {

namespace {

constexpr const char* kMagic = "LMSONG 1";
constexpr int kMaxDurationS = 24 * 3600;
constexpr double kA4Hz = 440.0;
constexpr double kA4Note = 69.0;
constexpr float kLowestNote = 0.0f, kHighestNote = 128.0f;  // the record's pitch range

// One line being read: its fields taken one after another.
class Fields {
public:
    // Borrows the line without copying it, so the text must outlive the cursor.
    Fields(const char* p, const char* end) : p_(p), end_(end) {}
    bool atEnd() const { return p_ == end_; }
    // The next field up to a space (or the line's end).
    bool word(const char*& begin, const char*& end) {
        if (p_ == end_)
            return false;
        begin = p_;
        while (p_ != end_ && *p_ != ' ')
            ++p_;
        end = p_;
        // Exactly one space is consumed. A second one in a row makes the next field empty, which
        // is refused.
        if (p_ != end_)
            ++p_;  // the single space
        return end != begin;
    }
    bool integer(int& v, int lo, int hi) {
        const char *b, *e;
        if (!word(b, e))
            return false;
        // Parsing into a wider type lets the range check see the real number: 3000000000 is
        // refused and does not wrap. from_chars takes no leading plus, and r.ptr != e refuses a
        // tail as in "12a".
        long long x = 0;
        auto r = std::from_chars(b, e, x);
        if (r.ec != std::errc() || r.ptr != e || x < lo || x > hi)
            return false;
        v = static_cast<int>(x);
        return true;
    }
    bool positive(float& v) {
        const char *b, *e;
        if (!word(b, e))
            return false;
        double x = 0;
        auto r = std::from_chars(b, e, x);
        if (r.ec != std::errc() || r.ptr != e || !std::isfinite(x) || x <= 0.0 ||
            x > std::numeric_limits<float>::max())
            return false;
        v = static_cast<float>(x);
        // A tiny value such as 1e-60 is positive as a double but becomes 0 as a float, and the
        // logarithm in semitones needs a pitch above 0.
        return v > 0.0f;
    }
    // The rest of the line.
    void rest(const char*& begin, const char*& end) {
        // Spaces stay in the text, a leading one too: after "lyric 1000" one space separates and a
        // second belongs to the words.
        begin = p_;
        end = end_;
        p_ = end_;
    }

private:
    const char* p_;
    const char* end_;
};

bool keyIs(const char* b, const char* e, const char* key) {
    const size_t n = std::strlen(key);
    // The length is compared first, so "lyrics" does not match "lyric" and memcmp stays inside the
    // field.
    return static_cast<size_t>(e - b) == n && std::memcmp(b, key, n) == 0;
}

// Reads one record into `song`; false when it breaks the format.
bool readRecord(Fields& f, SongData& song, bool& sawDuration, int& lastLyric, int& lastPoint) {
    // A failed record may leave `song` half changed; parse then drops the whole song.
    const char *kb, *ke;
    if (!f.word(kb, ke))
        return false;
    if (keyIs(kb, ke, "duration")) {
        if (sawDuration || !f.integer(song.durationS, 0, kMaxDurationS) || !f.atEnd())
            return false;
        sawDuration = true;
        return true;
    }
    if (keyIs(kb, ke, "lyric")) {
        int t = 0;
        const char *tb, *te;
        if (!f.integer(t, 0, kSongdataMaxTimeMs) || t < lastLyric)
            return false;
        f.rest(tb, te);
        // A zero byte is refused because the text is handed out as a C string, which would end
        // there.
        if (te == tb || te - tb > kSongdataMaxTextBytes || std::memchr(tb, 0, static_cast<size_t>(te - tb)) ||
            song.lyric.size() >= static_cast<size_t>(kSongdataMaxItems))
            return false;
        lastLyric = t;
        song.texts.emplace_back(tb, te);
        // The text pointer stays null until link runs: a growing `texts` can move its strings, and
        // with them their characters. Both vectors grow together, so equal indexes belong
        // together.
        song.lyric.push_back({t, nullptr, static_cast<int32_t>(te - tb)});
        return true;
    }
    if (keyIs(kb, ke, "pitch")) {
        if (song.points.size() >= static_cast<size_t>(kSongdataMaxItems))
            return false;
        std::vector<SongPitchPoint> points;
        while (!f.atEnd()) {
            SongPitchPoint p{0, 0, 0.0f};
            // lastPoint carries over from one pitch line to the next, so times never go back in
            // the whole song. lyricStruct relies on that order. Equal times are allowed.
            if (points.size() >= static_cast<size_t>(kSongdataMaxItems) ||
                !f.integer(p.time, 0, kSongdataMaxTimeMs) || p.time < lastPoint || !f.positive(p.pitch))
                return false;
            lastPoint = p.time;
            points.push_back(p);
        }
        // Points are used two by two as the start and end of a note, so an odd count would leave a
        // start without its end.
        if (points.empty() || points.size() % 2 != 0)
            return false;
        song.points.push_back(std::move(points));
        return true;
    }
    if (keyIs(kb, ke, "sentence")) {
        int t = 0;
        // Sentence lines must strictly increase, unlike lyric and pitch times, which may repeat.
        if (!f.integer(t, 0, kSongdataMaxTimeMs) || !f.atEnd() ||
            (!song.lines.empty() && t <= song.lines.back()) ||
            song.lines.size() >= static_cast<size_t>(kSongdataMaxItems))
            return false;
        song.lines.push_back(t);
        return true;
    }
    return false;
}

// The arrays point into the song's own storage.
void link(SongData& song) {
    // Runs after the last append, since a later one could move what these pointers aim at.
    for (size_t i = 0; i < song.lyric.size(); ++i)
        song.lyric[i].text = song.texts[i].c_str();
    song.groups.clear();
    for (auto& g : song.points)
        song.groups.push_back({g.data(), static_cast<int32_t>(g.size())});
}

// Semitone number with 69 at 440 Hz and 12 per octave: 880 Hz gives 81 and 220 Hz gives 57.
float semitones(float hz) { return static_cast<float>(kA4Note + 12.0 * std::log2(hz / kA4Hz)); }

}  // namespace

int parse(const char* text, size_t size, SongData& out, int* badLine) {
    // The output is emptied first and filled after the last line has passed, so a failed parse
    // leaves an empty song.
    out = SongData();
    SongData song;
    bool sawMagic = false, sawDuration = false;
    int lastLyric = 0, lastPoint = 0, line = 0;
    const char* p = text;
    const char* end = text + size;
    while (p < end) {
        ++line;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* e = nl ? nl : end;
        const char* next = nl ? nl + 1 : end;
        if (e > p && e[-1] == '\r')
            --e;
        bool ok = true;
        // Empty lines and those starting with # may come before the magic line too; they still
        // count in the line number.
        if (e == p || *p == '#') {
            // skipped
        } else if (!sawMagic) {
            ok = keyIs(p, e, kMagic);
            sawMagic = ok;
        } else {
            Fields f(p, e);
            ok = readRecord(f, song, sawDuration, lastLyric, lastPoint);
        }
        if (!ok) {
            if (badLine)
                *badLine = line;
            return SONGDATA_BAD_DATA;
        }
        p = next;
    }
    if (!sawMagic) {
        // No line is at fault here, so the last one read is reported, or 1 for an empty text.
        if (badLine)
            *badLine = std::max(line, 1);
        return SONGDATA_BAD_DATA;
    }
    out = std::move(song);
    link(out);
    return SONGDATA_OK;
}

int lyricStruct(const SongData& song, LyricStruct* out) {
    if (!out)
        return SONGDATA_BAD_DATA;
    struct Pair {
        int start, end;
        float pitch;
    };
    std::vector<Pair> pairs;
    // Each two points become one pair: (1000, 440 Hz) and (1500, 440 Hz) give 1000 to 1500 at note
    // 69. The second point's pitch is not used. Notes at or beyond either end of the range are
    // dropped.
    for (const auto& g : song.points)
        for (size_t m = 0; m + 1 < g.size(); m += 2) {
            const float note = semitones(g[m].pitch);
            if (note > kLowestNote && note < kHighestNote)
                pairs.push_back({g[m].time, g[m + 1].time, note});
        }
    std::vector<tonejudge::Sentence> sentences;
    std::vector<tonejudge::Note> notes;
    size_t cursor = 0;
    int carryStart = -1;  // where the rest of a pair split at the last line starts
    int previousLine = 0;
    int result = SONGDATA_OK;
    for (int line : song.lines) {
        const size_t notesBefore = notes.size();
        // Deals the pairs out to the sentences in time order. A pair that crosses a line is split:
        // 1000 to 3000 with lines at 2000 and 4000 gives 1000 to 2000, then 2000 to 3000 in the
        // next sentence. The cursor stays on such a pair, and carryStart remembers where its rest
        // begins. Pairs that start at or after the last line are left out.
        while (cursor < pairs.size() && pairs[cursor].start < line) {
            const Pair& p = pairs[cursor];
            const int start = carryStart >= 0 ? carryStart : p.start;
            if (p.end <= line) {
                notes.push_back({start, p.end, p.pitch});
                ++cursor;
                carryStart = -1;
            } else {
                notes.push_back({start, line, p.pitch});
                carryStart = line;
                break;
            }
        }
        const int count = static_cast<int>(notes.size() - notesBefore);
        // A sentence starts at its first note, or at the previous line when it has none.
        const int start = count > 0 ? notes[notesBefore].startMs : previousLine;
        const size_t bytes = tonejudge::kLyricHeadBytes + (sentences.size() + 1) * tonejudge::kLyricSentenceBytes +
                             notes.size() * tonejudge::kLyricNoteBytes;
        if (bytes > sizeof out->bytes) {
            // A sentence goes in whole or not at all, so its notes are taken back. The sentences
            // before it are still written, and the result tells the caller of the cut.
            notes.resize(notesBefore);
            result = kSongdataLyricStructCut;
            break;
        }
        sentences.push_back({std::min(start, line), line, static_cast<int32_t>(notesBefore), count});
        previousLine = line;
    }
    if (!tonejudge::writeLyricStruct(sentences, notes, out)) {
        // Clears whatever a failed write may have left in the caller's record.
        std::memset(out->bytes, 0, sizeof out->bytes);
        return SONGDATA_BAD_DATA;
    }
    return result;
}

}  // namespace songdata

namespace {

// The reader's one song.
std::unique_ptr<songdata::SongData>& current() {
    static std::unique_ptr<songdata::SongData> song;
    return song;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int InitDATInfo(const char* path, int) {
    // The old song goes before the path is even checked, so after any failure no song is current.
    current().reset();
    if (!path)
        return SONGDATA_NO_FILE;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return SONGDATA_NO_FILE;
    std::vector<char> text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Checked before appending, so memory stays within the limit; a file of exactly that size
        // passes.
        if (text.size() + n > kSongdataMaxFileBytes) {
            std::fclose(f);
            return SONGDATA_TOO_LARGE;
        }
        text.insert(text.end(), buf, buf + n);
    }
    // fread gives 0 both at the end and on an error, and the error flag has to be read before
    // fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return SONGDATA_NO_FILE;
    // The song lives on the heap, so handing over its owner below does not move it and the
    // pointers set by link stay good.
    auto song = std::make_unique<songdata::SongData>();
    const int r = songdata::parse(text.data(), text.size(), *song);
    if (r == SONGDATA_OK)
        current() = std::move(song);
    return r;
}

// An empty list is a success with a null pointer and count 0; -1 means a null argument or no
// current song. The pitch and sentence getters follow the same rule.
__attribute__((visibility("default"))) int GetSongLyric(SongLyricItem** items, int* count) {
    if (!items || !count || !current())
        return -1;
    auto& v = current()->lyric;
    *items = v.empty() ? nullptr : v.data();
    *count = static_cast<int>(v.size());
    return 0;
}

__attribute__((visibility("default"))) int GetSongPitch(SongPitchGroup** groups, int* count) {
    if (!groups || !count || !current())
        return -1;
    auto& v = current()->groups;
    *groups = v.empty() ? nullptr : v.data();
    *count = static_cast<int>(v.size());
    return 0;
}

__attribute__((visibility("default"))) int GetSongSentenceLine(int** lines, int* count) {
    if (!lines || !count || !current())
        return -1;
    auto& v = current()->lines;
    *lines = v.empty() ? nullptr : v.data();
    *count = static_cast<int>(v.size());
    return 0;
}

// A result of 0 does not tell a missing song from one whose duration is 0.
__attribute__((visibility("default"))) int GetSongDuration() { return current() ? current()->durationS : 0; }

// The record stays untouched when no song is current. A cut result still comes with a filled
// record.
__attribute__((visibility("default"))) int GetLyricStruct(LyricStruct* out) {
    if (!out || !current())
        return SONGDATA_BAD_DATA;
    return songdata::lyricStruct(*current(), out);
}

__attribute__((visibility("default"))) void ClearDatInfo() { current().reset(); }
}
