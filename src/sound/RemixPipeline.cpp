// How one frame travels on the processing thread: the remix and send of a
// captured frame (message 5), the host microphone's raw frames (6), the
// music to the soft-mix output (7), the virtual camera's music (8), and the
// lyric timer that keeps the song going without a microphone.
#include "Config.h"
#include "Dumps.h"
#include "ModuleLog.h"
#include "PartAvModule.h"
#include "PartSoftMixOutput.h"
#include "SoundClock.h"
#include "SoundProcess.h"
#include "SoundProcessThread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace sonmod {

namespace {

constexpr int kPlayTimeMismatchMs = 1000;  // capture and play position further apart are logged

int toMs(double seconds) { return static_cast<int>(seconds * 1000.0); }

int nextCounter(int& counter) {
    const int v = counter;
    counter = static_cast<int>(static_cast<uint32_t>(counter) + 1);
    return v;
}

}  // namespace

void CSoundProcessThread::pushLevel(const void* frame, int bytes) {
    manager_->levels().push(bytes / 2, static_cast<const int16_t*>(frame));
}

void CSoundProcessThread::takeGradeRecord(int timeMs, bool fromTimer) {
    GradePart* grade = manager_->grade();
    if (fromTimer)
        grade->TimerUpdate(static_cast<unsigned>(timeMs));
    else
        grade->GradeFrame(timeMs, pcmMixData_.data(), static_cast<int>(pcmMixData_.size()));
    if (records_.freeEmpty()) {
        SONLOG(LOG_WARNING, "Sonmod.dll free P2PDataStruct list is empty.");
        records_.grow();
    }
    P2PDataStruct* record = records_.take();
    std::memset(record, 0, sizeof *record);
    grade->CopyGradeRecord(record);
    records_.pushUsed(record);
}

void CSoundProcessThread::buildRecord(P2PDataStruct* record) {
    std::memset(record, 0, sizeof *record);
    record->sequence = nextCounter(recordCounter_);
    record->marker = kP2PMarker;
    if (!bufferingTaken_) {
        bufferingMs_ = static_cast<int>(soundConfig().musicBufferingS() * 1000.0);
        bufferingTaken_ = true;
    }
    if (GradePart* grade = manager_->grade()) {
        grade->CopyGradeRecord(record);
        const P2PGradeWords& w = record->grade;
        SONLOG(LOG_TRACE,
               "Sonmod.dll混合传输实时评分时间%d,sentence_index:%d,cur_pitch:%f,realtime_score:%f，句评分sentence_"
               "index:%d,sentence_score:%f",
               w.gradedTimeMs, w.sentenceIndex, static_cast<double>(w.currentPitch),
               static_cast<double>(w.realtimeScore), w.finishedSentenceIndex,
               static_cast<double>(w.sentenceScore));
        record->grade.gradedTimeMs -= bufferingMs_;
    }
    record->playPositionMs = playPositionMs_;
    manager_->levels().copy(record->levels);
}

void CSoundProcessThread::freshRecord(P2PDataStruct* record) {
    std::memset(record, 0, sizeof *record);
    record->sequence = nextCounter(recordCounter_);
    record->marker = kP2PMarker;
    manager_->levels().copy(record->levels);
}

void CSoundProcessThread::softMix(bool timed) {
    CPartSoftMixOutput* out = manager_->softMix();
    if (!out)
        return;
    uint8_t* frame = pcmMixData_.data();
    const int bytes = static_cast<int>(pcmMixData_.size());
    SoundClock& clock = soundClock();
    int64_t start = clock.counterUs();
    out->SoftMixOutput(frame, bytes, playPositionS_);
    int64_t took = clock.counterUs() - start;
    if (timed && took > kSoftMixStepLimitUs)
        SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcessThread::_processRemixData SoftMixOutput timeout ms=[%d].",
               static_cast<int>(took / 1000));
    start = clock.counterUs();
    out->WriteSoftMixData(frame, bytes, playPositionMs_);
    took = clock.counterUs() - start;
    if (timed && took > kSoftMixStepLimitUs)
        SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcessThread::_processRemixData WriteSoftMixData timeout ms=[%d].",
               static_cast<int>(took / 1000));
}

