// The player part: the module's four players — the song ("Player", the
// accompaniment, whose end reports the total grade), the MV player, the
// background player (sound, or muted video) and the test player — and the
// music that the pipeline mixes, from the song player or, in the MV mode,
// the MV player.
//
// Thread contract: the two faces, Init, Uninit and SetOutputDevice on the
// facade's thread; the music calls (ReadMusic, the positions, the align
// window) on the processing and capture threads; OnPlayerMessage on the
// processing thread; WriteVcMusic on the virtual camera's thread.
#pragma once

#include "Parts.h"
#include "PlayerWrapper.h"
#include "sonmod/PartPlayer.h"

#include <atomic>
#include <memory>
#include <string>

namespace sonmod {

class CPartPlayer final : public PlayerPart, public IPartPlayerBase, public IPartPlayerAdv {
public:
    CPartPlayer();
    ~CPartPlayer() override;

    // PlayerPart
    IPartPlayerBase* base() override { return this; }
    IPartPlayerAdv* adv() override { return this; }
    int Init(const WaveFormatEx& format) override;
    void Uninit() override;
    bool SetOutputDevice(const char* name) override;
    int StopSong() override { return songPlayer_->Stop(); }
    double GetActivePos() override;
    bool IsInAlignWindow() override;
    bool ReadMusic(int bytes, void* out, int timeMs) override;
    int GetMusicBufferedBytes() override;
    bool HasMusicRing() override;
    bool SongPlaying() override { return songPlayer_->playing(); }
    double SongStartTime() override { return songPlayer_->startTime(); }
    bool HasMVPlayer() override { return mvPlayer_ != nullptr; }
    bool DuckMusic() override;
    void StartDelayedFadeIn() override;
    void OnPlayerMessage(ThreadMsg& msg) override;
    void StartVcMusic() override;
    bool WriteVcMusic(const void* data, int bytes) override { return songPlayer_->SetMusicBuffer(data, bytes); }
    bool ReadVcMusic(int bytes, void* out) override;

    // IPartPlayerBase
    int PreparePlaySong(const char* file, int songType, bool loop, float start, float end) override;
    double GetDuration() override { return songPlayer_->GetDuration(); }
    bool SetCurPos(double seconds) override { return songPlayer_->SetCurPos(seconds); }
    double GetCurPos() override { return songPlayer_->GetCurPos(); }
    int Play() override { return songPlayer_->Play(); }
    int Pause() override { return songPlayer_->Pause(); }
    bool isVoiceTrackEnable() override { return songPlayer_->isVoiceTrackEnable(); }
    int enableVoiceTrack(bool on) override { return songPlayer_->enableVoiceTrack(on); }
    bool IsFadeIOEnable() override { return songPlayer_->IsEnableFadeIO(); }
    int EnableFadeIO(bool on) override { return songPlayer_->EnableFadeIO(on); }
    bool GetMusicVolume(float* out) override { return songPlayer_->GetMusicVolume(out); }
    bool SetMusicVolume(float volume) override { return songPlayer_->SetMusicVolume(volume); }
    void SetSongLevelListener(IPlayerLevelListener* l) override { songPlayer_->SetLevelListener(l); }
    bool Reserved14() override { return false; }
    double Reserved15() override { return 0.0; }
    bool IsVocalTransEnable() override { return songPlayer_->IsVocalTransEnable(); }
    void EnableVocalTrans(bool on) override { songPlayer_->EnableVocalTrans(on); }
    bool SetVocalTransValue(float value) override { return songPlayer_->SetVocalTransValue(value); }
    float GetVocalTransValue() override { return songPlayer_->GetVocalTransValue(); }
    void GetSongAudioFormat(player::PlayerAudioFormat* out) override;

    // IPartPlayerAdv
    int MusicTestStart(const char* file, IPlayerLevelListener* level, IPlayerEndListener* end) override;
    void MusicTestStop() override;
    int PlaySoundBG(const char* file, bool fade, bool loop, float start, float end) override;
    bool StopSoundBG() override;
    int PlayVideoBG(const char* file, IPlayerVideoListener* listener, int* width, int* height, bool loop,
                    float start, float end) override;
    bool StopVideoBG() override;
    bool SetSongStatusListener(IPlayerStatusListener* l) override;
    bool SetSongVideoListener(IPlayerVideoListener* l) override;
    bool SelectSongFirstTrack() override { return songPlayer_->SelectFirstTrack(); }
    bool SelectSongSecondTrack() override { return songPlayer_->SelectSecondTrack(); }
    bool SelectSongDefaultTrack() override { return songPlayer_->SelectDefaultTrack(); }
    void GetSongVideoSize(int* width, int* height) override { songPlayer_->GetVideoSize(width, height); }
    void SetMVMode(bool on) override;
    int PrepareMV(const char* file, bool loop, float start, float end) override;
    double GetMVDuration() override { return mvPlayer_->GetDuration(); }
    bool SetMVCurPos(double seconds) override { return mvPlayer_->SetCurPos(seconds); }
    double GetMVCurPos() override { return mvPlayer_->GetCurPos(); }
    void SetMVMute(bool mute) override { mvPlayer_->SetMute(mute); }
    int PlayMV() override { return mvPlayer_->Play(); }
    int PauseMV() override { return mvPlayer_->Pause(); }
    int StopMV() override { return mvPlayer_->Stop(); }
    int Reserved21() override { return 0; }
    bool GetMVVolume(float* out) override { return mvPlayer_->GetMusicVolume(out); }
    bool SetMVVolume(float volume) override { return mvPlayer_->SetMusicVolume(volume); }
    void SetMVLevelListener(IPlayerLevelListener* l) override { mvPlayer_->SetLevelListener(l); }
    bool SetMVStatusListener(IPlayerStatusListener* l) override;
    bool SetMVVideoListener(IPlayerVideoListener* l) override;
    void GetMVVideoSize(int* width, int* height) override { mvPlayer_->GetVideoSize(width, height); }
    bool SelectMVFirstTrack() override { return mvPlayer_->SelectFirstTrack(); }
    bool SelectMVSecondTrack() override { return mvPlayer_->SelectSecondTrack(); }
    bool SelectMVDefaultTrack() override { return mvPlayer_->SelectDefaultTrack(); }
    bool SetMVLoop(bool loop) override;

    // For tests.
    CPlayer& songPlayer() { return *songPlayer_; }
    CPlayer& mvPlayer() { return *mvPlayer_; }
    CPlayer& bgPlayer() { return *bgPlayer_; }
    CPlayer& testPlayer() { return *testPlayer_; }

private:
    // The players by their index in messages.
    enum : int { kSong = 0, kMv = 1, kBackground = 2, kTest = 3, kPlayers = 4 };
    CPlayer* byIndex(uintptr_t index);
    // The player whose sound is the music (song first, then MV), or null.
    CPlayer* musicPlayer();
    // Releases the player's object and makes a new one with the callbacks asked for.
    int recreate(CPlayer& p, bool audio, bool status, bool video);

    std::unique_ptr<CPlayer> songPlayer_, mvPlayer_, bgPlayer_, testPlayer_;
    WaveFormatEx audioFormat_{};
    std::string outputDevice_;
};

}  // namespace sonmod
