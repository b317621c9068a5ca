// What the manager, the audio part and the processing thread ask of the
// module's further parts: the player part (the accompaniment and its music
// ring), the grade part, the camera set-up, the virtual-camera sound and the
// mixer. The manager makes them through PartMakers.
//
// To add a part: declare its face here, add its maker to PartMakers and
// defaultPartMakers (PartMakers.cpp), and create it from the manager's Init
// slot. Thread contracts are those of the calls: the facade's thread for
// Init, Uninit and the faces; the processing thread for the frame calls; the
// capture thread for PlayerPart::GetActivePos.
#pragma once

#include "Config.h"
#include "ThreadMgr.h"
#include "sonmod/SoundModule.h"

#include <functional>
#include <memory>

class IVSTHost;

namespace sonmod {

// The player part: the song player ("Player"), the MV player, and the
// player that feeds the music ring (the song player unless the MV mode is on).
class PlayerPart {
public:
    virtual ~PlayerPart() = default;
    virtual IPartPlayerBase* base() = 0;  // null when there is none
    virtual IPartPlayerAdv* adv() = 0;
    virtual int Init(const WaveFormatEx& format) = 0;
    virtual void Uninit() = 0;
    virtual bool SetOutputDevice(const char* name) = 0;
    virtual int StopSong() = 0;
    // The music-feeding player: its position in s (0.0 without one); whether
    // it is still in the align window (not playing, or not yet past the
    // music align begin); a read of its ring for a time in ms (zeroed first;
    // false without a ring); the bytes waiting in its ring; whether it has a
    // ring.
    virtual double GetActivePos() = 0;
    virtual bool IsInAlignWindow() = 0;
    virtual bool ReadMusic(int bytes, void* out, int timeMs) = 0;
    virtual int GetMusicBufferedBytes() = 0;
    virtual bool HasMusicRing() = 0;
    // The song player: whether it exists and plays; the start of its play
    // window in s.
    virtual bool SongPlaying() = 0;
    virtual double SongStartTime() = 0;
    // Lowering the music while the singer is loud: whether the MV player
    // exists, the song player's fade down (true when it starts), its
    // delayed fade up.
    virtual bool HasMVPlayer() = 0;
    virtual bool DuckMusic() = 0;
    virtual void StartDelayedFadeIn() = 0;
    // The processing thread's player messages (status, level, data).
    virtual void OnPlayerMessage(ThreadMsg& msg) = 0;
    // The virtual camera's sound through the song player's ring: emptied
    // for a start (facade's thread), a block written (the camera's thread),
    // a frame read back in order (processing thread; false while it is not
    // there, or without a song player).
    virtual void StartVcMusic() = 0;
    virtual bool WriteVcMusic(const void* data, int bytes) = 0;
    virtual bool ReadVcMusic(int bytes, void* out) = 0;
};

class GradePart {
public:
    virtual ~GradePart() = default;  // uninitialises
    virtual IPartGrade* face() = 0;
    virtual int Init(IAvGradeListener* listener, const char* programFolder) = 0;
    virtual void Uninit() = 0;
    virtual void SetGradeBufferLength(unsigned samples) = 0;
    virtual bool SongLoaded() = 0;
    // Grades one module frame captured at `playTimeMs`.
    virtual void GradeFrame(int playTimeMs, const void* pcm, int bytes) = 0;
    // Advances the lyric without a microphone.
    virtual void TimerUpdate(unsigned playTimeMs) = 0;
    // The current realtime grade into the record's grade words.
    virtual void CopyGradeRecord(P2PDataStruct* record) = 0;
    // The end of the song: the total to the listener; the total block.
    virtual const float* ReportTotal() = 0;
};

class VideoSettingPart {
public:
    virtual ~VideoSettingPart() = default;  // closes, releases and unloads
    virtual IPartVideoSetting* face() = 0;
    virtual int Init() = 0;
};

class VCSoundInputPart {
public:
    virtual ~VCSoundInputPart() = default;  // releases and unloads
    virtual IPartVCSoundInput* face() = 0;
    virtual int Init() = 0;
    virtual void StopVCSoundInput() = 0;
};

class MixerPart {
public:
    virtual ~MixerPart() = default;  // releases the mixer and unloads it
    virtual IPartMixer* face() = 0;
    virtual int Init() = 0;
};

struct PartMakers {
    std::function<std::unique_ptr<PlayerPart>()> player;
    // Each of these may give null: the part cannot be made.
    std::function<std::unique_ptr<GradePart>()> grade;
    std::function<std::unique_ptr<VideoSettingPart>()> videoSetting;
    std::function<std::unique_ptr<VCSoundInputPart>()> vcSoundInput;
    std::function<std::unique_ptr<MixerPart>()> mixer;
    // The sound card's host; empty: "CreateVSTHostObject" of libSoundport.so.
    std::function<IVSTHost*()> vstHost;
    // Each A/V module's transport objects; empty: "CreateAvlinkObject" of libAvlink.so.
    std::function<IAvlink*()> avlink;
};

PartMakers defaultPartMakers();

}  // namespace sonmod
