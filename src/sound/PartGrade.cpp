/*
 * Grades singing against a loaded song, frame by frame. LoadLyricAndFto turns the song file into
 * data for two engines, the grader for pitch and the lyric engine for words; GradeFrame then feeds
 * both, and sentenceEnded joins their scores when the grader reports a sentence's end. Results
 * gather in gradeRecord_ and totalRecord_ and go to the listener. Init and SetGradeBufferLength
 * come before the load, and ReportTotal closes the song. One non-recursive mutex, lock_, covers
 * the engines and buffers: control calls wait for it, while GradeFrame and TimerUpdate give up
 * their turn if it is taken.
 */
#include "PartGrade.h"

#include "Config.h"
#include "Dumps.h"
#include "ModuleLog.h"
#include "SoundProcess.h"
#include "platform/Path.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace sonmod {

namespace {

constexpr const char* kGradexLibrary = "Gradex";
constexpr const char* kCreateGradeObject = "CreateGradeObject";
constexpr const char* kLyricLogFolder = "LyricLog";
constexpr int kNotGradedSwitchResult = 6;
// Negative, so that it stays distinct from a real score of 0; sentenceEnded relies on this when it
// tests the lyric score.
constexpr float kNoScore = -1.0f;
constexpr int kLowestLevel = 1, kHighestLevel = 5;
constexpr int kLyricOutputSlack = 100;
constexpr float kScoreScale = 10.0f;
// The lyric engine's creation parameters: 16000 Hz.
constexpr int32_t kLyricParams[5] = {0, 2, 0, 0, 0};

}  // namespace

CPartGrade::CPartGrade(GradeLinks links) : links_(std::move(links)) {
    workBuffer_.resize(static_cast<size_t>(soundConfig().getPcmDataFrameSize() / 2));
}

// Uninit takes lock_ itself and leaves the song info and the resampler alone, so these are freed
// here, after the engines are gone.
CPartGrade::~CPartGrade() {
    Uninit();
    SongInfoClear(&songInfo_);
    freeLyricFeed();
}

// Runs f on the grader under lock_ and returns the fallback if there is no grader or f throws. The
// mutex is not recursive, so f must not call a method that locks it, and no caller may hold it
// already.
template <class R, class F>
R CPartGrade::withGrader(R fallback, F&& f) {
    std::lock_guard<std::mutex> g(lock_);
    if (!grade_)
        return fallback;
    try {
        return f(grade_);
    } catch (...) {
        return fallback;
    }
}

int CPartGrade::Init(IAvGradeListener* listener, const char* programFolder) {
    if (!listener || !programFolder) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartGrade::Init Param error.");
        return -1;
    }
    std::lock_guard<std::mutex> g(lock_);
    // A factory passed in through links_ takes the place of the library, which is then never
    // opened here. A repeated Init reuses the open library, the factory and the grader, but runs
    // InitDefault again.
    if (!links_.makeGrader && !createGrade_) {
        if (gradex_.isOpen() || gradex_.open(kGradexLibrary, sonmod::programFolder()))
            createGrade_ = gradex_.function<CreateGradeObjectFn>(kCreateGradeObject);
        if (!createGrade_) {
            SONLOG(LOG_ERROR, "Sonmod.dll m_pMyGradeDll->InitMyGradeDll error.");
            return -1;
        }
    }
    if (!grade_) {
        grade_ = links_.makeGrader ? links_.makeGrader() : createGrade_();
        if (!grade_ || !grade_->IsReady()) {
            SONLOG(LOG_ERROR, "Sonmod.dll m_pMyGradeDll->CreateGradeObject error.");
            return -1;
        }
    }
    if (!grade_->InitDefault(programFolder)) {
        SONLOG(LOG_ERROR, "Sonmod.dll m_pIGrade->InitDefault() error.");
        return -1;
    }
    // The engine's log beside the program (not wherever the process was started).
    links_.lyric.init((sonmod::programFolder() + kLyricLogFolder).c_str());
    setUpLyricFeed();
    // Stored last, so an Init that fails leaves the former listener in place.
    listener_ = listener;
    return 0;
}

