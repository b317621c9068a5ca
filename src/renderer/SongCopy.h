// The render thread's own deep copy of the host's song record, with its
// timings repaired so that every span is non-empty and nested in its parent.
#pragma once

#include "renderer/IRenderer.h"

#include <string>

namespace glimmer {

// Longest word text the copy accepts, in characters.
constexpr int32_t kMaxWordText = 4096;

// Replaces `dst` by a repaired deep copy of `src`. False, `dst` unchanged,
// when either is null or `src` has no sentence array or a count of 0 or less;
// false, `dst` cleared, when memory runs out or a word text is too long.
// Every repair is logged as "_SongInfoCopy error <code>\r\n".
bool _SongInfoCopy(SongInfo* dst, const SongInfo* src);

// Frees everything `song` owns (as made by _SongInfoCopy) and zeroes it.
void clearSongCopy(SongInfo& song);

// Appends to `out`, in order of first appearance, every UTF-16 code unit of
// the song's word texts not yet appended; returns how many were appended.
int distinctCharacters(const SongInfo& song, std::u16string& out);

// The code units of a word's text: none when it has no text.
inline size_t textUnits(const SongWord& word) {
    return word.text && word.textLength > 0 ? static_cast<size_t>(word.textLength) : 0;
}

// A copy that frees itself.
class SongCopy {
public:
    SongCopy() = default;
    ~SongCopy() { clearSongCopy(song); }
    SongCopy(const SongCopy&) = delete;
    SongCopy& operator=(const SongCopy&) = delete;
    SongInfo song{};
};

}  // namespace glimmer
