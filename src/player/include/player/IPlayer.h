// The media player library (libPlayer.so): one player object per media file
// being played, made by "CreatePlayer" and freed by its own Release.
//
// A player hands each decoded audio buffer (PCM in the format the owner
// chose) and each video frame (RGB24, rows bottom-up) to the owner's
// callbacks while it also plays the sound on an output device, and reports
// its status changes. Its window is the thread message queue of the thread
// that called Initialize: graph events and the end-time timer are handled
// only while that thread hands its queue's messages to plat::dispatchMessage.
//
// Thread contract: the owner calls a player from one thread; the sample
// callbacks run on the graph's streaming threads, the status callback on the
// thread that caused the change (the owner's, a fade thread or the window
// thread); the buffers are valid only during the call.
#pragma once

#include <cstdint>

namespace player {

enum PlayerStatus : int {
    STATUS_NONE = 0,
    STATUS_PLAYING = 1,
    STATUS_STOP = 2,
    STATUS_PAUSE = 3,
    STATUS_PLAYEND = 4,
    STATUS_BUFFERINGDATA = 5,
    STATUS_URL_CANOTOPEN = 6,
    STATUS_URL_PROGRESS = 7,
    STATUS_URL_COMPLETE = 8,
    STATUS_ERROR = 9,  // the file broke off while it played (its end follows)
};

// A callback: an object and a function called with it. A pair without a
// function is no callback. playerCallback<&Owner::member>(owner) makes one
// from a member function.
struct PlayerSampleCallback {
    void* object = nullptr;
    void (*function)(void* object, double sampleTime, uint8_t* buffer, int32_t length) = nullptr;
};
struct PlayerStatusCallback {
    void* object = nullptr;
    void (*function)(void* object, int status, int value) = nullptr;
};

template <auto Member, class Owner>
PlayerSampleCallback playerSampleCallback(Owner* owner) {
    return {owner, [](void* o, double t, uint8_t* b, int32_t n) { (static_cast<Owner*>(o)->*Member)(t, b, n); }};
}
template <auto Member, class Owner>
PlayerStatusCallback playerStatusCallback(Owner* owner) {
    return {owner, [](void* o, int s, int v) { (static_cast<Owner*>(o)->*Member)(s, v); }};
}

// The PCM format record (18 bytes). Default: PCM, 2 channels, 44100 Hz,
// 176400 bytes per second, alignment 4, 16 bits.
#pragma pack(push, 1)
struct PlayerAudioFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;
    uint16_t extraSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(PlayerAudioFormat) == 18, "audio format record");

// The opened file's audio streams by language name. The player owns the
// names; they stay until the next file is opened or the player goes. (The
// array's address, 32 bits in the other system's record, is pointer-sized.)
struct PlayerStreamList {
    uint16_t count = 0;
    char16_t** names = nullptr;
};

// Slots 0-17. Without an initialised player every slot does nothing.
class IMineMediaControl {
public:
    virtual bool Play() = 0;
    virtual bool Pause() = 0;
    virtual bool Stop() = 0;
    virtual void SetVolume(uint16_t volume) = 0;  // 0-100
    virtual uint16_t GetVolume() = 0;
    virtual void SetMute(bool mute) = 0;
    virtual bool Reserved6() { return false; }
    virtual bool IsMultStream() = 0;
    virtual bool SetCurPos(double seconds) = 0;
    virtual double GetCurPos() = 0;
    virtual double GetDuration() = 0;
    virtual bool SelectFirstTrack() = 0;
    virtual bool SelectSecondTrack() = 0;
    virtual bool SelectDefaultTrack() = 0;
    virtual void GetVideoSize(int* width, int* height) = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool IsLoop() { return false; }
    virtual bool SelectStream(uint16_t index) = 0;

protected:
    ~IMineMediaControl() = default;
};

// Slots 18-38.
class IPlayer : public IMineMediaControl {
public:
    virtual bool Initialize(PlayerSampleCallback audio, PlayerStatusCallback status,
                            PlayerSampleCallback video) = 0;
    virtual void Uninitialize() = 0;
    // 0 when the file opened; 2, 3 or 4 as the graph manager reports.
    virtual int SetMediaFileName(const char* path, double startSeconds, double endSeconds) = 0;
    virtual bool IsRunning() = 0;
    virtual bool IsPaused() = 0;
    virtual bool IsStopped() = 0;
    virtual bool SetAudioFormat(PlayerAudioFormat format) = 0;
    virtual bool GetAudioFormat(PlayerAudioFormat* format) = 0;
    virtual bool GetStreamCount(PlayerStreamList* list) = 0;
    virtual int SpecifyRender(const char* deviceName) = 0;
    // Appends "name;" for every output device to the text in `out`, which
    // holds `outSize` bytes; names that would not fit are left out.
    virtual int EnumAudioDevices(char* out, int outSize) = 0;
    virtual void SetFadeIOTime(uint16_t seconds) = 0;
    virtual bool IsEnableFadeIO() = 0;
    virtual bool StartFadeIO(float seconds, float floorVolume, int mode) = 0;
    virtual bool StartDelayedFadeIn() = 0;
    virtual bool IsVocalTransEnable() = 0;
    virtual void EnableVocalTrans(bool enable) = 0;
    virtual bool SetVocalTransValue(float value) = 0;
    virtual float GetVocalTransValue() = 0;
    virtual void Release() = 0;
    virtual void SetCutMode(bool cut) = 0;

protected:
    ~IPlayer() = default;
};

// The library's exports.
using PlayerDllInitFn = bool (*)();
using PlayerDllUnInitFn = void (*)();
using CreatePlayerFn = IPlayer* (*)();
constexpr const char* kPlayerDllInit = "PlayerDllInit";
constexpr const char* kPlayerDllUnInit = "PlayerDllUnInit";
constexpr const char* kCreatePlayer = "CreatePlayer";

// The setting that names the codec folder (where PlayerCfg.xml and the
// filter libraries lie); unset: the "Codec" folder beside the program.
constexpr const char* kCodecFolderSetting = "LUMENO_CODEC";

}  // namespace player