// Prepares the path from the module's rate to the lyric engine's; the caller holds lock_. With
// rate and frame size unchanged the resampler is kept, and with it the state it carries from frame
// to frame. On failure it stays null and feedLyric does nothing.
bool CPartGrade::setUpLyricFeed() {
    const SoundConfig& config = soundConfig();
    const int rate = config.sampleRate();
    const int frames = config.frameSamples();
    workBuffer_.assign(static_cast<size_t>(frames) * kChannels, 0);
    if (lyricResampler_ && rate == lyricSourceRate_ && frames == lyricInputFrames_)
        return true;
    // Has to come before the assignments below, because it sets lyricInputFrames_ to 0.
    freeLyricFeed();
    lyricRatio_ = static_cast<double>(static_cast<float>(static_cast<double>(kLyricRate) / rate));
    lyricInputFrames_ = frames;
    lyricIn_.assign(static_cast<size_t>(frames), 0.0f);
    // Room for one resampled frame plus slack: 960 sample frames going from 48000 Hz to 16000 Hz
    // give 320, so 420 floats are reserved.
    lyricOut_.assign(static_cast<size_t>(lyricRatio_ * frames + kLyricOutputSlack), 0.0f);
    lyricPcm_.assign(lyricOut_.size(), 0);
    int error = 0;
    lyricResampler_ = src_new(SRC_LINEAR, 1, &error);
    if (!lyricResampler_)
        return false;
    lyricSourceRate_ = rate;
    return true;
}

void CPartGrade::freeLyricFeed() {
    if (lyricResampler_)
        src_delete(lyricResampler_);
    lyricResampler_ = nullptr;
    lyricSourceRate_ = lyricInputFrames_ = 0;
}

void CPartGrade::SetGradeBufferLength(unsigned samples) {
    std::lock_guard<std::mutex> g(lock_);
    // Done before the early return, because the module's rate or frame size may have changed while
    // the grading length did not.
    setUpLyricFeed();
    if (samples == gradeBufferLength_ && gradeFloatBuffer_.size() == samples)
        return;
    gradeFloatBuffer_.clear();
    gradeByteBuffer_.clear();
    gradeBufferLength_ = samples;
    try {
        gradeFloatBuffer_.assign(samples, 0.0f);
    } catch (const std::bad_alloc&) {
        // The buffer is left empty, which gradeAudio detects by its size, so a failed allocation
        // does not lead to a write past the end.
        SONLOG(LOG_ERROR, "Sonmod.dll new m_pGradedFloatBuffer error.");
    }
    try {
        gradeByteBuffer_.assign(samples, 0);
    } catch (const std::bad_alloc&) {
        SONLOG(LOG_ERROR, "Sonmod.dll new m_pGradedByteBuffer error.");
    }
}

// The grader is released before gradex_ closes, since its code lives in that library; createGrade_
// points there too and is cleared so that the next Init looks it up again.
void CPartGrade::Uninit() {
    std::lock_guard<std::mutex> g(lock_);
    if (grade_ || gradex_.isOpen() || listener_)
        links_.lyric.releaseAll();
    lyricInstance_ = 0;
    lyricLoaded_.store(false);
    if (grade_)
        grade_->Release();
    grade_ = nullptr;
    createGrade_ = nullptr;
    gradex_.close();
    gradeFloatBuffer_ = {};
    gradeByteBuffer_ = {};
    gradeBufferLength_ = 0;
    listener_ = nullptr;
}

