// What the grade view draws with besides the caller's frames: the images and
// score.xml in the GradeViewRes folder beside the program, and the fonts,
// colours and fade levels fixed here.
//
// To add an image: add a line to SCOREPANE_VIEW_IMAGES (needed by Init) or to
// SCOREPANE_PANEL_IMAGES (optional, loaded with each song) and give it its
// artwork in tools/gradeviewres.
#pragma once

#include "IGradeView.h"
#include "ScoreTable.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scorepane {

// X(id, file name inside the resource folder)
#define SCOREPANE_VIEW_IMAGES(X) \
    X(Miss, "miss.png")               /* sentence grade 1 */ \
    X(Poor, "Poor.png")               /* sentence grade 2 */ \
    X(Good, "Good.png")               /* sentence grade 3 */ \
    X(Great, "Great.png")             /* sentence grade 4 */ \
    X(Perfect, "Perfect.png")         /* sentence grade 5 */ \
    X(Result, "result.png")           /* result page background band */ \
    X(Defen, "defen.png")             /* result page score label */ \
    X(NotFinished, "notfinished.png") /* result page: the song was not finished */ \
    X(Digits, "0-9.png")              /* sentence score digits: ten side by side, width / 10 each */ \
    X(BigDigits, "0-9-big.png")       /* result score digits, the same arrangement */ \
    X(StaffMarker, "qupu.png")        /* staff view now-marker */ \
    X(SentenceMark, "qupu_move.png")  /* staff view sentence mark */ \
    X(RedArrow, "red_arow.png")       /* pitch arrow, far off */ \
    X(GreenArrow, "green_arow.png")   /* pitch arrow, on pitch */ \
    X(OrangeArrow, "orange_arow.png") /* pitch arrow, slightly off */ \
    X(Failed, "failed.png")           /* result page: the score is too low */ \
    X(RankLower, "RankLower.png")     /* result page: the national rank is out of range */

#define SCOREPANE_PANEL_IMAGES(X) \
    X(CapLeft, "btn_pleft.png")      /* note capsule: left cap */ \
    X(CapMid, "btn_pmid.png")        /* note capsule: stretchable middle */ \
    X(CapRight, "btn_prit.png")      /* note capsule: right cap */ \
    X(Cursor, "effects/qupu.png")    /* sentence view cursor bar */ \
    X(Sparkle0, "effects/qupu0.png") /* sentence view sparkle trail, nearest */ \
    X(Sparkle1, "effects/qupu1.png") \
    X(Sparkle2, "effects/qupu2.png")

enum ViewImage : int {
#define SCOREPANE_IMAGE_ENUM(id, file) kImage##id,
    SCOREPANE_VIEW_IMAGES(SCOREPANE_IMAGE_ENUM)
#undef SCOREPANE_IMAGE_ENUM
        kViewImageCount
};
enum PanelImage : int {
#define SCOREPANE_IMAGE_ENUM(id, file) kImage##id,
    SCOREPANE_PANEL_IMAGES(SCOREPANE_IMAGE_ENUM)
#undef SCOREPANE_IMAGE_ENUM
        kPanelImageCount
};
static_assert(kViewImageCount == 17, "Init loads seventeen images");

extern const std::array<const char*, kViewImageCount> kViewImageFiles;
extern const std::array<const char*, kPanelImageCount> kPanelImageFiles;

// The resource folder: "GradeViewRes/" in the folder of the running program.
std::string resourceFolder();

// Loads `folder` + `file` when the file exists; false otherwise (`image`
// then stays as it was).
bool loadImage(const std::string& folder, const char* file, QImage& image);

// Fonts, by family and pixel size.
constexpr char16_t kFamilySong[] = u"宋体";
constexpr char16_t kFamilyHei[] = u"黑体";
constexpr char16_t kFamilyKai[] = u"华文楷体";    // the lyric style's default
constexpr char16_t kFamilyYahei[] = u"微软雅黑";  // falls back to kFamilySong
// The family the system's fonts stand in with for the fixed families.
constexpr char kInstalledCjkFamily[] = "WenQuanYi Zen Hei";
constexpr int kFontTimePx = 12;
constexpr int kFontResultTextPx = 14;
constexpr int kFontResultNumberPx = 16;
constexpr int kFontLyricPx = 24;
constexpr int kFontPreviewPx = 15;
constexpr int kFontWordPx = 16;
constexpr int kFontNameChars = 127;  // a style's font name is cut to this

// The lyric panel's family for a requested name: the name when the font
// database lists it, else kFamilySong for kFamilyYahei and kFamilyHei for any
// other. Names are cut to kFontNameChars.
QString lyricFamily(const QString& requested);
// Lets the fixed families stand in with the installed CJK family.
void installFontSubstitutes();

// Colours (0xAARRGGBB).
constexpr GradeColour kColourUnsungDefault = 0xC40000FF;  // also count-down dots, staff words
constexpr GradeColour kColourSungDefault = 0xC4FFFF00;
constexpr GradeColour kColourSungOutline = 0xC4FF0000;                          // also the spare pen's default
constexpr GradeColour kColourUnsungOutline = 0xC4FFFFFF;                        // also the dot outline's default
constexpr GradeColour kColourScheme[3] = {0xC425FF00, 0xC40060FF, 0xC4FC00FF};  // unsung fills
constexpr GradeColour kColourLeadFrom = 0x00000000, kColourLeadTo = 0xFF0076D0;
constexpr GradeColour kColourBarOutline = 0x601F97FC;
constexpr GradeColour kColourBarTop = 0x6085EFFC, kColourBarBottom = 0x603EB7FF;
constexpr GradeColour kColourTrailTop = 0xC4FFE400, kColourTrailBottom = 0xC4E68A36;
constexpr GradeColour kColourStaffLine = 0x32FFFFFF;
constexpr GradeColour kColourTimeBox = 0x50FFFFFF;
constexpr GradeColour kColourTimeText = 0xFF000000;
constexpr GradeColour kColourResultText = 0xFFFFFFFF;
constexpr GradeColour kColourResultNumber = 0xFFFF0000;
constexpr qreal kDotPenWidth = 3;
constexpr qreal kBarPenWidth = 2;

inline QColor colour(GradeColour argb) {
    return QColor(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF), int(argb >> 24));
}

// Fade levels 0 to 10: alpha times 1 - 0.05 k. Level 0 draws unchanged.
constexpr int kFadeLevels = 11;
inline qreal fadeOpacity(int level) {
    if (level < 0)
        level = 0;
    if (level >= kFadeLevels)
        level = kFadeLevels - 1;
    return 1.0 - 0.05 * level;
}
constexpr int kFadeMarker = 1;
constexpr int kFadeCapsule = 4;

}  // namespace scorepane
