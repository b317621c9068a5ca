#include "PlayerWrapper.h"

#include "ModuleLog.h"
#include "PcmFunctions.h"
#include "SoundProcess.h"
#include "SoundProcessThread.h"
#include "ThreadMessages.h"
#include "platform/DebugOutput.h"
#include "platform/Path.h"

#include <cstring>
#include <mutex>

namespace sonmod {

namespace {

constexpr int kMusicRingSong = 4, kMusicRingMv = 5;
constexpr uint16_t kFadeSeconds = 3;
constexpr float kVolumeScale = 100.0f;

#define SONMOD_PLAYER_STATUSES(X) \
    X(STATUS_NONE) \
    X(STATUS_PLAYING) \
    X(STATUS_STOP) \
    X(STATUS_PAUSE) \
    X(STATUS_PLAYEND) \
    X(STATUS_BUFFERINGDATA) \
    X(STATUS_URL_CANOTOPEN) \
    X(STATUS_URL_PROGRESS) \
    X(STATUS_URL_COMPLETE) \
    X(STATUS_ERROR)
constexpr const char* kStatusNames[] = {
#define SONMOD_STATUS_NAME(s) #s,
    SONMOD_PLAYER_STATUSES(SONMOD_STATUS_NAME)
#undef SONMOD_STATUS_NAME
};
constexpr int kStatusCount = static_cast<int>(sizeof kStatusNames / sizeof kStatusNames[0]);

// The file's base name: after the last backslash (else slash), cut at the
// last dot; empty without either separator.
std::string baseName(const std::string& path) {
    size_t sep = path.rfind('\\');
    if (sep == std::string::npos)
        sep = path.rfind('/');
    if (sep == std::string::npos)
        return std::string();
    std::string name = path.substr(sep + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool contains(const char16_t* text, const char16_t* part) {
    return text && std::u16string(text).find(part) != std::u16string::npos;
}

CSoundProcessThread& processingThread() { return CSoundProcessThread::instance(); }

}  // namespace

bool PlayerLibrary::ready(std::string* error) {
    if (initialised_)
        return true;
    if (!lib_.isOpen() && !lib_.open("Player", programFolder())) {
        if (error)
            *error = lib_.error();
        return false;
    }
    auto init = lib_.function<player::PlayerDllInitFn>(player::kPlayerDllInit);
    create_ = lib_.function<player::CreatePlayerFn>(player::kCreatePlayer);
    if (!init || !create_ || !init())
        return false;
    initialised_ = true;
    return true;
}

player::IPlayer* PlayerLibrary::create() { return create_ ? create_() : nullptr; }

PlayerLibrary& playerLibrary() {
    // The library stays for the process: its filter libraries and threads may outlive a player.
    static PlayerLibrary& lib = *new PlayerLibrary;
    return lib;
}

CPlayer::CPlayer(const char* name, int index, int ringId) : playerName_(name), index_(index) {
    if (ringId == kMusicRingSong || ringId == kMusicRingMv)
        musicBuffer_ = std::make_unique<CMusicRingBuffer>();
}

CPlayer::~CPlayer() { Release(); }

void CPlayer::Release() {
    if (!player_)
        return;
    player_->Uninitialize();
    player_->Release();
    player_ = nullptr;
    playing_ = prepared_ = false;
}

int CPlayer::Init(const WaveFormatEx& format, bool audio, bool status, bool video) {
    format_ = format;
    is16Bit_ = format.bitsPerSample == 16;
    if (!playerLibrary().ready(nullptr)) {
        SONLOG(LOG_ERROR, "%s PlayerDllInit error.", name());
        return -1;
    }
    if (!player_) {
        player_ = playerLibrary().create();
        if (!player_) {
            SONLOG(LOG_ERROR, "%s CreatePlayer() error.", name());
            return -1;
        }
    }
    player::PlayerSampleCallback a, v;
    player::PlayerStatusCallback s;
    if (audio)
        a = player::playerSampleCallback<&CPlayer::CBFillData>(this);
    if (status)
        s = player::playerStatusCallback<&CPlayer::CBSendStatus>(this);
    if (video)
        v = player::playerSampleCallback<&CPlayer::CBVideoSample>(this);
    if (!player_->Initialize(a, s, v)) {
        SONLOG(LOG_ERROR, "%s m_pIPlayer->Initialize error.", name());
        return -1;
    }
    player::PlayerAudioFormat f;
    static_assert(sizeof f == sizeof format, "one 18-byte format record");
    std::memcpy(static_cast<void*>(&f), &format, sizeof f);
    player_->SetAudioFormat(f);
    return 0;
}

int CPlayer::preparePlaySong(const char* file, int songType, bool loop, float start, float end) {
    SONLOG(LOG_INFO, "%s CPlayer::preparePlaySong in start[%f] end[%f].", name(), static_cast<double>(start),
           static_cast<double>(end));
    startTime_ = std::max(start, 0.0f);
    endTime_ = std::max(end, 0.0f);
    if (!file || !plat::fileExists(plat::toNativePath(file)) || !player_) {
        SONLOG(LOG_ERROR, "%s Prepare Param error.", name());
        return 1;
    }
    if (playing_) {
        Stop();
        SONLOG(LOG_INFO, "CPlayer::Prepare  Stop end.");
    }
    songName_ = baseName(file);
    const int r = player_->SetMediaFileName(file, start, end);
    if (r != 0) {
        SONLOG(LOG_ERROR, "%s m_pIPlayer->SetMediaFileName error.", name());
        return r;
    }
    songType_ = songType;
    if (songType == SONGTYPE_CHINESE_VOICE || songType == SONGTYPE_ENGLISH_VOICE) {
        player::PlayerStreamList list;
        if (player_->GetStreamCount(&list) && list.names)
            for (int i = 0; i < list.count; ++i) {
                if (contains(list.names[i], u"英语"))
                    englishStream_ = i + 1;
                if (contains(list.names[i], u"中文"))
                    chineseStream_ = i + 1;
            }
    }
    prepared_ = true;
    // Set either way: a file prepared without looping after one with it
    // would loop on, and its end would never come.
    player_->SetLoop(loop);
    SONLOG(LOG_INFO, "%s CPlayer::preparePlaySong out.", name());
    return 0;
}

double CPlayer::GetDuration() { return player_ && prepared_ ? player_->GetDuration() : 0.0; }

bool CPlayer::SetCurPos(double seconds) {
    if (!player_)
        return false;
    plat::debugPrintf("SetCurPos(%f)\n", seconds);
    const bool r = player_->SetCurPos(seconds);
    InitMusicBuffer();
    plat::debugPrintf("return bool %d\n", r ? 1 : 0);
    return r;
}

double CPlayer::GetCurPos() {
    if (!player_)
        return 0.0;
    SONLOG(LOG_TRACE, "%s GetCurPos() in.", name());
    const double pos = player_->GetCurPos();
    SONLOG(LOG_TRACE, "%s GetCurPos() out.", name());
    return pos;
}

void CPlayer::SetMute(bool mute) {
    if (player_)
        player_->SetMute(mute);
}

int CPlayer::Play() {
    SONLOG(LOG_INFO, "%s CPlayer::Play in.", name());
    if (playing_ || !prepared_ || !player_) {
        SONLOG(LOG_ERROR, "%s CPlayer::Play Param error.", name());
        return -1;
    }
    playing_ = true;
    if (!player_->Play()) {
        // Not playing: nothing will feed the ring or end the song.
        SONLOG(LOG_ERROR, "%s CPlayer::Play m_pIPlayer - Play error.", name());
        playing_ = false;
        return -1;
    }
    InitMusicBuffer();
    SONLOG(LOG_INFO, "%s CPlayer::Play out.", name());
    return 0;
}

int CPlayer::Pause() {
    SONLOG(LOG_INFO, "%s CPlayer::Pause in.", name());
    if (!player_) {
        SONLOG(LOG_ERROR, "%s CPlayer::Pause error.", name());
        return -1;
    }
    playing_ = false;
    player_->Pause();
    InitMusicBuffer();
    SONLOG(LOG_INFO, "%s CPlayer::Pause out.", name());
    return 0;
}

int CPlayer::Stop() {
    SONLOG(LOG_INFO, "%s CPlayer::Stop in.", name());
    if (!player_ || !playing_) {
        SONLOG(LOG_ERROR, "%s CPlayer::Stop m_bSingerStop || m_pIPlayer == NULL.", name());
        return -1;
    }
    player_->Stop();
    status_ = player::STATUS_STOP;
    SONLOG(LOG_INFO, "%s CPlayer::stopSong after m_pIPlayer->Stop().", name());
    endOfPlay();
    SONLOG(LOG_INFO, "%s CPlayer::stopSong out.", name());
    return 0;
}

void CPlayer::endOfPlay() {
    playing_ = prepared_ = false;
    if (gradeAtEnd)
        if (CSoundProcess* m = g_pSoundProcess.load(std::memory_order_acquire))
            m->DoPlayEnd();
}

bool CPlayer::isVoiceTrackEnable() {
    SONLOG(LOG_INFO, "%s CPlayer::isVoiceTrackEnable.", name());
    return voiceTrackEnabled_;
}

int CPlayer::enableVoiceTrack(bool on) {
    if (!player_)
        return -1;
    SONLOG(LOG_INFO, "%s CPlayer::enableVoiceTrack in.", name());
    switch (songType_) {
        case SONGTYPE_SECOND_TRACK_VOICE: on ? player_->SelectSecondTrack() : player_->SelectFirstTrack(); break;
        case SONGTYPE_FIRST_TRACK_VOICE: on ? player_->SelectFirstTrack() : player_->SelectSecondTrack(); break;
        case SONGTYPE_CHINESE_VOICE: selectStream(on ? chineseStream_ : englishStream_); break;
        case SONGTYPE_ENGLISH_VOICE: selectStream(on ? englishStream_ : chineseStream_); break;
        default: break;  // no track to switch; the flag is kept
    }
    voiceTrackEnabled_ = on;
    SONLOG(LOG_INFO, "%s CPlayer::EnableVoiceTrack out.", name());
    return 0;
}

void CPlayer::selectStream(int stream) {
    // The streams count from 1 in the list; the player's index counts from 0.
    player_->SelectStream(static_cast<uint16_t>(stream - 1));
}

bool CPlayer::IsEnableFadeIO() { return player_ && player_->IsEnableFadeIO(); }

int CPlayer::EnableFadeIO(bool on) {
    if (!player_)
        return -1;
    player_->SetFadeIOTime(on ? kFadeSeconds : 0);
    return 0;
}

bool CPlayer::GetMusicVolume(float* out) {
    if (!player_ || !out)
        return false;
    // What the library says, 0 too (silence is not full volume).
    const float v = static_cast<float>(player_->GetVolume()) / kVolumeScale;
    musicVolume_ = v;
    *out = v;
    return true;
}

bool CPlayer::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    if (!player_)
        return false;
    player_->SetVolume(static_cast<uint16_t>(static_cast<int>(volume * kVolumeScale)));
    return true;
}

void CPlayer::SetLevelListener(IPlayerLevelListener* l) { level_l_.set(l); }
void CPlayer::SetStatusListener(IPlayerStatusListener* l) { status_l_.set(l); }
void CPlayer::SetVideoListener(IPlayerVideoListener* l) { video_l_.set(l); }
void CPlayer::SetPlayEndListener(IPlayerEndListener* l) { end_l_.set(l); }

bool CPlayer::IsVocalTransEnable() { return player_ && player_->IsVocalTransEnable(); }
void CPlayer::EnableVocalTrans(bool on) {
    if (player_)
        player_->EnableVocalTrans(on);
}
bool CPlayer::SetVocalTransValue(float value) { return player_ && player_->SetVocalTransValue(value); }
float CPlayer::GetVocalTransValue() { return player_ ? player_->GetVocalTransValue() : 0.0f; }
bool CPlayer::SelectFirstTrack() { return player_ && player_->SelectFirstTrack(); }
bool CPlayer::SelectSecondTrack() { return player_ && player_->SelectSecondTrack(); }
bool CPlayer::SelectDefaultTrack() { return player_ && player_->SelectDefaultTrack(); }
void CPlayer::GetVideoSize(int* width, int* height) {
    if (player_)
        player_->GetVideoSize(width, height);
}

bool CPlayer::SetOutputDevice(const char* name) {
    if (!name)
        return false;
    if (!player_) {
        SONLOG(LOG_ERROR, "%s SetOutputDevice error m_pIPlayer == NULL.", this->name());
        return false;
    }
    SONLOG(LOG_INFO, "%s SetOutputDevice call SpecifyRender(\"%s\").", this->name(), name);
    if (player_->SpecifyRender(name) != 0) {
        SONLOG(LOG_ERROR, "%s SetOutputDevice error m_pIPlayer->SpecifyRender FAILED.", this->name());
        return false;
    }
    return true;
}

bool CPlayer::SetMusicBuffer(const void* data, int length) {
    if (!musicBuffer_ || !data)
        return false;
    if (!feed_.write(*musicBuffer_, data, length)) {
        SONLOG(LOG_ERROR, "%s CPlayer::SetMusicBuffer error.", name());
        return false;
    }
    return true;
}

void CPlayer::InitMusicBuffer() {
    if (musicBuffer_)
        musicBuffer_->RequestDrop();
    SONLOG(LOG_INFO, "%s InitMusicBuffer().", name());
}

void CPlayer::CBFillData(double sampleTime, uint8_t* data, int32_t length) {
    // No log line per block: this is the streaming thread's hot path.
    if (!playing_ || !data || length <= 0)
        return;
    const float volume = musicVolume_.load();
    const uint8_t* levelOf = data;
    if (feedsMusic && musicBuffer_) {
        if (sampleCopy_.size() < static_cast<size_t>(length))
            sampleCopy_.resize(static_cast<size_t>(length));
        std::memcpy(sampleCopy_.data(), data, static_cast<size_t>(length));
        volumeScale(length, sampleCopy_.data(), is16Bit_, volume);
        musicBuffer_->WritePackage(sampleCopy_.data(), length,
                                   static_cast<int>(static_cast<int64_t>(sampleTime * 1000)));
        levelOf = sampleCopy_.data();
    }
    CSoundProcessThread& thread = processingThread();
    if (!level_l_.listener.load() || !thread.IsRunning())
        return;
    const int level = static_cast<int>(
        static_cast<float>(pcmLevel(length / 2, reinterpret_cast<const int16_t*>(levelOf))) * volume);
    thread.PostMsg(MSG_PLAYER_LEVEL, static_cast<uintptr_t>(index_), static_cast<uintptr_t>(level));
    // A copy of the block: the library's buffer is gone when this returns.
    // Without a free copy the block goes without one.
    for (BlockCopy& c : copies_) {
        if (c.busy.load(std::memory_order_acquire))
            continue;
        if (c.data.size() < static_cast<size_t>(length))
            c.data.resize(static_cast<size_t>(length));
        std::memcpy(c.data.data(), data, static_cast<size_t>(length));
        c.length = length;
        c.busy.store(true, std::memory_order_release);
        thread.PostMsg(MSG_PLAYER_DATA, static_cast<uintptr_t>(index_), static_cast<uintptr_t>(&c - copies_));
        break;
    }
}

void CPlayer::CBSendStatus(int status, int) {
    if (status == player::STATUS_PLAYEND && status != status_.load()) {
        status_ = status;
        if (!player_ || !player_->IsLoop()) {
            SONLOG(LOG_INFO, "%s CPlayer::CBSendStatus STATUS_PLAYEND.", name());
            if (player_)
                player_->Stop();
            endOfPlay();
        }
    }
    if (status >= 0 && status < kStatusCount) {
        status_ = status;
        SONLOG(LOG_INFO, "%s CPlayer::CBSendStatus %s.", name(), kStatusNames[status]);
    } else {
        SONLOG(LOG_WARNING, "%s CPlayer::CBSendStatus unknown status %d.", name(), status);
    }
    CSoundProcessThread& thread = processingThread();
    if (thread.IsRunning())
        thread.PostMsg(MSG_PLAYER_STATUS, static_cast<uintptr_t>(index_), static_cast<uintptr_t>(status));
}

void CPlayer::CBVideoSample(double sampleTime, uint8_t* data, int32_t length) {
    std::lock_guard<plat::CriticalSection> g(video_l_.lock);
    if (IPlayerVideoListener* l = video_l_.listener.load())
        l->OnVideoSample(sampleTime, data, length);
}

void CPlayer::OnPlayerStatusCallBack(int status) {
    {
        std::lock_guard<plat::CriticalSection> g(status_l_.lock);
        if (IPlayerStatusListener* l = status_l_.listener.load())
            l->OnPlayerStatus(status, 0);
    }
    SONLOG(LOG_INFO, " CPlayer::OnPlayerStatusCallBack%d.", status);
    if (status == player::STATUS_PLAYEND) {
        std::lock_guard<plat::CriticalSection> g(end_l_.lock);
        if (IPlayerEndListener* l = end_l_.listener.load())
            l->OnPlayEnd();
    }
}

void CPlayer::OnPlayerLevel(int level) {
    std::lock_guard<plat::CriticalSection> g(level_l_.lock);
    if (IPlayerLevelListener* l = level_l_.listener.load())
        l->OnPlayerLevel(level);
}

void CPlayer::OnPlayerData(int slot, CPlayer& to) {
    if (slot < 0 || slot >= kBlockCopies)
        return;
    BlockCopy& c = copies_[slot];
    if (!c.busy.load(std::memory_order_acquire))
        return;
    {
        std::lock_guard<plat::CriticalSection> g(to.level_l_.lock);
        if (IPlayerLevelListener* l = to.level_l_.listener.load())
            l->OnPlayerSamples(c.data.data(), c.length);
    }
    c.busy.store(false, std::memory_order_release);
}

}  // namespace sonmod