// Reads the song file, fills songInfo_ and the lyric words, and resets the state of the previous
// song. On success *out points at the member songInfo_, which the caller does not own: the next
// load rewrites it and the destructor clears it. A failure in the grader part returns -1 after
// *out has been set.
int CPartGrade::LoadLyricAndFto(const char* path, SongInfo** out) {
    if (!path || !out || !plat::fileExists(plat::toNativePath(path))) {
        SONLOG(LOG_ERROR, "Sonmod.dll loadLyricAndFto Param error: %s.", path ? path : "");
        return -1;
    }
    // Grading passes the frames over until the song is in place.
    std::lock_guard<std::mutex> g(lock_);
    timerSentenceIndex_ = 0;
    songDataPath_ = plat::toNativePath(path);
    SONLOG(LOG_INFO, "Sonmod.dll loadLyricAndFto %s.", path);

    SongLyricItem* items = nullptr;
    SongPitchGroup* groups = nullptr;
    int* lines = nullptr;
    int itemCount = 0, groupCount = 0, lineCount = 0;
    const int read = InitDATInfo(songDataPath_.c_str(), 0);
    SONLOG(LOG_INFO, "Sonmod.dll InitDATInfo return %d.", read);
    if (read != SONGDATA_OK) {
        // A file the reader refuses holds no lyric, pitch or sentence: a song
        // sung on it would show nothing and total 0, so it is not loaded.
        SONLOG(LOG_ERROR, "Sonmod.dll loadLyricAndFto song data refused (%d): %s.", read, path);
        ClearDatInfo();
        return -1;
    }
    // The reads happen inside the arguments of these log calls, so removing a log line would also
    // remove the read.
    SONLOG(LOG_INFO, "Sonmod.dll GetSongLyric return %d.", GetSongLyric(&items, &itemCount));
    SONLOG(LOG_INFO, "Sonmod.dll GetSongPitch return %d.", GetSongPitch(&groups, &groupCount));
    SONLOG(LOG_INFO, "Sonmod.dll GetSongSentenceLine return %d.", GetSongSentenceLine(&lines, &lineCount));

    PrepareLyricWords(items, itemCount, groups, groupCount, lines, lineCount, songDataPath_.c_str(), lyricWords_);

    {
        auto info = std::make_unique<CPjeGradeInfo>();
        info->SetSongDuration(GetSongDuration());
        info->SetAvSongLyric(items, itemCount);
        SONLOG(LOG_INFO, "Sonmod.dll gradeInfo->SetAvSongLyric done.");
        info->SetAvSongPitch(groups, groupCount);
        SONLOG(LOG_INFO, "Sonmod.dll gradeInfo->SetAvSongPitch done.");
        info->SetAvSongSentenceLine(lines, lineCount);
        SONLOG(LOG_INFO, "Sonmod.dll gradeInfo->SetAvSongSentenceLine done.");
        AvFtoInfo2SongInfo(&songInfo_, info.get());
        SONLOG(LOG_INFO, "Sonmod.dll AvFtoInfo2SongInfo done.");
    }
    SONLOG(LOG_INFO, "Sonmod.dll delete gradeInfo done.");
    *out = &songInfo_;

    SONLOG(LOG_INFO, "Sonmod.dll GetLyricStruct return %d.", GetLyricStruct(&lyricStruct_));
    // The reader's data is cleared only after the last use of items, groups and lines.
    ClearDatInfo();

    // Starting from 0 makes the new song's first frame a graded one, whatever the interval.
    frameCounter_ = 0;
    total_ = 0;      // the previous song's sum never reaches this one's total
    lyricFill_ = 0;  // nor its last sung bytes this one's lyric feed
    lyricLoaded_.store(true, std::memory_order_release);
    SONLOG(LOG_INFO, "Sonmod.dll CPartGrade::LoadLyricAndFto in.");
    if (!grade_) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartGrade::LoadLyricAndFto error 0.");
        return -1;
    }
    grade_->RealTimeEvalReset();
    // Cleared here and not in ReportTotal, because ReportTotal hands out a pointer to this record.
    totalRecord_ = GradeTotalRecord{};
    if (!grade_->ReadSongOrigFeatureFromTXT(songDataPath_.c_str())) {
        SONLOG(LOG_ERROR, "Sonmod.dll CPartGrade::LoadLyricAndFto m_pIGrade->ReadSongOrigFeatureFromTXT error.");
        return -1;
    }
    SONLOG(LOG_INFO, "Sonmod.dll CPartGrade::LoadLyricAndFto ReadSongOrigFeatureFromTXT okay!");
    grade_->SetLyricSentenceInfo(&lyricStruct_);

    // The previous song's lyric instance ends with it, whether or not this
    // one has words of its own.
    destroyLyricInstance();
    lyricWordsPresent_ = !lyricWords_.empty();
    createLyricInstance(0);
    return 0;
}

