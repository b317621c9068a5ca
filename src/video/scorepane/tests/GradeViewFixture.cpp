/*
 * Gives the grade view tests an application, resources, frames and songs with known contents. One
 * global environment starts the GUI application before the tests run. Each test's SetUp then
 * writes flat-colour PNGs and a score.xml into a new temporary folder and initialises a view over
 * it; TearDown releases the view and then removes the folder. Frame owns the pixels a view draws
 * on and saves them as a picture to probe, while TestSong owns the storage behind a song record's
 * raw pointers.
 */
#include "GradeViewFixture.h"

#include "platform/Path.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <cstdlib>
#include <fstream>

namespace scorepane::test {

namespace {

// The GUI application every painting test needs, on the offscreen platform.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QGuiApplication keeps referring to argc and argv for as long as it lives, so they are
        // static and not locals of SetUp.
        static int argc = 3;
        static char a0[] = "scorepane_tests", a1[] = "-platform", a2[] = "offscreen";
        static char* argv[] = {a0, a1, a2, nullptr};
        app_ = new QGuiApplication(argc, argv);
        installFontSubstitutes();
    }
    void TearDown() override { delete app_; }

private:
    QGuiApplication* app_ = nullptr;
};
// This initialiser runs before main, so the environment is registered before the tests start.
// googletest takes ownership of it.
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

std::string picturesFolder() {
    const std::string folder = "scorepane_pictures";
    plat::makeFolder(folder);
    return folder + "/";
}

}  // namespace

// Colour 0 marks a digit strip, which SetUp paints cell by cell; the other colours are fully
// opaque.
const std::vector<TestImage> kTestImages = {
    {"miss.png", 153, 76, 0xFF1010C8},
    {"Poor.png", 153, 76, 0xFF10C810},
    {"Good.png", 153, 76, 0xFFC81010},
    {"Great.png", 153, 222, 0xFFC8C810},
    {"Perfect.png", 153, 222, 0xFFC810C8},
    {"result.png", 640, 100, 0xFF282828},
    {"defen.png", 60, 40, 0xFFC800C8},
    {"notfinished.png", 100, 50, 0xFF00C8C8},
    {"0-9.png", 100, 20, 0},
    {"0-9-big.png", 200, 40, 0},
    {"qupu.png", 4, 62, 0xFFFFFF00},
    {"qupu_move.png", 2, 62, 0xFF00FFFF},
    {"red_arow.png", 10, 10, 0xFFFF0000},
    {"green_arow.png", 10, 10, 0xFF00FF00},
    {"orange_arow.png", 10, 10, 0xFFFF8000},
    {"failed.png", 100, 50, 0xFFC86400},
    {"RankLower.png", 100, 50, 0xFF6400C8},
    {"btn_pleft.png", 4, 8, 0xFF0000FF},
    {"btn_pmid.png", 2, 8, 0xFF0000FF},
    {"btn_prit.png", 4, 8, 0xFF0000FF},
    {"effects/qupu.png", 6, 30, 0xFFFFFFFF},
    {"effects/qupu0.png", 4, 4, 0xFFFF00FF},
    {"effects/qupu1.png", 3, 3, 0xFFFF00FF},
    {"effects/qupu2.png", 2, 2, 0xFFFF00FF},
};

// Neighbouring digits differ by 23 in red and blue, far beyond the tolerance of near(), and green
// tells the two strips apart. Digit 3 of the small strip is (89, 200, 181).
QRgb digitColour(int digit, bool big) { return qRgb(20 + digit * 23, big ? 40 : 200, 250 - digit * 23); }

const TestImage& testImage(const char* file) {
    for (const TestImage& t : kTestImages)
        if (std::string(t.file) == file)
            return t;
    throw std::runtime_error(file);
}

Frame::Frame(int width, int height, QRgb fillColour) : bytes_(size_t(width) * height * 3) {
    frame_ = GradeFrame{width, height, int32_t(bytes_.size()), bytes_.data()};
    fill(fillColour);
}

void Frame::fill(QRgb c) {
    for (size_t i = 0; i < bytes_.size(); i += 3) {
        bytes_[i] = uint8_t(qBlue(c));
        bytes_[i + 1] = uint8_t(qGreen(c));
        bytes_[i + 2] = uint8_t(qRed(c));
    }
}

