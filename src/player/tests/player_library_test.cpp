// The library as the sound module loads it: by name, its exports, the sound
// layer from the environment (the file device), a song container played and
// compared, its window on this thread's queue.
#include "LibraryPlay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using player::testing::TempDir;

TEST(PlayerLibrary, ASongContainerPlaysOntoTheFileDevice) {
    TempDir dir;
    const std::string asf = player::testing::makeSong(dir, "song.asf", mkvsk::Form::Asf, 0.8);
    const std::string song = player::testing::makeSong(dir, "song.vsk", mkvsk::Form::A, 0.8);
    const std::string out = dir.file("out.wav");
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_OUT", out.c_str(), 1);
    ::setenv("LUMENO_AUDIO_PACE", "free", 1);
    player::testing::playThroughLibrary(song, [](player::IPlayer* p) {
        char devices[512] = "";
        p->EnumAudioDevices(devices, sizeof devices);
        EXPECT_STREQ(devices, "Default DirectSound Device;DirectSound: WAV file out;");
        EXPECT_EQ(p->SpecifyRender("DirectSound: WAV file out"), 0);
    });
    player::testing::expectPlayed(player::testing::wavSamples(out), player::testing::referencePcm(asf),
                                  "file device");
    ::unsetenv("LUMENO_AUDIO");
    ::unsetenv("LUMENO_AUDIO_OUT");
    ::unsetenv("LUMENO_AUDIO_PACE");
}

}  // namespace
