// The A/V transport: one object is one connection to one A/V room (or one
// server probe). Load libAvlink.so by name, call "CreateAvlinkObject" for each
// connection, and end an object with Release, never with delete.
//
// The transport's own values (the net-rate packing, the parameter slots, the
// option byte, what the records hold beyond what is stated below) belong to
// the transport; the sound module passes them through.
#pragma once

#include <cstddef>
#include <cstdint>

namespace avlink {

// Records handed to Init: the room record (server, port, own index, room
// number ...; built by the A/V facade), the video block and the audio block.
constexpr size_t kRoomRecordBytes = 160;
constexpr size_t kVideoBlockBytes = 32;
constexpr size_t kAudioBlockBytes = 32;
// The video block's picture size (32-bit ints at 4 and 8): even sides of 32
// to 1920 wide and 32 to 1088 high. A room whose block holds another size
// carries no video; the facade refuses it before it sizes a window for it.
constexpr int kVideoMinSide = 32, kVideoMaxWidth = 1920, kVideoMaxHeight = 1088;
constexpr bool videoSizeCarried(int width, int height) {
    return width >= kVideoMinSide && width <= kVideoMaxWidth && height >= kVideoMinSide &&
           height <= kVideoMaxHeight && width % 2 == 0 && height % 2 == 0;
}
// The audio block's 32-bit int at this offset is the sample rate at which the
// transport takes audio.
constexpr size_t kAudioBlockRateOffset = 12;
// Each audio frame travels with one out-of-band record of this size.
constexpr int kOutOfBandRecordBytes = 196;

}  // namespace avlink

// The transport's call-back. The A/V facade implements it; the transport
// calls it on its own threads, the sound module never does.
class IAvStatusListener {
public:
    virtual void OnUserStatus(int userIndex, int audioState, int videoState) = 0;
    // Shorthand for OnVideoFrame with index 0.
    virtual void OnVideoData(const void* data, int length) = 0;
    virtual void OnVideoFrame(int index, const void* data, int length) = 0;
    virtual void OnGradeValue(int value, int unused) = 0;
    // `data` holds `length` bytes of out-of-band records of the user's audio.
    virtual void OnOutOfBandData(int userIndex, int value, int unused1, int timeMs, const void* data, int length,
                                 int unused2, int unused3) = 0;
    virtual void OnReserved(int unused1, int unused2) = 0;
    virtual ~IAvStatusListener() = default;
    virtual void setMode(int flag) = 0;
};

// Thread contract: the room slots come from one thread at a time (the
// facade's, or a server probe's worker for its own probe object);
// GetInputAudioSampleSize and SendAudio come from the sound module's
// processing thread while the object is in a room.
class IAvlink {
public:
    virtual bool SetWaveIn(int value) = 0;
    // Connects with the three records (copied); false when it cannot.
    virtual bool Init(IAvStatusListener* listener, const void* roomRecord, const void* videoBlock,
                      const void* audioBlock) = 0;
    // Moves to another A/V server (a new room record).
    virtual void SwitchServer(const void* roomRecord) = 0;
    virtual void SetParamA(int value) = 0;
    virtual void SetParamB(int value) = 0;
    virtual int GetNetRate() = 0;
    // Own audio and video go out through this object from now on.
    virtual bool InstertInput() = 0;
    virtual bool DeleteInput() = 0;
    // Subscribes to (or drops) the audio and video of a user of the room.
    virtual bool InstertOutput(int userIndex) = 0;
    virtual bool DeleteOutput(int userIndex) = 0;
    virtual void EnableInputVideo(int on) = 0;
    virtual void EnableInputAudio(int on) = 0;
    virtual void EnableOutputVideo(int userIndex, int on) = 0;
    virtual void EnableOutputAudio(int userIndex, int on) = 0;
    // Bytes of audio the transport expects per SendAudio call.
    virtual int GetInputAudioSampleSize() = 0;
    // One frame of 16-bit stereo PCM at the audio block's rate, with its
    // out-of-band record (avlink::kOutOfBandRecordBytes).
    virtual bool SendAudio(const void* pcm, int bytes, const void* record, int recordBytes) = 0;
    virtual void Close() = 0;
    // Ends the connection and frees the object.
    virtual void Release() = 0;
    virtual void SetOption(uint8_t option) = 0;

protected:
    ~IAvlink() = default;
};

extern "C" IAvlink* CreateAvlinkObject();
using CreateAvlinkObjectFn = IAvlink* (*)();
