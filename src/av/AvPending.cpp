// Until the sound module's parts land: their commands fail as without the parts.
#include "AvImpl.h"
#include "SongCopy.h"

namespace Av {

void CAvImpl::applyMusicVolume(float) {}
void CAvImpl::stopPlayers() {}

bool CAvImpl::saveSingerSound(const char*) { return false; }
void CAvImpl::clearSongInfo() {}
bool CAvImpl::loadSong(const std::string&, const std::string&, int, int*, bool, unsigned, unsigned) {
    return false;
}
SongInfo* CAvImpl::getSongInfo() { return &song_; }
bool CAvImpl::singerPlaySong(int, int) { return false; }
bool CAvImpl::singerPauseSong() { return false; }
bool CAvImpl::singerStopSong() { return false; }
bool CAvImpl::isEnableFadeIO() { return false; }
int CAvImpl::enableFadeIO(bool) { return -1; }
bool CAvImpl::isEnableSoftwareMix() { return false; }
int CAvImpl::enableSoftwareMix(bool) { return -1; }
void CAvImpl::clickBtnSingerOrigin() {}
float CAvImpl::getMasterCurrentVolume() { return 0.0f; }
void CAvImpl::setMasterCurrentVolume(float) {}
int CAvImpl::enumAudioInputDevice(AvDeviceList**) { return -1; }
int CAvImpl::enumAudioOutputDevice(AvDeviceList**) { return -1; }
int CAvImpl::setAudioDevice(const char*, const char*) { return -1; }
float CAvImpl::reservedGet39() { return 0.0f; }
void CAvImpl::reservedSet40(int) {}
void CAvImpl::setMicValueCallback(IMicValueListener*) {}
void CAvImpl::micTestStart() {}
void CAvImpl::micTestStop() {}
bool CAvImpl::isMicMonitorEnable() { return false; }
void CAvImpl::enableMicMonitor(bool) {}
bool CAvImpl::isMicEffectEnable() { return false; }
void CAvImpl::enableMicEffect(bool) {}
void CAvImpl::setReverb(const char*, int, int) {}
void CAvImpl::getReverb(char*, int, int*, int*) {}
int CAvImpl::setMicEffectParaChar(const char*, const char*) { return -1; }
int CAvImpl::setMicEffectParaFloat(const char*, float) { return -1; }
float CAvImpl::getMicEffectParaFloat(const char*) { return 0.0f; }
int CAvImpl::getMicEffectParaChar(const char*, char*, int) { return -1; }
float CAvImpl::getMicEffectReverbMixValue() { return 0.0f; }
bool CAvImpl::setMicEffectReverbMixValue(float) { return false; }
float CAvImpl::reservedGet56() { return 0.0f; }
bool CAvImpl::reservedSet57(int) { return false; }
float CAvImpl::getMicCurrentVolume() { return 0.0f; }
void CAvImpl::setMicCurrentVolume(float) {}
float CAvImpl::getMusicCurrentVolume() { return 0.0f; }
void CAvImpl::setMusicCurrentVolume(float) {}
void CAvImpl::openSetupVideo(int) {}
void CAvImpl::closeSetupVideo() {}
void CAvImpl::enumVideoDevice(AvCameraList**) {}
bool CAvImpl::isAutoToneEnable() { return false; }
void CAvImpl::enableAutoTone(bool) {}
int CAvImpl::GetCurrentPlayTime() { return -1; }
int CAvImpl::setGradeInterval(int) { return -1; }
int CAvImpl::getGradeInterval() { return -1; }
void CAvImpl::playSoundFile(const char*) {}
int CAvImpl::playSoundBG(const char*, bool, bool, float, float) { return -1; }
bool CAvImpl::stopSoundBG() { return false; }
bool CAvImpl::setMixerGradeFirst() { return false; }
bool CAvImpl::setMixerSingingFirst() { return false; }
void CAvImpl::use3rdPlayer(const char*, int, int) {}
void CAvImpl::setListenerOption(int) {}
void CAvImpl::initByCodecType(int) {}

}  // namespace Av
