// Paints a short scripted song through every slot of the grade overlay, as a
// host would: the library loaded by name, its images from GradeViewRes beside
// the program. Each painted frame is written to <folder>/NN_<slot>.png:
//   gradeshow <folder>
// Exits 1 when a slot fails.
#include "platform/Library.h"
#include "video/scorepane/IGradeView.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A frame is W * H * 3 = 921,600 bytes. Rows are packed without padding, so every offset in this
// program is (row * W + x) * 3.
constexpr int W = 640, H = 480;

// The stand-in camera picture: a dusk-coloured gradient, bottom row first.
void background(std::vector<uint8_t>& bytes, int shift) {
    for (int row = 0; row < H; ++row)
        for (int x = 0; x < W; ++x) {
            // Bytes are stored blue, green, red, and row 0 is the bottom one. frame() relies on
            // both when it turns the buffer into an image.
            uint8_t* p = &bytes[(size_t(row) * W + x) * 3];
            const int top = H - 1 - row;
            p[0] = uint8_t(90 + 60 * top / H);
            // The shift moves green by 0 to 15 only. The highest sum is 40 + 39 + 15 = 94, so the
            // byte cannot wrap.
            p[1] = uint8_t(40 + 40 * x / W + shift % 16);
            p[2] = uint8_t(70 + 100 * row / H);
        }
}

// The song: three sentences of words and pitch segments (pitch in the
// 20 x log10(Hz) scale, about 50 to 70).
struct Song {
    // The words are built from c_str() pointers into these strings, so the vector must not be
    // changed once the constructor has run. A copied Song would still point into the original's
    // buffers.
    std::vector<std::u16string> texts = {u"风", u"吹", u"过", u"山", u"岗", u"云", u"飘", u"向",
                                         u"远", u"方", u"我", u"们", u"一", u"起", u"唱"};
    std::vector<std::vector<SongWord>> words;
    std::vector<std::vector<SongPitch>> pitches;
    std::vector<SongSentence> sentences;
    SongInfo info{};
    Song() {
        const uint32_t starts[3] = {3000, 7000, 11000};
        const float tune[15] = {60, 62, 64, 62, 60, 65, 65, 64, 62, 60, 58, 60, 62, 64, 62};
        words.resize(3);
        pitches.resize(3);
        for (int s = 0; s < 3; ++s) {
            for (int w = 0; w < 5; ++w) {
                // Words last 600 ms and follow each other without a gap. For s = 1 and w = 2, a is
                // 7000 + 1200 = 8200 and b is 8800, with text 7 and pitch tune[7] = 64.
                const uint32_t a = starts[s] + uint32_t(w) * 600, b = a + 600;
                const std::u16string& t = texts[size_t(s * 5 + w)];
                words[size_t(s)].push_back({a, b, t.c_str(), int32_t(t.size())});
                pitches[size_t(s)].push_back({a, b, tune[s * 5 + w]});
            }
            // The data() pointers are taken only after the five words and pitches are in place,
            // since a later push_back could move the elements and leave the sentence pointing at
            // freed memory.
            sentences.push_back(
                {starts[s], starts[s] + 3000, words[size_t(s)].data(), 5, pitches[size_t(s)].data(), 5});
        }
        // This comes last for the same reason: sentences may reallocate until its third entry is
        // added.
        info = SongInfo{68, 54, 3000, 14000, 15000, sentences.data(), 3};
    }
};

// One buffer serves all saved frames. A failing slot is remembered but does not stop the run, so
// the remaining slots are still painted and main turns the flag into its exit code.
class Show {
public:
    explicit Show(QString folder) : folder_(std::move(folder)), bytes_(size_t(W) * H * 3) {}

    // Paints one frame with `paint` over a fresh background and saves it.
    template <class Paint>
    void frame(const char* slot, Paint&& paint) {
        // Repainting the whole buffer removes what the previous slot left. The shift follows the
        // file number, so for count_ = 3 it is 21, which adds 21 % 16 = 5 to green.
        background(bytes_, count_ * 7);
        GradeFrame f{W, H, int32_t(bytes_.size()), bytes_.data()};
        // Any result but 0 counts as a failure. Returning here leaves count_ as it was, so the
        // next good slot takes the number and the files stay numbered without gaps.
        if (paint(&f) != 0) {
            std::fprintf(stderr, "gradeshow: %s failed\n", slot);
            failed_ = true;
            return;
        }
        QImage img(W, H, QImage::Format_RGB32);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Turns the picture upright: image row 0 is read from buffer row 479, the last
                // one.
                const uint8_t* p = &bytes_[(size_t(H - 1 - y) * W + x) * 3];
                img.setPixel(x, y, qRgb(p[2], p[1], p[0]));
            }
        const QString name = QString::asprintf("%02d_%s.png", count_++, slot);
        if (!img.save(folder_ + "/" + name, "PNG"))
            failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    QString folder_;
    std::vector<uint8_t> bytes_;
    int count_ = 0;
    bool failed_ = false;
};