void CSoundProcessThread::processRemixData(uintptr_t wparam, uintptr_t lparam) {
    if (!initialised_.load() || !manager_)
        return;
    // Every frame taken from the microphone counts, however far it gets.
    struct Timed {
        FrameTimes& times;
        SoundClock& clock;
        int64_t started;
        ~Timed() { times.add(clock.counterUs() - started); }
    } timed{frameTimes_, soundClock(), soundClock().counterUs()};
    ensureFrameBuffers();
    const SoundConfig& config = soundConfig();
    const bool sharedMemory = config.usePlayerSharedMemory.load();
    const int frame = static_cast<int>(pcmMixData_.size());
    const double frameMs = config.frameMs();
    const int capturePositionMs = static_cast<int>(static_cast<uint32_t>(lparam));
    CPartAudio& audio = manager_->audio();
    PlayerPart& player = manager_->player();
    uint8_t* mix = pcmMixData_.data();

    if (!sharedMemory)
        SONLOG(
            LOG_TRACE,
            "Sonmod.dll处理MSG_SEND_REMIXDATA，m_nMicBufferCount:%d, m_nUseFirstMicIndex:%d, x72ms得到近似时间%d.",
            static_cast<int>(wparam), useFirstMicIndex_,
            static_cast<int>((static_cast<int>(wparam) - useFirstMicIndex_) * frameMs));
    if (!audio.rawRing().read(mix, frame)) {
        SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcessThread::_processRemixData GetGradeBuffer error.");
        return;
    }
    debugDumps().append(Dump::Mic, mix, frame);

    // The raw frame is graded. The host microphone's frames are not: their
    // parameters are a capture time, not a song position.
    GradePart* grade = manager_->grade();
    if (!sharedMemory && grade && grade->SongLoaded() &&
        capturePositionMs > static_cast<int>(player.SongStartTime() * 1000.0 + frameMs)) {
        SONLOG(LOG_TRACE, "Sonmod.dll CSoundProcessThread::_processRemixData RealtimeGrade dbTimeMs=[%d].",
               capturePositionMs);
        takeGradeRecord(capturePositionMs, false);
        const int playTimeMs = toMs(player.GetActivePos());
        if (std::abs(playTimeMs - capturePositionMs) > kPlayTimeMismatchMs)
            SONLOG(LOG_ERROR, "Sonmod.dll CSoundProcessThread::_processRemixData nPlayTime=[%d] nCurPosMS=[%d]",
                   playTimeMs, capturePositionMs);
    }

    if (!audio.processedRing().read(mix, frame))
        return;
    debugDumps().append(Dump::MicEffect, mix, frame);

    if (!sharedMemory) {
        musicForMix(capturePositionMs);
    } else if (sharedOpened_) {
        sharedMemoryMusic((static_cast<uint64_t>(wparam) << 32) | static_cast<uint32_t>(lparam));
    } else {
        sharedOpened_ = mapPlayerSharedMemory();
        return;  // this frame goes no further
    }

    if (!audio.mixedRing().read(mix, frame))
        return;
    debugDumps().append(Dump::Mix, mix, frame);
    pushLevel(mix, frame);
    if (!noMusic_) {
        if (sharedMemory) {
            // The host microphone mixed with the user's own music: a record
            // of its own, as for the raw host microphone.
            P2PDataStruct record;
            freshRecord(&record);
            SendAudio(mix, frame, &record);
        } else if (P2PDataStruct* record = records_.usedFront()) {
            buildRecord(record);
            SendAudio(mix, frame, record);
        }
    }
    records_.recycleFront();
    softMix(true);
}

void CSoundProcessThread::musicForMix(int capturePositionMs) {
    const SoundConfig& config = soundConfig();
    PlayerPart& player = manager_->player();
    const int frame = static_cast<int>(pcmMixData_.size());
    uint8_t* mix = pcmMixData_.data();
    playPositionS_ = player.GetActivePos();
    playPositionMs_ = toMs(playPositionS_);
    if (player.IsInAlignWindow()) {
        playPositionS_ = 0.0;
        playPositionMs_ = 0;
        noMusic_ = true;
    } else {
        noMusic_ = false;
        if (config.softwareMix.load() && player.GetMusicBufferedBytes() >= frame) {
            const int readTimeMs = std::max(0, static_cast<int>(capturePositionMs - config.frameMs()));
            player.ReadMusic(frame, buffer_.data(), readTimeMs);  // what is not read stays silent
            debugDumps().append(Dump::Music, buffer_.data(), frame);
            std::lock_guard<plat::CriticalSection> g(fxLock_);
            if (fxline_.loaded())
                fxline_.MixVoice(mix, buffer_.data(), frame);
        }
    }
    manager_->audio().mixedRing().write(mix, frame);  // a frame that does not fit is dropped
}

