// The commands on the sound module's player, mixer, camera and grade parts:
// the singer's song, fades and the vocal track, background sound, the music
// and microphone volumes, the camera preview, the mixer's inputs and the
// grading options.
#include "AvImpl.h"
#include "AvLog.h"
#include "sonmod/PartGrade.h"
#include "sonmod/PartMixer.h"
#include "sonmod/PartPlayer.h"
#include "sonmod/PartVideoSetting.h"

namespace Av {

namespace {

constexpr const char* kSongFileError = "歌曲文件异常！";
constexpr size_t kMixerInputBytes = 128;

}  // namespace

// A missing sound module or player makes this a silent no-op, so setMusicCurrentVolume can hand
// over a value without testing for the player itself.
void CAvImpl::applyMusicVolume(float volume) {
    if (IPartPlayerBase* player = sound_ ? sound_->GetPartPlayerBase() : nullptr)
        player->SetMusicVolume(volume);
}

// Reads sound_ without testing it, so the caller must hold a sound module. The listeners are
// detached before the background video and the song are stopped, so both stops run with no status
// or video listener set on the player.
void CAvImpl::stopPlayers() {
    if (IPartPlayerAdv* adv = sound_->GetPartPlayerAdv()) {
        adv->SetSongStatusListener(nullptr);
        adv->SetSongVideoListener(nullptr);
        adv->StopVideoBG();
    }
    if (IPartPlayerBase* player = sound_->GetPartPlayerBase())
        player->StopSong();
}

bool CAvImpl::singerPlaySong(int, int) {
    AV_LOG(AV_TAG, "singerPlaySong");
    // The whole condition list is evaluated before guards() runs, so no condition here may
    // dereference sound_. Their order sets the number in the log line: a new condition put in the
    // middle renumbers those after it.
    if (!guards("singer play song", {audioOk(), sound_ != nullptr, inRoom_}))
        return false;
    // Choosing the mixer input comes before sending starts further down. A failure is logged and
    // the song is still tried.
    if (!setMixerGradeFirst())
        AV_LOG(ERROR_AV_TAG, "set Grade First error.");
    IPartPlayerBase* player = sound_->GetPartPlayerBase();
    IPartBaseFunc* base = sound_->GetPartBaseFunc();
    // The old report is taken before the listener is attached and Play() runs; done later, this
    // could swallow a report that belongs to the new song.
    songStatusListener_->takeBrokenOff();  // a report of the song before goes
    brokenOffTold_ = false;
    if (IPartPlayerAdv* adv = sound_->GetPartPlayerAdv())
        adv->SetSongStatusListener(songStatusListener_.get());
    // A missing player and a Play() result of -1 take the same path: the listener hears of the
    // file error, and neither sending nor the duration message is started.
    if (!player || player->Play() == -1) {
        AV_LOG(ERROR_AV_TAG, "Play Song error.");
        if (listener_)
            listener_->onPlaySongError(kSongFileError);
    } else {
        if (IPartAudio* audio = sound_->GetPartAudio())
            audio->SetMicTestMode(0);
        if (base) {
            base->startSend(MICUSE_SING);
            base->ResetSend();
        }
        // Listeners learn the song's duration from the first records.
        const UserDataMessage duration{sizeof(UserDataMessage), kUserDataSongDuration,
                                       static_cast<int32_t>(song_.value)};
        // At the receiving end parseUserData reads this message: the leading size is the non-zero
        // first int it insists on, the id selects the duration branch, and the value lands in that
        // side's song_.value.
        sound_->SendOutboundData(0, &duration, sizeof duration);
    }
    songPlaying_ = true;
    // The vocal track is switched on for each song, so a choice made with clickBtnSingerOrigin
    // during the song before does not carry over.
    if (player)
        player->enableVoiceTrack(true);
    return true;
}

// Leaves songPlaying_ alone, so singerStopSong still passes its fourth guard after a pause. The
// result is true once the guards pass, even with no player to pause.
bool CAvImpl::singerPauseSong() {
    AV_LOG(AV_TAG, "singerPauseSong");
    if (!guards("singer pause song", {audioOk(), sound_ != nullptr, inRoom_}))
        return false;
    if (IPartPlayerBase* player = sound_->GetPartPlayerBase())
        player->Pause();
    return true;
}

// Undoes singerPlaySong in order: sending, then the input, then the player. Failures are logged
// and the remaining steps still run, so one part that refuses does not keep the others going.
bool CAvImpl::singerStopSong() {
    AV_LOG(AV_TAG, "singerStopSong");
    if (!guards("singer stop song", {audioOk(), sound_ != nullptr, inRoom_, songPlaying_}))
        return false;
    if (IPartBaseFunc* base = sound_->GetPartBaseFunc()) {
        base->StopSend();
        if (base->StopInput() == -1)
            AV_LOG(ERROR_AV_TAG, "singerStopSong StopInput Error.");
    }
    if (IPartAudio* audio = sound_->GetPartAudio())
        audio->SetMicTestMode(0);
    IPartPlayerBase* player = sound_->GetPartPlayerBase();
    if (!player || player->StopSong() == -1)
        AV_LOG(ERROR_AV_TAG, "Stop Song error.");
    // Cleared whatever StopSong() returned, so a second call ends at the songPlaying_ guard and
    // returns false.
    songPlaying_ = false;
    return true;
}

bool CAvImpl::isEnableFadeIO() {
    AV_LOG(AV_TAG, "isEnableFadeIO");
    if (!guards("get enable fadeio", {audioOk(), sound_ != nullptr}))
        return false;
    IPartPlayerBase* player = sound_->GetPartPlayerBase();
    return player && player->IsFadeIOEnable();
}

int CAvImpl::enableFadeIO(bool on) {
    AV_LOG(AV_TAG, "enableFadeIO");
    if (!guards("enable fadeio", {audioOk(), sound_ != nullptr}))
        return 0;
    IPartPlayerBase* player = sound_->GetPartPlayerBase();
    if (!player)
        return 0;
    // Asking for the state already set counts as success and returns 1 without touching the
    // player; otherwise the player's own result is passed on. The 0 results above mean a guard
    // failed or there is no player.
    if (player->IsFadeIOEnable() == on)
        return 1;
    return player->EnableFadeIO(on);
}

void CAvImpl::clickBtnSingerOrigin() {
    AV_LOG(AV_TAG, "clickBtnSingerOrigin");
    if (!guards("click button [Origin]", {audioOk(), sound_ != nullptr, singerIndex_.load() != 0}))
        return;
    IPartPlayerBase* player = sound_->GetPartPlayerBase();
    const bool wasOn = player && player->isVoiceTrackEnable();
    if (player)
        player->enableVoiceTrack(!wasOn);
    // The listener gets the track's state from before the click, which is the inverse of the new
    // one: with the track on, the click turns it off and reports true. This agrees with
    // enterRooms, which reports false, and singerPlaySong, which turns the track on.
    if (listener_)
        listener_->onOriginState(wasOn);
    else
        AV_LOG(ERROR_AV_TAG, "click button [Origin] error 4.");
}

int CAvImpl::GetCurrentPlayTime() {
    AV_LOG(AV_TAG, "GetCurrentPlayTime");
    IPartPlayerBase* player = sound_ ? sound_->GetPartPlayerBase() : nullptr;
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "get current play time error 1.");
        return -1;
    }
    // The player's position is scaled by 1000 and the fraction cut off: 12.3456 gives 12345. A
    // missing player gives -1, as a missing module does, but without an error line.
    return player ? static_cast<int>(player->GetCurPos() * 1000.0) : -1;
}

