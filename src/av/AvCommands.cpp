// Volume, device and effect commands on the sound module's audio part and
// basic functions, and the slots that reach no part: a guard sequence and a
// call or two each.
#include "AvImpl.h"
#include "AvLog.h"
#include "fxline/Fxline.h"

#include <cstring>

namespace Av {

namespace {

// The voice effects' parameters these commands set.
constexpr const char* kDryVolume = fxline::param::dryVolume;
constexpr const char* kReverbVolume = fxline::param::reverbVolume;
constexpr const char* kReverbSelect = fxline::param::reverbRoom;

// Copies a part's text into the caller's buffer of `bytes`, cut to fit.
void copyText(const char* from, char* to, int bytes) {
    // This test also keeps bytes - 1 from going below zero and turning into a huge size_t.
    if (!to || bytes <= 0)
        return;
    // One byte is kept for the terminator: with 8 bytes at most 7 characters are copied, and with
    // 1 byte the result is an empty string. The cut counts bytes, so it can fall inside a
    // multi-byte character.
    const size_t n = strnlen(from, static_cast<size_t>(bytes) - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

}  // namespace

// Sound files, the user's own music player, the codec -------------------------

void CAvImpl::playSoundFile(const char* path) {
    if (IPartBaseFunc* base = sound_ ? sound_->GetPartBaseFunc() : nullptr)
        base->PlaySoundFile(path);
}

void CAvImpl::use3rdPlayer(const char* mappingName, int mappingBytes, int use) {
    AV_LOG(AV_TAG, "use3rdPlayer");
    if (sound_)
        sound_->OpenPlayerSharedMemory(mappingName, mappingBytes, use);
}

void CAvImpl::initByCodecType(int codecType) {
    // Naming the type already in use does nothing, so the module is set up again only on a change.
    // The type is recorded only when a sound module exists, so a call made without one does not
    // make a later call look like a repeat.
    if (!sound_ || codecType == codecType_)
        return;
    codecType_ = codecType;
    sound_->InitByCodecType(codecType);
}

// Volumes ---------------------------------------------------------------------

float CAvImpl::getMasterCurrentVolume() { return 0.0f; }

// Writes the same dry volume parameter as setReverb, so whichever is called last wins. The value
// goes through as a raw gain, whereas setReverb converts from a percentage.
void CAvImpl::setMasterCurrentVolume(float value) {
    AV_LOG(AV_TAG, "setMasterCurrentVolume");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "setMasterCurrentVolume error");
        return;
    }
    if (IPartAudio* audio = sound_->GetPartAudio())
        audio->setParaFloat(kDryVolume, value);
}

// Devices ---------------------------------------------------------------------

int CAvImpl::enumAudioInputDevice(AvDeviceList** out) {
    AV_LOG(AV_TAG, "enumAudioInputDevice");
    // A missing sound module and a missing audio part both end up as null here, so one check
    // covers the two and gives -1.
    IPartAudio* audio = sound_ ? sound_->GetPartAudio() : nullptr;
    if (!audio) {
        AV_LOG(ERROR_AV_TAG, "enum audio input device error 1.");
        return -1;
    }
    return audio->EnumInputDevice(out);
}

int CAvImpl::enumAudioOutputDevice(AvDeviceList** out) {
    AV_LOG(AV_TAG, "enumAudioOutputDevice");
    IPartAudio* audio = sound_ ? sound_->GetPartAudio() : nullptr;
    if (!audio) {
        AV_LOG(ERROR_AV_TAG, "enum audio out device error 1.");
        return -1;
    }
    return audio->EnumOutputDevice(out);
}

// Changes both devices together. It is refused with -1 while the user holds the singer's or the
// VJ's microphone, when either name is null or empty, and when the pair is already in use.
int CAvImpl::setAudioDevice(const char* input, const char* output) {
    AV_LOG(AV_TAG, "setAudioDevice");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "set audio device error 1.");
        return -1;
    }
    const int own = ownIndex_.load();
    // An own index of 0 must not count as a match: with own, VJ and singer all 0, the bare
    // comparison would refuse everyone. With own 5 and VJ 5 the change is refused.
    if (own != 0 && (own == vjIndex_.load() || own == singerIndex_.load())) {
        AV_LOG(ERROR_AV_TAG, "set audio device error: you are in the singermicphone or the vj micphone");
        return -1;
    }
    if (!input || !*input || !output || !*output)
        return -1;
    // Both names must match for the call to count as no change; a new output with the same input
    // still goes through.
    if (captureDevice_ == input && renderDevice_ == output)
        return -1;
    IPartBaseFunc* base = sound_->GetPartBaseFunc();
    const int result = base ? base->SetAudioDevice(input, output) : -1;
    // A refused choice (a device gone since it was listed) keeps the names
    // in use, so that choosing them again is not taken for no change.
    if (result == kDeviceNotListed) {
        AV_LOG(ERROR_AV_TAG, "set audio device error: the device is no longer there");
        return result;
    }
    captureDevice_ = input;
    renderDevice_ = output;
    return result;
}

