// The facade: every Av::IAv slot, on the sound module's parts, with the
// listener objects the module and the transport report to. The slots live in
// files by area: AvImpl.cpp (life, update), AvRooms.cpp (rooms, transport
// records, user data), AvWindows.cpp (microphones and video windows),
// AvCommands.cpp and AvPartCommands.cpp (song, volume, device and effect
// commands), AvSong.cpp (the song record and song loading), SpeedTest.cpp
// (the A/V server speed test).
//
// Thread contract: every slot runs on the main thread, and the facade takes no
// lock of its own; the indexes the transport's threads read (own, VJ and
// singer) are atomic.
#pragma once

#include "IAv.h"
#include "Listeners.h"
#include "Records.h"
#include "sonmod/SoundModule.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Av {

// The guards of an operation, tested in order: the first that fails logs
// "<operation> error <its number>." and the operation ends (false).
bool guards(const char* operation, std::initializer_list<bool> passed);

// The folder of the running program, ending with "/", without backslashes.
std::string programFolder();

// Makes the sound module (tests stand in their own); null: the library's.
using SoundModuleMaker = ISoundModuleManager* (*)();
void setSoundModuleMaker(SoundModuleMaker maker);

class CAvImpl final : public IAv, public RoomOwner {
public:
    explicit CAvImpl(IAvListener* listener);
    ~CAvImpl() override;

#define AV_OVERRIDE_FACADE_SLOT(slot, result, name, params) result name params override;
    AV_FACADE_SLOTS(AV_OVERRIDE_FACADE_SLOT)
#undef AV_OVERRIDE_FACADE_SLOT
    using IAv::setMicValueCallback;
    using IAv::testAvServerSpeed;

    // For the listener objects (any thread).
    IAvListener* listener() const override { return listener_; }
    CGradeListener* gradeListener() const override { return gradeListener_.get(); }
    int ownIndex() const override { return ownIndex_.load(); }
    int vjIndex() const override { return vjIndex_.load(); }
    int singerIndex() const override { return singerIndex_.load(); }

    // The frame size the room listeners start with, and the preview's.
    static constexpr int kRoomFrameWidth = 176, kRoomFrameHeight = 144, kFrameBits = 24;
    // The A/V server until the room's list names one: a relay beside the program.
    static constexpr const char* kDefaultAvAddress = "127.0.0.1";
    static constexpr uint16_t kDefaultAvPort = 27600;
    static constexpr size_t kMaxPrivateVjs = 6;

private:
    struct PrivateVj {
        int user = 0;
        int privateRoom = 0;
        bool muted = true;
        bool videoOn = false;
        bool inUse = false;
        ISoundModuleManager* sound = nullptr;
    };

    bool audioOk() const { return audioEnabled_; }
    IPartAvModule* mainAv() const { return sound_ ? sound_->GetPartAvModule() : nullptr; }
    bool own(int user) const { return user == ownIndex_.load(); }

    // Rooms (AvRooms.cpp).
    void enterRooms();
    void reEnterRooms();
    void resetRoomState();
    RoomRecord roomRecord(uint32_t roomNumber) const;

    // Commands on the player parts (AvPartCommands.cpp).
    void applyMusicVolume(float volume);
    void stopPlayers();

    // Windows (AvWindows.cpp).
    void insertInput(IPartAvModule* av, const char* insertError);
    // A window's A/V module sends the user's own microphone, or listens to `user`;
    // and stops doing so.
    void openFor(IPartAvModule* av, int user);
    void closeFor(IPartAvModule* av, int user);
    void startTalking(ISoundModuleManager* sound, const char* startError);
    void stopTalking(ISoundModuleManager* sound, const char* stopError);
    PrivateVj* findPrivateVj(int user);
    void openPrivateVj(int user);
    void closePrivateVj(int user);

    // The video listener of a room (main, VJ, private VJ) and its drain.
    void drainVideo(CVideoListener& v);
    void drainGrades(int value);
    void routeFrame(CVideoListener& v, const VideoFrameRecord& frame);

    IAvListener* const listener_;
    std::unique_ptr<CVideoListener> mainVideo_, vjVideo_, privateVjVideo_;
    std::unique_ptr<CGradeListener> gradeListener_;
    std::unique_ptr<CMicValueListener> micValueListener_;
    std::unique_ptr<CSetupVideoListener> setupVideoListener_;
    std::atomic<int> vjIndex_{0};
    bool vjVideoOn_ = false;
    bool vjMuted_ = false;
    std::atomic<int> singerIndex_{0};
    bool singerVideoOn_ = false;
    bool singerMuted_ = false;
    float gradePacing_ = 0.0f;
    SongInfo song_{};
    std::string avAddress_ = kDefaultAvAddress;
    uint16_t avPort_ = kDefaultAvPort;
    std::atomic<int> ownIndex_{0};
    int roomId_ = 0;
    int roomParameter_ = 0;
    bool inRoom_ = false;
    bool audioEnabled_ = true;
    bool cameraPreviewOpen_ = false;
    bool songPlaying_ = false;
    std::string captureDevice_, renderDevice_;
    int userDataValue_ = 0;
    bool singerHoldsVj1_ = false;
    ISoundModuleManager* sound_ = nullptr;  // released, never deleted
    float musicVolume_ = 0.0f;
    std::unique_ptr<CRecordingMuteListener> recordingMuteListener_;
    std::unique_ptr<CSongStatusListener> songStatusListener_;
    bool brokenOffTold_ = false;  // the song playing was told to have broken off
    std::vector<PrivateVj> privateVjs_;
    bool privateVjDefaultMuted_ = true;
    AvBlock mainBlock_{}, vjBlock_{}, privateVjBlock_{};
    IPartAvModule* vjAv_ = nullptr;
    IPartAvModule* privateVjAv_ = nullptr;
    int codecType_ = -1;
    uint8_t avOption_ = 0;
};

}  // namespace Av
