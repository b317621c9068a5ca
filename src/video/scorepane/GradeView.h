// The grade view behind IGradeView: frames, work bitmaps, layout, the song
// copy and the staff lists; the panels paint.
#pragma once

#include "GradeFrames.h"
#include "GradePitchPanel.h"
#include "GradeResources.h"
#include "GradeTextPanel.h"
#include "IGradeView.h"
#include "SongCopy.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace scorepane {

// The boxes every drawing is placed by, from the output frame's size.
struct GradeLayout {
    QRectF staff;                                  // staff view
    QRectF wordStrip;                              // staff view words (its x is not used)
    QRectF sentenceView;                           // sentence view bars
    QRectF textPanel;                              // lyric text panel
    QRectF songInfo;                               // title card
    QRectF time;                                   // remaining time
    QRectF digits;                                 // sentence score digits (x, y and height)
    qreal gradeX = 0, gradeY = 0, gradeWidth = 0;  // sentence grade image

    static GradeLayout of(int width, int height);
};

// One of the staff view's notes: x from x0 to x1 at height y (pixels, before
// the scroll offset).
struct StaffNote {
    int x0, x1, y;
};
struct StaffWord {
    QString text;
    int x;
};

// The remaining-time text for a song of `lengthMs` at play time `time`.
QString remainingTimeText(uint32_t lengthMs, uint32_t time);
// The result page's title: the first entry whose threshold is above the shown
// score, else the last; null for an empty table.
const ScoreTitle* resultTitle(const std::vector<ScoreTitle>& table, int shown);

// Thread contract: used from one thread at a time (see IGradeView.h).
class CGradeView final : public IGradeView {
public:
    // Resources come from `folder` (with its trailing separator).
    explicit CGradeView(std::string folder = resourceFolder());

    bool Init() override;
    bool SetSongInfo(const SongInfo* song) override;
    int32_t DrawRealtime(const RealtimeGradeRecord* record, const GradeFrame* in, GradeFrame* out,
                         int32_t staffView) override;
    int32_t DrawResult(const float* score, const GradeFrame* in, GradeFrame* out, int32_t notFinished,
                       int32_t beatPercent, double nationalRank, uint32_t ignored1, uint32_t ignored2) override;
    int32_t DrawSongInfo(const char16_t* title, const char16_t* originalSinger, const char16_t* coverSinger,
                         const GradeFrame* in, GradeFrame* out, int32_t defaultFontSize) override;
    int32_t DrawLyrics(const char16_t* line, const char16_t* nextLine, int32_t layout, int32_t lineIndex,
                       int32_t showNext, float progress, const GradeFrame* in, GradeFrame* out,
                       int32_t colourScheme) override;
    int32_t SetTextStyle(const char16_t* fontName, int32_t fontSize, GradeColour unsungColour,
                         GradeColour sungColour, int32_t lift, int32_t bold, GradeColour dotOutlineColour,
                         GradeColour spareColour) override;
    int32_t DrawCountdown(int32_t dots, const GradeFrame* in, GradeFrame* out) override;
    void SetMode(int32_t mode, float factor) override;
    void Release() override;

    // Seen by tests.
    const GradeLayout& layout() const { return layout_; }
    const std::vector<ScoreTitle>& scoreTable() const { return scoreTable_; }
    const std::vector<StaffNote>& notes() const { return notes_; }
    const std::vector<int>& marks() const { return marks_; }
    const std::vector<StaffWord>& words() const { return words_; }
    const CGradeTextPanel& textPanel() const { return text_; }
    const CGradePitchPanel& pitchPanel() const { return pitch_; }
    int lastDisplayedScore() const { return lastScore_; }
    int lastGrade() const { return lastGrade_; }
    const SongCopy* song() const { return song_.get(); }

private:
    ~CGradeView() = default;

    // Step 1 of every drawing slot.
    bool framesUsable(const GradeFrame* in, const GradeFrame* out) const;
    // Steps 2 to 7: the input scaled onto the output, `panel` over it, the
    // pixels handed back. -1 when a work bitmap cannot be made.
    template <class Panel>
    int32_t paintFrame(const GradeFrame& in, GradeFrame& out, Panel&& panel);
    void buildLists();

    // The realtime panel (RealtimeView.cpp).
    void paintRemainingTime(QPainter& p, const RealtimeGradeRecord& r);
    void scoreSentence(bool newScore, const RealtimeGradeRecord& r);
    void paintGradeIfDue(QPainter& p, const RealtimeGradeRecord& r);
    void paintStaff(QPainter& p, const RealtimeGradeRecord& r);
    void paintPitchArrow(QPainter& p, const RealtimeGradeRecord& r);
    // The result page (ResultPage.cpp).
    void paintResult(QPainter& p, float score, bool notFinished, int32_t beatPercent, double nationalRank);

    std::string folder_;
    bool initialised_ = false;
    std::array<QImage, kViewImageCount> images_;
    std::vector<ScoreTitle> scoreTable_;
    std::unique_ptr<SongCopy> song_;

    QImage input_, output_;  // the work bitmaps
    GradeLayout layout_;

    // Sentence scores.
    int framesSinceScore_ = 0;
    int lastGrade_ = 0;  // 1 to 5; 0 before the first score
    int lastScore_ = 0;
    bool scaled_ = false;
    float factor_ = 1.0f;

    // The staff lists.
    std::vector<StaffNote> notes_;
    std::vector<int> marks_;
    std::vector<StaffWord> words_;
    bool listsBuilt_ = false;

    bool staffChoice_ = false;  // the last view drawn: staff, else sentence
    int32_t lastGradedSentence_ = 0;

    CGradeTextPanel text_;
    CGradePitchPanel pitch_;
};

}  // namespace scorepane
