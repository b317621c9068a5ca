// The road of one song through the whole community (scripts/road.sh on
// this build): the loopback song world, the A/V relay, the demo song and two
// instances of the program, the singer and the listener. The song is sung
// twice, by the good take and by the bad one, the two roads side by side.
// The grades follow the grading rules (the good take's lines at least
// GOOD, the level from which the combo bonus counts; the bad take's at most
// POOR), the recording's MP3 decodes to the recording's length within one
// MP3 frame, and what the listener's sound output received is the singer's
// audio.
#include "common/FrameMedia.h"
#include "platform/audio/WavFile.h"
#include "startup_support.h"
#include "support/ScriptRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace startup_test;

namespace {

constexpr int kSongSeconds = 20;
constexpr int kRate = 44100;
constexpr int kMp3FrameSamples = 1152;
// Each instance's limit; the sanitizer's build is slower to start and end.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kInstanceLimitS = 240;
#else
constexpr int kInstanceLimitS = 120;
#endif

// The sentence grades of the grading rules.
constexpr int kGradePoor = 2;
constexpr int kGradeGood = 3;

struct Road : testsupport::RoadResult {
    std::unique_ptr<testsupport::ScriptRun> run;

    double number(const std::string& key) const { return std::atof(value(key).c_str()); }
    bool started() const { return run && run->started(); }
};

// Starts scripts/road.sh with `take` into `out`, its output into out.log.
// No pictures of the renderer here, and the program's own settings only.
void start(Road& road, const std::string& take, const std::string& out) {
    road.out = out;
    road.run = std::make_unique<testsupport::ScriptRun>(
        std::string(LUMENO_SOURCE_DIR) + "/scripts/road.sh",
        std::vector<std::string>{"ROAD_BUILD=" + GetExeFolder() + "..", "ROAD_OUT=" + out, "ROAD_TAKE=" + take,
                                 "ROAD_SECONDS=" + std::to_string(kSongSeconds),
                                 "ROAD_LIMIT=" + std::to_string(kInstanceLimitS)},
        std::vector<std::string>{"DISPLAY=", "ROAD_", "GUIKIT_", "LUMENO_"}, out + ".log");
}

// Waits for the road (each instance has its own limit; the servers a few
// seconds more), then reads its summary.
void finish(Road& road) {
    if (!road.started())
        return;
    road.status = road.run->finish(2 * kInstanceLimitS + 60);
    road.printed = road.run->printed();
    road.summary = testsupport::ScriptRun::summary(road.out + "/summary");
}

// The sentence grades the singer's stage showed ("n | grade g | ...").
std::vector<int> sentenceGrades(const std::string& guiOutput) {
    std::vector<int> grades;
    std::istringstream lines(guiOutput);
    std::string line;
    const std::string key = "guikit: stage.sentence = ";
    while (std::getline(lines, line)) {
        const size_t at = line.find("| grade ");
        if (line.rfind(key, 0) == 0 && at != std::string::npos)
            grades.push_back(std::atoi(line.c_str() + at + 8));
    }
    return grades;
}

// A WAV file's left channel as floats; empty when it cannot be read.
std::vector<float> leftChannel(const std::string& path, int* rate = nullptr) {
    const std::string file = readFile(path);
    plat::audio::WavInfo info;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    if (!plat::audio::parseWavHeader(bytes, file.size(), file.size(), &info, nullptr) || info.format.bits != 16)
        return {};
    if (rate)
        *rate = static_cast<int>(info.format.rate);
    const size_t step = 2u * info.format.channels;
    std::vector<float> out;
    for (uint64_t at = info.dataOffset; at + step <= info.dataOffset + info.dataBytes; at += step) {
        int16_t v;
        std::memcpy(&v, bytes + at, 2);
        out.push_back(v / 32768.0f);
    }
    return out;
}

// The level in windows of `window` samples.
std::vector<float> envelope(const std::vector<float>& x, size_t window) {
    std::vector<float> out(x.size() / window);
    for (size_t i = 0; i < out.size(); ++i) {
        double s = 0;
        for (size_t k = 0; k < window; ++k)
            s += std::fabs(x[i * window + k]);
        out[i] = static_cast<float>(s / static_cast<double>(window));
    }
    return out;
}

// The best normalised correlation of `a` (whole) with `b` at any lag.
double bestCorrelation(const std::vector<float>& a, const std::vector<float>& b) {
    double best = -1;
    if (a.empty() || b.size() < a.size())
        return best;
    double meanA = 0;
    for (float v : a)
        meanA += v;
    meanA /= static_cast<double>(a.size());
    for (size_t lag = 0; lag + a.size() <= b.size(); ++lag) {
        double meanB = 0;
        for (size_t i = 0; i < a.size(); ++i)
            meanB += b[lag + i];
        meanB /= static_cast<double>(a.size());
        double ab = 0, aa = 0, bb = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const double x = a[i] - meanA, y = b[lag + i] - meanB;
            ab += x * y;
            aa += x * x;
            bb += y * y;
        }
        if (aa > 0 && bb > 0)
            best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

TEST(SongRoad, TheGoodTakeOutscoresTheBadOneAndTheListenerHearsTheSinger) {
    waitForUpdaterCopies();
    TempDir dir;
    Road good, bad;
    start(good, "good", dir.path + "/good");
    start(bad, "bad", dir.path + "/bad");
    ASSERT_TRUE(good.started());
    ASSERT_TRUE(bad.started());
    finish(good);
    finish(bad);
    ASSERT_EQ(good.status, 0) << good.printed;
    ASSERT_EQ(bad.status, 0) << bad.printed;

    // Every line graded, by the grading rules' levels; the totals and the
    // lyric scores far apart.
    const std::vector<int> goodGrades = sentenceGrades(readFile(good.out + "/singer.out"));
    const std::vector<int> badGrades = sentenceGrades(readFile(bad.out + "/singer.out"));
    ASSERT_FALSE(goodGrades.empty()) << good.printed;
    EXPECT_EQ(goodGrades.size(), badGrades.size());
    EXPECT_EQ(good.value("listener_sentences"), good.value("sentences")) << "the listener sees every grade";
    for (int g : goodGrades)
        EXPECT_GE(g, kGradeGood) << good.printed;
    for (int g : badGrades)
        EXPECT_LE(g, kGradePoor) << bad.printed;
    const double goodTotal = good.number("total"), badTotal = bad.number("total");
    EXPECT_GE(goodTotal, 60) << good.printed;
    EXPECT_LE(badTotal, 40) << bad.printed;
    EXPECT_GE(goodTotal - badTotal, 40);
    EXPECT_GE(good.number("lyric"), 60) << good.printed;
    EXPECT_LE(bad.number("lyric"), 30) << bad.printed;
    EXPECT_GE(good.number("lyric") - bad.number("lyric"), 40);

    // The recording's MP3 decodes to the recording's length within one frame.
    const std::string mp3 = good.value("mp3");
    ASSERT_FALSE(mp3.empty()) << good.printed;
    EXPECT_GT(good.number("mp3_bytes"), 0);
    const std::string decoded = dir.path + "/decoded.wav";
    ASSERT_EQ(std::system(("mpg123 -q -w '" + decoded + "' '" + mp3 + "'").c_str()), 0);
    int recordingRate = 0, decodedRate = 0;
    const std::vector<float> recording = leftChannel(good.value("recording"), &recordingRate);
    const std::vector<float> fromMp3 = leftChannel(decoded, &decodedRate);
    ASSERT_EQ(recordingRate, kRate);
    ASSERT_EQ(decodedRate, kRate);
    EXPECT_GT(recording.size(), static_cast<size_t>((kSongSeconds - 2) * kRate));
    EXPECT_LE(std::labs(static_cast<long>(fromMp3.size()) - static_cast<long>(recording.size())),
              kMp3FrameSamples);

    // The listener's output holds what the singer sent: the recording's
    // level, line by line, somewhere in what the listener played.
    const std::vector<float> heard = leftChannel(good.value("received_wav"));
    ASSERT_GT(heard.size(), recording.size() / 2);
    EXPECT_GE(good.number("received_seconds"), kSongSeconds / 2);
    const size_t window = kRate / 50;  // 20 ms
    const std::vector<float> sent = envelope(recording, window);
    ASSERT_GT(sent.size(), 12u * 50);
    const std::vector<float> middle(sent.begin() + 2 * 50, sent.begin() + 12 * 50);  // 2 s to 12 s
    const double c = bestCorrelation(middle, envelope(heard, window));
    EXPECT_GT(c, 0.7) << "the listener's output follows the singer's recording";
    std::printf("totals %g / %g, lyric %g / %g, MP3 %zu of %zu samples, listener's correlation %.3f\n", goodTotal,
                badTotal, good.number("lyric"), bad.number("lyric"), fromMp3.size(), recording.size(), c);
}

}  // namespace
