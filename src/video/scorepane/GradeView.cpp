/*
 * Paints the grade view onto the caller's video frames. Each Draw call checks its frames and hands
 * a small painting function to paintFrame, which brings the input into a work bitmap, runs the
 * function on it and copies the result out. Init must succeed before any drawing, and SetSongInfo
 * supplies the song behind the staff, the scoring and the sentence view. Layout follows the output
 * size, so it is known only from the first frame on; staff positions that depend on it wait until
 * then.
 */
#include "GradeView.h"

#include "video/DebugOutput.h"

#include <new>

namespace scorepane {

namespace {

constexpr double kStaffSpanMs = 2500;  // song time across the staff's width
constexpr int kAsciiWordPx = 12;       // staff word widths for placing words
constexpr int kWideWordPx = 21;
constexpr int64_t kSentenceAheadMs = 3000;  // the sentence view shows a sentence this early

}  // namespace

// Margins are fixed pixels and the rest are shares of the frame. At 1280 x 720 the staff spans y
// 573.6 to 663.6 and the word strip starts at 666.6, 3 px below it. The digits box has zero width
// and gives only a left edge, a top and a height.
GradeLayout GradeLayout::of(int width, int height) {
    const qreal w = width, h = height;
    GradeLayout l;
    l.staff = QRectF(0, h - 6 - 0.125 * h - 0.07 * h, w, 0.125 * h);
    l.wordStrip = QRectF(0, h - 3 - 0.07 * h, w - 18, 0.07 * h);
    l.sentenceView = QRectF(9, 0.6 * h, w - 18, 0.13 * h);
    l.textPanel = QRectF(9, 0.8 * h, w - 18, 0.2 * h);
    l.songInfo = QRectF(0.25 * w + 9, 0.3 * h, w - 18, 0.2 * h);
    l.time = QRectF(w - 59, 0, 59, 17);
    l.digits = QRectF(9, 0.49 * h, 0, 0.1 * h);
    l.gradeX = 0.74 * w;
    l.gradeY = 0.3 * h;
    l.gradeWidth = 0.2 * w;
    return l;
}

CGradeView::CGradeView(std::string folder) : folder_(std::move(folder)) {}

bool CGradeView::Init() {
    // Images already loaded are skipped, so calling again after a failure goes on from the one
    // that was missing. Until all are there, initialised_ stays false and the Draw calls return
    // -1.
    for (int i = 0; i < kViewImageCount; ++i)
        if (images_[size_t(i)].isNull() && !loadImage(folder_, kViewImageFiles[size_t(i)], images_[size_t(i)]))
            return false;
    scoreTable_ = loadScoreTable(folder_ + "score.xml");
    initialised_ = true;
    return true;
}

bool CGradeView::SetSongInfo(const SongInfo* song) {
    if (!song || !song->sentences)
        return false;
    // The old song goes first, so a failed copy leaves no song at all, whereas the null check
    // above leaves the old one in place.
    song_.reset();
    try {
        // Filled in a local pointer, so a copy that breaks off halfway never becomes song_.
        auto copy = std::make_unique<SongCopy>();
        if (!copySong(song, *copy))
            return false;
        song_ = std::move(copy);
    } catch (const std::bad_alloc&) {
        return false;
    }
    pitch_.reset(folder_);
    framesSinceScore_ = 0;
    lastScore_ = 0;
    buildLists();
    return true;
}

void CGradeView::SetMode(int32_t mode, float factor) {
    scaled_ = mode == 1;
    factor_ = factor;
}

// The object frees itself, so it must have been made with new and the caller's pointer is dead
// after this call.
void CGradeView::Release() { delete this; }

bool CGradeView::framesUsable(const GradeFrame* in, const GradeFrame* out) const {
    return initialised_ && frameUsable(in) && frameUsable(out);
}

// Returns 0, or -1 when a work bitmap cannot be made. Both bitmaps are kept between calls and made
// anew only when a size changes. A failed one is left null, with width 0, so the next frame tries
// again.
template <class Panel>
int32_t CGradeView::paintFrame(const GradeFrame& in, GradeFrame& out, Panel&& panel) {
    const bool sameSize = in.width == out.width && in.height == out.height;
    if (!sameSize && (input_.width() != in.width || input_.height() != in.height)) {
        input_ = QImage(in.width, in.height, kWorkFormat);
        if (input_.isNull()) {
            video::debugOutput("new input Bitmap error\n");
            return -1;
        }
    }
    if (output_.width() != out.width || output_.height() != out.height) {
        output_ = QImage(out.width, out.height, kWorkFormat);
        if (output_.isNull()) {
            video::debugOutput("new output Bitmap error\n");
            return -1;
        }
        // Done before the panel runs, so painting functions can rely on layout_ and the text box
        // matching this output.
        layout_ = GradeLayout::of(out.width, out.height);
        text_.layOut(layout_.textPanel);
    }
    // Frames of the output's size go straight onto the output bitmap.
    frameToImage(in, sameSize ? output_ : input_);
    {
        // The painter's scope closes before imageToFrame reads the bitmap, so that all drawing has
        // been finished by then.
        QPainter p(&output_);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        if (!sameSize)
            p.drawImage(QRectF(0, 0, out.width, out.height), input_);
        panel(p);
    }
    imageToFrame(output_, out);
    return 0;
}

// Turns song times into pixels from the song's start, at one strip or staff width per 2500 ms: on
// a 1280 px staff a note at 5000 ms gets x 2560.
void CGradeView::buildLists() {
    notes_.clear();
    marks_.clear();
    words_.clear();
    const qreal stripWidth = layout_.wordStrip.width();
    if (stripWidth == 0) {  // no output frame seen yet
        // Left unbuilt when the song comes before the first frame; DrawSongInfo then tries again.
        listsBuilt_ = false;
        return;
    }
    if (song_) {
        const GradeLayout& l = layout_;
        const double w = l.staff.width();
        for (const CopiedSentence& s : song_->sentences) {
            // The 6 px taken from the height and the 3 px added to the top leave a margin of 3 px
            // above and below the pitch range.
            for (const SongPitch& seg : s.pitches)
                notes_.push_back(
                    {toInt(seg.start * w / kStaffSpanMs), toInt(seg.end * w / kStaffSpanMs),
                     toInt((l.staff.height() - 6) * song_->pitchFraction(seg.pitch) + l.staff.y() + 3)});
            marks_.push_back(toInt(s.start * w / kStaffSpanMs));
        }
        int nextFree = 0;
        for (const CopiedSentence& s : song_->sentences)
            for (const CopiedWord& word : s.words) {
                if (!word.hasText)
                    continue;
                // Words start at their time but never on top of the one before. Three wide
                // characters at x 100 take 63 px, so the next free place is 164, and a word timed
                // for 140 moves there.
                const int x = std::max(toInt(word.start * stripWidth / kStaffSpanMs), nextFree);
                int width = 0;
                for (char16_t c : word.text)
                    width += c < 256 ? kAsciiWordPx : kWideWordPx;
                nextFree = x + 1 + width;
                words_.push_back({QString::fromUtf16(word.text.data(), int(word.text.size())), x});
            }
    }
    listsBuilt_ = true;
}

int32_t CGradeView::DrawSongInfo(const char16_t* title, const char16_t* originalSinger,
                                 const char16_t* coverSinger, const GradeFrame* in, GradeFrame* out,
                                 int32_t defaultFontSize) {
    if (!framesUsable(in, out))
        return -1;
    // 0 picks the style's own size and 1 the fixed lyric size; other values keep the last choice.
    if (defaultFontSize == 1 || defaultFontSize == 0)
        text_.chooseStyleSize(defaultFontSize == 0);
    return paintFrame(*in, *out, [&](QPainter& p) {
        // Must stay inside the painting function: only then has paintFrame set the layout that the
        // lists are measured from.
        if (!listsBuilt_)
            buildLists();
        text_.paintTitleCard(p, layout_.songInfo, title, originalSinger, coverSinger);
    });
}

int32_t CGradeView::DrawLyrics(const char16_t* line, const char16_t* nextLine, int32_t layout, int32_t lineIndex,
                               int32_t showNext, float progress, const GradeFrame* in, GradeFrame* out,
                               int32_t colourScheme) {
    if (!framesUsable(in, out))
        return -1;
    return paintFrame(*in, *out, [&](QPainter& p) {
        text_.paintLyrics(p, line, nextLine, layout, lineIndex, showNext != 0, progress, colourScheme);
    });
}

int32_t CGradeView::DrawCountdown(int32_t dots, const GradeFrame* in, GradeFrame* out) {
    if (!framesUsable(in, out))
        return -1;
    return paintFrame(*in, *out, [&](QPainter& p) { text_.paintCountdown(p, dots, out->width); });
}

int32_t CGradeView::SetTextStyle(const char16_t* fontName, int32_t fontSize, GradeColour unsungColour,
                                 GradeColour sungColour, int32_t lift, int32_t bold, GradeColour dotOutlineColour,
                                 GradeColour spareColour) {
    if (!initialised_)
        return -1;
    text_.setStyle(fontName, fontSize, unsungColour, sungColour, lift, bold != 0, dotOutlineColour, spareColour);
    return 0;
}

int32_t CGradeView::DrawRealtime(const RealtimeGradeRecord* record, const GradeFrame* in, GradeFrame* out,
                                 int32_t staffView) {
    if (!record || !framesUsable(in, out))
        return -1;
    const RealtimeGradeRecord& r = *record;
    return paintFrame(*in, *out, [&](QPainter& p) {
        const bool staff = staffView != 0;
        // Laying out again on a change of view puts the count-down dots back to their place above
        // the panel box.
        if (staff != staffChoice_) {
            staffChoice_ = staff;
            text_.layOut(layout_.textPanel);
        }
        paintRemainingTime(p, r);
        // Runs ahead of the choice of view, so scoring goes on the same way in both. Without a
        // song the gate is passed a null pointer.
        scoreSentence(pitch_.gate(song_.get(), layout_.sentenceView, r), r);
        if (staff) {
            paintGradeIfDue(p, r);
            paintStaff(p, r);
            return;
        }
        // A sentence starting at 10000 ms appears once the time is past 7000. The sum is made in
        // 64 bits so that a large time cannot overflow.
        if (song_ && r.sentence >= 0 && r.sentence < song_->sentenceCount() &&
            int64_t(song_->sentences[size_t(r.sentence)].start) < int64_t(r.time) + kSentenceAheadMs) {
            pitch_.paint(p, layout_.sentenceView, song_.get(), &r);
            text_.paintSentenceLine(p, *song_, r);
        }
        // Painted last here, so the grade lies over the sentence, while in the staff view it goes
        // under the staff.
        paintGradeIfDue(p, r);
    });
}

// Only a notFinished of exactly 1 counts as unfinished. The two unnamed arguments have no effect
// on the page.
int32_t CGradeView::DrawResult(const float* score, const GradeFrame* in, GradeFrame* out, int32_t notFinished,
                               int32_t beatPercent, double nationalRank, uint32_t, uint32_t) {
    if (!score || !framesUsable(in, out))
        return -1;
    const float s = *score;
    return paintFrame(*in, *out,
                      [&](QPainter& p) { paintResult(p, s, notFinished == 1, beatPercent, nationalRank); });
}

}  // namespace scorepane
