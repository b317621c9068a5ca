// One connection of the sound module to an A/V room on the transport.
#pragma once

#include <cstdint>

class IAvlink;

// Thread contract: called from the facade's thread, except the room-test
// slots (CreateRoomTestObject, DeleteRoomTestObject,
// GetRoomTestObjectNetRate), which the server speed test calls from its
// worker thread.
class IPartAvModule {
public:
    virtual void SwitchServer(const void* roomRecord) = 0;
    virtual void SetParamA(int value) = 0;
    virtual void SetParamB(int value) = 0;
    virtual int GetNetRate() = 0;
    // On success this module sends the sound module's audio from now on.
    virtual bool InstertInput() = 0;
    virtual bool SetWaveIn(int value) = 0;
    virtual bool DeleteInput() = 0;
    virtual bool InstertOutput(int userIndex) = 0;
    virtual bool DeleteOutput(int userIndex) = 0;
    virtual void EnableInputVideo(int on) = 0;
    virtual void EnableInputAudio(int on) = 0;
    virtual void EnableOutputVideo(int userIndex, int on) = 0;
    virtual void EnableOutputAudio(int userIndex, int on) = 0;
    virtual void SetOption(uint8_t option) = 0;
    // A server probe on a transport object of its own (the caller owns it and
    // ends it with DeleteRoomTestObject); null on failure.
    virtual IAvlink* CreateRoomTestObject(const void* request) = 0;
    virtual void DeleteRoomTestObject(IAvlink* probe) = 0;
    virtual int GetRoomTestObjectNetRate(IAvlink* probe) = 0;
    // Enters the room with its 160-byte record and the 32-byte video and
    // audio blocks (copied); 0 or -1.
    virtual int EnterRoom(const void* roomRecord, const void* videoBlock, const void* audioBlock) = 0;
    virtual void LeaveRoom() = 0;
    // Up to 92 bytes of user data for the records of the frames sent; 0, or
    // -1 (and no user data) for a null pointer or more than 92 bytes.
    virtual int SetOutboundData(int unused, const void* data, int length) = 0;
    virtual void CloseRoom() = 0;
    virtual const void* GetRoomRecord() = 0;
    virtual const void* GetVideoBlock() = 0;
    virtual const void* GetAudioBlock() = 0;

protected:
    ~IPartAvModule() = default;
};
