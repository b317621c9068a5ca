// The grade overlay library as its users see it: it paints grade panels, the
// song's title card, lyric lines, a count-down and a result page into 24-bit
// video frames its caller owns.
//
// Thread contract: the library has no thread of its own; a view is used from
// one thread at a time, the thread that called InitGradeViewDll.
#pragma once

#include "renderer/IRenderer.h"  // SongInfo and its parts

#include <cstddef>
#include <cstdint>

#pragma GCC visibility push(default)

// A caller's frame; the view never keeps it. Pixels are blue, green, red,
// rows exactly width x 3 bytes, the first row in memory the bottom row.
struct GradeFrame {
    int32_t width;
    int32_t height;
    int32_t size;   // bytes available at data: at least width x height x 3
    uint8_t* data;  // an address (pointer-sized)
};

// What DrawRealtime reads of one realtime evaluation (nine 32-bit words).
struct RealtimeGradeRecord {
    uint32_t time;     // play position, ms from the start of the song
    float pitch;       // the singer's pitch, on the song's pitch scale
    int32_t sentence;  // sentence being sung or coming next; negative: none
    int32_t unread[3];
    int32_t activeSentence;  // sentence compared with pitch; -1: none; the count after the last
    float sentenceScore;     // a just finished sentence's score; -0.1 or below: none
    int32_t scoreKind;       // kinds 3, 4 and 5 are scaled in scaled mode
};

// Colours are 0xAARRGGBB.
typedef uint32_t GradeColour;

// Every drawing slot returns 0, or -1 when the view is not initialised or a
// frame is refused (a null frame or data, a width or height of 0 or less, a
// size short of width x height x 3 or beyond 31 bits); a refused call leaves
// out untouched. in and out may be the same frame.
class IGradeView {
public:
    // Loads the images and the score table: true when every image loaded.
    // Images already loaded stay; a second call loads what is missing.
    virtual bool Init() = 0;  // 0
    // Deep-copies the song; false for a null song or one without sentences.
    // Its length field is read as milliseconds, as the pane's time display
    // counts it (the renderer's host fills it in seconds; no program of this
    // system hands the pane a song, so the two never meet).
    virtual bool SetSongInfo(const SongInfo* song) = 0;  // 1
    // The realtime panel: staffView != 0 the staff view, else the sentence view.
    virtual int32_t DrawRealtime(const RealtimeGradeRecord* record, const GradeFrame* in, GradeFrame* out,
                                 int32_t staffView) = 0;  // 2
    // The result page for the final score *score (shown divided by 10).
    virtual int32_t DrawResult(const float* score, const GradeFrame* in, GradeFrame* out, int32_t notFinished,
                               int32_t beatPercent, double nationalRank, uint32_t ignored1,
                               uint32_t ignored2) = 0;  // 3
    // The title card; defaultFontSize 1 uses 24 px, 0 the style's size.
    virtual int32_t DrawSongInfo(const char16_t* title, const char16_t* originalSinger,
                                 const char16_t* coverSinger, const GradeFrame* in, GradeFrame* out,
                                 int32_t defaultFontSize) = 0;  // 4
    // One or two lyric lines; progress is the sung fraction of line, 0 to 1.
    virtual int32_t DrawLyrics(const char16_t* line, const char16_t* nextLine, int32_t layout, int32_t lineIndex,
                               int32_t showNext, float progress, const GradeFrame* in, GradeFrame* out,
                               int32_t colourScheme) = 0;  // 5
    virtual int32_t SetTextStyle(const char16_t* fontName, int32_t fontSize, GradeColour unsungColour,
                                 GradeColour sungColour, int32_t lift, int32_t bold, GradeColour dotOutlineColour,
                                 GradeColour spareColour) = 0;                               // 6
    virtual int32_t DrawCountdown(int32_t dots, const GradeFrame* in, GradeFrame* out) = 0;  // 7
    // mode 1: scaled mode, sentence scores of kinds 3 to 5 times factor.
    virtual void SetMode(int32_t mode, float factor) = 0;  // 8
    virtual void Release() = 0;                            // 9

protected:
    ~IGradeView() = default;
};

// Exports of the library, looked up by name.
typedef void (*InitGradeViewDllFn)();              // "InitGradeViewDll": before the first view
typedef void (*UnInitGradeViewDllFn)();            // "UnInitGradeViewDll": after the last view
typedef IGradeView* (*CreateGradeViewObjectFn)();  // "CreateGradeViewObject": null when out of memory

#pragma GCC visibility pop

static_assert(sizeof(RealtimeGradeRecord) == 36 && offsetof(RealtimeGradeRecord, activeSentence) == 24 &&
                  offsetof(RealtimeGradeRecord, sentenceScore) == 28 &&
                  offsetof(RealtimeGradeRecord, scoreKind) == 32,
              "RealtimeGradeRecord layout");
static_assert(offsetof(GradeFrame, size) == 8 && offsetof(GradeFrame, data) == (sizeof(void*) == 4 ? 12 : 16),
              "GradeFrame layout (16 bytes with a 32-bit address)");
