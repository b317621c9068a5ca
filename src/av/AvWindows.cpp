// Microphones and video windows: the host (VJ) window on the VJ room, the
// singer window on the main room (singer, second host VJ1 or greener) and
// the private-VJ windows on the private-VJ room. For the user himself a
// window sends his microphone; for anybody else it subscribes to theirs.
#include "AvImpl.h"
#include "AvLog.h"

#include <algorithm>

namespace Av {

namespace {

constexpr int kWaveIn = 1;

}  // namespace

// Puts the user's own microphone on the given room. The wave input is selected only after the
// input has been inserted, so a null module or a failed insert logs the caller's text and skips
// SetWaveIn. Nothing is returned, so callers carry on after a failure.
void CAvImpl::insertInput(IPartAvModule* av, const char* insertError) {
    if (!av || !av->InstertInput()) {
        AV_LOG(ERROR_AV_TAG, insertError);
        return;
    }
    if (!av->SetWaveIn(kWaveIn))
        AV_LOG(ERROR_AV_TAG, "SetWaveIn error.");
}

// Shared by the window openers: the own index leads to an input, any other index to an output
// carrying that user's number. A null module counts as a failure and is logged, which lets callers
// pass mainAv() unchecked.
void CAvImpl::openFor(IPartAvModule* av, int user) {
    if (own(user))
        insertInput(av, "Insert Input error.");
    else if (!av || !av->InstertOutput(user))
        AV_LOG(ERROR_AV_TAG, "Insert Output error.");
}

// Mirror of openFor, and it must get the same user: own() picks between DeleteInput and
// DeleteOutput again, as nothing records which kind was inserted. Failures are logged and the
// caller's state changes still follow.
void CAvImpl::closeFor(IPartAvModule* av, int user) {
    if (own(user)) {
        if (!av || !av->DeleteInput())
            AV_LOG(ERROR_AV_TAG, "Delete Input error.");
    } else if (!av || !av->DeleteOutput(user)) {
        AV_LOG(ERROR_AV_TAG, "Delete Output error.");
    }
}

// Starts sending the voice through the sound module, separately from the A/V input that
// insertInput adds. A missing manager or base part ends it without a log entry. ResetSend runs
// even when startSend has reported -1.
void CAvImpl::startTalking(ISoundModuleManager* sound, const char* startError) {
    IPartBaseFunc* base = sound ? sound->GetPartBaseFunc() : nullptr;
    if (!base)
        return;
    if (base->startSend(MICUSE_TALK) == -1)
        AV_LOG(ERROR_AV_TAG, startError);
    base->ResetSend();
}

// Undoes startTalking in two steps: sending ends first, then the capture that feeds it. Only the
// result of StopInput is checked, with -1 as the failure value.
void CAvImpl::stopTalking(ISoundModuleManager* sound, const char* stopError) {
    IPartBaseFunc* base = sound ? sound->GetPartBaseFunc() : nullptr;
    if (!base)
        return;
    base->StopSend();
    if (base->StopInput() == -1)
        AV_LOG(ERROR_AV_TAG, stopError);
}

// VJ window -------------------------------------------------------------------

bool CAvImpl::openVj(int user) {
    AV_LOG(AV_TAG, "openVj");
    if (!guards("open vj", {audioOk(), sound_ != nullptr, vjAv_ != nullptr, inRoom_}))
        return false;
    // The previous user is closed while vjIndex_ still names him, so closeVj resets the index and
    // the mute state before the new user is stored. With 5 in the window and 8 opening, the index
    // goes 5, 0, 8 and the listener gets onCloseVj before onOpenVj.
    if (vjIndex_.load() != 0)
        closeVj(vjIndex_.load());
    vjIndex_.store(user);
    // Only the user's own voice needs the mixer's singing-first setting, made before his input is
    // inserted and sending starts. A failure is logged and the window still opens.
    if (own(user) && !setMixerSingingFirst())
        AV_LOG(ERROR_AV_TAG, "set Singing First error.");
    openFor(vjAv_, user);
    if (own(user))
        startTalking(sound_, "Start Send Voice error.");
    if (!listener_) {
        AV_LOG(ERROR_AV_TAG, "open vj error 5.");
        return false;
    }
    listener_->onOpenVj();
    return true;
}

// Sending stops before the A/V input is removed, the reverse of the order in openVj.
bool CAvImpl::closeVj(int user) {
    AV_LOG(AV_TAG, "closeVj");
    if (!guards("close vj", {audioOk(), sound_ != nullptr, vjAv_ != nullptr, inRoom_}))
        return false;
    if (own(user))
        stopTalking(sound_, "Stop Send Voice error.");
    closeFor(vjAv_, user);
    // Closing somebody other than the window's present user leaves the index alone, so the window
    // is still counted as occupied.
    if (user == vjIndex_.load())
        vjIndex_.store(0);
    // The flag belongs to the window, not to a user, so the next VJ starts unmuted. The
    // onVjMuteState(false) below keeps the listener in step with it.
    vjMuted_ = false;
    if (!listener_) {
        AV_LOG(ERROR_AV_TAG, "close vj error 5.");
        return false;
    }
    listener_->onCloseVj();
    listener_->onVjMuteState(false);
    return true;
}

void CAvImpl::clickBtnVjMute() {
    AV_LOG(AV_TAG, "clickBtnVjMute");
    if (!guards("click button [Vj mute]", {audioOk(), sound_ != nullptr, vjAv_ != nullptr, inRoom_}))
        return;
    // Loaded once, so the test for an empty window and the calls below work with the same user.
    const int vj = vjIndex_.load();
    if (vj == 0)
        return;
    // The flag says muted while the module calls take enabled, hence the negation: the first click
    // makes vjMuted_ true and passes false to the module.
    vjMuted_ = !vjMuted_;
    if (own(vj))
        vjAv_->EnableInputAudio(!vjMuted_);
    else
        vjAv_->EnableOutputAudio(vj, !vjMuted_);
    if (listener_)
        listener_->onVjMuteState(vjMuted_);
    else
        AV_LOG(ERROR_AV_TAG, "click button [Vj mute] error 5.");
}

void CAvImpl::clickBtnVjVideo() {
    AV_LOG(AV_TAG, "clickBtnVjVideo");
    if (!guards("click button [Vj video]", {audioOk(), sound_ != nullptr, vjAv_ != nullptr, inRoom_}))
        return;
    const int vj = vjIndex_.load();
    if (vj == 0)
        return;
    // Unlike the mute flag, this one means on, so it is passed without negation. The second
    // argument of onVjVideoState marks a change made by button; onChangeAudioOrVideoStatus passes
    // false there.
    vjVideoOn_ = !vjVideoOn_;
    if (own(vj))
        vjAv_->EnableInputVideo(vjVideoOn_);
    else
        vjAv_->EnableOutputVideo(vj, vjVideoOn_);
    if (listener_)
        listener_->onVjVideoState(vjVideoOn_, true);
    else
        AV_LOG(ERROR_AV_TAG, "click button [Vj video] error 5.");
}

void CAvImpl::clickBtnVjTakePic() {
    AV_LOG(AV_TAG, "clickBtnVjTakePic");
    if (!guards("click button [Vj TakePic]", {audioOk(), sound_ != nullptr, inRoom_}))
        return;
    if (!vjVideo_) {
        AV_LOG(ERROR_AV_TAG, "click button [Vj TakePic] error 5.");
        return;
    }
    // Only a request flag is raised on the video object; no picture is taken within this call.
    // With an empty window the click has no effect.
    if (vjIndex_.load() != 0)
        vjVideo_->vjSnapshot = true;
}

// Singer window ---------------------------------------------------------------

bool CAvImpl::singerOpenVideo(int user) {
    AV_LOG(AV_TAG, "singerOpenVideo");
    if (!guards("singer open video", {audioOk(), sound_ != nullptr, inRoom_}))
        return false;
    if (singerIndex_.load() != 0)
        singerCloseVideo(singerIndex_.load());
    singerIndex_.store(user);
    openFor(mainAv(), user);
    // For the user himself, muting in this window works on the music volume, so the volume is
    // applied to match the mute flag: 0 when muted, otherwise musicVolume_.
    if (own(user))
        applyMusicVolume(singerMuted_ ? 0.0f : musicVolume_);
    if (listener_)
        listener_->onSingerOpenVideo();
    return true;
}

bool CAvImpl::singerCloseVideo(int user) {
    AV_LOG(AV_TAG, "singerCloseVideo");
    if (!guards("singer close video", {audioOk(), sound_ != nullptr, inRoom_}))
        return false;
    closeFor(mainAv(), user);
    if (user == singerIndex_.load())
        singerIndex_.store(0);
    // Cleared for the next occupant; the music volume itself is not touched here.
    singerMuted_ = false;
    if (listener_) {
        listener_->onSingerCloseVideo();
        listener_->onSingerMuteState(false);
    }
    return true;
}

// Puts a second host into the singer window. It uses the same index and mute flag as a singer, and
// singerHoldsVj1_ tells the two cases apart for the mute button.
bool CAvImpl::openVj1(int user) {
    AV_LOG(AV_TAG, "openVj1 my idx", ownIndex_.load(), " singer idx", user, ".");
    if (!guards("open vj1", {audioOk(), sound_ != nullptr, inRoom_}))
        return false;
    if (singerIndex_.load() != 0)
        singerCloseVideo(singerIndex_.load());
    // Set before the streams open and cleared in closeVj1. While it is true, clickBtnSingerMute
    // leaves the own voice unmuted and resetSingerMute can act.
    singerHoldsVj1_ = true;
    singerIndex_.store(user);
    IPartAvModule* av = mainAv();
    if (own(user) && !setMixerSingingFirst())
        AV_LOG(ERROR_AV_TAG, "set Singing First error.");
    openFor(av, user);
    if (own(user)) {
        startTalking(sound_, "Start Send Voice error.");
        // The new stream is brought in line with the window's mute flag, as input audio for the
        // user himself and as output audio for anybody else.
        if (av)
            av->EnableInputAudio(!singerMuted_);
    } else if (av) {
        av->EnableOutputAudio(user, !singerMuted_);
    }
    if (!listener_) {
        AV_LOG(ERROR_AV_TAG, "open vj1 error 4.");
        return false;
    }
    listener_->onOpenVj1();
    listener_->onSingerMuteState(singerMuted_);
    return true;
}

// Does the work of stopTalking and closeFor in its own code, which lets it log successes and the
// StopInput result as well as failures. Both the sending and the A/V input have to end for the own
// user; a remote host has only an output to delete.
bool CAvImpl::closeVj1(int user) {
    AV_LOG(AV_TAG, "closeVj1 my idx ", ownIndex_.load(), " singer idx", user, ".");
    if (!guards("close vj1", {audioOk(), sound_ != nullptr, inRoom_}))
        return false;
    singerHoldsVj1_ = false;
    IPartAvModule* av = mainAv();
    if (own(user)) {
        if (IPartBaseFunc* base = sound_->GetPartBaseFunc()) {
            base->StopSend();
            const int stopped = base->StopInput();
            if (stopped == -1)
                AV_LOG(ERROR_AV_TAG, "Stop Send Voice error.");
            else
                AV_LOG(AV_TAG, "Stop Send Voice ", stopped, ".");
        }
        if (av && av->DeleteInput())
            AV_LOG(AV_TAG, "Delete Input.");
        else
            AV_LOG(ERROR_AV_TAG, "Delete Input error.");
    } else if (av && av->DeleteOutput(user)) {
        AV_LOG(AV_TAG, "Delete Output.");
    } else {
        AV_LOG(ERROR_AV_TAG, "Delete Output error.");
    }
    if (user == singerIndex_.load())
        singerIndex_.store(0);
    singerMuted_ = false;
    if (!listener_) {
        AV_LOG(ERROR_AV_TAG, "close vj1 error 5.");
        return false;
    }
    listener_->onCloseVj1();
    listener_->onSingerMuteState(false);
    return true;
}

// Uses the singer window's index on the main room, but replaces its occupant through
// greenerCloseVideo, so the listener gets the greener events. No voice sending is started, even
// for the own user.
bool CAvImpl::greenerOpenVideo(int user) {
    if (!guards("greener open video", {audioOk(), sound_ != nullptr, inRoom_}))
        return false;
    if (singerIndex_.load() != 0)
        greenerCloseVideo(singerIndex_.load());
    singerIndex_.store(user);
    openFor(mainAv(), user);
    if (listener_) {
        listener_->onGreenerOpenVideo();
        listener_->onVjMuteState(vjMuted_);
    }
    return true;
}

bool CAvImpl::greenerCloseVideo(int user) {
    if (!guards("greener close video", {audioOk(), sound_ != nullptr, inRoom_}))
        return false;
    closeFor(mainAv(), user);
    if (user == singerIndex_.load())
        singerIndex_.store(0);
    singerMuted_ = false;
    if (!listener_) {
        AV_LOG(ERROR_AV_TAG, "greener close video error 5.");
        return false;
    }
    listener_->onGreenerCloseVideo();
    listener_->onVjMuteState(false);
    listener_->onSingerMuteState(false);
    return true;
}

// Toggles the mute with three outcomes: an own singer's music volume changes, a remote user's
// output audio is switched, and an own VJ1 stays as he was.
void CAvImpl::clickBtnSingerMute() {
    AV_LOG(AV_TAG, "clickBtnSingerMute");
    if (!guards("click button [singer mute]", {audioOk(), sound_ != nullptr}))
        return;
    const int singer = singerIndex_.load();
    if (singer == 0)
        return;
    singerMuted_ = !singerMuted_;
    IPartAvModule* av = mainAv();
    if (own(singer)) {
        // The second toggle cancels the first: false becomes true, then false again, and the
        // listener is told false, so its button shows the unchanged state.
        if (singerHoldsVj1_)
            singerMuted_ = !singerMuted_;  // the own VJ1 voice is not muted here
        else
            applyMusicVolume(singerMuted_ ? 0.0f : musicVolume_);
    } else {
        if (av)
            av->EnableOutputAudio(singer, !singerMuted_);
        // onSingerMute is an extra event for a remote singer only; a remote VJ1 causes just the
        // state report below.
        if (!singerHoldsVj1_ && listener_)
            listener_->onSingerMute();
    }
    if (listener_)
        listener_->onSingerMuteState(singerMuted_);
    else
        AV_LOG(ERROR_AV_TAG, "click button [singer mute] error 3.");
}

// Switches off the output audio of a remote VJ1. singerMuted_ keeps its value and the listener
// hears nothing; a plain singer, an empty window or the user himself is left alone.
void CAvImpl::resetSingerMute() {
    if (!guards("click button [singer mute]", {audioOk(), sound_ != nullptr}))
        return;
    const int singer = singerIndex_.load();
    IPartAvModule* av = mainAv();
    if (singerHoldsVj1_ && singer != 0 && !own(singer) && av)
        av->EnableOutputAudio(singer, false);
}

void CAvImpl::clickBtnSingerVideo() {
    AV_LOG(AV_TAG, "clickBtnSingerVideo");
    if (!guards("click button [singer video]", {audioOk(), sound_ != nullptr}))
        return;
    const int singer = singerIndex_.load();
    if (singer == 0)
        return;
    singerVideoOn_ = !singerVideoOn_;
    if (IPartAvModule* av = mainAv()) {
        if (own(singer))
            av->EnableInputVideo(singerVideoOn_);
        else
            av->EnableOutputVideo(singer, singerVideoOn_);
    }
    if (listener_)
        listener_->onSingerVideoState(singerVideoOn_, true);
    else
        AV_LOG(ERROR_AV_TAG, "click button [singer video] error 2.");
}

void CAvImpl::clickBtnSingerTakePic() {
    AV_LOG(AV_TAG, "clickBtnSingerTakePic");
    if (!guards("click button [singer take picture]", {audioOk(), mainVideo_ != nullptr}))
        return;
    if (singerIndex_.load() != 0)
        mainVideo_->singerSnapshot = true;
}

// Switches the user's own video input on the main room directly. singerVideoOn_ does not follow,
// and the listener is not told.
void CAvImpl::setInputVideoStatus(int on) {
    AV_LOG(AV_TAG, "setInputVideoStatus");
    if (!guards("set input video status", {audioOk(), sound_ != nullptr}))
        return;
    if (IPartAvModule* av = mainAv())
        av->EnableInputVideo(on);
}

// Passes a remote user's video change on to the window that shows him. The audio value is only
// logged.
void CAvImpl::onChangeAudioOrVideoStatus(int user, int audio, int video) {
    AV_LOG(AV_TAG, "onChangeAudioOrVideoStatus nAudioStatus=[", audio, "] nVideoStatus=[", video, "]");
    if (!guards("on change audio or video status", {audioOk(), listener_ != nullptr}))
        return;
    // A video value of -1 brings no video report. Of the rest, 0 reports off and 1 reports on. The
    // own user is skipped because his video buttons report for him.
    if (video == -1 || own(user))
        return;
    const int vj = vjIndex_.load(), singer = singerIndex_.load();
    // The VJ window is tested first, so a user who is in both windows is reported for the VJ
    // window only.
    if (vj != 0 && user == vj)
        listener_->onVjVideoState(video > 0, false);
    else if (singer != 0 && user == singer)
        listener_->onSingerVideoState(video > 0, false);
}

// Private VJs -----------------------------------------------------------------

CAvImpl::PrivateVj* CAvImpl::findPrivateVj(int user) {
    for (PrivateVj& p : privateVjs_)
        if (p.user == user && p.inUse && p.sound)
            return &p;
    return nullptr;
}

bool CAvImpl::isPrivateVj(int user) { return findPrivateVj(user) != nullptr; }

void CAvImpl::addPrivateVj(int user, int privateRoom) {
    AV_LOG(AV_TAG, "addPrivateVj");
    if (user <= 0) {
        AV_LOG(ERROR_AV_TAG, "the Error PrivateVjIdx");
        return;
    }
    if (privateRoom <= 0) {
        AV_LOG(ERROR_AV_TAG, "the Error PrivateRoomIdx");
        return;
    }
    if (isPrivateVj(user)) {
        AV_LOG(ERROR_AV_TAG, "already On PrivateMic");
        return;
    }
    // A released record that still has its sound manager is taken before the list grows. inUse
    // must be set before openPrivateVj, which finds the record through findPrivateVj; that call
    // also replaces the muted value set here with the default.
    for (PrivateVj& p : privateVjs_) {
        if (!p.inUse && p.sound) {
            p.user = user;
            p.privateRoom = privateRoom;
            p.muted = true;
            p.videoOn = false;
            p.inUse = true;
            openPrivateVj(user);
            return;
        }
    }
    // Reached only when no record can be reused. At the limit, room can come only from records
    // without a sound manager; if the size stays the same after the removal, the user is refused.
    if (privateVjs_.size() >= kMaxPrivateVjs) {
        const size_t before = privateVjs_.size();
        privateVjs_.erase(std::remove_if(privateVjs_.begin(), privateVjs_.end(),
                                         [](const PrivateVj& p) { return p.sound == nullptr; }),
                          privateVjs_.end());
        if (privateVjs_.size() == before) {
            AV_LOG(ERROR_AV_TAG, "already Full PrivateMicMap");
            return;
        }
    }
    if (!sound_)
        return;
    PrivateVj p;
    p.user = user;
    p.privateRoom = privateRoom;
    p.muted = privateVjDefaultMuted_;
    p.inUse = true;
    p.sound = sound_;
    // The record must be in the list before it is opened, because openPrivateVj looks it up by
    // user and changes the stored copy, not this local one.
    privateVjs_.push_back(p);
    openPrivateVj(user);
}

void CAvImpl::openPrivateVj(int user) {
    AV_LOG(AV_TAG, "openPrivateVj");
    PrivateVj* p = findPrivateVj(user);
    if (!p)
        return;
    p->muted = privateVjDefaultMuted_;
    if (!privateVjAv_) {
        AV_LOG(ERROR_AV_TAG, "_openPrivateVj AvModule object is null.");
        return;
    }
    if (own(user)) {
        insertInput(privateVjAv_, "openPrivateVj InsertInput Error.");
        // The record's own manager is used, so closePrivateVj later stops the voice on the same
        // one that started it.
        startTalking(p->sound, "openPrivateVj StartSendVoice Error.");
        privateVjAv_->EnableInputAudio(!p->muted);
    } else {
        if (!privateVjAv_->InstertOutput(user))
            AV_LOG(ERROR_AV_TAG, "openPrivateVj InsertOutput Error.");
        privateVjAv_->EnableOutputAudio(user, !p->muted);
    }
    // Marks the video as on once the streams have been requested, so the first click on the video
    // button turns it off. Without an A/V module this is not reached and the flag stays false.
    p->videoOn = true;
    if (listener_)
        listener_->onPrivateVjMuteState(user, p->muted);
}

// Ends the streams only. The record stays in use until deletePrivateVj or clearPrivateVj resets
// it.
void CAvImpl::closePrivateVj(int user) {
    AV_LOG(AV_TAG, "closePrivateVj");
    PrivateVj* p = findPrivateVj(user);
    if (!p)
        return;
    if (!privateVjAv_) {
        AV_LOG(ERROR_AV_TAG, "_closePrivateVj AvModule object is null.");
        return;
    }
    if (own(user)) {
        stopTalking(p->sound, "closePrivateVj StopSendVoice Error.");
        if (!privateVjAv_->DeleteInput())
            AV_LOG(ERROR_AV_TAG, "closePrivateVj DeleteInput Error.");
    } else if (!privateVjAv_->DeleteOutput(user)) {
        AV_LOG(ERROR_AV_TAG, "closePrivateVj DeleteOutput Error.");
    }
}

void CAvImpl::deletePrivateVj(int user) {
    AV_LOG(AV_TAG, "deletePrivateVj");
    PrivateVj* p = findPrivateVj(user);
    if (!p)
        return;
    // Closing comes before the reset, since closePrivateVj finds the record by its user and inUse,
    // which the reset wipes.
    closePrivateVj(user);
    ISoundModuleManager* sound = p->sound;
    *p = PrivateVj();
    p->sound = sound;  // kept for reuse
}

void CAvImpl::clearPrivateVj() {
    privateVjs_.erase(std::remove_if(privateVjs_.begin(), privateVjs_.end(),
                                     [](const PrivateVj& p) { return p.sound == nullptr; }),
                      privateVjs_.end());
    // Records are emptied in place, not erased, so the loop's references stay valid and
    // addPrivateVj can reuse them with their sound managers.
    for (PrivateVj& p : privateVjs_) {
        if (!p.inUse)
            continue;
        closePrivateVj(p.user);
        ISoundModuleManager* sound = p.sound;
        p = PrivateVj();
        p.sound = sound;
    }
}

void CAvImpl::clickBtnPrivateVjMute(int user) {
    AV_LOG(AV_TAG, "clickBtnPrivateVjMute");
    PrivateVj* p = findPrivateVj(user);
    if (!p)
        return;
    // The flag changes and is reported even without an A/V module; only the switching of the
    // stream is left out then.
    p->muted = !p->muted;
    if (!privateVjAv_)
        AV_LOG(ERROR_AV_TAG, "clickBtnPrivateVjMute AvModule object is null.");
    else if (own(user))
        privateVjAv_->EnableInputAudio(!p->muted);
    else
        privateVjAv_->EnableOutputAudio(user, !p->muted);
    if (listener_)
        listener_->onPrivateVjMuteState(user, p->muted);
}

void CAvImpl::clickBtnPrivateVjVideo(int user) {
    AV_LOG(AV_TAG, "clickBtnPrivateVjVideo");
    PrivateVj* p = findPrivateVj(user);
    if (!p)
        return;
    p->videoOn = !p->videoOn;
    if (!privateVjAv_)
        AV_LOG(ERROR_AV_TAG, "clickBtnPrivateVjVideo AvModule object is null.");
    else if (own(user))
        privateVjAv_->EnableInputVideo(p->videoOn);
    else
        privateVjAv_->EnableOutputVideo(user, p->videoOn);
    if (listener_)
        listener_->onPrivateVjVideoState(user, p->videoOn, true);
}

void CAvImpl::clickBtnPrivateVjTakePic(int user) {
    AV_LOG(AV_TAG, "clickBtnPrivateVjTakePic");
    if (!findPrivateVj(user))
        return;
    privateVjVideo_->privateVjSnapshot = true;
    privateVjVideo_->privateVjSnapshotUser = user;
}

}  // namespace Av
