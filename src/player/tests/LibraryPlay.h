// A file played to its end through the player library, as the sound module
// plays it: for the tests that load the library by name.
#pragma once

#include "PlayerTesting.h"
#include "platform/Library.h"
#include "player/IPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace player::testing {

// Plays `song` to its end through the library, as the sound module does:
// loaded by name and kept for the process (the filter libraries it loads
// stay too), the player on a thread of its own that is its window thread
// and pumps its queue (the main thread never touches the library's
// thread-local data, which LeakSanitizer cannot read after it).
// `initialised`, when given, sees the player before the file is opened,
// `opened` after; `pcm`, when given, gets what the audio callback brought.
struct LibraryPlay {
    std::vector<int> statuses;
    double duration = 0;  // of the opened file
};
inline LibraryPlay playThroughLibrary(const std::string& song,
                                      const std::function<void(IPlayer*)>& initialised = nullptr,
                                      int timeoutMs = 10000, const std::function<void(IPlayer*)>& opened = nullptr,
                                      std::vector<int16_t>* pcm = nullptr) {
    LibraryPlay result;
    struct Owner {
        std::mutex m;
        std::vector<int> statuses;
        std::vector<int16_t> pcm;
        void onStatus(int s, int) {
            std::lock_guard<std::mutex> g(m);
            statuses.push_back(s);
        }
        void onAudio(double, uint8_t* buffer, int32_t length) {
            std::lock_guard<std::mutex> g(m);
            const auto* v = reinterpret_cast<const int16_t*>(buffer);
            pcm.insert(pcm.end(), v, v + length / 2);
        }
        bool ended() {
            std::lock_guard<std::mutex> g(m);
            return std::find(statuses.begin(), statuses.end(), STATUS_PLAYEND) != statuses.end();
        }
    } owner;
    static plat::Library& lib = *new plat::Library;
    EXPECT_TRUE(lib.isOpen() || lib.open("Player")) << lib.error();
    auto init = lib.function<PlayerDllInitFn>(kPlayerDllInit);
    auto uninit = lib.function<PlayerDllUnInitFn>(kPlayerDllUnInit);
    auto create = lib.function<CreatePlayerFn>(kCreatePlayer);
    if (!init || !uninit || !create) {
        ADD_FAILURE() << "the library's exports";
        return result;
    }
    std::thread ownerThread([&] {
        EXPECT_TRUE(init());
        IPlayer* p = create();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->Initialize(pcm ? playerSampleCallback<&Owner::onAudio>(&owner) : PlayerSampleCallback(),
                                  playerStatusCallback<&Owner::onStatus>(&owner), PlayerSampleCallback()));
        if (initialised)
            initialised(p);
        ASSERT_EQ(p->SetMediaFileName(song.c_str(), 0, 0), 0);
        result.duration = p->GetDuration();
        if (opened)
            opened(p);
        ASSERT_TRUE(p->Play());
        EXPECT_TRUE(pumpUntil([&] { return owner.ended(); }, timeoutMs)) << "the end of play";
        p->Release();
        uninit();
    });
    ownerThread.join();
    std::lock_guard<std::mutex> g(owner.m);
    result.statuses = owner.statuses;
    if (pcm)
        *pcm = std::move(owner.pcm);
    return result;
}

}  // namespace player::testing
