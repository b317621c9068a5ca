/*
 * Runs four player wrappers and routes calls, messages and music between them. Init makes the
 * objects behind the song and MV wrappers, while the background and test wrappers get theirs anew
 * at each start through recreate. Player messages arrive in OnPlayerMessage and find their wrapper
 * by index. The feedsMusic flags set by SetMVMode decide whose ring and position the music calls
 * use, and outputDevice_ keeps the chosen device for objects made later.
 */
#include "PartPlayer.h"

#include "ModuleLog.h"
#include "ThreadMessages.h"
#include "platform/Path.h"

#include <cstring>

namespace sonmod {

namespace {

constexpr int kSongRing = 4, kMvRing = 5, kNoRing = 0;
constexpr int kPlayFile = 2;  // the song type the extra players open their files with
constexpr int kNoMvPlayer = 2;
constexpr float kDuckSeconds = 1.0f, kDuckFloor = 10.0f;
constexpr int kFadeDownToFloor = 2;

bool fileThere(const char* file) { return file && plat::fileExists(plat::toNativePath(file)); }

}  // namespace

CPartPlayer::CPartPlayer()
    : songPlayer_(std::make_unique<CPlayer>("Player", kSong, kSongRing)),
      mvPlayer_(std::make_unique<CPlayer>("MVPlayer", kMv, kMvRing)),
      bgPlayer_(std::make_unique<CPlayer>("BGPlayer", kBackground, kNoRing)),
      testPlayer_(std::make_unique<CPlayer>("TestPlayer", kTest, kNoRing)) {}

CPartPlayer::~CPartPlayer() { Uninit(); }

int CPartPlayer::Init(const WaveFormatEx& format) {
    SetMVMode(false);
    audioFormat_ = format;
    if (songPlayer_->Init(format, true, true, true) != 0)
        SONLOG(LOG_ERROR, "m_pPlayer Init error.");
    const int r = mvPlayer_->Init(format, true, true, true);
    if (r != 0)
        SONLOG(LOG_ERROR, "m_pMVPlayer Init error.");
    // Made again (a codec change), the players keep the chosen device.
    if (!outputDevice_.empty()) {
        // SetOutputDevice assigns its argument to outputDevice_ and then still hands the same
        // pointer to the players. The copy keeps that pointer valid and apart from the string
        // being assigned.
        const std::string device = outputDevice_;
        SetOutputDevice(device.c_str());
    }
    return r;
}

// Only the objects inside the wrappers go; the wrappers stay, so Init can follow. The destructor
// calls this too, so Release has to bear being called twice.
void CPartPlayer::Uninit() {
    songPlayer_->Release();
    mvPlayer_->Release();
    bgPlayer_->Release();
    testPlayer_->Release();
}

bool CPartPlayer::SetOutputDevice(const char* name) {
    if (name)
        outputDevice_ = name;
    // A wrapper without an object is passed over and gets the stored name when its object is made.
    // A null name reaches the players but leaves the stored one as it was.
    for (CPlayer* p : {songPlayer_.get(), mvPlayer_.get(), bgPlayer_.get(), testPlayer_.get()})
        if (p->player())
            p->SetOutputDevice(name);
    return true;
}

CPlayer* CPartPlayer::byIndex(uintptr_t index) {
    switch (index) {
        case kSong: return songPlayer_.get();
        case kMv: return mvPlayer_.get();
        case kBackground: return bgPlayer_.get();
        case kTest: return testPlayer_.get();
        default: return nullptr;
    }
}

CPlayer* CPartPlayer::musicPlayer() {
    if (songPlayer_->feedsMusic)
        return songPlayer_.get();
    if (mvPlayer_->feedsMusic)
        return mvPlayer_.get();
    return nullptr;
}

double CPartPlayer::GetActivePos() {
    CPlayer* p = musicPlayer();
    return p ? p->GetCurPos() : 0.0;
}

bool CPartPlayer::IsInAlignWindow() {
    CPlayer* p = musicPlayer();
    if (!p || !p->playing())
        return true;
    // The end of the window still counts as inside. With musicAlignBeginS at 2 and a start at 10.0
    // s, position 12.0 gives true and 12.5 gives false.
    return !(p->GetCurPos() - p->startTime() > soundConfig().musicAlignBeginS);
}

bool CPartPlayer::ReadMusic(int bytes, void* out, int timeMs) {
    CPlayer* p = musicPlayer();
    if (!p || !p->musicBuffer() || !out || bytes <= 0)
        return false;
    // Cleared before the read, so a paused player, a negative time or a failed read leaves zeros
    // in the buffer. The early return above leaves it untouched.
    std::memset(out, 0, static_cast<size_t>(bytes));
    return p->playing() && timeMs >= 0 && p->musicBuffer()->AlignedRead(out, bytes, timeMs);
}

int CPartPlayer::GetMusicBufferedBytes() {
    CPlayer* p = musicPlayer();
    return p && p->musicBuffer() ? static_cast<int>(p->musicBuffer()->usedBytes()) : 0;
}

bool CPartPlayer::HasMusicRing() {
    CPlayer* p = musicPlayer();
    return p && p->musicBuffer();
}

bool CPartPlayer::DuckMusic() {
    if (!mvPlayer_ || !songPlayer_->player())
        return false;
    return songPlayer_->player()->StartFadeIO(kDuckSeconds, kDuckFloor, kFadeDownToFloor);
}

void CPartPlayer::StartDelayedFadeIn() {
    if (player::IPlayer* p = songPlayer_->player())
        p->StartDelayedFadeIn();
}

void CPartPlayer::OnPlayerMessage(ThreadMsg& msg) {
    CPlayer* p = byIndex(msg.wparam);
    if (!p)
        return;
    switch (msg.id) {
        case MSG_PLAYER_STATUS: p->OnPlayerStatusCallBack(static_cast<int>(msg.lparam)); break;
        case MSG_PLAYER_LEVEL: p->OnPlayerLevel(static_cast<int>(msg.lparam)); break;
        // The song player goes along whichever player sent the data, so a player's handler can
        // reach the song's state as well as its own.
        case MSG_PLAYER_DATA: p->OnPlayerData(static_cast<int>(msg.lparam), *songPlayer_); break;
        default: break;
    }
}

void CPartPlayer::StartVcMusic() {
    // ReadVcMusic reads this ring through streamFeed, so both are reset together. Without a ring
    // neither is touched.
    if (CMusicRingBuffer* ring = songPlayer_->musicBuffer()) {
        ring->reset();
        songPlayer_->streamFeed().reset();
    }
}

bool CPartPlayer::ReadVcMusic(int bytes, void* out) {
    CMusicRingBuffer* ring = songPlayer_->musicBuffer();
    return ring && out && bytes > 0 && songPlayer_->streamFeed().read(*ring, out, bytes);
}

int CPartPlayer::PreparePlaySong(const char* file, int songType, bool loop, float start, float end) {
    songPlayer_->gradeAtEnd = true;
    return songPlayer_->preparePlaySong(file, songType, loop, start, end);
}

void CPartPlayer::GetSongAudioFormat(player::PlayerAudioFormat* out) {
    if (player::IPlayer* p = songPlayer_->player(); p && out)
        p->GetAudioFormat(out);
}

int CPartPlayer::recreate(CPlayer& p, bool audio, bool status, bool video) {
    // The old object goes first, and the new one takes the format stored by the last Init, so Init
    // must have run before a background or test player starts.
    p.Release();
    return p.Init(audioFormat_, audio, status, video);
}

int CPartPlayer::MusicTestStart(const char* file, IPlayerLevelListener* level, IPlayerEndListener* end) {
    if (!fileThere(file)) {
        SONLOG(LOG_ERROR, "Sonmod.dll MusicTestStart param error.");
        return -1;
    }
    CPlayer& p = *testPlayer_;
    if (recreate(p, true, true, false) != 0)
        return -1;
    p.SetLevelListener(level);
    p.SetPlayEndListener(end);
    // The object is new and was not there when SetOutputDevice went round the players, so it is
    // given the stored device here, before the file is opened.
    p.SetOutputDevice(outputDevice_.c_str());
    if (p.preparePlaySong(file, kPlayFile, false, 0.0f, 0.0f) != 0)
        return -1;
    return p.Play() == 0 ? 0 : -1;
}

void CPartPlayer::MusicTestStop() {
    testPlayer_->Stop();
    testPlayer_->Release();
    testPlayer_->SetLevelListener(nullptr);
}

int CPartPlayer::PlaySoundBG(const char* file, bool fade, bool loop, float start, float end) {
    if (!fileThere(file)) {
        SONLOG(LOG_ERROR, "Sonmod.dll PlaySoundBG param error.");
        return -1;
    }
    // Sound and video share this one player, so starting either ends the other, and StopSoundBG
    // also ends a running background video.
    CPlayer& p = *bgPlayer_;
    if (recreate(p, false, false, false) != 0)
        return -1;
    p.SetOutputDevice(outputDevice_.c_str());
    p.EnableFadeIO(fade);
    if (p.preparePlaySong(file, kPlayFile, loop, start, end) != 0)
        return -1;
    p.SetMute(false);
    return p.Play() == 0 ? 0 : -1;
}

bool CPartPlayer::StopSoundBG() {
    bgPlayer_->Stop();
    bgPlayer_->Release();
    return true;
}

int CPartPlayer::PlayVideoBG(const char* file, IPlayerVideoListener* listener, int* width, int* height, bool loop,
                             float start, float end) {
    if (!fileThere(file)) {
        SONLOG(LOG_ERROR, "Sonmod.dll PlaySoundBG param error.");
        return -1;
    }
    CPlayer& p = *bgPlayer_;
    if (recreate(p, false, false, true) != 0)
        return -1;
    p.SetVideoListener(listener);
    p.SetOutputDevice(outputDevice_.c_str());
    if (p.preparePlaySong(file, kPlayFile, loop, start, end) != 0)
        return -1;
    p.SetMute(true);
    // Asked for only after the file has been prepared, and before Play, so the caller has the size
    // by the time this returns.
    p.GetVideoSize(width, height);
    return p.Play() == 0 ? 0 : -1;
}

bool CPartPlayer::StopVideoBG() {
    if (!bgPlayer_->player())
        return false;
    bgPlayer_->Stop();
    bgPlayer_->Release();
    return true;
}

bool CPartPlayer::SetSongStatusListener(IPlayerStatusListener* l) {
    songPlayer_->SetStatusListener(l);
    return true;
}

bool CPartPlayer::SetSongVideoListener(IPlayerVideoListener* l) {
    songPlayer_->SetVideoListener(l);
    return true;
}

// The flags are opposites once this returns, but they change one after the other. While switching
// on, both are briefly set and musicPlayer still picks the song; while switching off, neither is,
// and it returns null, so a ReadMusic at that moment returns false.
void CPartPlayer::SetMVMode(bool on) {
    mvPlayer_->feedsMusic = on;
    songPlayer_->feedsMusic = !on;
}

int CPartPlayer::PrepareMV(const char* file, bool loop, float start, float end) {
    if (!mvPlayer_)
        return kNoMvPlayer;
    mvPlayer_->SetOutputDevice(outputDevice_.c_str());
    // Unlike the background and test players, the MV player keeps its object from file to file, so
    // the earlier video is stopped before the next is opened.
    mvPlayer_->Stop();
    return mvPlayer_->preparePlaySong(file, kPlayFile, loop, start, end);
}

bool CPartPlayer::SetMVStatusListener(IPlayerStatusListener* l) {
    mvPlayer_->SetStatusListener(l);
    return true;
}

bool CPartPlayer::SetMVVideoListener(IPlayerVideoListener* l) {
    mvPlayer_->SetVideoListener(l);
    return true;
}

bool CPartPlayer::SetMVLoop(bool loop) {
    if (player::IPlayer* p = mvPlayer_->player())
        p->SetLoop(loop);
    return false;
}

}  // namespace sonmod
