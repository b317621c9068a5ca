// Until the sound module's player, mixer, camera and grade parts are there:
// their commands fail as they do without the parts.
#include "AvImpl.h"

namespace Av {

// This and most bodies below define members that AvPartCommands.cpp also defines, so a program can
// link one of the two files but not both.
void CAvImpl::applyMusicVolume(float) {}
void CAvImpl::stopPlayers() {}
bool CAvImpl::setMixerGradeFirst() { return false; }
bool CAvImpl::setMixerSingingFirst() { return false; }

void CAvImpl::clearSongInfo() {}
bool CAvImpl::loadSong(const std::string&, const std::string&, int, int*, bool, unsigned, unsigned) {
    return false;
}
// Returns the facade's own record, so the pointer is not null even though loadSong fails here.
// parseUserData can still write a received duration into it.
SongInfo* CAvImpl::getSongInfo() { return &song_; }
bool CAvImpl::singerPlaySong(int, int) { return false; }
bool CAvImpl::singerPauseSong() { return false; }
bool CAvImpl::singerStopSong() { return false; }
bool CAvImpl::isEnableFadeIO() { return false; }
int CAvImpl::enableFadeIO(bool) { return -1; }
void CAvImpl::clickBtnSingerOrigin() {}
bool CAvImpl::isMicMonitorEnable() { return false; }
void CAvImpl::enableMicMonitor(bool) {}
float CAvImpl::getMicCurrentVolume() { return 0.0f; }
void CAvImpl::setMicCurrentVolume(float) {}
float CAvImpl::getMusicCurrentVolume() { return 0.0f; }
void CAvImpl::setMusicCurrentVolume(float) {}
void CAvImpl::openSetupVideo(int) {}
void CAvImpl::closeSetupVideo() {}
// Writes nothing through the pointer; a caller that reads the list afterwards must have set it
// beforehand.
void CAvImpl::enumVideoDevice(AvCameraList**) {}
bool CAvImpl::isAutoToneEnable() { return false; }
void CAvImpl::enableAutoTone(bool) {}
// The same -1 that the player-backed version gives without a sound module, so it must not be taken
// for a position.
int CAvImpl::GetCurrentPlayTime() { return -1; }
int CAvImpl::setGradeInterval(int) { return -1; }
int CAvImpl::getGradeInterval() { return -1; }
int CAvImpl::playSoundBG(const char*, bool, bool, float, float) { return -1; }
bool CAvImpl::stopSoundBG() { return false; }

}  // namespace Av
