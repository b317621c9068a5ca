/*
 * Makes a deep copy of a song's sentences with their pitches, words and texts, and frees such a
 * copy again. The target owns its arrays and must be given back through releaseSongInfo. Before
 * its first copy it must be zeroed, because copySongInfo releases whatever it holds. A failed
 * allocation goes through fail, which frees the part already built.
 */
#include "SongCopy.h"

#include "AvLog.h"

#include <cstring>
#include <new>

namespace Av {

void releaseSongInfo(SongInfo* song) {
    // A zeroed or already released song stops here, so releasing twice does no harm.
    if (!song || !song->sentences)
        return;
    for (int32_t i = 0; i < song->count; ++i) {
        SongSentence& s = song->sentences[i];
        delete[] s.pitches;
        // A half-built copy may have a wordCount but no words yet, so the pointer decides, not the
        // count.
        if (s.words) {
            for (int32_t w = 0; w < s.wordCount; ++w)
                delete[] s.words[w].text;
            delete[] s.words;
        }
    }
    delete[] song->sentences;
    std::memset(song, 0, sizeof *song);
}

namespace {

// The step tells which allocation failed: 0 sentences, 1 pitches, 2 words, 3 a word's text.
bool fail(SongInfo* to, int step) {
    releaseSongInfo(to);
    AV_LOG(ERROR_AV_TAG, "song info copy error: ", step);
    return false;
}

}  // namespace

bool copySongInfo(const SongInfo* from, SongInfo* to) {
    // These checks come before the release, so an unusable source leaves the target's old song
    // intact.
    if (!from || !from->sentences || from->count <= 0 || !to)
        return false;
    // The target is freed before the source is read, so the two must not share arrays.
    releaseSongInfo(to);
    to->pitch_max = from->pitch_max;
    to->pitch_min = from->pitch_min;
    to->start = from->start;
    to->end = from->end;
    to->value = from->value;
    to->count = from->count;
    // The trailing () nulls all pointers, which lets releaseSongInfo run over sentences not
    // reached yet.
    to->sentences = new (std::nothrow) SongSentence[from->count]();
    if (!to->sentences)
        return fail(to, 0);
    for (int32_t i = 0; i < from->count; ++i) {
        const SongSentence& a = from->sentences[i];
        SongSentence& b = to->sentences[i];
        b.start = a.start;
        b.end = a.end;
        b.pitchCount = a.pitchCount;
        b.wordCount = a.wordCount;
        if (a.pitches && a.pitchCount > 0) {
            b.pitches = new (std::nothrow) SongPitch[a.pitchCount];
            if (!b.pitches)
                return fail(to, 1);
            std::memcpy(b.pitches, a.pitches, sizeof(SongPitch) * static_cast<size_t>(a.pitchCount));
        }
        if (a.words && a.wordCount > 0) {
            b.words = new (std::nothrow) SongWord[a.wordCount]();
            if (!b.words)
                return fail(to, 2);
            for (int32_t w = 0; w < a.wordCount; ++w) {
                const SongWord& x = a.words[w];
                SongWord& y = b.words[w];
                y.start = x.start;
                y.end = x.end;
                y.textLength = x.textLength;
                if (x.text && x.textLength > 0) {
                    // One unit more than textLength is copied, so the source text must have its
                    // terminator there: length 5 copies 6 units, 12 bytes.
                    char16_t* text = new (std::nothrow) char16_t[static_cast<size_t>(x.textLength) + 1];
                    if (!text)
                        return fail(to, 3);
                    std::memcpy(text, x.text, sizeof(char16_t) * (static_cast<size_t>(x.textLength) + 1));
                    y.text = text;
                }
            }
        }
    }
    return true;
}

}  // namespace Av