// Voice effects and the microphone test ----------------------------------------

void CAvImpl::setMicValueCallback(IMicValueListener* listener) {
    AV_LOG(AV_TAG, "setMicValueCallback");
    IPartAudio* audio = sound_ ? sound_->GetPartAudio() : nullptr;
    if (!audio) {
        AV_LOG(ERROR_AV_TAG, "set mic value callback error 1.");
        return;
    }
    // There is one listener slot, shared with micTestStart and micTestStop: a listener set here is
    // replaced when a test starts and removed when one stops.
    audio->SetMicValueListener(listener);
}

// Plays and sends in test mode for a user who holds neither microphone. For the singer or the VJ
// it returns without a log line, leaving the live streams as they are.
void CAvImpl::micTestStart() {
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "mic test start error 1.");
        return;
    }
    const int own = ownIndex_.load();
    if (own != 0 && (own == vjIndex_.load() || own == singerIndex_.load()))
        return;
    if (IPartAudio* audio = sound_->GetPartAudio()) {
        // The listener and the test mode are in place before output and sending start, so that the
        // first levels of the test already have somewhere to go.
        audio->SetMicValueListener(micValueListener_.get());
        audio->SetMicTestMode(1);
    }
    if (IPartBaseFunc* base = sound_->GetPartBaseFunc()) {
        base->StartOutput();
        base->startSend(MICUSE_TEST);
    }
}

void CAvImpl::micTestStop() {
    AV_LOG(AV_TAG, "micTestStop");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "mic test stop error 1.");
        return;
    }
    const int own = ownIndex_.load();
    // The roles are read again here, since they may have changed after the test began. Someone who
    // now holds a microphone must not have input and output stopped under them.
    if (own != 0 && (own == vjIndex_.load() || own == singerIndex_.load()))
        return;
    // Undoes micTestStart in reverse: the streams stop first, and only then are the listener and
    // the test mode taken away.
    if (IPartBaseFunc* base = sound_->GetPartBaseFunc()) {
        base->StopInput();
        base->StopOutput();
    }
    if (IPartAudio* audio = sound_->GetPartAudio()) {
        audio->SetMicValueListener(nullptr);
        audio->SetMicTestMode(0);
    }
}

bool CAvImpl::isMicEffectEnable() {
    AV_LOG(AV_TAG, "isMicEffectEnable");
    IPartAudio* audio = sound_ ? sound_->GetPartAudio() : nullptr;
    if (!audio) {
        AV_LOG(ERROR_AV_TAG, "is mic effect enable error 1.");
        return false;
    }
    // False can also mean that there is no audio part; only the error log tells the two cases
    // apart.
    return audio->IsMicReverbEnable();
}

void CAvImpl::enableMicEffect(bool on) {
    AV_LOG(AV_TAG, "enableMicEffect");
    IPartAudio* audio = sound_ ? sound_->GetPartAudio() : nullptr;
    if (!audio) {
        AV_LOG(ERROR_AV_TAG, "enable mic effect error 1.");
        return;
    }
    audio->EnableMicReverb(on);
}

// Takes both volumes as percentages and stores them as gains through effectGainOfPercent;
// getReverb converts them back with effectPercentOfGain.
void CAvImpl::setReverb(const char* irSelect, int dryVolume, int reverbVolume) {
    AV_LOG(AV_TAG, "setReverb:reverbIRSelect=[", irSelect, "] dryVolume=[", dryVolume, "] reverbVolume=[",
           reverbVolume, "]");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "setReverb error 1.");
        return;
    }
    if (IPartAudio* audio = sound_->GetPartAudio()) {
        audio->setParaChar(kReverbSelect, irSelect);
        audio->setParaFloat(kDryVolume, effectGainOfPercent(dryVolume));
        audio->setParaFloat(kReverbVolume, effectGainOfPercent(reverbVolume));
    }
}