int CAvImpl::playSoundBG(const char* file, bool fade, bool loop, float start, float end) {
    // One null test covers both a missing sound module and a missing advanced player; stopSoundBG
    // does the same.
    IPartPlayerAdv* adv = sound_ ? sound_->GetPartPlayerAdv() : nullptr;
    if (!adv) {
        AV_LOG(ERROR_AV_TAG, "playSoundBG error.");
        return -1;
    }
    return adv->PlaySoundBG(file, fade, loop, start, end);
}

bool CAvImpl::stopSoundBG() {
    IPartPlayerAdv* adv = sound_ ? sound_->GetPartPlayerAdv() : nullptr;
    if (!adv) {
        AV_LOG(ERROR_AV_TAG, "stopSoundBG error.");
        return false;
    }
    return adv->StopSoundBG();
}

float CAvImpl::getMicCurrentVolume() {
    AV_LOG(AV_TAG, "getMicCurrentVolume");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "get mic current volume error 1.");
        return 0.0f;
    }
    // Stays 0 when there is no mixer, so a caller cannot tell that case from a volume of zero.
    float volume = 0.0f;
    if (IPartMixer* mixer = sound_->GetPartMixer())
        mixer->GetMicVolume(&volume);
    return volume;
}

void CAvImpl::setMicCurrentVolume(float value) {
    AV_LOG(AV_TAG, "setMicCurrentVolume");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "set mic current volume error 1.");
        return;
    }
    if (IPartMixer* mixer = sound_->GetPartMixer())
        mixer->SetMicVolume(value);
}

