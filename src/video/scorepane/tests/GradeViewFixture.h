// What the grade view tests share: a GUI application on the offscreen
// platform, a resource folder of solid-colour images whose sizes and colours
// the tests know, caller frames saved as PNG pictures and probed there, and
// a small song.
#pragma once

#include "GradeView.h"

#include <QImage>
#include <QRgb>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scorepane::test {

// A solid-colour image of the test resource folder.
struct TestImage {
    const char* file;
    int width, height;
    QRgb colour;  // 0xAARRGGBB
};
// Every image Init and the pitch panel load; the digit strips are drawn with
// one colour per digit instead (digitColour).
extern const std::vector<TestImage> kTestImages;
QRgb digitColour(int digit, bool big);
const TestImage& testImage(const char* file);

// A caller's frame: width x height pixels of blue, green, red, bottom row first.
class Frame {
public:
    Frame(int width, int height, QRgb fill = 0xFF000000);
    GradeFrame* get() { return &frame_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The frame as a picture (top row first), saved as PNG under
    // scorepane_pictures/ beside the tests, then read back from that file.
    QImage picture(const std::string& name) const;
    // The colour at (x, y), y counted from the top, from the saved picture.
    QRgb at(const QImage& picture, int x, int y) const { return picture.pixel(x, y) | 0xFF000000u; }
    void fill(QRgb colour);

private:
    std::vector<uint8_t> bytes_;
    GradeFrame frame_;
};

// Colours equal within ±tolerance per channel.
::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 1);
// `c` faded over black at fade level `level`.
QRgb faded(QRgb c, int level);

// A view over a fresh copy of the test resource folder, initialised.
class GradeViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The folder the view reads; tests may change it before a (second) Init.
    std::string folder_;
    CGradeView* view_ = nullptr;
    // Writes `xml` as the folder's score.xml.
    void writeScoreXml(const std::string& xml);
    // A new view over folder_, not initialised.
    CGradeView* freshView();
};

// A song for the realtime views; sentences of (start, end) with pitch
// segments (start, end, pitch) and words (start, end, text).
struct TestSentence {
    uint32_t start, end;
    std::vector<SongPitch> pitches;
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, std::u16string>> words;
};
class TestSong {
public:
    TestSong(float pitchMax, float pitchMin, uint32_t start, uint32_t end, uint32_t lengthMs,
             std::vector<TestSentence> sentences);
    const SongInfo* get() const { return &info_; }
    SongInfo& info() { return info_; }

private:
    std::vector<TestSentence> source_;
    std::vector<std::vector<SongWord>> words_;
    std::vector<SongSentence> sentences_;
    SongInfo info_;
};

RealtimeGradeRecord record(uint32_t time, float pitch = 0, int32_t sentence = -1, int32_t active = -1,
                           float sentenceScore = -1, int32_t kind = 0);

}  // namespace scorepane::test