void CSoundProcessThread::sharedMemoryMusic(uint64_t captureTime) {
    const int frame = static_cast<int>(pcmMixData_.size());
    uint8_t* mix = pcmMixData_.data();
    if (sharedMemory_ && sharedMemory_->Read(buffer_.data(), frame, captureTime)) {
        noMusic_ = false;
        debugDumps().append(Dump::Music, buffer_.data(), frame);
        std::lock_guard<plat::CriticalSection> g(fxLock_);
        if (fxline_.loaded())
            fxline_.MixVoice(mix, buffer_.data(), frame);
    } else {
        noMusic_ = true;
        playPositionS_ = 0.0;
        playPositionMs_ = 0;
    }
    manager_->audio().mixedRing().write(mix, frame);
}

void CSoundProcessThread::sendRawMic() {
    if (!initialised_.load() || !manager_)
        return;
    ensureFrameBuffers();
    uint8_t* mix = pcmMixData_.data();
    const int frame = static_cast<int>(pcmMixData_.size());
    // A ring short of a frame (capture started afresh) sends nothing, not
    // the last frame again.
    if (!manager_->audio().rawRing().read(mix, frame))
        return;
    pushLevel(mix, frame);
    P2PDataStruct record;
    freshRecord(&record);
    debugDumps().append(Dump::Mix, mix, frame);
    SendAudio(mix, frame, &record);
    if (CPartSoftMixOutput* out = manager_->softMix())
        out->WriteSoftMixData(mix, frame, playPositionMs_);
}

void CSoundProcessThread::softMixMusic() {
    if (!initialised_.load() || !manager_)
        return;
    CPartSoftMixOutput* out = manager_->softMix();
    if (!out)
        return;
    ensureFrameBuffers();
    PlayerPart& player = manager_->player();
    uint8_t* mix = pcmMixData_.data();
    const int frame = static_cast<int>(pcmMixData_.size());
    playPositionS_ = player.GetActivePos();
    playPositionMs_ = toMs(playPositionS_);
    if (!player.ReadMusic(frame, mix, playPositionMs_))
        return;
    out->SoftMixOutput(mix, frame, playPositionS_);
    out->WriteSoftMixData(mix, frame, playPositionMs_);
}

void CSoundProcessThread::sendVcMusic() {
    if (!initialised_.load() || !manager_)
        return;
    PlayerPart& player = manager_->player();
    if (!player.HasMusicRing())
        return;
    ensureFrameBuffers();
    uint8_t* mix = pcmMixData_.data();
    const int frame = static_cast<int>(pcmMixData_.size());
    std::memset(mix, 0, static_cast<size_t>(frame));
    // The camera's sound, in the order it came (what is not there yet stays silent).
    player.ReadVcMusic(frame, mix);
    pushLevel(mix, frame);
    P2PDataStruct record;
    freshRecord(&record);
    SendAudio(mix, frame, &record);
}

void CSoundProcessThread::OnLyricTimer(int elapsedMs) {
    if (!initialised_.load() || !manager_)
        return;
    ensureFrameBuffers();
    const SoundConfig& config = soundConfig();
    PlayerPart& player = manager_->player();
    uint8_t* mix = pcmMixData_.data();
    const int frame = static_cast<int>(pcmMixData_.size());
    // The timer moves in steps of the mode's frame length.
    const auto stepMs = static_cast<float>(config.frameMs());
    timerAccumulatorMs_ += static_cast<float>(elapsedMs);
    while (timerAccumulatorMs_ > stepMs) {
        timerAccumulatorMs_ -= stepMs;
        const double position = player.GetActivePos();
        const double start = player.SongStartTime();
        offsetPositionS_ = start > 0.0 ? position - start : position;
        playPositionS_ = position;
        playPositionMs_ = toMs(position);
        if (!player.SongPlaying() || config.musicAlignBeginS >= offsetPositionS_) {
            playPositionS_ = 0.0;
            playPositionMs_ = 0;
            noMusic_ = true;
            break;
        }
        noMusic_ = false;
        if (player.GetMusicBufferedBytes() < frame)
            break;
        playPositionMs_ = std::max(0, static_cast<int>(playPositionMs_ - config.frameMs()));
        player.ReadMusic(frame, mix, playPositionMs_);
        debugDumps().append(Dump::Music, mix, frame);
        GradePart* grade = manager_->grade();
        if (grade && grade->SongLoaded() &&
            playPositionMs_ > static_cast<int>(start * 1000.0 + config.frameMs())) {
            SONLOG(LOG_TRACE, "Sonmod.dll CPartAudio::GetGradeBuffer RealtimeGrade dbTimeMs=[%d].",
                   playPositionMs_);
            takeGradeRecord(playPositionMs_, true);
        }
        pushLevel(mix, frame);
        if (!noMusic_) {
            if (P2PDataStruct* record = records_.usedFront()) {
                buildRecord(record);
                SendAudio(mix, frame, record);
            }
        }
        records_.recycleFront();
        softMix(false);
    }
}

}  // namespace sonmod