float CAvImpl::getMusicCurrentVolume() {
    AV_LOG(AV_TAG, "getMusicCurrentVolume");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "get music current volume error 1.");
        return 0.0f;
    }
    float volume = 0.0f;
    if (IPartPlayerBase* player = sound_->GetPartPlayerBase())
        player->GetMusicVolume(&volume);
    return volume;
}

void CAvImpl::setMusicCurrentVolume(float value) {
    AV_LOG(AV_TAG, "setMusicCurrentVolume");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "set music current volume error 1.");
        return;
    }
    // Remembered before the mute test: while the singer is muted the new value is kept in
    // musicVolume_ and the player is not touched. With the singer muted, setting 0.5 stores 0.5
    // and changes nothing audible.
    musicVolume_ = value;
    if (!singerMuted_)
        applyMusicVolume(value);
}

void CAvImpl::openSetupVideo(int device) {
    AV_LOG(AV_TAG, "openSetupVideo");
    if (!guards("open setup video", {audioOk(), sound_ != nullptr}))
        return;
    cameraPreviewOpen_ = true;
    if (IPartVideoSetting* camera = sound_->GetPartVideoSetting())
        camera->OpenSetupVideo(device, setupVideoListener_.get());
}

void CAvImpl::closeSetupVideo() {
    AV_LOG(AV_TAG, "closeSetupVideo");
    if (!guards("close setup video", {audioOk(), sound_ != nullptr}))
        return;
    cameraPreviewOpen_ = false;
    if (IPartVideoSetting* camera = sound_->GetPartVideoSetting())
        camera->CloseSetupVideo();
}

void CAvImpl::enumVideoDevice(AvCameraList** out) {
    AV_LOG(AV_TAG, "enumVideoDevice");
    if (!guards("enum video device", {audioOk(), sound_ != nullptr}))
        return;
    // Compares sizes and nothing more. The cast below hands the caller's pointer to the library as
    // untyped, so the field order of the two structs has to be kept in step by hand.
    static_assert(sizeof(AvCameraList) == sizeof(VideoDeviceList), "the camera library's list");
    IPartVideoSetting* camera = sound_->GetPartVideoSetting();
    try {
        // With no camera part *out is not written, and a failed guard leaves it untouched too, so
        // the caller should set it to null before the call.
        if (camera)
            camera->EnumVideoDevice(reinterpret_cast<void**>(out));
    } catch (...) {
        // A camera driver's failure leaves the list as it was.
    }
}

bool CAvImpl::isMicMonitorEnable() {
    AV_LOG(AV_TAG, "isMicMonitorEnable");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "is mic monitor enable error 1.");
        return false;
    }
    // The mixer tells whether the monitor is muted: on is not muted.
    bool muted = true;
    IPartMixer* mixer = sound_->GetPartMixer();
    // Three things must hold for true: a mixer, a query that succeeds, and a muted flag that came
    // back false. Starting the flag at true means a query that leaves it unwritten reads as
    // monitor off.
    return mixer && mixer->IsMicMonitorEnable(&muted) && !muted;
}

void CAvImpl::enableMicMonitor(bool on) {
    AV_LOG(AV_TAG, "enableMicMonitor");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "enable mic monitor error 1.");
        return;
    }
    if (IPartMixer* mixer = sound_->GetPartMixer())
        mixer->EnableMicMonitor(on);
}

