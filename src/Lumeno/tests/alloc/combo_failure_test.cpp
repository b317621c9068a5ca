// The grade script's engine failing other than by a script error: an
// allocation refused inside the engine while it runs combo.js. The failure
// is logged, the script released and the sentence keeps its delivered
// score; nothing escapes the A/V listener.
//
// Its own program: it replaces the allocation functions so that a test can
// refuse the next allocation of its thread.
#include "rooms/RoomFixture.h"
#include "stage/AvListener.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <new>

#include <unistd.h>

namespace {

// The allocations of this thread still granted before one is refused; -1:
// all are granted.
thread_local int g_grantedBeforeRefusal = -1;

}  // namespace

void* operator new(std::size_t size) {
    if (g_grantedBeforeRefusal >= 0 && g_grantedBeforeRefusal-- == 0)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// What the replaced operator new took from malloc goes back to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace roomtest;

class ComboFailure : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        toRoom(501, Net::kHundredSeatRoom);
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(::chdir(folder().c_str()), 0);
    }
    void TearDown() override {
        (void)::chdir(cwd);
        listener.reset();
        RoomFixture::TearDown();
    }
    char cwd[4096];
    std::unique_ptr<Av::CAvListener> listener;
};

TEST_F(ComboFailure, AnAllocationRefusedInTheEngineIsLoggedAndReleasesTheScript) {
    // The script's error makes the engine copy its texts: the first of them
    // is refused.
    std::ofstream("combo.js", std::ios::binary) << "function combo(s, l) { throw new TypeError('bad ' + l); }\n";
    listener =
        std::make_unique<Av::CAvListener>(&gui, box()->chat.get(), box()->hostHelp.get(), box()->gameInfo.get());
    listener->runComboScript();
    ASSERT_TRUE(listener->hasScript());
    listener->onListenerOption(1);
    listener->onLoadSong();
    take();
    Av::SentenceGradeRecord r{};
    r.score = 800.0f;
    r.grade = 5;
    g_grantedBeforeRefusal = 0;
    listener->onSentenceGrade(&r);
    g_grantedBeforeRefusal = -1;
    EXPECT_EQ(only(take(), {"log error-game  : "}), (Trace{"log error-game  : *** Unhandled Exception ***"}));
    EXPECT_FALSE(listener->hasScript()) << "the script is released";
    listener->onSentenceGrade(&r);
    EXPECT_EQ(listener->sentenceScores(), (std::vector<int16_t>{800, 935}))
        << "the delivered score, then the built-in rule";
}

}  // namespace
