// The A/V facade (libAvhub.so) as its users see it: Av::IAv, the command
// interface the main program drives for all audio and video work, and
// Av::IAvListener, through which the facade reports back; Av::createAv and
// Av::destroyAv make and end the one facade.
//
// Thread contract: every call of IAv comes from the main thread, and every
// report to IAvListener reaches it there (update() drains the queues the
// facade's other threads fill), except onSingerPlayTime, raised on the A/V
// transport's thread.
//
// The slots are declared once, in AV_FACADE_SLOTS and AV_LISTENER_SLOTS, in
// their fixed order. To add a slot: a row at the end of its table (its slot
// number, result, name and parameters); the facade then implements it (its
// declaration in AvImpl.h comes from the row) and every implementation of the
// interface gets it.
#pragma once

#include "renderer/IRenderer.h"
#include "soundport/DeviceNames.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define AVHUB_API __attribute__((visibility("default")))

class ISoundModuleManager;
class IMicValueListener;

namespace Av {

// Grade records as the facade delivers them and the renderer takes them.
using RealtimeGradeRecord = ::RealtimeGradeInfo;
using SentenceGradeRecord = ::SentenceGradeInfo;

// A remote user's levels: the last 16 frames' levels (0..100), oldest first.
struct RemoteLevelRecord {
    int32_t user;
    uint8_t levels[16];
};
static_assert(sizeof(RemoteLevelRecord) == 20, "remote level record");

// One user-data block: the 92 user-data bytes of an out-of-band record
// followed by zeros, and behind the 256 bytes their length (92).
struct UserDataBlock {
    uint8_t data[256];
    int32_t length;
};
static_assert(sizeof(UserDataBlock) == 260, "user-data block");

// The picture of a video frame: a bitmap header (40 bytes) and one colour
// entry, 24-bit uncompressed RGB.
struct BitmapInfoHeader {
    uint32_t size;  // 40
    int32_t width;
    int32_t height;
    uint16_t planes;  // 1
    uint16_t bitCount;
    uint32_t compression;  // 0: uncompressed RGB
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
struct BitmapInfo {
    BitmapInfoHeader header;
    uint8_t colours[4];
};
static_assert(sizeof(BitmapInfoHeader) == 40 && sizeof(BitmapInfo) == 44, "bitmap info");

// A device list the facade hands back: names in code page 936 and their
// count, owned by the device library until its next listing.
using AvDeviceList = ::DeviceNames;

// The camera list the facade hands back, owned by the camera library until
// its next listing.
struct AvCameraList {
    char** names = nullptr;
    int32_t count = 0;
};

// One A/V server: its address and its port.
struct AvServerItem {
    std::string address;
    uint16_t port = 0;
};

// What the speed test gives when the rooms are entered on the best server:
// that server's position in the list, and every server's readings as text.
struct AvEnterResult {
    int32_t bestIndex = 0;
    std::string text;
};

// Who enters which A/V room: the room, the user's own index and the room
// parameter (a value the transport keeps with the room's video).
struct AvRoomEntry {
    int32_t roomId = 0;
    int32_t userId = 0;
    int32_t roomParameter = 0;
};
static_assert(sizeof(AvRoomEntry) == 12, "room entry record");

// The words of a room's A/V parameter block; words 1 and 2 are the frame
// width and height, the rest belong to the transport.
constexpr int kAvBlockWords = 13;

// The voice effect's values as the facade takes them:
// - setReverb (48): `irSelect` is the preset, "KTV", "HIFI" or "CD" (the
//   effect library's rooms of those names); the dry and reverb levels are
//   percent of the sung voice, 1 to 200 (100: as sung). getReverb (49)
//   hands them back in the same units.
// - setMasterCurrentVolume (35) and setMicEffectReverbMixValue (55) take a
//   gain: 0 silent, 1 as sung, at most 2.
// A level in percent becomes a gain only through effectGainOfPercent.
constexpr float kEffectPercentOfUnitGain = 100.0f;
inline float effectGainOfPercent(double percent) { return static_cast<float>(percent / kEffectPercentOfUnitGain); }
inline int effectPercentOfGain(float gain) {
    return static_cast<int>(std::lround(gain * kEffectPercentOfUnitGain));
}

// Av::IAv slots after the destructor (slot 0): slot, result, name, parameters.
// clang-format off
#define AV_FACADE_SLOTS(X) \
    X(1, bool, saveSingerSound, (const char* folder)) \
    X(2, void, update, (int value)) \
    X(3, void, setGradeLatency, (float value)) \
    X(4, bool, getRealtimeGrade, (RealtimeGradeRecord* out)) \
    X(5, bool, isInRoom, ()) \
    X(6, void, enterRoomWithInfo, (const AvRoomEntry& info)) \
    X(7, void, leaveRoom, ()) \
    X(8, void, sendUserData, (const void* data, int length)) \
    X(9, void, clearSongInfo, ()) \
    X(10, bool, loadSong, (const std::string& songDataFile, const std::string& songFile, int songType, \
                           int* outDuration, bool loop, unsigned clipStart, unsigned clipEnd)) \
    X(11, SongInfo*, getSongInfo, ()) \
    X(12, bool, singerPlaySong, (int unused1, int unused2)) \
    X(13, bool, singerPauseSong, ()) \
    X(14, bool, singerStopSong, ()) \
    X(15, bool, isEnableFadeIO, ()) \
    X(16, int, enableFadeIO, (bool on)) \
    X(17, bool, isEnableSoftwareMix, ()) \
    X(18, int, enableSoftwareMix, (bool on)) \
    X(19, bool, singerOpenVideo, (int user)) \
    X(20, bool, singerCloseVideo, (int user)) \
    X(21, void, clickBtnSingerMute, ()) \
    X(22, void, resetSingerMute, ()) \
    X(23, void, clickBtnSingerVideo, ()) \
    X(24, void, clickBtnSingerTakePic, ()) \
    X(25, void, clickBtnSingerOrigin, ()) \
    X(26, bool, openVj, (int user)) \
    X(27, bool, openVj1, (int user)) \
    X(28, void, setVideoListenerMode, (int mode)) \
    X(29, bool, closeVj, (int user)) \
    X(30, bool, closeVj1, (int user)) \
    X(31, void, clickBtnVjMute, ()) \
    X(32, void, clickBtnVjVideo, ()) \
    X(33, void, clickBtnVjTakePic, ()) \
    X(34, float, getMasterCurrentVolume, ()) \
    X(35, void, setMasterCurrentVolume, (float value)) \
    X(36, int, enumAudioInputDevice, (AvDeviceList** out)) \
    X(37, int, enumAudioOutputDevice, (AvDeviceList** out)) \
    X(38, int, setAudioDevice, (const char* input, const char* output)) \
    X(39, float, reservedGet39, ()) \
    X(40, void, reservedSet40, (int value)) \
    X(41, void, setMicValueCallback, (IMicValueListener* listener)) \
    X(42, void, micTestStart, ()) \
    X(43, void, micTestStop, ()) \
    X(44, bool, isMicMonitorEnable, ()) \
    X(45, void, enableMicMonitor, (bool on)) \
    X(46, bool, isMicEffectEnable, ()) \
    X(47, void, enableMicEffect, (bool on)) \
    X(48, void, setReverb, (const char* irSelect, int dryVolume, int reverbVolume)) \
    X(49, void, getReverb, (char* irSelect, int irSelectBytes, int* dryVolume, int* reverbVolume)) \
    X(50, int, setMicEffectParaChar, (const char* name, const char* value)) \
    X(51, int, setMicEffectParaFloat, (const char* name, float value)) \
    X(52, float, getMicEffectParaFloat, (const char* name)) \
    X(53, int, getMicEffectParaChar, (const char* name, char* out, int outBytes)) \
    X(54, float, getMicEffectReverbMixValue, ()) \
    X(55, bool, setMicEffectReverbMixValue, (float value)) \
    X(56, float, reservedGet56, ()) \
    X(57, bool, reservedSet57, (int value)) \
    X(58, float, getMicCurrentVolume, ()) \
    X(59, void, setMicCurrentVolume, (float value)) \
    X(60, float, getMusicCurrentVolume, ()) \
    X(61, void, setMusicCurrentVolume, (float value)) \
    X(62, bool, greenerOpenVideo, (int user)) \
    X(63, bool, greenerCloseVideo, (int user)) \
    X(64, void, openSetupVideo, (int device)) \
    X(65, void, closeSetupVideo, ()) \
    X(66, void, enumVideoDevice, (AvCameraList** out)) \
    X(67, void, setInputVideoStatus, (int on)) \
    X(68, void, updateAVIpPortAndEnterRoom, (const std::string& address, const short& port, \
                                             const int& ownIndex, const int& roomParameter)) \
    X(69, bool, switchAvServer, (const std::string& address, const short& port)) \
    X(70, void, enterRoomWithAvIpAndPort, (AvEnterResult& result, const std::vector<AvServerItem>& servers, \
                                           const AvRoomEntry& info)) \
    X(71, bool, isAutoToneEnable, ()) \
    X(72, void, enableAutoTone, (bool on)) \
    X(73, void, onChangeAudioOrVideoStatus, (int user, int audio, int video)) \
    X(74, int, GetCurrentPlayTime, ()) \
    X(75, int, setGradeInterval, (int frames)) \
    X(76, int, getGradeInterval, ()) \
    X(77, void, GetNetRate, (int8_t* upLoss, int8_t* downLoss, int16_t* roundTrip)) \
    X(78, void, GetVjNetRate, (int8_t* upLoss, int8_t* downLoss, int16_t* roundTrip)) \
    X(79, void, playSoundFile, (const char* path)) \
    X(80, int, playSoundBG, (const char* file, bool fade, bool loop, float start, float end)) \
    X(81, bool, stopSoundBG, ()) \
    X(82, void, parseUserData, (const int* message, unsigned length, bool* isDuration)) \
    X(83, ISoundModuleManager*, getSoundModuleManager, ()) \
    X(84, void, getUserDataValue, (int* out)) \
    X(85, void, testAvServerSpeed, (int value, std::vector<AvServerItem> servers)) \
    X(86, bool, setMixerGradeFirst, ()) \
    X(87, bool, setMixerSingingFirst, ()) \
    X(88, void, addPrivateVj, (int user, int privateRoom)) \
    X(89, void, deletePrivateVj, (int user)) \
    X(90, bool, isPrivateVj, (int user)) \
    X(91, void, clearPrivateVj, ()) \
    X(92, void, clickBtnPrivateVjMute, (int user)) \
    X(93, void, clickBtnPrivateVjVideo, (int user)) \
    X(94, void, clickBtnPrivateVjTakePic, (int user)) \
    X(95, void, use3rdPlayer, (const char* mappingName, int mappingBytes, int use)) \
    X(96, void, setMyIdx, (int index)) \
    X(97, void, setListenerOption, (int value)) \
    X(98, void, setVideoSize, (bool privateVjDefaultMuted, const int* mainBlock, const int* vjBlock, \
                               const int* privateVjBlock)) \
    X(99, void, setAvOption, (uint8_t option)) \
    X(100, void, initByCodecType, (int codecType)) \
    X(101, void, reEnterRoom, ())
// clang-format on

// Av::IAvListener slots 0..39: slot, name, parameters. "Pixels, info" is a
// frame's pixel buffer and its bitmap info by value, valid during the call.
// clang-format off
#define AV_LISTENER_SLOTS(X) \
    X(0, onOpenVj, ()) \
    X(1, onOpenVj1, ()) \
    X(2, onCloseVj, ()) \
    X(3, onCloseVj1, ()) \
    X(4, onVjVideoFrame, (const uint8_t* pixels, BitmapInfo info)) \
    X(5, onVjMuteState, (bool muted)) \
    X(6, onVjVideoState, (bool on, bool byButton)) \
    X(7, onVjFirstVideoFrame, (const uint8_t* pixels, BitmapInfo info)) \
    X(8, onSingerOpenVideo, ()) \
    X(9, onSingerCloseVideo, ()) \
    X(10, onSingerVideoFrame, (const uint8_t* pixels, BitmapInfo info)) \
    X(11, onSingerMuteState, (bool muted)) \
    X(12, onSingerVideoState, (bool on, bool byButton)) \
    X(13, onOriginState, (bool on)) \
    X(14, onSingerFirstVideoFrame, (const uint8_t* pixels, BitmapInfo info)) \
    X(15, onRealtimeGrade, (int value, const RealtimeGradeRecord* record, double unused)) \
    X(16, onSentenceGrade, (const SentenceGradeRecord* record)) \
    X(17, onTotalGrade, (const float* average)) \
    X(18, onRecvUserData, (const UserDataBlock* block)) \
    X(19, onGreenerOpenVideo, ()) \
    X(20, onGreenerCloseVideo, ()) \
    X(21, onSingerVideoFrameEx, (const uint8_t* pixels, BitmapInfo info)) \
    X(22, onReserved22, (int value)) \
    X(23, onSetupVideoFrame, (const uint8_t* pixels, BitmapInfo info)) \
    X(24, onPeerGradeValue, (int value)) \
    X(25, onPeerGradePair, (const int* userAndValue)) \
    X(26, onMicValue, (int level)) \
    X(27, onLoadSong, ()) \
    X(28, onSingerPlayTime, (int sequence)) \
    X(29, onSingerMute, ()) \
    X(30, onVolumeSpectrum, (const uint8_t* levels)) \
    X(31, onUserPitch, (const RemoteLevelRecord* record)) \
    X(32, onSetMixerGradeFirst, (const char* inputName)) \
    X(33, onAudioCaptureState, (int state)) \
    X(34, onPrivateVjVideoFrame, (int user, const uint8_t* pixels, BitmapInfo info)) \
    X(35, onPrivateVjMuteState, (int user, bool muted)) \
    X(36, onPrivateVjVideoState, (int user, bool on, bool byButton)) \
    X(37, onPrivateVjFirstVideoFrame, (const uint8_t* pixels, BitmapInfo info)) \
    X(38, onPlaySongError, (const std::string& message)) \
    X(39, onListenerOption, (int value))
// clang-format on

class AVHUB_API IAv {
public:
    IAv() = default;
    IAv(const IAv&) = default;
    IAv& operator=(const IAv&) = default;
    virtual ~IAv() = default;
#define AV_DECLARE_FACADE_SLOT(slot, result, name, params) virtual result name params = 0;
    AV_FACADE_SLOTS(AV_DECLARE_FACADE_SLOT)
#undef AV_DECLARE_FACADE_SLOT

    // The main program's shorter forms: no microphone level is reported any
    // more; the speed test with the list first.
    void setMicValueCallback() { setMicValueCallback(nullptr); }
    void testAvServerSpeed(std::vector<AvServerItem> servers, int32_t value) {
        testAvServerSpeed(value, std::move(servers));
    }
};

// The main program's listener. Each event does nothing unless overridden.
class AVHUB_API IAvListener {
public:
    IAvListener() = default;
    IAvListener(const IAvListener&) = default;
    IAvListener& operator=(const IAvListener&) = default;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define AV_DECLARE_LISTENER_SLOT(slot, name, params) \
    virtual void name params {}
    AV_LISTENER_SLOTS(AV_DECLARE_LISTENER_SLOT)
#undef AV_DECLARE_LISTENER_SLOT
#pragma GCC diagnostic pop
    // After the 40 slots, so that they keep their places.
    virtual ~IAvListener() = default;
};

// Makes the facade, which reports to `listener` (not owned); null when it
// cannot be made.
AVHUB_API IAv* createAv(IAvListener* listener);
// Ends a facade createAv made; null does nothing.
AVHUB_API void destroyAv(IAv* av);

}  // namespace Av
