// The renderer's layout: one record, filled from one of four XML files chosen
// by mode and desktop flag. Used by the render thread only.
#pragma once

#include <cstdint>
#include <string>

class TiXmlDocument;

namespace glimmer {

// Inclusive corners; the empty rectangle is (0, 0, -1, -1).
struct Rect {
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    // Held within 32 bits, for corners of any value.
    int32_t width() const { return span(x1, x2); }
    int32_t height() const { return span(y1, y2); }
    static int32_t span(int32_t from, int32_t to) {
        const int64_t n = int64_t(to) - from + 1;
        return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(n);
    }
};

// The rectangle of a file's position and size: (x, y, x + w - 1, y + h - 1),
// the corners held within 32 bits.
Rect rectOf(int32_t x, int32_t y, int32_t width, int32_t height);

// The named rectangles, in record order: X(field, name in the file).
#define GLIMMER_LAYOUT_RECTS(X) \
    X(windowRect, "WindowRect") \
    X(effectRect, "EffectRect") \
    X(progressRect, "ProgressRect") \
    X(waveRect, "WaveRect") \
    X(lyricRect, "LyricRect") \
    X(sentenceScoreRect, "SentenceScoreRect") \
    X(sentenceGradeRect, "SentenceGradeRect") \
    X(sentenceLyric, "SentenceLyric") \
    X(sentenceState, "SentenceState") \
    X(comboRect, "ComboRect") \
    X(countdownRect, "CountdownRect") \
    X(totalScoreRect, "TotalScoreRect") \
    X(particleSentenceRect, "ParticleSentenceRect") \
    X(sentenceScoreProgressRect, "SentenceScoreProgressRect") \
    X(songInfoPanelRect, "SongInfoPanelRect") \
    X(totalScoreProgressRect, "TotalScoreProgressRect") \
    X(tipRect, "TipRect") \
    X(timeStampRect, "TimeStampRect") \
    X(simpleSongInfoRect, "SimpleSongInfoRect") \
    X(simpleTipRect, "SimpleTipRect") \
    X(simpleTimeStampRect, "SimpleTimeStampRect")

// The Panel switches, in record order.
#define GLIMMER_LAYOUT_PANELS(X) \
    X(particleCursor, "ParticleCursor") \
    X(particleSentence, "ParticleSentence") \
    X(particleWave, "ParticleWave") \
    X(tip, "Tip") \
    X(combo, "Combo") \
    X(scoreEffect, "ScoreEffect") \
    X(score, "Score") \
    X(progress, "Progress") \
    X(countdown, "Countdown")

// Anchor bits.
enum AnchorBits : int32_t { ANCHOR_LEFT = 1, ANCHOR_TOP = 2, ANCHOR_RIGHT = 4, ANCHOR_BOTTOM = 8 };

struct PanelSwitches {
#define GLIMMER_PANEL_FIELD(field, name) bool field = false;
    GLIMMER_LAYOUT_PANELS(GLIMMER_PANEL_FIELD)
#undef GLIMMER_PANEL_FIELD
};

// The record with its built-in values, given once when the render thread is
// made and never reset: a later load overwrites only what its file names.
struct RendererConfig {
#define GLIMMER_RECT_FIELD(field, name) Rect field;
    GLIMMER_LAYOUT_RECTS(GLIMMER_RECT_FIELD)
#undef GLIMMER_RECT_FIELD
    int32_t leftWidth = 150;
    float pixelsPerMs = 0.15f;
    float lyricScale = 1.0f;
    float timeStampFontScale = 0.39f;
    float tipFontScale = 0.35f;
    int32_t wordGap = 2;
    int32_t smallWordGap = 0;
    int32_t timeStep = 100;
    int32_t moveCursorWidth = 180;
    int32_t moveCursorMs = 2000;
    int32_t adjustMs = 300;
    bool floating = false;
    float pitchStep = 0.5f;
    uint32_t backColorWave = 0x424242;
    uint32_t backColorLyric = 0x424242;
    float lyricEvalMin = 0;
    int32_t lyricEvalCounter = 0;
    int32_t evalStateCounter = 0;
    uint32_t textColor = 0xFFFFFFFF;
    uint32_t glowColor = 0xFFFEFE41;
    uint32_t tipColor = 0xFFFEFE41;
    uint32_t timeStampColor = 0xFFFEFE41;
    PanelSwitches panel;
    int32_t anchorType = 0;
    int32_t leftMargin = 0, topMargin = 0, rightMargin = 0, bottomMargin = 0;
    float fps = 60;
    float progressBase = 0.2f;
    float progressSpeed = 0.1f;
};

// The file of a mode and desktop flag: game(_desktop).xml for mode 1,
// ktv(_desktop).xml for any other.
const char* layoutFileName(int32_t mode, bool desktop);

// Reads the layout of `mode`/`desktop` from `configFolder` (code page 936,
// ending with its separator) into `config`. False, with `config` unchanged,
// when the folder is empty, the file cannot be read or parsed, or it has no
// "RendererConfig" root.
bool loadLayout(const char* configFolder, int32_t mode, bool desktop, RendererConfig& config);
// The same over a file's text (`quiet`: no messages, as the fuzz harness needs).
bool readLayout(const char* text, size_t size, RendererConfig& config, const std::string& path = {},
                bool quiet = false);

}  // namespace glimmer
