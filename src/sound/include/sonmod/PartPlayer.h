// The module's players as the A/V facade sees them: the song's
// accompaniment (IPartPlayerBase), and a test player for the sound
// settings, a background player for sound or muted video, and an MV player
// (IPartPlayerAdv); and the listeners a caller may set on them.
#pragma once

#include "player/IPlayer.h"  // PlayerAudioFormat

// Called on the module's processing thread, under the listener's lock.
class IPlayerStatusListener {
public:
    virtual void OnPlayerStatus(int status, int zero) = 0;  // player::PlayerStatus

protected:
    ~IPlayerStatusListener() = default;
};

// Called on the player's streaming thread, under the listener's lock; the
// picture (24-bit, rows bottom-up) is valid during the call only.
class IPlayerVideoListener {
public:
    virtual void OnVideoSample(double sampleTime, const unsigned char* data, long length) = 0;

protected:
    ~IPlayerVideoListener() = default;
};

// Called on the processing thread, under the listener's lock: the level
// (0..100, times the music volume) of each block a player plays, and (the
// song player's listener only) a copy of that block.
class IPlayerLevelListener {
public:
    virtual void OnPlayerLevel(int level) = 0;
    virtual void OnPlayerSamples(const void* samples, int length) = 0;

protected:
    ~IPlayerLevelListener() = default;
};

// Called on the processing thread when a player's end of play is reported.
class IPlayerEndListener {
public:
    virtual void OnPlayEnd() = 0;

protected:
    ~IPlayerEndListener() = default;
};

// The song player. Thread contract: called from the facade's thread.
class IPartPlayerBase {
public:
    // 0; 1 for a missing file or player; the library's result when it cannot
    // open the file; 2 without a song player. The song's end then reports
    // its total grade.
    virtual int PreparePlaySong(const char* file, int songType, bool loop, float start, float end) = 0;
    virtual double GetDuration() = 0;
    virtual bool SetCurPos(double seconds) = 0;
    virtual double GetCurPos() = 0;
    virtual int Play() = 0;  // -1 when it does not start
    virtual int Pause() = 0;
    virtual int StopSong() = 0;  // -1 when it does not play
    virtual bool isVoiceTrackEnable() = 0;
    virtual int enableVoiceTrack(bool on) = 0;
    virtual bool IsFadeIOEnable() = 0;
    virtual int EnableFadeIO(bool on) = 0;
    virtual bool GetMusicVolume(float* out) = 0;  // 0.0 to 1.0
    virtual bool SetMusicVolume(float volume) = 0;
    virtual void SetSongLevelListener(IPlayerLevelListener* listener) = 0;
    virtual bool Reserved14() = 0;
    virtual double Reserved15() = 0;
    virtual bool IsVocalTransEnable() = 0;
    virtual void EnableVocalTrans(bool on) = 0;
    virtual bool SetVocalTransValue(float value) = 0;
    virtual float GetVocalTransValue() = 0;
    virtual void GetSongAudioFormat(player::PlayerAudioFormat* out) = 0;

protected:
    ~IPartPlayerBase() = default;
};

// The test, background and MV players, and the song player's listeners and
// tracks. Thread contract: called from the facade's thread.
class IPartPlayerAdv {
public:
    virtual int MusicTestStart(const char* file, IPlayerLevelListener* level, IPlayerEndListener* end) = 0;
    virtual void MusicTestStop() = 0;
    virtual int PlaySoundBG(const char* file, bool fade, bool loop, float start, float end) = 0;
    virtual bool StopSoundBG() = 0;
    virtual int PlayVideoBG(const char* file, IPlayerVideoListener* listener, int* width, int* height, bool loop,
                            float start, float end) = 0;
    virtual bool StopVideoBG() = 0;
    virtual bool SetSongStatusListener(IPlayerStatusListener* listener) = 0;
    virtual bool SetSongVideoListener(IPlayerVideoListener* listener) = 0;
    virtual bool SelectSongFirstTrack() = 0;
    virtual bool SelectSongSecondTrack() = 0;
    virtual bool SelectSongDefaultTrack() = 0;
    virtual void GetSongVideoSize(int* width, int* height) = 0;
    // true: the MV player's sound is the music that is mixed, not the song player's.
    virtual void SetMVMode(bool on) = 0;
    virtual int PrepareMV(const char* file, bool loop, float start, float end) = 0;  // 2 without an MV player
    virtual double GetMVDuration() = 0;
    virtual bool SetMVCurPos(double seconds) = 0;
    virtual double GetMVCurPos() = 0;
    virtual void SetMVMute(bool mute) = 0;
    virtual int PlayMV() = 0;
    virtual int PauseMV() = 0;
    virtual int StopMV() = 0;
    virtual int Reserved21() = 0;
    virtual bool GetMVVolume(float* out) = 0;
    virtual bool SetMVVolume(float volume) = 0;
    virtual void SetMVLevelListener(IPlayerLevelListener* listener) = 0;
    virtual bool SetMVStatusListener(IPlayerStatusListener* listener) = 0;
    virtual bool SetMVVideoListener(IPlayerVideoListener* listener) = 0;
    virtual void GetMVVideoSize(int* width, int* height) = 0;
    virtual bool SelectMVFirstTrack() = 0;
    virtual bool SelectMVSecondTrack() = 0;
    virtual bool SelectMVDefaultTrack() = 0;
    virtual bool SetMVLoop(bool loop) = 0;  // sets it; false

protected:
    ~IPartPlayerAdv() = default;
};
