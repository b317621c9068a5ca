// The pitch engine's sentence record: read, written back, and graded along.
#include "tonejudge/PjeCore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Reads the input as a raw lyric record and aborts if an accepted one cannot be written back and
// reread with equal counts of sentences and notes. The record then goes to an engine kept across
// inputs, which must accept or refuse it as the reader did, and frames are run either way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LyricStruct lyric{};
    // Input shorter than the record leaves its tail zero; longer input is cut.
    std::memcpy(lyric.bytes, data, size < sizeof lyric.bytes ? size : sizeof lyric.bytes);
    std::vector<tonejudge::Sentence> sentences;
    std::vector<tonejudge::Note> notes;
    const bool ok = tonejudge::readLyricStruct(lyric, &sentences, &notes);
    if (ok) {
        LyricStruct again;
        if (!tonejudge::writeLyricStruct(sentences, notes, &again))
            std::abort();
        std::vector<tonejudge::Sentence> s2;
        std::vector<tonejudge::Note> n2;
        if (!tonejudge::readLyricStruct(again, &s2, &n2) || s2.size() != sentences.size() ||
            n2.size() != notes.size())
            std::abort();
    }
    static CPjeCore* engine = [] {
        auto* e = new CPjeCore;
        TSongEvalPara p{};
        p.voiceLevelDb = 30;
        p.pitchCeilingHz = 2800;
        p.pitchFloorHz = 30;
        p.frameMs = 50;
        p.frameSamples = 551;
        p.zeroScoreSemitones = 6;
        p.fullScoreSemitones = 1;
        p.levelCount = 5;
        e->PJE_Init(&p);
        return e;
    }();
    if (engine->PJE_SetLyricSentenceInfo(lyric) != (ok ? 0 : -1))
        std::abort();
    // The engine outlives each input, so it is reset before this one's frames.
    engine->PJE_RealTimeEvalReset();
    // Frames across the record's times, sung at the first note's pitch.
    const int64_t last = sentences.empty() ? 1000 : sentences.back().endMs;
    const float pitch = notes.empty() ? 60.0f : notes.front().pitch;
    // Adding 1 keeps a short record from giving a step of zero; the default 1000 gives 16, so t
    // runs from -16 to 1008.
    const int64_t step = last / 64 + 1;
    for (int64_t t = -step; t <= last + step && t <= INT32_MAX; t += step) {
        float distance, score, covered;
        int flag, level;
        engine->PJE_RealTimePitchEval(pitch, static_cast<int>(t), distance, score, flag);
        engine->PJE_RealTimeAccumulatedSentenceScore(-1);
        engine->PJE_OnSwitchSentence(score, covered, level);
    }
    engine->PJE_GetRealTimeFinalScore();
    return 0;
}
