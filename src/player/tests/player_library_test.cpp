// The library as the sound module loads it: by name, its exports, the sound
// layer from the environment (the file device), a song container played and
// compared, its window on this thread's queue.
#include "PlayerTesting.h"
#include "platform/Library.h"
#include "player/IPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

using player::testing::TempDir;

struct Owner {
    std::mutex m;
    std::vector<int> statuses;
    void onStatus(int s, int) {
        std::lock_guard<std::mutex> g(m);
        statuses.push_back(s);
    }
    bool ended() {
        std::lock_guard<std::mutex> g(m);
        return std::find(statuses.begin(), statuses.end(), player::STATUS_PLAYEND) != statuses.end();
    }
};

TEST(PlayerLibrary, ASongContainerPlaysOntoTheFileDevice) {
    TempDir dir;
    const std::string asf = player::testing::makeSong(dir, "song.asf", mkvsk::Form::Asf, 0.8);
    const std::string song = player::testing::makeSong(dir, "song.vsk", mkvsk::Form::A, 0.8);
    const std::string out = dir.file("out.wav");
    ::setenv("LUMENO_AUDIO", "file", 1);
    ::setenv("LUMENO_AUDIO_OUT", out.c_str(), 1);
    ::setenv("LUMENO_AUDIO_PACE", "free", 1);
    // Kept loaded, as the sound module keeps it: the filter libraries it
    // loaded stay for the process too.
    static plat::Library& lib = *new plat::Library;
    ASSERT_TRUE(lib.isOpen() || lib.open("Player")) << lib.error();
    auto init = lib.function<player::PlayerDllInitFn>(player::kPlayerDllInit);
    auto uninit = lib.function<player::PlayerDllUnInitFn>(player::kPlayerDllUnInit);
    auto create = lib.function<player::CreatePlayerFn>(player::kCreatePlayer);
    ASSERT_TRUE(init && uninit && create);
    // The player lives on a thread of its own, which is its window thread
    // and pumps its queue (the main thread never touches the library's
    // thread-local data, which LeakSanitizer cannot read after it).
    std::thread owner_thread([&] {
        EXPECT_TRUE(init());
        player::IPlayer* p = create();
        ASSERT_NE(p, nullptr);
        Owner owner;
        ASSERT_TRUE(p->Initialize(player::PlayerSampleCallback(),
                                  player::playerStatusCallback<&Owner::onStatus>(&owner),
                                  player::PlayerSampleCallback()));
        char devices[512] = "";
        p->EnumAudioDevices(devices, sizeof devices);
        EXPECT_STREQ(devices, "Default DirectSound Device;DirectSound: WAV file out;");
        EXPECT_EQ(p->SpecifyRender("DirectSound: WAV file out"), 0);
        ASSERT_EQ(p->SetMediaFileName(song.c_str(), 0, 0), 0);
        ASSERT_TRUE(p->Play());
        EXPECT_TRUE(player::testing::pumpUntil([&] { return owner.ended(); }));
        p->Release();
        uninit();
    });
    owner_thread.join();
    player::testing::expectPlayed(player::testing::wavSamples(out), player::testing::referencePcm(asf),
                                  "file device");
    ::unsetenv("LUMENO_AUDIO");
    ::unsetenv("LUMENO_AUDIO_OUT");
    ::unsetenv("LUMENO_AUDIO_PACE");
}

}  // namespace
