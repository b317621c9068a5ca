// The A/V facade as its users see it: the command interface the main program
// drives for all audio and video work, and the listener through which the
// facade reports back. The facade's library builds here; until then the main
// program carries a stand-in of destroyAv.
//
// Thread contract: every call of IAv, and every report to IAvListener, runs on
// the main thread (the facade drains its own threads' queues in update()).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Av {

// A device list the facade hands back: an array of narrow texts and its count.
struct AvDeviceList {
    char** names = nullptr;
    int32_t count = 0;
};

// The video devices the facade hands back: their names and their count.
struct AvCameraList {
    char** names = nullptr;
    int32_t count = 0;
};

// One A/V server: its dotted IPv4 address and its port.
struct AvServerItem {
    std::string address;
    uint16_t port = 0;
};

// What entering a room on the fastest server gives back: the index of the
// server chosen within the list, and the readings as text.
struct AvEnterResult {
    int32_t index = 0;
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

// Words in a stream's A/V parameter block: video width and height, and the
// audio codec (which initByCodecType takes).
constexpr int kAvBlockWords = 13;

class IAv {
public:
    virtual ~IAv() = default;
    virtual void update(uint32_t elapsedMs) = 0;
    // Without arguments: no microphone level is reported any more.
    virtual void setMicValueCallback() = 0;
    virtual void playSoundBG(const char* path, int loop, int fade, float start, float end) = 0;
    virtual void stopSoundBG() = 0;
    virtual void playSoundFile(const char* path) = 0;
    virtual void enumVideoDevice(AvCameraList** list) = 0;
    virtual void openSetupVideo(int cameraIndex) = 0;
    virtual void closeSetupVideo() = 0;
    virtual void enumAudioInputDevice(AvDeviceList** list) = 0;
    virtual void enumAudioOutputDevice(AvDeviceList** list) = 0;
    virtual void setAudioDevice(const char* input, const char* output) = 0;
    virtual void setReverb(const char* preset, int level1, int level2) = 0;
    virtual void setMicEffectReverbMixValue(float value) = 0;
    virtual void enableMicEffect(int value) = 0;
    virtual void enableAutoTone(int value) = 0;
    virtual void enableSoftwareMix(int value) = 0;
    virtual void enableMicMonitor(int value) = 0;
    virtual void micTestStart() = 0;
    virtual void micTestStop() = 0;
    virtual void setMicCurrentVolume(float value) = 0;
    virtual void setMusicCurrentVolume(float value) = 0;
    virtual void setMasterCurrentVolume(float value) = 0;
    virtual void testAvServerSpeed(std::vector<AvServerItem> servers, int32_t userId) = 0;

    // Rooms and the transport. An A/V room is entered on the fastest of the
    // servers (by the last speed test) and left again; the room's A/V
    // settings come as three blocks of kAvBlockWords words (main, host
    // microphone, private microphones).
    virtual bool isInRoom() = 0;
    virtual void leaveRoom() = 0;
    virtual void enterRoomWithAvIpAndPort(AvEnterResult& result, const std::vector<AvServerItem>& servers,
                                          const AvRoomEntry& entry) = 0;
    virtual void updateAVIpPortAndEnterRoom(const std::string& address, const short& port, const int& ownIndex,
                                            const int& roomParameter) = 0;
    // False when the address and port are those in use.
    virtual bool switchAvServer(const std::string& address, const short& port) = 0;
    virtual void reEnterRoom() = 0;
    // The transport's figures: my up and down loss (percent) and the speed;
    // left untouched when the facade has none.
    virtual void GetNetRate(int8_t* upLoss, int8_t* downLoss, int16_t* speed) = 0;
    virtual void GetVjNetRate(int8_t* upLoss, int8_t* downLoss, int16_t* speed) = 0;
    virtual void setVideoSize(bool privateVjDefaultMuted, const int32_t* mainBlock, const int32_t* vjBlock,
                              const int32_t* privateVjBlock) = 0;
    virtual void setAvOption(uint8_t option) = 0;
    virtual void initByCodecType(int codec) = 0;
    virtual void setMyIdx(int index) = 0;
    virtual void setListenerOption(int option) = 0;
    virtual void singerStopSong() = 0;
    // The sound of the user's music player comes from the shared memory the
    // audio hook fills.
    virtual void use3rdPlayer(const char* mappingName, int mappingBytes, int use) = 0;
};

// The main program's listener handed to the facade (its reports come with
// the facade itself).
class IAvListener {
public:
    virtual ~IAvListener() = default;
};

// Destroys a facade the A/V library created.
void destroyAv(IAv* av);

}  // namespace Av