QImage Frame::picture(const std::string& name) const {
    QImage img(frame_.width, frame_.height, kWorkFormat);
    frameToImage(frame_, img);
    const QString path = QString::fromStdString(picturesFolder() + name + ".png");
    img.save(path, "PNG");
    return QImage(path);
}

::testing::AssertionResult near(QRgb a, QRgb e, int tol) {
    if (std::abs(qRed(a) - qRed(e)) <= tol && std::abs(qGreen(a) - qGreen(e)) <= tol &&
        std::abs(qBlue(a) - qBlue(e)) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour " << std::hex << (a & 0xFFFFFF) << " instead of " << (e & 0xFFFFFF);
}

QRgb faded(QRgb c, int level) {
    // Over black a blend is just channel times opacity; adding 0.5 rounds to the nearest integer.
    const double o = fadeOpacity(level);
    return qRgb(int(qRed(c) * o + 0.5), int(qGreen(c) * o + 0.5), int(qBlue(c) * o + 0.5));
}

void GradeViewTest::SetUp() {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/gradeviewXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = std::string(tmpl) + "/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder_ + "effects")));
    for (const TestImage& t : kTestImages) {
        QImage img(t.width, t.height, QImage::Format_ARGB32);
        // A strip has ten equal cells: in the 100 px one, x = 37 gives 37 / 10 = digit 3. The
        // width of 200 selects the big strip's colours.
        const bool strip = t.colour == 0;
        for (int x = 0; x < t.width; ++x)
            for (int y = 0; y < t.height; ++y)
                img.setPixel(x, y, strip ? digitColour(x / (t.width / 10), t.width == 200) : t.colour);
        ASSERT_TRUE(img.save(QString::fromStdString(folder_ + t.file), "PNG")) << t.file;
    }
    writeScoreXml(
        "<ScoreInfo version=\"4.3.1.0\"><Score string=\"A\" number=\"60\"/>"
        "<Score string=\"B\" number=\"80\"/><Score string=\"C\" number=\"95\"/></ScoreInfo>");
    view_ = freshView();
    ASSERT_TRUE(view_->Init());
}

void GradeViewTest::TearDown() {
    // TearDown also runs after a failed assertion in SetUp, when view_ may still be null.
    if (view_)
        view_->Release();
    QDir(QString::fromStdString(folder_)).removeRecursively();
}

void GradeViewTest::writeScoreXml(const std::string& xml) { std::ofstream(folder_ + "score.xml") << xml; }

CGradeView* GradeViewTest::freshView() { return new CGradeView(folder_); }

TestSong::TestSong(float pitchMax, float pitchMin, uint32_t start, uint32_t end, uint32_t lengthMs,
                   std::vector<TestSentence> sentences)
    : source_(std::move(sentences)) {
    // source_ must not change from here on, because the records point into its texts and pitches.
    // Each words_[i] is filled completely before its data() is taken, since growth would move it.
    words_.resize(source_.size());
    for (size_t i = 0; i < source_.size(); ++i) {
        TestSentence& s = source_[i];
        for (auto& w : s.words)
            words_[i].push_back(SongWord{w.first.first, w.first.second,
                                         w.second.empty() ? nullptr : w.second.c_str(), int32_t(w.second.size())});
        sentences_.push_back(
            SongSentence{s.start, s.end, words_[i].empty() ? nullptr : words_[i].data(), int32_t(words_[i].size()),
                         s.pitches.empty() ? nullptr : s.pitches.data(), int32_t(s.pitches.size())});
    }
    // Taken after the loop, as push_back may move sentences_. The record is valid only while this
    // TestSong lives.
    info_ = SongInfo{pitchMax, pitchMin, start, end, lengthMs, sentences_.data(), int32_t(sentences_.size())};
}

RealtimeGradeRecord record(uint32_t time, float pitch, int32_t sentence, int32_t active, float sentenceScore,
                           int32_t kind) {
    RealtimeGradeRecord r{};
    r.time = time;
    r.pitch = pitch;
    r.sentence = sentence;
    r.activeSentence = active;
    r.sentenceScore = sentenceScore;
    r.scoreKind = kind;
    return r;
}

}  // namespace scorepane::test