// Fills one singer record for DrawRealtime, with the same sentence as both current and active. The
// loops below leave the score at -1 except at one time each, 6100 and 14060.
RealtimeGradeRecord at(uint32_t time, float pitch, int32_t sentence, float score = -1) {
    RealtimeGradeRecord r{};
    r.time = time;
    r.pitch = pitch;
    r.sentence = sentence;
    r.activeSentence = sentence;
    r.sentenceScore = score;
    r.scoreKind = 3;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gradeshow <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder))
        return 1;
    plat::Library lib;
    if (!lib.open("Scorepane")) {
        std::fprintf(stderr, "gradeshow: %s\n", lib.error().c_str());
        return 1;
    }
    const auto init = lib.function<InitGradeViewDllFn>("InitGradeViewDll");
    const auto uninit = lib.function<UnInitGradeViewDllFn>("UnInitGradeViewDll");
    const auto create = lib.function<CreateGradeViewObjectFn>("CreateGradeViewObject");
    if (!init || !uninit || !create)
        return 1;
    // The library is initialised before the view is created. The end of main undoes this in
    // reverse, with Release() before uninit().
    init();
    IGradeView* view = create();
    if (!view || !view->Init()) {
        std::fprintf(stderr, "gradeshow: the grade view did not start\n");
        return 1;
    }
    // The view receives a pointer into this object, which therefore stays alive in main until
    // after Release().
    Song song;
    view->SetSongInfo(&song.info);
    view->SetMode(1, 1.1f);
    Show show(folder);

    show.frame("title", [&](GradeFrame* f) { return view->DrawSongInfo(u"山歌", u"民谣", u"小李", f, f, 1); });
    // Gives three files with the same slot name, told apart by their number. Only the result of
    // DrawCountdown decides whether the slot failed.
    for (int dots = 3; dots >= 1; --dots)
        show.frame("countdown", [&](GradeFrame* f) {
            view->DrawLyrics(u"风吹过山岗", u"云飘向远方", 2, 0, 1, 0, f, f, -1);
            return view->DrawCountdown(dots, f, f);
        });
    show.frame("lyrics_two_lines", [&](GradeFrame* f) {
        return view->DrawLyrics(u"风吹过山岗", u"云飘向远方", 2, 0, 1, 0.4f, f, f, 0);
    });
    show.frame("lyrics_second_line", [&](GradeFrame* f) {
        return view->DrawLyrics(u"云飘向远方", u"我们一起唱", 2, 1, 1, 0.8f, f, f, 1);
    });
    show.frame("lyrics_one_line",
               [&](GradeFrame* f) { return view->DrawLyrics(u"我们一起唱", nullptr, 1, 2, 0, 0.5f, f, f, -1); });

    // The sentence view through the first two sentences: the singer near the
    // tune, a score at the end of the first.
    for (uint32_t t = 1500; t <= 8200; t += 20) {
        const int32_t k = t < 6000 ? 0 : 1;  // after a sentence, the next one is the record's
        const SongSentence& s = song.sentences[size_t(k)];
        float tune = s.pitches[0].pitch;
        // Leaves the pitch of the last segment already started, or the first pitch before the
        // sentence begins. At t = 4300 the starts 3000, 3600 and 4200 have passed, so tune is 64.
        for (int i = 0; i < s.pitchCount; ++i)
            if (t >= s.pitches[i].start)
                tune = s.pitches[i].pitch;
        const float pitch = tune + 0.6f * std::sin(t / 300.0f);
        const RealtimeGradeRecord r = at(t, pitch, k, t == 6100 ? 930.0f : -1.0f);
        // Saves ten images: the nine multiples of 700 from 2100 to 7700, and 6120, the first step
        // after the score arrives at 6100.
        const bool keep = t % 700 == 0 || t == 6120;
        std::vector<uint8_t> scratch(size_t(W) * H * 3, 0);
        GradeFrame f{W, H, int32_t(scratch.size()), scratch.data()};
        if (!keep) {
            view->DrawRealtime(&r, &f, &f, 0);  // the panel's state moves with every frame
            continue;
        }
        show.frame("sentence_view", [&](GradeFrame* out) { return view->DrawRealtime(&r, out, out, 0); });
    }
    // The staff view through the third sentence.
    for (uint32_t t = 10400; t <= 14200; t += 20) {
        const RealtimeGradeRecord r = at(t, 60 + 3 * std::sin(t / 500.0f), 2, t == 14060 ? 820.0f : -1.0f);
        // Here five images are saved: 10800, 11700, 12600, 13500, and 14080, one step after the
        // score. The other steps are still drawn, into a scratch buffer, so that the view sees
        // every record in order.
        if (t % 900 != 0 && t != 14080) {
            std::vector<uint8_t> scratch(size_t(W) * H * 3, 0);
            GradeFrame f{W, H, int32_t(scratch.size()), scratch.data()};
            view->DrawRealtime(&r, &f, &f, 1);
            continue;
        }
        show.frame("staff_view", [&](GradeFrame* out) { return view->DrawRealtime(&r, out, out, 1); });
    }

    const float score = 873, low = 150;
    show.frame("result", [&](GradeFrame* f) { return view->DrawResult(&score, f, f, 0, 87, 1234, 0, 0); });
    show.frame("result_failed", [&](GradeFrame* f) { return view->DrawResult(&low, f, f, 0, 3, 99999, 0, 0); });
    show.frame("result_not_finished",
               [&](GradeFrame* f) { return view->DrawResult(&score, f, f, 1, 87, 1234, 0, 0); });
    show.frame("result_rank_lower",
               [&](GradeFrame* f) { return view->DrawResult(&score, f, f, 0, 87, 2e10, 0, 0); });

    view->Release();
    uninit();
    return show.failed() ? 1 : 0;
}
