#include "LyricEvalEngine.h"

#include <memory>
#include <new>

#include "EngineLog.h"
#include "ModelFiles.h"
#include "platform/ThreadMessage.h"

namespace lyrisco {
namespace {

constexpr int kGradeSteps[] = {90, 80, 70, 60, 50};
constexpr int kLowestGrade = 6;

}  // namespace

int SentenceGrade(float lyricScore) {
    int grade = 1;
    for (int step : kGradeSteps) {
        if (lyricScore >= step)
            return grade;
        ++grade;
    }
    return kLowestGrade;
}

CLyricEvalEngine::CLyricEvalEngine() = default;
CLyricEvalEngine::~CLyricEvalEngine() = default;

uint32_t CLyricEvalEngine::BeginSong() {
    std::lock_guard<std::mutex> g(m_resultLock);
    const uint32_t song = m_song.load() + 1;
    m_song = song;
    m_nState = 0;
    m_sentence = LyricSentScore{0, 0, 0};
    m_totals = LyricTotalScore{0, 0, 0};
    m_nLastScored = m_nLastRead = -1;
    m_nGrade = 0;
    return song;
}

bool CLyricEvalEngine::IsUsable() const {
    const int state = m_nState.load();
    return !IsEnded() && (state == 0 || state == kNotScored);
}

void CLyricEvalEngine::ReadSentenceScore(LyricSentScore* out, int* grade) {
    std::lock_guard<std::mutex> g(m_resultLock);
    if (out)
        *out = m_sentence;
    if (m_nLastScored > m_nLastRead) {
        m_nGrade = SentenceGrade(m_sentence.LyricScore);
        m_nLastRead = m_nLastScored;
    }
    if (grade)
        *grade = m_nGrade;
}

void CLyricEvalEngine::ReadTotals(LyricTotalScore* out) {
    std::lock_guard<std::mutex> g(m_resultLock);
    if (out)
        *out = m_totals;
}

int CLyricEvalEngine::LastScored() {
    std::lock_guard<std::mutex> g(m_resultLock);
    return m_nLastScored;
}

void CLyricEvalEngine::publishState(int state) {
    std::lock_guard<std::mutex> g(m_resultLock);
    if (m_workSong == m_song.load())
        m_nState = state;
}

void CLyricEvalEngine::Run() {
    plat::ThreadMessage msg;
    for (;;) {
        if (!plat::getThreadMessage(&msg))
            continue;
        if (msg.message == kQuitMessage)
            break;
        try {
            handle(msg);
        } catch (const std::bad_alloc&) {
            LogError("位置：CLyricEvalEngine::Run 函数中，申请内存失败,错误码:%d", kNoMemory);
            publishState(kNoMemory);
        } catch (...) {
            LogError("位置：CLyricEvalEngine::Run 函数中，处理消息 %u 失败", msg.message);
        }
        freePayload(msg);
    }
    // Messages still waiting are dropped with what they carry.
    while (plat::peekThreadMessage(&msg, true))
        freePayload(msg);
}

void CLyricEvalEngine::freePayload(const plat::ThreadMessage& msg) {
    if (msg.message == kLoadSong) {
        delete reinterpret_cast<LyricEvalParam*>(msg.wparam);
    } else if (msg.message == kSaveAudio) {
        delete[] reinterpret_cast<uint8_t*>(msg.wparam);
        delete reinterpret_cast<int*>(msg.lparam);
    }
}

void CLyricEvalEngine::handle(const plat::ThreadMessage& msg) {
    switch (msg.message) {
        case kLoadSong: {
            const auto* param = reinterpret_cast<const LyricEvalParam*>(msg.wparam);
            m_workSong = uint32_t(msg.lparam);
            resetSong();
            int state = 0;
            if (!m_bModelsLoaded) {
                ++m_modelLoads;
                state = ModelFileInit(m_o8kHmm, m_o16kHmm, oInitLattice);
                m_bModelsLoaded = state == 0;
            }
            if (state == 0 && param)
                state = LoadResources(*param);
            publishState(state);
            break;
        }
        case kSaveAudio: {
            // Audio of a song that has ended waits for nothing.
            if (m_workSong != m_song.load())
                break;
            const int* count = reinterpret_cast<const int*>(msg.lparam);
            publishState(SaveAudio(reinterpret_cast<uint8_t*>(msg.wparam), count ? *count : 0));
            break;
        }
        case kComputeTotals: {
            LyricTotalScore totals;
            computeTotals(totals);
            std::lock_guard<std::mutex> g(m_resultLock);
            if (m_workSong == m_song.load())
                m_totals = totals;
            break;
        }
        case kEndSong: m_endedSong = uint32_t(msg.wparam); break;
        default: break;
    }
}

void CLyricEvalEngine::resetSong() {
    m_collector.Reset();
    m_listxmlResource.clear();
    m_aSongText.clear();
    m_scorer.Reset();
    m_audio.Reset(2 * m_nSampleRate);
}

int CLyricEvalEngine::LoadResources(const LyricEvalParam& param) {
    m_bUse8k = param.use8k != 0;
    m_nSampleRate = m_bUse8k ? 8000 : 16000;
    m_audio.Reset(2 * m_nSampleRate);
    m_listxmlResource = CopyWords(param.words);
    m_collector.SetWords(m_listxmlResource, -1, -1);
    m_collector.SetTrackerSelect(m_bUse8k ? kTracker8k : kTracker16k);
    if (m_listxmlResource.empty()) {
        LogError("位置：CLyricEvalEngine::LoadResources() 函数中，m_listxmlResource 资源列表为空,错误码:%d",
                 kNoWords);
        return kNoWords;
    }
    m_aSongText = BuildSentences(m_listxmlResource);
    return 0;
}

int CLyricEvalEngine::SaveAudio(uint8_t* bytes, int count) {
    if (m_aSongText.empty()) {
        LogError("位置：CLyricEvalEngine::SaveAudio 函数中，m_aSongText为空,错误码:%d", kNoSentences);
        return kNoSentences;
    }
    if (!bytes || count <= 0)
        return 0;
    if (int state = m_audio.SaveAudioWithTime(m_aSongText, bytes, count))
        return state;
    const int done = m_collector.ProcessAudio(reinterpret_cast<int16_t*>(bytes), count);
    if (done > 0) {
        const float* pitch = nullptr;
        int n = 0;
        m_collector.GetSentencePitch(done, &pitch, &n);
        ScoreSentence(done - 1, pitch, n);
    }
    return 0;
}

void CLyricEvalEngine::ScoreSentence(int index, const float* pitch, int count) {
    // The pitch track's sentences and the song's may differ in number.
    if (index < 0 || index >= int(m_aSongText.size()))
        return;
    LyricSentScore score{-1, -1, -1};
    InitHmm& hmm = m_bUse8k ? m_o8kHmm : m_o16kHmm;
    m_scorer.GetOnlineScore(index, pitch, count, score, hmm, oInitLattice, m_audio, m_aSongText, m_listxmlResource,
                            m_nSampleRate);
    LyricTotalScore totals;
    computeTotals(totals);
    // The totals follow every scored sentence.
    PublishSentence(m_workSong, index, score, totals);
}

void CLyricEvalEngine::PublishSentence(uint32_t song, int index, const LyricSentScore& score,
                                       const LyricTotalScore& totals) {
    std::lock_guard<std::mutex> g(m_resultLock);
    if (song != m_song.load())
        return;
    m_sentence = score;
    m_nLastScored = index;
    m_totals = totals;
}

void CLyricEvalEngine::computeTotals(LyricTotalScore& totals) const {
    totals = LyricTotalScore{0, 0, 0};
    const double n = double(m_aSongText.size());
    if (n == 0)
        return;
    auto mean = [n](const std::map<int, double>& m) {
        double sum = 0;
        for (const auto& e : m)
            sum += e.second;
        return float(sum / n);
    };
    totals.PitchScore = mean(m_scorer.pitchScores);
    totals.LyricScore = mean(m_scorer.lyricScores);
    totals.Rhythm = mean(m_scorer.rhythmScores);
}

}  // namespace lyrisco
