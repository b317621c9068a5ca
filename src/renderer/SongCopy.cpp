/*
 * Builds the renderer's own copy of a host song and mends bad timings on the way. Repair runs from
 * the outside in: _SongInfoCopy takes the song's bounds, copySentence fits a sentence into them,
 * and nest fits pitches and words into the mended sentence, so a parent must be final before its
 * children are touched. A failure part-way is undone by clearSongCopy, which relies on unfilled
 * pointers being null. distinctCharacters then lists the characters a copy uses.
 */
#include "renderer/SongCopy.h"

#include "renderer/Log.h"

#include <bitset>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace glimmer {
namespace {

// The repair codes of the copy, as logged.
enum CopyError : int {
    PITCH_RANGE = -1,
    SENTENCE_REVERSED = 0,
    SENTENCE_BEFORE_SONG = 1,
    SENTENCE_AFTER_SONG = 2,
    SENTENCE_EMPTY = 3,
    PITCH_NO_MEMORY = 4,
    PITCH_BEFORE_SENTENCE = 5,
    PITCH_AFTER_SENTENCE = 6,
    PITCH_REVERSED = 7,
    WORD_BEFORE_SENTENCE = 8,
    WORD_AFTER_SENTENCE = 9,
    WORD_REVERSED = 10,
    WORD_TEXT_TOO_LONG = 11,
};

void report(CopyError code) { logRawf("_SongInfoCopy error %d\r\n", static_cast<int>(code)); }

// Nests [start, end] inside [lo, hi]; a reversed span becomes one ms long.
template <class Span>
void nest(Span& s, uint32_t lo, uint32_t hi, CopyError before, CopyError after, CopyError reversed) {
    // Both ends are clamped before the order is tested, since clamping can itself reverse a span.
    // In a sentence of 1000 to 2000, a word of 200 to 500 gets start 1000 (code 8), then end 1001
    // (code 10).
    if (s.start < lo) {
        s.start = lo;
        report(before);
    }
    if (s.end > hi) {
        s.end = hi;
        report(after);
    }
    if (s.start > s.end) {
        s.end = s.start + 1;
        report(reversed);
    }
}

// `d` must come in zeroed: without source pitches or words its pointer is left alone while the
// count is still copied, so readers test the pointer first. On false the caller frees what `d`
// holds.
bool copySentence(SongSentence& d, const SongSentence& s, const SongInfo& song) {
    d.start = s.start;
    d.end = s.end;
    d.wordCount = s.wordCount;
    d.pitchCount = s.pitchCount;
    if (d.end < d.start) {
        d.end = d.start;
        report(SENTENCE_REVERSED);
    }
    if (d.start < song.start) {
        d.start = song.start;
        report(SENTENCE_BEFORE_SONG);
    }
    if (d.end > song.end) {
        d.end = song.end;
        report(SENTENCE_AFTER_SONG);
    }
    // Also catches spans emptied or turned over by the steps above. In a song of 1000 to 9000, a
    // sentence of 5000 to 4000 first gets end 5000 (code 0), then 5001 here (code 3).
    if (d.end <= d.start) {
        d.end = d.start + 1;
        report(SENTENCE_EMPTY);
    }
    if (s.pitches && s.pitchCount > 0) {
        d.pitches = new (std::nothrow) SongPitch[static_cast<size_t>(s.pitchCount)];
        if (!d.pitches) {
            report(PITCH_NO_MEMORY);
            return false;
        }
        std::memcpy(d.pitches, s.pitches, sizeof(SongPitch) * static_cast<size_t>(s.pitchCount));
        for (int32_t i = 0; i < s.pitchCount; ++i)
            nest(d.pitches[i], d.start, d.end, PITCH_BEFORE_SENTENCE, PITCH_AFTER_SENTENCE, PITCH_REVERSED);
    }
    if (s.words && s.wordCount > 0) {
        // The trailing () nulls each text pointer, so clearSongCopy can free the array when a
        // later word stops the copy.
        d.words = new (std::nothrow) SongWord[static_cast<size_t>(s.wordCount)]();
        if (!d.words)
            return false;
        for (int32_t i = 0; i < s.wordCount; ++i) {
            const SongWord& sw = s.words[i];
            SongWord& dw = d.words[i];
            dw.start = sw.start;
            dw.end = sw.end;
            dw.textLength = sw.textLength;
            nest(dw, d.start, d.end, WORD_BEFORE_SENTENCE, WORD_AFTER_SENTENCE, WORD_REVERSED);
            if (sw.textLength > kMaxWordText) {
                report(WORD_TEXT_TOO_LONG);
                return false;
            }
            if (sw.text && sw.textLength > 0) {
                size_t n = static_cast<size_t>(sw.textLength);
                auto* text = new (std::nothrow) char16_t[n + 1];
                if (!text)
                    return false;
                // The terminator is written, not trusted from the source.
                std::memcpy(text, sw.text, n * sizeof(char16_t));
                text[n] = 0;
                dw.text = text;
            }
        }
    }
    return true;
}

}  // namespace

