// A take of the demo song played through the player library with the
// vocal-transform filter the player adds from its codec folder, as the sound
// module plays a song: shifted as the pitch engine hears it, its length
// kept, bit for bit while off, and gone around when the filter's file is
// missing.
#include "DemoSong.h"
#include "LibraryPlay.h"
#include "ShiftMeasure.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

using player::IPlayer;
using player::testing::TempDir;

constexpr int kBlockFrames = 2048;  // the sound module's frame

struct Played {
    std::vector<int16_t> pcm;
    bool accepted = false;  // the value
    bool enabled = false;   // what the player says after switching on
};

Played play(const std::string& file, std::optional<float> semitones) {
    Played r;
    player::testing::playThroughLibrary(
        file, nullptr, 30000,
        [&](IPlayer* p) {
            if (!semitones)
                return;
            p->EnableVocalTrans(true);
            r.accepted = p->SetVocalTransValue(*semitones);
            r.enabled = p->IsVocalTransEnable();
        },
        &r.pcm);
    return r;
}

// The good take of an eight-second demo song, made once.
class PlayerVocal : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        take_ = dir_->file("take.wav");
        std::string error;
        ASSERT_TRUE(demosong::writeTake(demosong::makeSong(8.0), demosong::Take::Good, take_, &error)) << error;
        plat::audio::PcmFormat format;
        samples_ = player::testing::wavSamples(take_, &format);
        ASSERT_EQ(format, (plat::audio::PcmFormat{2, 44100, 16}));
        ::setenv("LUMENO_AUDIO", "null", 1);
        ::setenv("LUMENO_AUDIO_PACE", "free", 1);
    }
    static void TearDownTestSuite() {
        ::unsetenv("LUMENO_AUDIO");
        ::unsetenv("LUMENO_AUDIO_PACE");
        delete dir_;
    }
    static TempDir* dir_;
    static std::string take_;
    static std::vector<int16_t> samples_;
};
TempDir* PlayerVocal::dir_ = nullptr;
std::string PlayerVocal::take_;
std::vector<int16_t> PlayerVocal::samples_;

TEST_F(PlayerVocal, AtPlusThreeAndMinusFourTheTakeIsShiftedByTheValueAndKeepsItsLength) {
    const std::vector<float> plain = vocalshift::testing::pitchTrack(samples_, 2, 44100);
    for (float semitones : {3.0f, -4.0f}) {
        const Played p = play(take_, semitones);
        EXPECT_TRUE(p.accepted) << semitones;
        EXPECT_TRUE(p.enabled) << semitones;
        EXPECT_NEAR(static_cast<double>(p.pcm.size()), static_cast<double>(samples_.size()), 2.0 * kBlockFrames)
            << semitones;
        const vocalshift::testing::Shift s =
            vocalshift::testing::measureShift(plain, vocalshift::testing::pitchTrack(p.pcm, 2, 44100));
        EXPECT_GT(s.frames, 100u) << semitones;  // the sung notes, 4 s of them
        EXPECT_NEAR(s.semitones, semitones, 0.1) << semitones << " (lag " << s.lagFrames << " frames)";
    }
}

TEST_F(PlayerVocal, OffGivesTheTakeBackBitForBit) {
    const Played p = play(take_, std::nullopt);
    EXPECT_FALSE(p.enabled);
    EXPECT_EQ(p.pcm, samples_);
}

size_t countInPlayerLogs(const std::string& line) {
    const std::string exe = plat::exePath();
    const std::string folder = exe.substr(0, exe.rfind('/')) + "/Log";
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().filename().string().rfind("Players", 0) != 0)
            continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (size_t at = s.find(line); at != std::string::npos; at = s.find(line, at + 1))
            ++n;
    }
    return n;
}

TEST_F(PlayerVocal, WithoutTheFilterFileTheChainGoesAroundItAndTheLogSaysSo) {
    // A codec folder with the configuration alone.
    TempDir codec;
    const std::string exe = plat::exePath();
    std::filesystem::copy_file(exe.substr(0, exe.rfind('/')) + "/Codec/PlayerCfg.xml",
                               codec.file("PlayerCfg.xml"));
    ::setenv("LUMENO_CODEC", codec.path.c_str(), 1);
    const char* warning = "Play.dll CFilterMgr::ConnectBreakAudio Load FT_VOCAL_TRANS failed.";
    const size_t before = countInPlayerLogs(warning);
    const Played p = play(take_, 3.0f);
    ::unsetenv("LUMENO_CODEC");
    EXPECT_GT(countInPlayerLogs(warning), before);
    EXPECT_FALSE(p.accepted);
    EXPECT_FALSE(p.enabled);
    EXPECT_EQ(p.pcm, samples_);
}

}  // namespace
