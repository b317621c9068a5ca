// Pitch and rhythm measures of one sentence: voiced runs per note, the
// singer's key offset, octave correction, snapping to the notes, removal of
// stray points, the mean pitch deviation and the rhythm of the sung words.
//
// Every routine works on the caller's arrays and keeps no state. A pitch
// track is one float per 10 ms frame in semitones, 0 = unvoiced, `length`
// frames long; no routine reads or writes outside it.
#pragma once

#include <map>
#include <vector>

#include "SongText.h"

namespace lyrisco {

// The words of a sentence: [begin, end) of the engine's word list.
struct WordRange {
    const ResourceItem* begin;
    const ResourceItem* end;
    size_t size() const { return size_t(end - begin); }
};

// One note's frames: its voiced run (end exclusive) and the span the caller
// mapped it to.
struct NoteSpan {
    int runStart = 0;
    int runEnd = 0;
    int spanStart = 0;
    int spanEnd = 0;
};

// The start and end frame of a recognised word.
struct SungSpan {
    int start;
    int end;
};

struct PitchTrack {
    float* values;
    int length;
};

using OffsetMap = std::map<double, double>;

class CSingScore {
public:
    static constexpr int kMaxRunFrames = 5000;

    static void FindVoicedRuns(const PitchTrack& track, std::vector<NoteSpan>& spans, WordRange words);
    static void TrimToVoicedRuns(const PitchTrack& track, std::vector<NoteSpan>& spans);
    static bool FindKeyOffset(OffsetMap& candidates, OffsetMap& costs, const PitchTrack& track, double& best,
                              WordRange words, const std::vector<NoteSpan>& spans);
    static bool CorrectOctaves(const PitchTrack& track, WordRange words, double offset,
                               const std::vector<NoteSpan>& spans);
    static bool SnapToNotes(const PitchTrack& track, double& offset, WordRange words,
                            const std::vector<NoteSpan>& spans);
    static bool RemoveBadPoint(const PitchTrack& track, WordRange words, const std::vector<NoteSpan>& spans,
                               double offset);
    static bool PitchDeviation(const PitchTrack& track, double& mean, std::vector<float>& perNote, WordRange words,
                               const std::vector<NoteSpan>& spans, double weight);
    static double RhythmScore(const std::vector<SungSpan>& sung, WordRange words);
    static double LogAdd(double a, double b);
};

// The notes of a range of words, in order.
std::vector<const LyricNoteItem*> NotesOf(WordRange words);
// A note's length in frames: (int)(end x 100) - (int)(start x 100).
int NoteFrames(const LyricNoteItem& n);

}  // namespace lyrisco
