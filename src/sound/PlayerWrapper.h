// One of the module's players: the wrapper around a player object of
// libPlayer.so. It keeps the play state, switches the guide vocal by the
// song's type, turns the end of play into the grade part's total, and feeds
// the decoded music, time-stamped and volume-scaled, into its music ring.
//
// Thread contract: the slots on the facade's thread; CBFillData and
// CBVideoSample on the library's streaming threads; CBSendStatus on the
// thread that caused the change (the caller of Play, Pause or Stop, a fade
// thread, or the window thread that initialised the player); the message
// handlers on the processing thread. Each listener pointer has its own lock,
// held when it is set and when it is called; the music ring has one writer
// (the streaming thread) and one reader (the processing thread).
#pragma once

#include "Config.h"
#include "RingBuffer.h"
#include "platform/Library.h"
#include "platform/Sync.h"
#include "player/IPlayer.h"
#include "sonmod/PartPlayer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace sonmod {

// libPlayer.so, loaded once per process, or a stand-in (tests).
class PlayerLibrary {
public:
    // Loads the library and runs its PlayerDllInit, once; false when either fails.
    bool ready(std::string* error);
    player::IPlayer* create();

private:
    plat::Library lib_;
    player::CreatePlayerFn create_ = nullptr;
    bool initialised_ = false;
};
PlayerLibrary& playerLibrary();

// What the guide vocal is switched by (songType).
enum SongType : int {
    SONGTYPE_SECOND_TRACK_VOICE = 0,  // voice on: the second track
    SONGTYPE_FIRST_TRACK_VOICE = 1,   // voice on: the first track
    SONGTYPE_CHINESE_VOICE = 2,       // voice on: the stream named Chinese
    SONGTYPE_ENGLISH_VOICE = 3,       // voice on: the stream named English
};

class CPlayer {
public:
    // `index` names the player in its messages; `ringId` 4 or 5 gives it a
    // music ring, any other value none.
    CPlayer(const char* name, int index, int ringId);
    ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    int preparePlaySong(const char* file, int songType, bool loop, float start, float end);
    double GetDuration();
    bool SetCurPos(double seconds);
    double GetCurPos();
    void SetMute(bool mute);
    int Play();
    int Pause();
    int Stop();
    bool isVoiceTrackEnable();
    int enableVoiceTrack(bool on);
    bool IsEnableFadeIO();
    int EnableFadeIO(bool on);
    bool GetMusicVolume(float* out);
    bool SetMusicVolume(float volume);
    void SetLevelListener(IPlayerLevelListener* l);
    void SetStatusListener(IPlayerStatusListener* l);
    void SetVideoListener(IPlayerVideoListener* l);
    void SetPlayEndListener(IPlayerEndListener* l);
    bool IsVocalTransEnable();
    void EnableVocalTrans(bool on);
    bool SetVocalTransValue(float value);
    float GetVocalTransValue();
    bool SelectFirstTrack();
    bool SelectSecondTrack();
    bool SelectDefaultTrack();
    void GetVideoSize(int* width, int* height);

    // Makes the player object if there is none and initialises it with the
    // callbacks asked for; 0 or -1.
    int Init(const WaveFormatEx& format, bool audio, bool status, bool video);
    // Uninitialises and releases the player object.
    void Release();
    bool SetOutputDevice(const char* name);
    // The virtual camera's blocks into the ring, time-stamped in their order.
    bool SetMusicBuffer(const void* data, int length);
    // Empties the ring: its reader drops what it holds at its next read.
    void InitMusicBuffer();

    // The library's callbacks.
    void CBFillData(double sampleTime, uint8_t* data, int32_t length);
    void CBSendStatus(int status, int extra);
    void CBVideoSample(double sampleTime, uint8_t* data, int32_t length);

    // Messages 13, 14 and 20 on the processing thread.
    void OnPlayerStatusCallBack(int status);
    void OnPlayerLevel(int level);
    // A copy of a block this player played, to `to`'s level listener.
    void OnPlayerData(int slot, CPlayer& to);

    player::IPlayer* player() { return player_; }
    CMusicRingBuffer* musicBuffer() { return musicBuffer_.get(); }
    CStreamFeed& streamFeed() { return feed_; }
    bool playing() const { return playing_.load(); }
    bool prepared() const { return prepared_.load(); }
    int status() const { return status_.load(); }
    float startTime() const { return startTime_; }
    int songType() const { return songType_; }
    int chineseStream() const { return chineseStream_; }
    int englishStream() const { return englishStream_; }
    const std::string& songName() const { return songName_; }
    const char* name() const { return playerName_.c_str(); }

    std::atomic<bool> gradeAtEnd{false};
    std::atomic<bool> feedsMusic{false};

private:
    template <class L>
    struct Guarded {
        plat::CriticalSection lock;
        std::atomic<L*> listener{nullptr};
        void set(L* l) {
            std::lock_guard<plat::CriticalSection> g(lock);
            listener.store(l);
        }
    };
    // Copies of played blocks on their way to the processing thread: a slot
    // is taken by the streaming thread and given back by the processing thread.
    static constexpr int kBlockCopies = 8;
    struct BlockCopy {
        std::vector<uint8_t> data;
        int length = 0;
        std::atomic<bool> busy{false};
    };

    void endOfPlay();
    void selectStream(int stream);

    std::string playerName_;
    int index_;
    std::atomic<bool> playing_{false}, prepared_{false};
    std::atomic<int> status_{player::STATUS_NONE};
    player::IPlayer* player_ = nullptr;  // owned: released through Release
    Guarded<IPlayerStatusListener> status_l_;
    Guarded<IPlayerVideoListener> video_l_;
    Guarded<IPlayerLevelListener> level_l_;
    Guarded<IPlayerEndListener> end_l_;
    std::string songName_;
    std::unique_ptr<CMusicRingBuffer> musicBuffer_;
    CStreamFeed feed_;
    int songType_ = SONGTYPE_SECOND_TRACK_VOICE;
    bool voiceTrackEnabled_ = false;
    int englishStream_ = 2, chineseStream_ = 1;
    float startTime_ = 0.0f, endTime_ = 0.0f;
    WaveFormatEx format_{};
    bool is16Bit_ = true;
    std::atomic<float> musicVolume_{1.0f};
    std::vector<uint8_t> sampleCopy_;  // the streaming thread's
    BlockCopy copies_[kBlockCopies];
};

}  // namespace sonmod
