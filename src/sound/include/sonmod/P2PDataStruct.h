// The out-of-band record that travels with every audio frame the sound
// module sends: 196 bytes, 32-bit little-endian fields. The sender writes
// it; a receiver takes each whole 196 bytes of a block as one record.
#pragma once

#include <cstddef>
#include <cstdint>

// The grade part's realtime grade record as it is copied into the record
// (words 0 to 13 of the grade part's 15-word record).
struct P2PGradeWords {
    int32_t gradedTimeMs;  // minus the music buffering, in a sent record
    float currentPitch;    // sung pitch, 20 x log10(Hz) (the song's pitch unit); 0 when none
    int32_t sentenceIndex;
    float realtimeScore;  // -1.0 on frames that are not graded
    float pitchStepValue;
    int32_t finishedSentenceIndex;
    float sentenceScore;  // -1.0 unless a sentence finished on this frame
    int32_t sentenceLevel;
    float sentenceSecondValue;
    // On the frame a sentence finished: the lyric engine's grade of it, 1
    // (best) to 6, when the lyric scored it; else the pitch grader's switch
    // result. 6 on frames that are not graded.
    int32_t sentenceSwitchResult;
    float pitchScore;
    float lyricScore;   // × 10, -1.0 when there is none
    float rhythmScore;  // × 10, -1.0 when there is none
    float combinedScore;
};
static_assert(sizeof(P2PGradeWords) == 56, "fourteen words");

constexpr int kP2PUserDataBytes = 92;
constexpr int kP2PLevelWindowBytes = 16;
constexpr float kP2PMarker = -1.0f;  // the value at byte 60

struct P2PDataStruct {
    int32_t sequence;  // the record counter: -1 after the module starts, 0 after a reset
    P2PGradeWords grade;
    float marker;  // always kP2PMarker
    uint8_t zero[20];
    int32_t playPositionMs;                // where the frame's music was read
    uint8_t levels[kP2PLevelWindowBytes];  // levels 0..100 of the last 16 frames, oldest first
    uint8_t userData[kP2PUserDataBytes];   // the sender's user data
};
static_assert(sizeof(P2PDataStruct) == 196, "record size");
static_assert(offsetof(P2PDataStruct, grade) == 4, "grade words");
static_assert(offsetof(P2PDataStruct, marker) == 60, "marker");
static_assert(offsetof(P2PDataStruct, playPositionMs) == 84, "play position");
static_assert(offsetof(P2PDataStruct, levels) == 88, "level window");
static_assert(offsetof(P2PDataStruct, userData) == 104, "user data");