void clearSongCopy(SongInfo& song) {
    if (song.sentences) {
        for (int32_t i = 0; i < song.count; ++i) {
            SongSentence& s = song.sentences[i];
            delete[] s.pitches;
            if (s.words) {
                for (int32_t w = 0; w < s.wordCount; ++w)
                    delete[] s.words[w].text;
                delete[] s.words;
            }
        }
        delete[] song.sentences;
    }
    // With the pointers gone a second call frees nothing, so ~SongCopy can follow a copy that
    // already failed.
    std::memset(&song, 0, sizeof song);
}

bool _SongInfoCopy(SongInfo* dst, const SongInfo* src) {
    // A refused song leaves the destination as it is: the render thread
    // clears its copy before it asks, so nothing stale is drawn.
    if (!src || !src->sentences || src->count <= 0 || !dst)
        return false;
    // Frees the previous copy: `dst` must be zeroed or made here before, and be another record
    // than `src`.
    clearSongCopy(*dst);
    dst->start = src->start;
    dst->end = src->end;
    dst->value = src->value;
    dst->pitch_max = src->pitch_max;
    dst->pitch_min = src->pitch_min;
    dst->sentences = new (std::nothrow) SongSentence[static_cast<size_t>(src->count)]();
    if (!dst->sentences)
        return false;
    // Set before the sentences are filled: after a failure clearSongCopy walks the full count, and
    // sentences not reached hold null pointers.
    dst->count = src->count;
    if (!(dst->pitch_min < dst->pitch_max)) {  // also when either is not a number
        // A flat range of 50 to 50 becomes 50 to 60.
        dst->pitch_max = dst->pitch_min + 10;
        report(PITCH_RANGE);
    }
    for (int32_t i = 0; i < src->count; ++i) {
        if (!copySentence(dst->sentences[i], src->sentences[i], *dst)) {
            clearSongCopy(*dst);
            return false;
        }
    }
    return true;
}

int distinctCharacters(const SongInfo& song, std::u16string& out) {
    if (!song.sentences)
        return 0;
    // One bit per UTF-16 value, 8 KB kept off the stack. It starts blank on each call, whatever
    // `out` already holds: words "la" and "lab" add l, a, b and give 3.
    auto seen = std::make_unique<std::bitset<65536>>();
    int added = 0;
    for (int32_t i = 0; i < song.count; ++i) {
        const SongSentence& s = song.sentences[i];
        if (!s.words)
            continue;
        for (int32_t w = 0; w < s.wordCount; ++w) {
            const SongWord& word = s.words[w];
            if (!word.text)
                continue;
            for (int32_t k = 0; k < word.textLength; ++k) {
                char16_t c = word.text[k];
                if (!seen->test(c)) {
                    seen->set(c);
                    out.push_back(c);
                    ++added;
                }
            }
        }
    }
    return added;
}

}  // namespace glimmer