// Turns software mixing on, asks the mixer which input to use, and makes that input the audio
// device. False means there is no sound module, no base part, or a refused device; a missing
// mixer, a mixer that declines, or an empty input name still gives true, with the device
// unchanged.
bool CAvImpl::setMixerGradeFirst() {
    if (!sound_)
        return false;
    IPartBaseFunc* base = sound_->GetPartBaseFunc();
    if (base)
        base->EnableSoftwareMix(true);
    IPartMixer* mixer = sound_->GetPartMixer();
    char input[kMixerInputBytes] = {};
    MicInputList* list = nullptr;
    int selected = 0;
    bool single = false;
    if (!mixer || !mixer->SetMixerGradeFirst(input, &list, &selected, &single))
        return true;
    // The buffer starts zeroed, so a mixer that reports success without writing a name is caught
    // here rather than passed to SetAudioDevice as an empty device.
    if (!input[0]) {
        AV_LOG(ERROR_AV_TAG, "setMixerGradeFirst error:szInput is empty.");
        return true;
    }
    if (!base || base->SetAudioDevice(input, nullptr) == -1)
        return false;
    // The listener is told after the device was accepted, so it does not hear of an input that was
    // refused.
    if (listener_)
        listener_->onSetMixerGradeFirst(input);
    return true;
}

// The counterpart of setMixerGradeFirst: software mixing goes off before the mixer is switched.
// Here a missing mixer is a failure, while setMixerGradeFirst returns true for it.
bool CAvImpl::setMixerSingingFirst() {
    if (!sound_)
        return false;
    if (IPartBaseFunc* base = sound_->GetPartBaseFunc())
        base->EnableSoftwareMix(false);
    IPartMixer* mixer = sound_->GetPartMixer();
    bool noStereoMix = false;
    if (mixer && mixer->SetMixerSingingFirst(&noStereoMix))
        return true;
    AV_LOG(ERROR_AV_TAG, "setMixerSingingFirst error.");
    return false;
}

bool CAvImpl::isAutoToneEnable() {
    AV_LOG(AV_TAG, "isAutoToneEnable");
    // No sound module and no grade part end in the same error 1. The other grade commands below
    // use the same test, so each may use grade freely after it.
    IPartGrade* grade = sound_ ? sound_->GetPartGrade() : nullptr;
    if (!grade) {
        AV_LOG(ERROR_AV_TAG, "test auto tone is enable error 1.");
        return false;
    }
    return grade->IsAutoToneEnable();
}

void CAvImpl::enableAutoTone(bool on) {
    AV_LOG(AV_TAG, "enableAutoTone");
    IPartGrade* grade = sound_ ? sound_->GetPartGrade() : nullptr;
    if (!grade) {
        AV_LOG(ERROR_AV_TAG, "enable auto tone error 1.");
        return;
    }
    grade->EnableAutoTone(on);
}

int CAvImpl::setGradeInterval(int frames) {
    AV_LOG(AV_TAG, "setGradeInterval");
    IPartGrade* grade = sound_ ? sound_->GetPartGrade() : nullptr;
    if (!grade) {
        AV_LOG(ERROR_AV_TAG, "set grade interval error 1.");
        return -1;
    }
    // Every n-th frame is graded: below 1 no frame would be (a negative
    // value, read unsigned, grades only the first).
    if (frames < 1) {
        AV_LOG(ERROR_AV_TAG, "set grade interval error 2: ", frames);
        return -1;
    }
    // The test above makes this cast lossless: frames is at least 1 here, so 5 arrives as 5 and no
    // negative number can turn into a huge unsigned one.
    return grade->SetGradeInterval(static_cast<unsigned>(frames));
}

int CAvImpl::getGradeInterval() {
    AV_LOG(AV_TAG, "getGradeInterval");
    IPartGrade* grade = sound_ ? sound_->GetPartGrade() : nullptr;
    if (!grade) {
        AV_LOG(ERROR_AV_TAG, "get grade interval error 1.");
        return -1;
    }
    return static_cast<int>(grade->GetGradeInterval());
}

}  // namespace Av
