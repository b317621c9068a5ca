// The pitch track of the whole song, and the sentence timing that tells
// when the track has reached the end of the sentence being sung.
//
// Thread contract: used by the engine thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "PitchTracker.h"
#include "SongText.h"

namespace lyrisco {

// The tracker select that picks the 8 kHz tracker; any other value picks
// the 16 kHz one.
constexpr int kTracker8k = 100;
constexpr int kTracker16k = 101;

class CPitchCollector {
public:
    static constexpr int kPitchCapacity = 60000;  // ten minutes of 10 ms values

    CPitchCollector();

    // Replaces the words and rebuilds the sentences between `start` and
    // `end` seconds (negative: the whole song). False for an empty list.
    bool SetWords(const std::vector<ResourceItem>& words, double start, double end);
    void SetTrackerSelect(int select) { m_select = select; }

    // Tracks one chunk of 16-bit PCM, scaled for the tracker in place and
    // restored (up to truncation) before returning. The number (from 1) of
    // the sentence this chunk completed, 0 for none, -1 when every sentence
    // is complete (the chunk is then ignored).
    int ProcessAudio(int16_t* pcm, int bytes, const float** newValues = nullptr, int* newCount = nullptr,
                     int* totalCount = nullptr);

    // The pitch values of sentence `number` (from 1) and their count.
    void GetSentencePitch(int number, const float** values, int* count) const;

    void Reset();

    const std::vector<int>& sentenceStarts() const { return m_starts; }
    const std::vector<int>& sentenceEnds() const { return m_ends; }
    int pitchCount() const { return m_pitchCount; }
    const float* pitch() const { return m_pitch.data(); }

private:
    CPitchTracker m_tracker8k;
    CPitchTracker m_tracker16k;
    int m_select = kTracker16k;
    std::vector<float> m_output;  // CPitchTracker::kMaxOutput
    std::vector<float> m_pitch;   // kPitchCapacity
    int m_pitchCount = 0;
    int m_delivered = 0;
    std::vector<ResourceItem> m_words;
    std::vector<int> m_starts;
    std::vector<int> m_ends;
    int m_current = 1;
};

}  // namespace lyrisco