// Lays out the words from fromMs on and creates an engine instance for them. The start is noted
// even when no instance is made. The id in lyricInstance_ is overwritten, so both callers destroy
// the old instance first.
void CPartGrade::createLyricInstance(int fromMs) {
    lyricFromMs_ = fromMs;
    if (!lyricEvalEnabled_ || !lyricWordsPresent_)
        return;
    auto param = std::make_unique<LyricEvalParam>();
    const std::vector<LyricWordItem> words = lyricWordsFrom(lyricWords_, fromMs);
    param->words.assign(words.begin(), words.end());
    param->param1 = kLyricParams[0];
    param->param2 = kLyricParams[1];
    param->param3 = kLyricParams[2];
    param->use8k = kLyricParams[3];
    param->param5 = kLyricParams[4];
    links_.lyric.createInst(&lyricInstance_, param.get());
}

// An id of 0 stands for no instance, which makes a second call harmless.
void CPartGrade::destroyLyricInstance() {
    if (lyricInstance_ != 0)
        links_.lyric.destroyInst(lyricInstance_);
    lyricInstance_ = 0;
}

// Takes the left channel, resamples it and hands it to the lyric engine in chunks of fixed size.
// Sample frames beyond the work buffer or lyricInputFrames_ are dropped.
void CPartGrade::feedLyric(const int16_t* stereo, int frames) {
    frames = std::min(frames, static_cast<int>(workBuffer_.size() / kChannels));
    if (!lyricResampler_ || frames <= 0)
        return;
    std::memcpy(workBuffer_.data(), stereo, static_cast<size_t>(frames) * kBlockAlign);
    const int n = std::min(frames, lyricInputFrames_);
    // The samples are interleaved, so index 2 * i is the left one. Dividing by 32768 maps them to
    // -1 up to just under 1: -16384 becomes -0.5.
    for (int i = 0; i < n; ++i)
        lyricIn_[static_cast<size_t>(i)] = static_cast<float>(workBuffer_[static_cast<size_t>(2 * i)]) / 32768.0f;
    SRC_DATA d{};
    d.data_in = lyricIn_.data();
    d.data_out = lyricOut_.data();
    d.input_frames = n;
    d.output_frames = static_cast<long>(lyricOut_.size());
    d.src_ratio = lyricRatio_;
    d.end_of_input = 0;  // the sung audio goes on from frame to frame
    if (src_process(lyricResampler_, &d) != 0)
        return;
    const int out = static_cast<int>(d.output_frames_gen);
    for (int i = 0; i < out; ++i) {
        const float v = lyricOut_[static_cast<size_t>(i)] * 32768.0f;
        // Clamped before the cast, since converting a float outside the int16_t range is
        // undefined.
        lyricPcm_[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
    debugDumps().append(Dump::Lyric, lyricPcm_.data(), out * 2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(lyricPcm_.data());
    int left = out * 2;
    while (left > 0) {
        // Fills the open chunk first; what remains waits in lyricChunk_ for the next frame. Were a
        // chunk 1000 bytes with 900 filled, 640 new bytes would complete it with 100 and leave 540
        // in the next.
        const int m = std::min(left, kLyricChunkBytes - lyricFill_);
        std::memcpy(lyricChunk_ + lyricFill_, bytes, static_cast<size_t>(m));
        lyricFill_ += m;
        bytes += m;
        left -= m;
        if (lyricFill_ == kLyricChunkBytes) {
            links_.lyric.saveAudio(lyricInstance_, lyricChunk_, kLyricChunkBytes);
            lyricFill_ = 0;
        }
    }
}

// Resamples the frame to kGradeRate and keeps its last gradeBufferLength_ sample frames. With 480
// resampled and a length of 400, the first 80 are skipped. The float buffer goes to the grader,
// the byte buffer to the debug dump.
void CPartGrade::gradeAudio(const int16_t* stereo, int frames) {
    int outFrames = 0;
    const int16_t* out =
        gradeConverter_.resample(soundConfig().sampleRate(), stereo, kGradeRate, frames, &outFrames);
    const int c = static_cast<int>(gradeBufferLength_);
    if (!out || c <= 0 || outFrames < c || gradeFloatBuffer_.size() < static_cast<size_t>(c) ||
        gradeByteBuffer_.size() < static_cast<size_t>(c))
        return;
    highBytesAsFloats(c, outFrames, out, gradeFloatBuffer_.data());
    for (int i = 0; i < c; ++i) {
        const auto left = static_cast<uint16_t>(out[static_cast<size_t>(2 * (outFrames - c + i))]);
        // Turns the high byte of the signed sample into an unsigned one centred on 128: 0 gives
        // 128, 32767 gives 255, and -32768 gives 128 + 128, which wraps to 0.
        gradeByteBuffer_[static_cast<size_t>(i)] = static_cast<uint8_t>((left >> 8) + 128);
    }
    debugDumps().append(Dump::Grade, gradeByteBuffer_.data(), c);
}

void CPartGrade::GradeFrame(int playTimeMs, const void* pcm, int bytes) {
    CSoundProcess* manager = g_pSoundProcess.load(std::memory_order_acquire);
    if (!manager || !manager->player().SongPlaying() || !pcm || bytes < kBlockAlign)
        return;
    // Does not wait, so a long song load cannot hold up the thread that delivers audio; the frame
    // simply goes ungraded.
    std::unique_lock<std::mutex> g(lock_, std::try_to_lock);
    if (!g.owns_lock() || !lyricLoaded_.load() || !grade_)
        return;  // a load, a slot or the end of the song holds the part
    const auto* stereo = static_cast<const int16_t*>(pcm);
    const int frames = bytes / kBlockAlign;
    // Both feeds run before the interval test, so frames that are not graded still reach the lyric
    // engine and the grade converter, which need unbroken audio.
    feedLyric(stereo, frames);
    gradeAudio(stereo, frames);

    P2PGradeWords& w = gradeRecord_.words;
    const unsigned n = frameCounter_++;
    // With an interval of 3, frames 0, 3 and 6 are graded. The others overwrite just these four
    // words, so pitch and sentence index still show the last graded frame.
    if (n % std::max(1u, gradeInterval_.load()) != 0) {
        w.realtimeScore = kNoScore;
        w.gradedTimeMs = playTimeMs;
        w.sentenceScore = kNoScore;
        w.sentenceSwitchResult = kNotGradedSwitchResult;
    } else {
        // Reset before grading, so that an exception from the grader leaves neutral values here.
        // The pitch, lyric, rhythm and combined scores are not touched: they stand until the next
        // sentence ends.
        w.currentPitch = 0.0f;
        w.sentenceIndex = 0;
        w.pitchStepValue = 0.0f;
        w.finishedSentenceIndex = 0;
        w.sentenceLevel = 0;
        w.sentenceSecondValue = 0.0f;
        w.sentenceSwitchResult = 0;
        w.gradedTimeMs = playTimeMs;
        w.realtimeScore = kNoScore;
        w.sentenceScore = kNoScore;
        // The grader takes these by address, so it gets local copies and cannot change
        // gradeBufferLength_ or the reported time.
        int count = static_cast<int>(gradeBufferLength_);
        int time = playTimeMs;
        const int rate = kGradeRate;
        float spare = 0.0f;
        int spareInt = 0;
        int level = 0;
        float sungSemitones = 0.0f;
        try {
            if (!gradeFloatBuffer_.empty())
                grade_->ProcessFrame(gradeFloatBuffer_.data(), &count, &time, &rate, &sungSemitones, &spare,
                                     &w.realtimeScore, &spareInt, &w.pitchStepValue, &w.sentenceIndex,
                                     soundConfig().realtimePitchAlgorithm);
            w.currentPitch = pitchUnitOfSemitones(sungSemitones);
            if (grade_->OnSwitchSentence(&w.sentenceIndex, &w.sentenceScore, &w.sentenceSecondValue, &level,
                                         &w.sentenceSwitchResult))
                sentenceEnded(level);
        } catch (...) {
            // the grader's failure leaves this frame ungraded
        }
    }
    if (listener_) {
        SONLOG(LOG_TRACE,
               "Sonmod.dll实时评分 graded_time:%d,sentence_index:%d,cur_pitch:%f,realtime_score:%f,"
               "句评分sentence_index:%d,sentence_score:%f.",
               w.gradedTimeMs, w.sentenceIndex, static_cast<double>(w.currentPitch),
               static_cast<double>(w.realtimeScore), w.finishedSentenceIndex,
               static_cast<double>(w.sentenceScore));
        // The listener runs with lock_ held, so it must not call back into a method that takes the
        // lock. It is told about ungraded frames too, and the record it sees is a member that
        // later frames rewrite.
        listener_->OnRealtimeGrade(&gradeRecord_);
    }
}

// Completes the record for a finished sentence; called from GradeFrame with lock_ held and the
// grader's sentence values already in place. Without a usable lyric score the combined score is
// the pitch score alone.
void CPartGrade::sentenceEnded(int level) {
    P2PGradeWords& w = gradeRecord_.words;
    const bool lyricApplies = lyricEvalEnabled_ && lyricWordsPresent_;
    bool haveLyric = false;
    if (lyricApplies) {
        // A score the engine cannot give is none, never the last sentence's.
        lyricScores_ = LyricSentScore{kNoScore, kNoScore, kNoScore};
        haveLyric = links_.lyric.getSentScore(lyricInstance_, &lyricScores_, &lyricSentenceGrade_) == 0 &&
                    lyricScores_.LyricScore >= 0.0f;
    }
    w.pitchScore = w.sentenceSecondValue * w.sentenceScore;
    if (haveLyric) {
        // A lyric score of 85 is recorded as 850, while CombineScore below receives 85.
        w.lyricScore = lyricScores_.LyricScore * kScoreScale;
        w.rhythmScore = lyricScores_.Rhythm * kScoreScale;
        // Both scores on one scale, 0 to 100: the lyric's own, not the
        // record's tenfold one.
        w.combinedScore = grade_->CombineScore(w.pitchScore, lyricScores_.LyricScore, lyricPercent_);
        // The sentence's evaluation state is the lyric engine's grade of it
        // (1 best to 6), which the renderer announces.
        w.sentenceSwitchResult = lyricSentenceGrade_;
    } else {
        w.lyricScore = kNoScore;
        w.rhythmScore = kNoScore;
        w.combinedScore = w.pitchScore;
    }
    w.sentenceLevel = level;
    w.finishedSentenceIndex = w.sentenceIndex;
    // Levels 1 to 5 count in slots 0 to 4; a sentence with another level enters neither the counts
    // nor the sum. The sum takes the grader's sentence score, not the combined one, and drops the
    // fraction each time: 100 plus 72.9 gives 172.
    if (level >= kLowestLevel && level <= kHighestLevel) {
        totalRecord_.levelCount[level - kLowestLevel] += 1;
        total_ = static_cast<int>(static_cast<float>(total_) + w.sentenceScore);
    }
}

// Reports progress through the song by play time alone, with no scores, so the lyrics can advance
// without a recording device.
void CPartGrade::TimerUpdate(unsigned playTimeMs) {
    std::unique_lock<std::mutex> g(lock_, std::try_to_lock);
    if (!g.owns_lock())
        return;
    gradeRecord_ = GradeRecord{};
    P2PGradeWords& w = gradeRecord_.words;
    w.realtimeScore = kNoScore;
    w.sentenceScore = kNoScore;
    w.gradedTimeMs = static_cast<int32_t>(playTimeMs);
    const auto count = static_cast<unsigned>(std::max(0, songInfo_.count));
    // Moves on by at most one sentence per call. With ends at 5000 and 9000, a call at 9500 goes
    // from 0 to 1 and the next one to 2. Past the last sentence the index stays equal to the
    // count, and it returns to 0 only with a load.
    if (timerSentenceIndex_ < count && songInfo_.sentences &&
        playTimeMs >= songInfo_.sentences[timerSentenceIndex_].end)
        ++timerSentenceIndex_;
    w.sentenceIndex = w.finishedSentenceIndex = static_cast<int32_t>(timerSentenceIndex_);
    if (listener_) {
        SONLOG(LOG_TRACE, "Sonmod.dll实时评分 graded_time:%d, 无录音设备, 由Timer触发回调, 用于更新歌词.",
               w.gradedTimeMs);
        listener_->OnRealtimeGrade(&gradeRecord_);
    }
}

void CPartGrade::CopyGradeRecord(P2PDataStruct* record) {
    if (record)
        record->grade = gradeRecord_.words;
}

// Ends the song: works out the average, tells the listener under lock_, and stops GradeFrame
// through lyricLoaded_. The returned pointer refers to a member that the next load clears.
const float* CPartGrade::ReportTotal() {
    std::lock_guard<std::mutex> g(lock_);
    int sentences = 0;
    for (int c : totalRecord_.levelCount)
        sentences += c;
    // Guards the division when no sentence was counted. It is an integer division, so 250 over 3
    // sentences gives 83.
    if (sentences > 0)
        totalRecord_.average = static_cast<float>(total_ / sentences);
    if (listener_)
        listener_->OnTotalGrade(reinterpret_cast<const float*>(&totalRecord_));
    if (lyricEvalEnabled_ && lyricWordsPresent_)
        destroyLyricInstance();
    total_ = 0;
    lyricLoaded_.store(false, std::memory_order_release);
    return reinterpret_cast<const float*>(&totalRecord_);
}

int CPartGrade::SetGradeInterval(unsigned frames) {
    // An interval of 0 becomes 1, as GradeFrame divides by it. The value is atomic, so no lock is
    // needed here.
    gradeInterval_.store(std::max(1u, frames));
    return 0;
}

bool CPartGrade::IsAutoToneEnable() {
    return withGrader(false, [](IGrade* g) { return g->GetIfAutoTone() == 1; });
}
void CPartGrade::EnableAutoTone(bool on) {
    // The comma expression supplies the int that withGrader returns; the other setters do the
    // same.
    withGrader(0, [&](IGrade* g) { return g->SetIfAutoTone(on ? 1 : 0), 0; });
}
void CPartGrade::SetGameDifficulty(int level) {
    withGrader(0, [&](IGrade* g) { return g->SetGameDifficulty(level), 0; });
}
int CPartGrade::GetGameDifficulty() {
    return withGrader(0, [](IGrade* g) { return g->GetGameDifficulty(); });
}
bool CPartGrade::AddHalfTone(float halfTones) {
    return withGrader(false, [&](IGrade* g) { return g->AddHalfTone(halfTones) == 1; });
}
void CPartGrade::SetIfValidateSentenceOutline(int on) {
    withGrader(0, [&](IGrade* g) { return g->SetIfValidateSentenceOutline(on), 0; });
}
void CPartGrade::SetIfSqrtX10(int on) {
    withGrader(0, [&](IGrade* g) { return g->SetIfSqrtX10(on), 0; });
}
int CPartGrade::GetIfSqrtX10() {
    return withGrader(0, [](IGrade* g) { return g->GetIfSqrtX10(); });
}
void CPartGrade::SetIfCombo(int on) {
    withGrader(0, [&](IGrade* g) { return g->SetIfCombo(on), 0; });
}
int CPartGrade::GetIfCombo() {
    return withGrader(0, [](IGrade* g) { return g->GetIfCombo(); });
}
void CPartGrade::SetEvaluateStartTime(int ms) {
    withGrader(0, [&](IGrade* g) { return g->SetEvaluateStartTime(ms), 0; });
    // The sung audio reaches the lyric engine from the window's start on:
    // its words are laid from there.
    const int fromMs = std::max(0, ms);
    // Locked only now, because withGrader above takes and releases the same mutex.
    std::lock_guard<std::mutex> g(lock_);
    // An unchanged start keeps the running instance. Before a song is loaded nothing is noted for
    // the lyric engine, and the load itself starts at 0, so a later start has to be set after the
    // load.
    if (fromMs == lyricFromMs_ || !lyricLoaded_.load())
        return;
    destroyLyricInstance();
    createLyricInstance(fromMs);
}
int CPartGrade::GetEvaluateStartTime() {
    return withGrader(0, [](IGrade* g) { return g->GetEvaluateStartTime(); });
}
void CPartGrade::SetEvaluateEndTime(int ms) {
    withGrader(0, [&](IGrade* g) { return g->SetEvaluateEndTime(ms), 0; });
}
int CPartGrade::GetEvaluateEndTime() {
    return withGrader(0, [](IGrade* g) { return g->GetEvaluateEndTime(); });
}
int CPartGrade::GetCurSentenceIndex() {
    // Falls back to -1, because 0 is the index of a song's first sentence.
    return withGrader(-1, [](IGrade* g) { return g->GetCurSentenceIndex(); });
}

}  // namespace sonmod
