// The whole singing display on a real X server: the player plays its song in
// one mode, the renderer's window is taken from the server at the lead-in and
// while singing, and the pictures it saves in the build tree are probed at the
// places the shipped layouts and artwork fix. The sentence effects fade by
// frames, and a busy machine draws fewer of them in the same time: of the
// pictures of the second sentence, the one probed is the first in which the
// first sentence's score has come to its hold.
#include "renderer/Texture.h"

#include "Xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

const std::string kBin = std::string(LUMENO_BINARY_DIR) + "/bin/";
const std::string kShots = std::string(LUMENO_BINARY_DIR) + "/glimmer-shots/";

// Artwork colours (tools/glimmerart/ImageTable.def) and the layouts' colours.
constexpr uint32_t kKtvBack = 0x20283A, kLane = 0x1E3A2A, kClear = 0x424242, kNowLine = 0xB0B0B0;
constexpr uint32_t kMic = 0xE0E0E0, kDotLit = 0xFFFF00, kDotOut = 0x505000, kSlider = 0xFF8000;
constexpr uint32_t kMelody = 0x60C0FF, kGameBar = 0x1050F0, kFilled = 0x30A0FF, kUnfilled = 0x404860;
constexpr uint32_t kCursorGreen = 0x20E040, kCursorGray = 0x909090;

struct Picture {
    glimmer::Pixels pixels;
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
            return 0xFFFFFFFF;
        const uint8_t* p = &pixels.bgra[(size_t(y) * size_t(pixels.width) + size_t(x)) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // Pixels of the rectangle x0..x1, y0..y1 (inclusive) for which `is` holds.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& is) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += is(at(x, y)) ? 1 : 0;
        return n;
    }
};

int red(uint32_t c) { return int(c >> 16 & 0xFF); }
int green(uint32_t c) { return int(c >> 8 & 0xFF); }
int blue(uint32_t c) { return int(c & 0xFF); }
bool isWhite(uint32_t c) { return red(c) > 210 && green(c) > 210 && blue(c) > 210; }
bool isGreenText(uint32_t c) { return green(c) > 180 && red(c) < 90 && blue(c) < 90; }
bool isYellowText(uint32_t c) { return red(c) > 170 && green(c) > 170 && blue(c) < 120; }

constexpr int kSingingPictures = 6;  // the player's pictures of the second sentence

// The brightness of the sentence score's digits (both layouts put them there).
int scoreLevel(const Picture& p) {
    int level = 255;
    for (int x : {690, 710})
        level = std::min({level, red(p.at(x, 44)), green(p.at(x, 44)), blue(p.at(x, 44))});
    return level;
}

// Plays one mode through the second sentence; the pictures land in the build tree.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (glimmer_test::testDisplay(&error).empty())
            GTEST_SKIP() << error;
    }
    void play(const std::string& mode) {
        std::string media = ::testing::TempDir() + "glimmer_screens_" + mode + "_" + std::to_string(::getpid());
        const std::string art = std::string(LUMENO_BINARY_DIR) + "/art";
        const std::string layouts = std::string(LUMENO_SOURCE_DIR) + "/src/Lumeno/dist/Media/config";
        ASSERT_EQ(std::system(("mkdir -p '" + media + "' && ln -sfn '" + art + "' '" + media +
                               "/ui' && ln -sfn '" + layouts + "' '" + media + "/config'")
                                  .c_str()),
                  0);
        for (int k = 0; k < kSingingPictures; ++k)
            std::remove(singingFile(mode, k).c_str());
        std::remove((kShots + mode + "-lead-in.png").c_str());
        std::string out = media + "/out.txt";
        int rc = std::system(("LSAN_OPTIONS=detect_leaks=0 '" + kBin + "glimmerplay' --media '" + media +
                              "' --mode " + mode + " --until 5900 >'" + out + "' 2>/dev/null")
                                 .c_str());
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::system(("rm -rf '" + media + "'").c_str());
        ASSERT_EQ(rc, 0) << text;
        ASSERT_NE(text.find(std::to_string(1 + kSingingPictures) + " pictures"), std::string::npos) << text;
        ASSERT_TRUE(glimmer::decodePng(kShots + mode + "-lead-in.png", leadIn.pixels));
        // The score brightens while it fades in and dims as it fades out: the
        // first of the brightest is in its hold.
        int best = -1;
        for (int k = 0; k < kSingingPictures; ++k) {
            Picture p;
            ASSERT_TRUE(glimmer::decodePng(singingFile(mode, k), p.pixels)) << singingFile(mode, k);
            if (scoreLevel(p) > best) {
                best = scoreLevel(p);
                singing = std::move(p);
                singingName = singingFile(mode, k);
            }
        }
        RecordProperty("pictures", kShots + mode + "-*.png");
        RecordProperty("singing", singingName);
    }
    static std::string singingFile(const std::string& mode, int k) {
        return kShots + mode + "-singing" + (k == 0 ? std::string() : "-" + std::to_string(k)) + ".png";
    }
    Picture leadIn, singing;
    std::string singingName;  // the picture probed as `singing`
};

struct Probe {
    const char* what;
    int x, y;
    uint32_t want;
};

void expectProbes(const Picture& p, const std::vector<Probe>& probes, const char* picture) {
    for (const Probe& probe : probes)
        EXPECT_EQ(p.at(probe.x, probe.y), probe.want)
            << picture << ": " << probe.what << std::hex << ", got " << p.at(probe.x, probe.y);
}

