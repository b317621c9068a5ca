// Game mode: words and melody bars placed by their song time, scrolling past
// the now line, and the singer's cursor on it.
#include "renderer/GlimmerThread.h"
#include "renderer/SceneDraw.h"
#include "renderer/SceneObjects.h"

#include <algorithm>
#include <cmath>

namespace glimmer {
namespace {

constexpr double kFarTime = 4.0e18;  // song times beyond this are held to it (within 64 bits)

int64_t timeSat(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int64_t>(v < -kFarTime ? -kFarTime : v > kFarTime ? kFarTime : v);
}

int32_t sentenceCount(const SongInfo& song) { return song.sentences && song.count > 0 ? song.count : 0; }

}  // namespace

GameView::GameView(const RendererConfig& l, int32_t windowWidth, uint32_t t) {
    ppm_ = l.pixelsPerMs;
    if (!(ppm_ > 0) || std::isinf(ppm_))
        return;  // nothing can be placed by time
    vs = timeSat(double(t) - double(l.leftWidth) / ppm_);
    ve = timeSat(double(t) + (double(windowWidth) - l.leftWidth) / ppm_);
    origin_ = std::trunc(ppm_ * double(vs));
    valid = true;
}

int64_t GameView::x(int64_t time) const {
    const double v = std::trunc(ppm_ * double(time)) - origin_;
    const double far = static_cast<double>(kFarPixels);
    return static_cast<int64_t>(v < -far ? -far : v > far ? far : v);
}

void CGameLyric::draw(const RealtimeGradeInfo* record) {
    GlyphCache* glyphs = thread_.glyphs();
    if (!record || !glyphs)
        return;
    const RendererConfig& l = thread_.layout();
    const GameView view(l, thread_.width(), record->playTime);
    if (!view.valid)
        return;
    const SongInfo& song = thread_.song();
    const Rect window = windowRect(thread_.width(), thread_.height());
    bool first = true;
    int64_t x = 0;  // carries over from one sentence to the next
    for (int32_t i = 0; i < sentenceCount(song); ++i) {
        const SongSentence& s = song.sentences[i];
        if (s.end < view.vs)
            continue;
        if (view.ve < s.start)
            break;
        for (int32_t k = 0; s.words && k < s.wordCount; ++k) {
            const SongWord& w = s.words[k];
            if (w.start > view.ve)
                break;
            const int64_t width = glyphs->measureWidth(w.text, textUnits(w), l.lyricScale);
            const int64_t px = view.x(w.start);
            // A word never starts left of the end of the word before it.
            x = first ? px : std::max(x, px);
            first = false;
            Pen pen{farClamp(x), l.lyricRect.y1};
            glyphs->draw(pen, window, thread_.batch(), w.text, textUnits(w), l.lyricScale, whiteQuad());
            x = farClamp(x + l.wordGap + width);
        }
    }
}

CGameWave::CGameWave(GlimmerThread& thread) : thread_(thread) {
    ImagesetRegistry& r = thread.imagesets();
    bar_[0] = findArtwork(r, "WaveBlueL");
    bar_[1] = findArtwork(r, "WaveBlueM");
    bar_[2] = findArtwork(r, "WaveBlueR");
    sentenceLine_ = findArtwork(r, "SentenceLine");
    back_ = findArtwork(r, "GameBkg");
    separator_ = findArtwork(r, "GameBkgSeperator");
    green_ = findArtwork(r, "CursorGreen");
    red_ = findArtwork(r, "CursorRed");
    gray_ = findArtwork(r, "CursorGray");
    ready_ = bar_[0] && bar_[1] && bar_[2] && sentenceLine_ && back_ && separator_ && green_ && red_ && gray_;
    height_ = thread.layout().waveRect.height();
    cursorY_ = static_cast<float>(height_);
    lastTarget_ = height_;
}

void CGameWave::reset() {
    spare_ = 0;
    height_ = thread_.layout().waveRect.height();
}

int32_t CGameWave::level(float pitch) const {
    const RendererConfig& l = thread_.layout();
    const SongInfo& song = thread_.song();
    const double span = double(l.waveRect.y2) - l.waveRect.y1 - (double(bar_[1]->source.y2) - bar_[1]->source.y1);
    const int64_t v =
        levelPixels(span * (double(song.pitch_max) - pitch) / (double(song.pitch_max) - song.pitch_min));
    return farClamp(v + l.waveRect.y1);
}

void CGameWave::draw(const RealtimeGradeInfo* record) {
    if (!ready_ || !record)
        return;
    const RendererConfig& l = thread_.layout();
    VertexBatch& batch = thread_.batch();
    const int32_t width = thread_.width();
    const Rect window = windowRect(width, thread_.height());
    const Rect& wave = l.waveRect;
    // The lane at its own height across the window, and the now line.
    drawStretched(
        batch, *back_,
        rectFrom(wave.x1, wave.y1, int64_t(wave.x1) + width - 1, int64_t(wave.y1) + heightOf(*back_) - 1), nullptr,
        whiteQuad());
    drawAt(batch, *separator_, l.leftWidth, wave.y1, nullptr, whiteQuad());

    const GameView view(l, width, record->playTime);
    const SongInfo& song = thread_.song();
    const int64_t leftW = widthOf(*bar_[0]), rightW = widthOf(*bar_[2]), midH = heightOf(*bar_[1]);
    for (int32_t i = 0; view.valid && i < sentenceCount(song); ++i) {
        const SongSentence& s = song.sentences[i];
        if (s.end < view.vs)
            continue;
        if (view.ve < s.start)
            break;
        for (int32_t k = 0; s.pitches && k < s.pitchCount; ++k) {
            const SongPitch& g = s.pitches[k];
            if (g.end < view.vs)
                continue;
            if (view.ve < g.start)
                break;
            const int64_t x0 = view.x(g.start), x1 = view.x(g.end), y = level(g.pitch);
            drawAt(batch, *bar_[0], x0, y, &window, whiteQuad());
            const int64_t r = x1 - rightW;
            drawAt(batch, *bar_[2], r, y, &window, whiteQuad());
            if (r - (x0 + leftW) + 2 > 0)
                drawStretched(batch, *bar_[1], rectFrom(x0 + leftW - 1, y, r, y + midH - 1), &window, whiteQuad());
        }
        drawAt(batch, *separator_, view.x(s.end), wave.y1, &window, whiteQuad());  // the sentence's end
    }

    // The cursor glides towards the sung level; silence and pitches below the
    // lane leave it where it was, grey. Levels are window rows, so the lane
    // ends at its bottom row (not at its height, which a lane below the
    // window's top would take for a row above its lowest notes).
    int32_t target = level(record->pitch);
    const bool belowLane = target > wave.y2;
    Image* cursor = belowLane ? gray_ : green_;
    if (target < 1)
        target = 0;
    else if (belowLane)
        target = lastTarget_;
    lastTarget_ = target;
    const int64_t d = int64_t(truncPixels(cursorY_)) - target;
    if (l.pitchStep < static_cast<float>(d < 0 ? -d : d))
        cursorY_ += d < 0 ? l.pitchStep : -l.pitchStep;
    else
        cursorY_ = static_cast<float>(target);
    const int64_t top = int64_t(truncPixels(cursorY_)) + midH / 2 - heightOf(*cursor) / 2;
    drawAt(batch, *cursor, int64_t(l.leftWidth) - widthOf(*cursor), top, &window, whiteQuad());
}

}  // namespace glimmer
