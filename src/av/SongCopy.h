// The facade's own copy of a song record: a deep copy of every array, freed
// with it. Main thread only.
#pragma once

#include "renderer/IRenderer.h"

namespace Av {

// Frees every array reachable from the record and zeroes its seven fields;
// nothing for null or a record without sentences.
void releaseSongInfo(SongInfo* song);
// Replaces `to` with a deep copy of `from`; false (and `to` untouched) for a
// source without sentences, or (and `to` released) when memory runs out.
bool copySongInfo(const SongInfo* from, SongInfo* to);

}  // namespace Av
