// The parts the module has so far. Until the player part is here the module
// has no players: no music is ready, so the pipeline takes its no-music path.
#include "Parts.h"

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
};

}  // namespace

PartMakers defaultPartMakers() {
    PartMakers m;
    m.player = [] { return std::make_unique<NoPlayers>(); };
    m.grade = [] { return std::unique_ptr<GradePart>(); };
    m.videoSetting = [] { return std::unique_ptr<VideoSettingPart>(); };
    m.vcSoundInput = [] { return std::unique_ptr<VCSoundInputPart>(); };
    m.mixer = [] { return std::unique_ptr<MixerPart>(); };
    return m;
}

}  // namespace sonmod