// Without a sound module or an audio part the outputs are left untouched, so callers should set
// them beforehand. Either volume pointer may be null, and so may the text buffer, which copyText
// then skips.
void CAvImpl::getReverb(char* irSelect, int irSelectBytes, int* dryVolume, int* reverbVolume) {
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "getReverb error 1.");
        return;
    }
    IPartAudio* audio = sound_->GetPartAudio();
    if (!audio)
        return;
    // getParaChar is given no buffer size, so the text is first read into a local buffer of
    // kSoundParaTextBytes and then cut to the caller's size. The zero fill leaves an empty string
    // if nothing is written.
    char name[kSoundParaTextBytes] = {};
    audio->getParaChar(kReverbSelect, name);
    copyText(name, irSelect, irSelectBytes);
    const int dry = effectPercentOfGain(audio->getParaFloat(kDryVolume));
    const int reverb = effectPercentOfGain(audio->getParaFloat(kReverbVolume));
    if (dryVolume)
        *dryVolume = dry;
    if (reverbVolume)
        *reverbVolume = reverb;
    AV_LOG(AV_TAG, "getReverb:reverbIRSelect=[", name, "] dryVolume=[", dry, "] reverbVolume=[", reverb, "]");
}

// The name and value are passed on unchecked, and the part's own result comes back; -1 is also the
// answer when there is no audio part.
int CAvImpl::setMicEffectParaChar(const char* name, const char* value) {
    IPartAudio* audio = sound_ ? sound_->GetPartAudio() : nullptr;
    return audio ? audio->setParaChar(name, value) : -1;
}

int CAvImpl::setMicEffectParaFloat(const char* name, float value) {
    IPartAudio* audio = sound_ ? sound_->GetPartAudio() : nullptr;
    return audio ? audio->setParaFloat(name, value) : -1;
}

float CAvImpl::getMicEffectParaFloat(const char* name) {
    IPartAudio* audio = sound_ ? sound_->GetPartAudio() : nullptr;
    // A missing audio part reads as 0.0, the same as a parameter that is really zero.
    return audio ? audio->getParaFloat(name) : 0.0f;
}

int CAvImpl::getMicEffectParaChar(const char* name, char* out, int outBytes) {
    IPartAudio* audio = sound_ ? sound_->GetPartAudio() : nullptr;
    if (!audio || !out || outBytes <= 0)
        return -1;
    char text[kSoundParaTextBytes] = {};
    const int result = audio->getParaChar(name, text);
    // The text is copied whatever the result was, so the caller's buffer is terminated on this
    // path even if the part refused the name. A cut text does not change the result.
    copyText(text, out, outBytes);
    return result;
}

float CAvImpl::getMicEffectReverbMixValue() { return 0.0f; }

// Sets the reverb volume as a raw gain, on the parameter that getReverb reports as a percentage.
// True says only that the sound module exists, not that an audio part took the value.
bool CAvImpl::setMicEffectReverbMixValue(float value) {
    AV_LOG(AV_TAG, "setMicEffectReverbMixValue");
    if (!sound_) {
        AV_LOG(ERROR_AV_TAG, "setMicEffectReverbMixValue error");
        return false;
    }
    if (IPartAudio* audio = sound_->GetPartAudio())
        audio->setParaFloat(kReverbVolume, value);
    return true;
}

// Other slots -----------------------------------------------------------------

bool CAvImpl::saveSingerSound(const char* folder) {
    // The folder is logged only after this check, so a failed call leaves just the error line.
    IPartBaseFunc* base = sound_ ? sound_->GetPartBaseFunc() : nullptr;
    if (!base) {
        AV_LOG(ERROR_AV_TAG, "save singer sound error 1.");
        return false;
    }
    AV_LOG(AV_TAG, "save singer sound path:", folder);
    base->SetWaveSavePath(folder);
    return true;
}

bool CAvImpl::isEnableSoftwareMix() {
    AV_LOG(AV_TAG, "isEnableSoftwareMix");
    // The position of the first failed check goes into the log: audio not ready gives "error 1.",
    // a null sound module "error 2.". Past this line sound_ can be used without another test.
    if (!guards("get enable software mix", {audioOk(), sound_ != nullptr}))
        return false;
    IPartBaseFunc* base = sound_->GetPartBaseFunc();
    return base && base->IsEnableSoftwareMix();
}

int CAvImpl::enableSoftwareMix(bool on) {
    AV_LOG(AV_TAG, "enableSoftwareMix");
    if (!guards("enable software mix", {audioOk(), sound_ != nullptr}))
        return 0;
    IPartBaseFunc* base = sound_->GetPartBaseFunc();
    // The result is 0 both when a guard fails and when the base part is missing, so 0 alone does
    // not show that the part was reached.
    return base ? base->EnableSoftwareMix(on) : 0;
}

float CAvImpl::reservedGet39() { return 0.0f; }
void CAvImpl::reservedSet40(int) {}
float CAvImpl::reservedGet56() { return 0.0f; }
bool CAvImpl::reservedSet57(int) { return false; }

void CAvImpl::setListenerOption(int value) {
    // The listener is whatever pointer the constructor was given, and null is allowed.
    if (listener_)
        listener_->onListenerOption(value);
}

}  // namespace Av
