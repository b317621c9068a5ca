// The sound module (libSonmod.so): microphone capture, voice effects,
// grading, the mix with the accompaniment, and the frames with their
// out-of-band records to the A/V transport, on one processing thread.
//
// Load the library by name, call "CreateSoundModuleManagerObject" once, then
// `init`; `release` stops everything and frees the manager (never delete it).
//
// Every PCM block inside the module is 16-bit signed little-endian stereo at
// 44100 Hz in frames of 8192 bytes (46.44 ms), or at 48000 Hz in frames of
// 13824 bytes (72 ms) after InitByCodecType(0).
#pragma once

#include "avlink/IAvlink.h"
#include "sonmod/P2PDataStruct.h"
#include "sonmod/PartAudio.h"
#include "sonmod/PartAvModule.h"
#include "sonmod/PartSoftMixOutput.h"

// Interfaces of the parts the module's further parts bring (player, grading,
// camera set-up, virtual-camera sound, mixer).
class IAvGradeListener;
class IPartPlayerBase;
class IPartPlayerAdv;
class IPartVideoSetting;
class IPartVCSoundInput;
class IPartGrade;
class IPartMixer;

// What the microphone is captured for.
enum MicUse : int {
    MICUSE_IDLE = 0,
    MICUSE_SING = 1,   // singing to the song: effects, grading, the mix with the music, sending
    MICUSE_TALK = 2,   // host microphone: the raw voice is sent (or mixed with the user's own player)
    MICUSE_TEST = 3,   // microphone test: effects and monitoring through the render device only
    MICUSE_MUSIC = 4,  // the music alone to the soft-mix output
};

// The manager's basic audio controls. Thread contract: called from the
// facade's thread only.
class IPartBaseFunc {
public:
    virtual int SetAudioDevice(const char* inputName, const char* outputName) = 0;
    // Plays a WAV file in the background (a new call replaces the sound).
    virtual void PlaySoundFile(const char* path) = 0;
    // The levels (0..100) of the last 16 frames, oldest first; a copy taken
    // under the window's lock, valid until the next call.
    virtual const char* GetVolumeSpectrum() = 0;
    virtual void SetWaveSavePath(const char* folder) = 0;
    virtual bool IsEnableSoftwareMix() = 0;
    virtual int EnableSoftwareMix(bool on) = 0;
    // Starts capture for a mic use; -1 when the module is not initialised, a
    // mic use is active, or capture cannot start (singing then goes on
    // without a microphone, driven by the lyric timer, and returns 0).
    virtual int startSend(int micUse) = 0;
    // Plays the microphone through the render device (microphone test only).
    virtual int StartOutput() = 0;
    // Clears the main A/V module's user data; the next record carries 0.
    virtual void ResetSend() = 0;
    virtual int StopInput() = 0;
    virtual int StopOutput() = 0;
    virtual int StopSend() = 0;
    virtual int GetMicUse(int* out) = 0;

protected:
    ~IPartBaseFunc() = default;
};

// Thread contract: called from the facade's thread only, except
// GetPartAvModule, which the server speed test also calls from its worker.
class ISoundModuleManager {
public:
    virtual int init() = 0;
    virtual int release() = 0;
    // Non-zero: 44.1 kHz frames of 46.44 ms; 0: 48 kHz frames of 72 ms.
    virtual int InitByCodecType(int codecType) = 0;
    virtual IPartBaseFunc* GetPartBaseFunc() = 0;
    virtual IPartAudio* GetPartAudio() = 0;
    virtual IPartPlayerBase* GetPartPlayerBase() = 0;
    virtual IPartPlayerAdv* GetPartPlayerAdv() = 0;
    virtual int InitVideoSettingModule() = 0;
    virtual void UnInitVideoSettingModule() = 0;
    virtual IPartVideoSetting* GetPartVideoSetting() = 0;
    virtual int InitVCSoundInputModule() = 0;
    virtual void UnInitVCSoundInputModule() = 0;
    virtual IPartVCSoundInput* GetPartVCSoundInput() = 0;
    virtual int InitAvModule(IAvStatusListener* listener) = 0;
    virtual void UnInitAvModule() = 0;
    virtual IPartAvModule* GetPartAvModule() = 0;
    // An extra A/V module (host-microphone and private rooms, probes).
    virtual int CreateAvModule(IPartAvModule** out, IAvStatusListener* listener) = 0;
    virtual void DestroyAvModule(IPartAvModule* module) = 0;
    // Up to 92 bytes of user data for the sending A/V module's records; the
    // sender's result, or -1 without a sender.
    virtual int SendOutboundData(int unused, const void* data, int length) = 0;
    virtual int InitGradeModule(IAvGradeListener* listener, const char* programFolder) = 0;
    virtual void UnInitGradeModule() = 0;
    virtual IPartGrade* GetPartGrade() = 0;
    virtual int InitSoftMixOutputModule() = 0;
    virtual void UnInitSoftMixOutputModule() = 0;
    virtual IPartSoftMixOutput* GetPartSoftMixOutput() = 0;
    virtual int InitMixerModule() = 0;
    virtual void UnInitMixerModule() = 0;
    virtual IPartMixer* GetPartMixer() = 0;
    // Mixes the user's own music player, whose sound an audio hook writes into
    // the shared memory `mappingName`, into the host microphone (`use` 1), or
    // stops doing so (0).
    virtual void OpenPlayerSharedMemory(const char* mappingName, int mappingSize, int use) = 0;

protected:
    ~ISoundModuleManager() = default;
};

extern "C" ISoundModuleManager* CreateSoundModuleManagerObject();
using CreateSoundModuleManagerObjectFn = ISoundModuleManager* (*)();
