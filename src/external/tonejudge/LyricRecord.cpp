/*
 * Packs a song's sentences and notes into the fixed-size byte record and unpacks it again. The
 * record holds the two counts, then the sentences, then the notes, in little-endian order; a
 * sentence names its notes by first index and count. Both directions apply the same validity
 * check, so the grading code can rely on ordered times and index ranges that stay inside the note
 * list. Both also check before touching the caller's output, which a false result therefore leaves
 * as it was.
 */
#include "tonejudge/PjeCore.h"

#include <cmath>
#include <cstring>

namespace tonejudge {

namespace {

// Building the value from single bytes works at any alignment and host byte order: D0 07 00 00
// reads as 2000.
int32_t get32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
void put32(uint8_t* p, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}
float getFloat(const uint8_t* p) {
    uint32_t u = static_cast<uint32_t>(get32(p));
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
void putFloat(uint8_t* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    put32(p, static_cast<int32_t>(u));
}

// The pitch range a note may have: the MIDI notes.
constexpr float kLowestPitch = 0.0f;
constexpr float kHighestPitch = 128.0f;

bool valid(const std::vector<Sentence>& sentences, const std::vector<Note>& notes) {
    const int64_t n = static_cast<int64_t>(notes.size());
    for (const Note& note : notes) {
        // NaN compares false with both limits, so isfinite is what refuses it. The limits
        // themselves, 0 and 128, are refused too.
        if (note.startMs < 0 || note.endMs < note.startMs || !std::isfinite(note.pitch) ||
            note.pitch <= kLowestPitch || note.pitch >= kHighestPitch)
            return false;
    }
    // Starting at -1 lets the first sentence begin at 0. Sentences may touch, one ending and the
    // next starting at 2000, but not overlap.
    int64_t lastEnd = -1;
    for (const Sentence& s : sentences) {
        if (s.startMs < 0 || s.endMs < s.startMs || s.startMs < lastEnd)
            return false;
        lastEnd = s.endMs;
        // Added in 64 bits, since two large 32-bit values would overflow; the loop below relies on
        // this check for its indexes.
        if (s.firstNote < 0 || s.noteCount < 0 || static_cast<int64_t>(s.firstNote) + s.noteCount > n)
            return false;
        // Carries the end of the previous note, so notes stay in order, without overlap, inside
        // their sentence.
        int64_t noteEnd = s.startMs;
        for (int32_t i = s.firstNote; i < s.firstNote + s.noteCount; ++i) {
            const Note& note = notes[static_cast<size_t>(i)];
            if (note.startMs < noteEnd || note.endMs > s.endMs)
                return false;
            noteEnd = note.endMs;
        }
    }
    return true;
}

}  // namespace

bool writeLyricStruct(const std::vector<Sentence>& sentences, const std::vector<Note>& notes, LyricStruct* out) {
    const size_t bytes = kLyricHeadBytes + sentences.size() * kLyricSentenceBytes + notes.size() * kLyricNoteBytes;
    if (bytes > sizeof out->bytes || !valid(sentences, notes))
        return false;
    std::memset(out->bytes, 0, sizeof out->bytes);
    uint8_t* p = out->bytes;
    put32(p, static_cast<int32_t>(sentences.size()));
    put32(p + 4, static_cast<int32_t>(notes.size()));
    p += kLyricHeadBytes;
    for (const Sentence& s : sentences) {
        put32(p, s.startMs);
        put32(p + 4, s.endMs);
        put32(p + 8, s.firstNote);
        put32(p + 12, s.noteCount);
        p += kLyricSentenceBytes;
    }
    for (const Note& n : notes) {
        put32(p, n.startMs);
        put32(p + 4, n.endMs);
        putFloat(p + 8, n.pitch);
        p += kLyricNoteBytes;
    }
    return true;
}

bool readLyricStruct(const LyricStruct& in, std::vector<Sentence>* sentences, std::vector<Note>* notes) {
    const uint8_t* p = in.bytes;
    const int32_t s = get32(p), n = get32(p + 4);
    // A negative count would turn into a huge unsigned one in the size sum below.
    if (s < 0 || n < 0)
        return false;
    const uint64_t bytes = kLyricHeadBytes + static_cast<uint64_t>(s) * kLyricSentenceBytes +
                           static_cast<uint64_t>(n) * kLyricNoteBytes;
    // Checked before the vectors are made, so a damaged count can neither ask for a huge
    // allocation nor lead reads past the record.
    if (bytes > sizeof in.bytes)
        return false;
    std::vector<Sentence> ss(static_cast<size_t>(s));
    std::vector<Note> ns(static_cast<size_t>(n));
    p += kLyricHeadBytes;
    for (Sentence& x : ss) {
        x = {get32(p), get32(p + 4), get32(p + 8), get32(p + 12)};
        p += kLyricSentenceBytes;
    }
    for (Note& x : ns) {
        x = {get32(p), get32(p + 4), getFloat(p + 8)};
        p += kLyricNoteBytes;
    }
    if (!valid(ss, ns))
        return false;
    *sentences = std::move(ss);
    *notes = std::move(ns);
    return true;
}

}  // namespace tonejudge