// The count-down at (20, 4): the microphone, then dots 6 apart; 3.5 s left, three lit.
std::vector<Probe> countdownProbes() {
    return {{"the microphone", 28, 12, kMic},
            {"dot 1, lit", 46, 12, kDotLit},
            {"dot 2, lit", 60, 12, kDotLit},
            {"dot 3, lit", 74, 12, kDotLit},
            {"dot 4, out", 88, 12, kDotOut}};
}

// The wipe in the band y0..y1: green text only left of white text, both there.
void expectWipe(const Picture& p, int y0, int y1) {
    int greenRight = -1, whiteLeft = 1 << 30, greens = 0, whites = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < p.pixels.width; ++x) {
            uint32_t c = p.at(x, y);
            if (isGreenText(c))
                ++greens, greenRight = std::max(greenRight, x);
            else if (isWhite(c))
                ++whites, whiteLeft = std::min(whiteLeft, x);
        }
    EXPECT_GT(greens, 20) << "the part sung, green";
    EXPECT_GT(whites, 20) << "the part to come, white";
    EXPECT_LT(greenRight, whiteLeft) << "green left of the wipe, white right of it";
}

TEST_F(Screens, KtvShowsTheLinesTheWipeTheMelodyAndTheEffects) {
    play("ktv");
    ASSERT_EQ(leadIn.pixels.width, 800);
    ASSERT_EQ(leadIn.pixels.height, 200);
    // The lead-in, 1000 ms before the first sentence.
    std::vector<Probe> probes = countdownProbes();
    probes.insert(probes.end(), {
                                    {"the wave's backdrop", 400, 15, kKtvBack},
                                    {"the lyric area, clear", 700, 120, kClear},
                                    {"the slider, 60 left of the upper line", 74, 128, kSlider},
                                    {"the coming sentence's melody", 200, 88, kMelody},
                                    {"the progress, filled", 20, 191, kFilled},
                                    {"the progress, to come", 600, 191, kUnfilled},
                                });
    expectProbes(leadIn, probes, "lead-in");
    EXPECT_EQ(leadIn.count(140, 112, 779, 181, isGreenText), 0) << "nothing sung yet";
    EXPECT_GT(leadIn.count(140, 112, 400, 145, isWhite), 20) << "the upper line";
    EXPECT_GT(leadIn.count(600, 148, 779, 181, isWhite), 20) << "the lower line, right-aligned";
    EXPECT_GT(leadIn.count(160, 6, 300, 17, isYellowText), 5) << "the title";
    EXPECT_GT(leadIn.count(690, 185, 799, 199, isYellowText), 5) << "the time";

    // Singing the second sentence, on the lower line, from 600 ms into it on.
    expectWipe(singing, 148, 181);
    EXPECT_EQ(singing.count(140, 112, 779, 145, isGreenText), 0) << "the next sentence, above, uncoloured";
    EXPECT_GT(singing.count(140, 112, 779, 145, isWhite), 20);
    expectProbes(singing,
                 {{"the progress, filled", 100, 191, kFilled},
                  {"the progress, to come", 600, 191, kUnfilled},
                  {"the backdrop", 400, 15, kKtvBack}},
                 "singing");
    EXPECT_GT(
        singing.count(0, 24, 479, 109, [](uint32_t c) { return blue(c) > 200 && red(c) < 60 && green(c) < 120; }),
        10)
        << "the trace on the melody, blue";
    // The first sentence's grade (Good) and score (85), held at 217/255.
    uint32_t good = singing.at(547, 45);
    EXPECT_TRUE(green(good) > red(good) + 60 && green(good) > blue(good) + 30)
        << singingName << ": " << std::hex << good;
    for (int x : {690, 710})
        EXPECT_GT(std::min({red(singing.at(x, 44)), green(singing.at(x, 44)), blue(singing.at(x, 44))}), 0xB0)
            << "a score digit at " << x << " in " << singingName;
}

TEST_F(Screens, GameShowsTheLaneTheWordsTheBarsAndTheCursor) {
    play("game");
    ASSERT_EQ(leadIn.pixels.width, 800);
    ASSERT_EQ(leadIn.pixels.height, 240);
    std::vector<Probe> probes = countdownProbes();
    probes.insert(probes.end(), {
                                    {"the lane", 60, 160, kLane},
                                    {"the now line", 150, 100, kNowLine},
                                    {"the first bar, 1000 ms ahead", 350, 139, kGameBar},
                                    {"the progress, filled", 20, 231, kFilled},
                                    {"the progress, to come", 600, 231, kUnfilled},
                                });
    expectProbes(leadIn, probes, "lead-in");
    // The first word 1000 ms ahead: at x 300, nothing of it before the now line.
    EXPECT_EQ(leadIn.count(0, 178, 270, 212, isWhite), 0);
    EXPECT_GT(leadIn.count(290, 178, 400, 212, isWhite), 20);
    EXPECT_GT(leadIn.count(134, 24, 149, 173, [](uint32_t c) { return c == kCursorGray; }), 50)
        << "silence: the cursor grey";

    EXPECT_GT(singing.count(134, 24, 149, 173, [](uint32_t c) { return c == kCursorGreen; }), 50)
        << "singing: the cursor green";
    EXPECT_GT(singing.count(0, 178, 799, 212, isWhite), 40) << "the words";
    expectProbes(singing,
                 {{"the progress, filled", 100, 231, kFilled},
                  {"the progress, to come", 600, 231, kUnfilled},
                  {"the now line", 150, 160, kNowLine}},
                 "singing");
    uint32_t good = singing.at(547, 45);
    EXPECT_TRUE(green(good) > red(good) + 60 && green(good) > blue(good) + 30)
        << singingName << ": " << std::hex << good;
}

}  // namespace
