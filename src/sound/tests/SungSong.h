// A song sung through the whole module from a take: the real player part
// plays the accompaniment (on the file device, at the pace the environment
// sets), the grade part loads the song-data file through libSongdata.so,
// the take is captured in step with the player's clock, libGradex.so grades
// every frame and the lyric engine scores each sentence; what the listener
// and the sent records got comes back.
//
// Use from a test program of its own that sets the file device and its pace
// before the first song (the player library takes the sound settings once
// per process).
#pragma once

#include "Config.h"
#include "PartAvModule.h"
#include "SoundFixture.h"
#include "SoundProcess.h"
#include "SoundProcessThread.h"
#include "ThreadMessages.h"
#include "sonmod/PartGrade.h"
#include "sonmod/PartPlayer.h"
#include "platform/ThreadMessage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace soundtest {

// The file devices (playing into `outWav`) at the pace the songs are sung
// at: four times real time, which the lyric engine keeps up with, but not
// under the sanitizer on a loaded machine.
inline void useFileDevicesAtSongPace(const std::string& outWav) {
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_OUT", outWav.c_str(), 1);
#if defined(__SANITIZE_ADDRESS__)
    ::setenv("LUMENO_AUDIO_PACE", "1.5", 1);
#else
    ::setenv("LUMENO_AUDIO_PACE", "4", 1);
#endif
}

constexpr int kSungFrameFrames = 2048;  // one module frame at 44100 Hz
constexpr double kSungFrameMs = kSungFrameFrames * 1000.0 / 44100.0;

class SungGrades final : public IAvGradeListener {
public:
    std::mutex m;
    std::vector<GradeRecord> records;
    std::vector<GradeTotalRecord> totals;
    void OnRealtimeGrade(const GradeRecord* r) override {
        std::lock_guard<std::mutex> g(m);
        records.push_back(*r);
    }
    void OnTotalGrade(const float* t) override {
        GradeTotalRecord r;
        std::memcpy(&r, t, sizeof r);
        std::lock_guard<std::mutex> g(m);
        totals.push_back(r);
    }
    void OnGradeValue(int) override {}
    void OnGradePair(int, int) override {}
    void PushGradeValue(int) override {}
    void PushGradePair(int, int) override {}
    std::vector<P2PGradeWords> all() {
        std::lock_guard<std::mutex> g(m);
        std::vector<P2PGradeWords> out;
        for (const GradeRecord& r : records)
            out.push_back(r.words);
        return out;
    }
    // The records of the frames on which a sentence ended.
    std::vector<P2PGradeWords> sentenceEnds() {
        std::lock_guard<std::mutex> g(m);
        std::vector<P2PGradeWords> ends;
        for (const GradeRecord& r : records)
            if (r.words.sentenceScore >= 0.0f)
                ends.push_back(r.words);
        return ends;
    }
    bool ended() {
        std::lock_guard<std::mutex> g(m);
        return !totals.empty();
    }
};

struct Sung {
    std::vector<P2PGradeWords> frames;  // every realtime record, in order
    std::vector<P2PGradeWords> sentences;
    std::vector<GradeTotalRecord> totals;
    int gradedRecordsSent = 0;  // sent records that carry a sentence's score
};

// What a song of `sentenceCount` sentences sung by `take` (the module's
// frames, 44100 Hz stereo, from song time 0) scored; the take must be
// captured past `lastNoteSeconds`.
class SungSong {
public:
    SungSong(std::string songPath, std::string dataPath, int sentenceCount, double lastNoteSeconds)
        : song_(std::move(songPath)),
          data_(std::move(dataPath)),
          sentenceCount_(sentenceCount),
          lastNoteSeconds_(lastNoteSeconds) {}

    // Called with the module's song record once the song is loaded (it is
    // valid during the call).
    std::function<void(const SongInfo&)> onLoaded;

    // Sings the take through the module on a thread of its own, which
    // initialises the players (and so receives the end of play).
    Sung sing(const std::vector<std::vector<uint8_t>>& take) {
        sonmod::soundConfig().setMode441(true);
        sonmod::soundConfig().usePlayerSharedMemory = false;
        sonmod::soundConfig().softwareMix = true;
        Sung result;
        SungGrades grades;
        recorder().reset();
        std::thread owner([&] {
            sonmod::PartMakers makers = sonmod::defaultPartMakers();
            auto* host = new FakeHost;
            makers.vstHost = [host] { return host; };
            auto* manager = new sonmod::CSoundProcess(std::move(makers));
            singOn(manager, host, take, grades);
            manager->release();
            delete host;
        });
        owner.join();
        result.frames = grades.all();
        result.sentences = grades.sentenceEnds();
        result.totals = grades.totals;
        for (const AvlinkSent& s : recorder().sentFrames()) {
            P2PDataStruct r;
            if (s.record.size() == sizeof r) {
                std::memcpy(&r, s.record.data(), sizeof r);
                result.gradedRecordsSent += r.grade.sentenceScore >= 0.0f;
            }
        }
        return result;
    }

private:
    void singOn(sonmod::CSoundProcess* manager, FakeHost* host, const std::vector<std::vector<uint8_t>>& take,
                SungGrades& grades) {
        ASSERT_EQ(manager->init(), 0);
        ASSERT_EQ(manager->InitGradeModule(&grades, sonmod::programFolder().c_str()), 0);
        ASSERT_EQ(manager->InitAvModule(&status_), 0);
        const auto room = roomRecord(), video = std::vector<uint8_t>(32, 0), audio = audioBlock(44100);
        ASSERT_EQ(manager->GetPartAvModule()->EnterRoom(room.data(), video.data(), audio.data()), 0);
        ASSERT_TRUE(manager->GetPartAvModule()->InstertInput());

        SongInfo* info = nullptr;
        ASSERT_EQ(manager->GetPartGrade()->LoadLyricAndFto(data_.c_str(), &info), 0);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->count, sentenceCount_);
        if (onLoaded)
            onLoaded(*info);
        IPartPlayerBase* base = manager->GetPartPlayerBase();
        ASSERT_NE(base, nullptr);
        ASSERT_EQ(base->PreparePlaySong(song_.c_str(), 0, false, 0.0f, 0.0f), 0);
        ASSERT_EQ(manager->startSend(MICUSE_SING), 0);
        ASSERT_NE(host->recorder.load(), nullptr);
        ASSERT_EQ(base->Play(), 0);

        // Frame k is captured once the player has played past its end, so
        // that its capture position is the song time of the take's audio.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        size_t k = 0;
        while (!grades.ended() && std::chrono::steady_clock::now() < deadline) {
            const double playedMs = base->GetCurPos() * 1000.0;
            for (; k < take.size() && (static_cast<double>(k) + 1) * kSungFrameMs <= playedMs; ++k)
                host->recorder.load()->OnOriginalMicData(take[k].data(), static_cast<int>(take[k].size()));
            plat::ThreadMessage m;
            while (plat::getThreadMessage(&m, 0))
                plat::dispatchMessage(m);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(grades.ended()) << "the end of play reports the total";
        EXPECT_GT(k, static_cast<size_t>(lastNoteSeconds_ * 1000 / kSungFrameMs))
            << "the take was captured past its last note";
        manager->StopInput();
        sonmod::CSoundProcessThread::instance().PostAndWait(sonmod::MSG_SYNC);
    }

    std::string song_, data_;
    int sentenceCount_;
    double lastNoteSeconds_;
    sonmod::CAVStatus status_;
};

}  // namespace soundtest
