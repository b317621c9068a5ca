/*
 * Copies a caller's song into containers the copy owns, sentence by sentence with their pitches
 * and words, after refusing a null song or one without sentences.
 */
#include "SongCopy.h"

namespace scorepane {

bool copySong(const SongInfo* song, SongCopy& out) {
    if (!song || !song->sentences || song->count <= 0)
        return false;
    // Filled locally and moved out at the end, so a refused song or a failed allocation leaves out
    // as it was.
    SongCopy copy;
    copy.pitchMax = song->pitch_max;
    copy.pitchMin = song->pitch_min;
    copy.start = song->start;
    copy.end = song->end;
    copy.lengthMs = song->value;
    copy.sentences.resize(size_t(song->count));
    for (int32_t i = 0; i < song->count; ++i) {
        const SongSentence& s = song->sentences[i];
        CopiedSentence& c = copy.sentences[size_t(i)];
        c.start = s.start;
        c.end = s.end;
        if (s.pitches && s.pitchCount > 0)
            c.pitches.assign(s.pitches, s.pitches + s.pitchCount);
        if (s.words && s.wordCount > 0) {
            c.words.resize(size_t(s.wordCount));
            for (int32_t j = 0; j < s.wordCount; ++j) {
                const SongWord& w = s.words[j];
                CopiedWord& cw = c.words[size_t(j)];
                cw.start = w.start;
                cw.end = w.end;
                // The text is taken by its length, not a terminator; a word without text keeps its
                // times.
                cw.hasText = w.text && w.textLength > 0;
                if (cw.hasText)
                    cw.text.assign(w.text, size_t(w.textLength));
            }
        }
    }
    out = std::move(copy);
    return true;
}

}  // namespace scorepane
