/*
 * Answers the pitch engine's calls from one shared EngineScript, so that a test can set the
 * results beforehand and read afterwards what arrived. Each PJE_ function goes through call(),
 * which notes its name and may throw, before it gives its answer. The state lives in the script
 * and not in the CPjeCore object, so it outlasts the objects and has to be reset between tests.
 */
#include "ScriptedEngine.h"

#include <stdexcept>

EngineScript& EngineScript::get() {
    static EngineScript s;
    return s;
}

namespace {

// The name is recorded before the throw, so a call that throws still appears in the list. An empty
// throwIn equals none of the names passed here. What a caller does with the returned script is
// skipped on a throw: a throwing Init neither copies the parameters nor raises initCalls.
EngineScript& call(const char* name) {
    EngineScript& s = EngineScript::get();
    s.calls.push_back(name);
    if (s.throwIn == name)
        throw std::runtime_error(name);
    return s;
}

}  // namespace

CPjeCore::CPjeCore() : m_p(nullptr) {}
CPjeCore::~CPjeCore() = default;

int CPjeCore::PJE_GetFrameSampleNumber(int frameMs, int sampleRate, int& frameSamples) {
    call("GetFrameSampleNumber");
    // Whole-number division drops the fraction: 50 ms at 11025 Hz is 551250 / 1000 = 551 samples.
    frameSamples = frameMs * sampleRate / 1000;
    return 0;
}
int CPjeCore::PJE_Init(const TSongEvalPara* para) {
    auto& s = call("Init");
    s.para = *para;
    ++s.initCalls;
    return s.initResult;
}
int CPjeCore::PJE_ReadSongOrigFeatureFromTXT(const char*) {
    return call("ReadSongOrigFeatureFromTXT").readSongResult;
}
int CPjeCore::PJE_SetLyricSentenceInfo(LyricStruct lyric) {
    auto& s = call("SetLyricSentenceInfo");
    s.lyric = lyric;
    return s.setLyricResult;
}
int CPjeCore::PJE_RealTimeEvalReset() {
    call("RealTimeEvalReset");
    return 0;
}
int CPjeCore::PJE_bfDetectSingingVoice(const float*, int, int) { return call("bfDetectSingingVoice").singing; }
float CPjeCore::PJE_frTrackPitch(const float*, int, int, int algorithm, int) {
    call("frTrackPitch").trackAlgorithms.push_back(algorithm);
    return 60.0f;
}
float CPjeCore::PJE_frTrackPitchPostProcess(float pitch, int) {
    call("frTrackPitchPostProcess");
    // One more than the 60 from PJE_frTrackPitch, so a result of 61 shows that both steps ran.
    return pitch + 1;
}
int CPjeCore::PJE_RealTimePitchEval(float, int timeMs, float& distance, float& score, int& flag) {
    call("RealTimePitchEval").evalTimes.push_back(timeMs);
    distance = 0.5f;
    score = 90.0f;
    flag = 1;
    return 0;
}
float CPjeCore::PJE_RealTimeAccumulatedSentenceScore(int) {
    call("RealTimeAccumulatedSentenceScore");
    return 77.0f;
}
int CPjeCore::PJE_OnSwitchSentence(float& score, float& covered, int& level) {
    auto& s = call("OnSwitchSentence");
    score = s.switchScore;
    covered = s.switchB;
    level = s.switchLevel;
    return s.switchResult;
}
int CPjeCore::PJE_GetCurSentenceIndex() {
    auto& s = call("GetCurSentenceIndex");
    // A used-up script answers -1, the index for no current sentence. Otherwise each call takes
    // one entry from the front.
    if (s.sentenceIndices.empty())
        return -1;
    int i = s.sentenceIndices.front();
    s.sentenceIndices.pop_front();
    return i;
}
// The comma runs call() for its record and its possible throw, then yields the fixed number.
float CPjeCore::PJE_GetRealTimeFinalScore() { return (call("GetRealTimeFinalScore"), 55.0f); }
int CPjeCore::PJE_AddHalfTone(float) { return (call("AddHalfTone"), 3); }
void CPjeCore::PJE_SetIfAutoTone(int) { call("SetIfAutoTone"); }
int CPjeCore::PJE_GetIfAutoTone() { return (call("GetIfAutoTone"), 1); }
void CPjeCore::PJE_SetGameDifficulty(int) { call("SetGameDifficulty"); }
int CPjeCore::PJE_GetGameDifficulty() { return (call("GetGameDifficulty"), 2); }
void CPjeCore::PJE_SetIfValidateSentenceOutline(int) { call("SetIfValidateSentenceOutline"); }
void CPjeCore::PJE_SetIfSqrtX10(int) { call("SetIfSqrtX10"); }
int CPjeCore::PJE_GetIfSqrtX10() { return (call("GetIfSqrtX10"), 1); }
void CPjeCore::PJE_SetIfCombo(int) { call("SetIfCombo"); }
int CPjeCore::PJE_GetIfCombo() { return (call("GetIfCombo"), 1); }
void CPjeCore::PJE_SetAutoToneTimeLength(int) { call("SetAutoToneTimeLength"); }
int CPjeCore::PJE_GetAutoToneTimeLength() { return (call("GetAutoToneTimeLength"), 7); }
void CPjeCore::PJE_SetEvaluateStartTime(int) { call("SetEvaluateStartTime"); }
int CPjeCore::PJE_GetEvaluateStartTime() { return (call("GetEvaluateStartTime"), 8); }
void CPjeCore::PJE_SetEvaluateEndTime(int) { call("SetEvaluateEndTime"); }
int CPjeCore::PJE_GetEvaluateEndTime() { return (call("GetEvaluateEndTime"), 9); }
