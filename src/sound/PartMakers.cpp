// The parts the module has so far. Until the player part is here the module
// has no players: no music is ready, so the pipeline takes its no-music path.
#include "PartGrade.h"
#include "PartMixer.h"
#include "PartVCSoundInput.h"
#include "PartVideoSetting.h"
#include "Parts.h"

#include <new>

namespace sonmod {

namespace {

class NoPlayers final : public PlayerPart {
public:
    IPartPlayerBase* base() override { return nullptr; }
    IPartPlayerAdv* adv() override { return nullptr; }
    int Init(const WaveFormatEx&) override { return 0; }
    void Uninit() override {}
    bool SetOutputDevice(const char*) override { return true; }
    int StopSong() override { return -1; }
    double GetActivePos() override { return 0.0; }
    bool IsInAlignWindow() override { return true; }
    bool ReadMusic(int, void*, int) override { return false; }
    int GetMusicBufferedBytes() override { return 0; }
    bool HasMusicRing() override { return false; }
    bool SongPlaying() override { return false; }
    double SongStartTime() override { return 0.0; }
    bool HasMVPlayer() override { return false; }
    bool DuckMusic() override { return false; }
    void StartDelayedFadeIn() override {}
    void OnPlayerMessage(ThreadMsg&) override {}
    void StartVcMusic() override {}
    bool WriteVcMusic(const void*, int) override { return false; }
    bool ReadVcMusic(int, void*) override { return false; }
};

}  // namespace

PartMakers defaultPartMakers() {
    PartMakers m;
    m.player = [] { return std::make_unique<NoPlayers>(); };
    m.grade = [] { return std::unique_ptr<GradePart>(new (std::nothrow) CPartGrade); };
    m.videoSetting = [] { return std::unique_ptr<VideoSettingPart>(new (std::nothrow) CPartVideoSetting); };
    m.vcSoundInput = [] { return std::unique_ptr<VCSoundInputPart>(new (std::nothrow) CPartVCSoundInput); };
    m.mixer = [] { return std::unique_ptr<MixerPart>(new (std::nothrow) CPartMixer); };
    return m;
}

}  // namespace sonmod
