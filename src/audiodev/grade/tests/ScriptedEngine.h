// A pitch engine whose answers a test scripts, linked in place of the real
// one: it records what the wrapper hands it and throws when told to.
#pragma once

#include "tonejudge/PjeCore.h"

#include <deque>
#include <string>
#include <vector>

struct EngineScript {
    // The call that throws (its name without "PJE_"), empty for none.
    std::string throwIn;
    int initResult = 1;
    int readSongResult = 1;
    int setLyricResult = 0;
    std::deque<int> sentenceIndices;  // one per PJE_GetCurSentenceIndex
    int switchResult = 0;
    float switchScore = 0, switchB = 0;
    int switchLevel = 0;
    int singing = 1;

    // What the wrapper handed over.
    TSongEvalPara para{};
    int initCalls = 0;
    std::vector<int> evalTimes;
    std::vector<int> trackAlgorithms;
    std::vector<std::string> calls;
    LyricStruct lyric{};

    static EngineScript& get();
    void reset() { get() = EngineScript(); }
};
