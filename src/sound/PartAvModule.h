// One connection to an A/V room on the transport (libAvlink.so), and the
// module-wide sender: the A/V module whose InstertInput succeeded last,
// which every frame the pipeline sends goes through.
//
// Thread contract: the slots on the facade's thread (the room-test slots
// also on the speed test's worker); SendAudio on the processing thread. The
// send lock guards the sender and is held for a whole send; a module's own
// lock guards its transport, in-room flag and user data, and is taken inside
// the send lock, never the other way round.
#pragma once

#include "avlink/IAvlink.h"
#include "platform/Library.h"
#include "platform/Sync.h"
#include "sonmod/P2PDataStruct.h"
#include "sonmod/PartAvModule.h"

#include <functional>

namespace sonmod {

// The do-nothing status listener handed to the transport of a server probe.
class CAVStatus final : public IAvStatusListener {
public:
    void OnUserStatus(int, int, int) override {}
    void OnVideoData(const void*, int) override {}
    void OnVideoFrame(int, const void*, int) override {}
    void OnGradeValue(int, int) override {}
    void OnOutOfBandData(int, int, int, int, const void*, int, int, int) override {}
    void OnReserved(int, int) override {}
    void setMode(int) override {}
};

class CPartAvModule final : public IPartAvModule {
public:
    // `makeLink` stands in for the library's factory; empty: load libAvlink.so.
    explicit CPartAvModule(std::function<IAvlink*()> makeLink = {});
    // Leaves the room and unloads the library.
    ~CPartAvModule();

    // Stores the listener and loads the library (once); 0 or -1.
    int Init(IAvStatusListener* listener);

    void SwitchServer(const void* roomRecord) override;
    void SetParamA(int value) override;
    void SetParamB(int value) override;
    int GetNetRate() override;
    bool InstertInput() override;
    bool SetWaveIn(int value) override;
    bool DeleteInput() override;
    bool InstertOutput(int userIndex) override;
    bool DeleteOutput(int userIndex) override;
    void EnableInputVideo(int on) override;
    void EnableInputAudio(int on) override;
    void EnableOutputVideo(int userIndex, int on) override;
    void EnableOutputAudio(int userIndex, int on) override;
    void SetOption(uint8_t option) override;
    IAvlink* CreateRoomTestObject(const void* request) override;
    void DeleteRoomTestObject(IAvlink* probe) override;
    int GetRoomTestObjectNetRate(IAvlink* probe) override;
    int EnterRoom(const void* roomRecord, const void* videoBlock, const void* audioBlock) override;
    void LeaveRoom() override;
    int SetOutboundData(int unused, const void* data, int length) override;
    void CloseRoom() override;
    const void* GetRoomRecord() override { return room_; }
    const void* GetVideoBlock() override { return video_; }
    const void* GetAudioBlock() override { return audio_; }

    bool IsInRoom();
    void ClearUserData();

private:
    IAvlink* newLink();
    bool loaded() const { return makeLink_ || factory_; }
    template <class F>
    void forward(F&& f);

    std::function<IAvlink*()> makeLink_;
    plat::Library lib_;
    CreateAvlinkObjectFn factory_ = nullptr;
    bool initRan_ = false;
    IAvlink* link_ = nullptr;
    IAvStatusListener* listener_ = nullptr;
    plat::CriticalSection lock_;
    bool inRoom_ = false;
    CAVStatus probeStatus_;
    uint8_t userData_[kP2PUserDataBytes] = {};
    uint8_t room_[avlink::kRoomRecordBytes] = {};
    uint8_t video_[avlink::kVideoBlockBytes] = {};
    uint8_t audio_[avlink::kAudioBlockBytes] = {};

    friend void SendAudio(const void* pcm, int bytes, P2PDataStruct* record);
};

// The send step: the frame and its record (the sender's user data added) to
// the sender's transport, resampled to the transport's rate.
void SendAudio(const void* pcm, int bytes, P2PDataStruct* record);
// The sender's SetOutboundData; -1 without a sender.
int SendOutboundData(int unused, const void* data, int length);
// Clears the module's user data under the send lock.
void ResetUserData(CPartAvModule* module);
// Clears the sender's user data (nothing without a sender).
void ResetSenderUserData();

}  // namespace sonmod
