// KTV mode: the two lyric lines with their wipe and slider, and the melody of
// the sentence being sung under the singer's trace.
#include "renderer/GlimmerThread.h"
#include "renderer/SceneDraw.h"
#include "renderer/SceneObjects.h"

#include <algorithm>

namespace glimmer {
namespace {

constexpr size_t kTraceReserve = 4096;  // points: a long sentence's trace without growing
constexpr int64_t kHitDistance = 10;    // pixels between the sung level and a bar that still hits it
constexpr int64_t kHitWidth = 10;       // a bar narrower than this (at window scale) is never hit
constexpr int32_t kTraceKind = 3;

int32_t sentenceCount(const SongInfo& song) { return song.sentences && song.count > 0 ? song.count : 0; }
int32_t wordCount(const SongSentence& s) { return s.words && s.wordCount > 0 ? s.wordCount : 0; }
int32_t pitchCount(const SongSentence& s) { return s.pitches && s.pitchCount > 0 ? s.pitchCount : 0; }

// Without a glyph cache each word measures 0, so the wipe then counts gaps only.
int32_t wordWidth(GlyphCache* glyphs, const SongWord& w, float scale) {
    return glyphs ? glyphs->measureWidth(w.text, textUnits(w), scale) : 0;
}

// The gap between words of a line, as the wipe counts it.
int64_t roundedGap(const RendererConfig& l) {
    return truncPixels(static_cast<double>(static_cast<float>(l.wordGap) * l.lyricScale + 0.5f));
}

// Left, middle and right pieces of a bar, from (x, y), `length` pixels
// between the end pieces, the middle `mh` high.
void drawBar(VertexBatch& batch, Image* const pieces[3], int64_t x, int64_t y, int64_t length, int32_t mh,
             const Rect& clip) {
    const Image &l = *pieces[0], &m = *pieces[1], &r = *pieces[2];
    const int64_t lw = widthOf(l), rw = widthOf(r);
    drawAt(batch, l, x, y, &clip, whiteQuad());
    // The right piece lies inside `length`, at its far end, so the middle gets length less rw.
    // With x 100, lw and rw 4 and length 20, the middle runs from 104 to 119 and the right piece
    // from 120 to 123.
    const int64_t rightLeft = x + lw + length - rw;
    drawStretched(batch, r, rectFrom(rightLeft, y, x + length + lw - 1, y + heightOf(r) - 1), &clip, whiteQuad());
    if (rightLeft > x + lw)
        drawStretched(batch, m, rectFrom(x + lw, y, rightLeft - 1, y + mh - 1), &clip, whiteQuad());
}

}  // namespace

// Gives the wipe's distance in pixels from the line's left edge: negative in the lead-in, then
// growing word by word. False means the sentence has nothing to show at t. For a wipe that is
// drawn, `scale` and `gap` must match the line's own.
bool sentenceProgress(GlyphCache* glyphs, const RendererConfig& l, const SongSentence& s, uint32_t t, float scale,
                      int64_t gap, int64_t& progress) {
    if (t < s.start) {
        // With a lead-in of 180 pixels over 2000 ms, 500 ms ahead gives -45. The test below also
        // keeps a zero MoveCursorMs out of the division.
        const int64_t ahead = s.start - t;
        if (ahead > l.moveCursorMs)  // also when MoveCursorMs is 0 or less: no lead-in
            return false;
        progress = -mulDiv(l.moveCursorWidth, ahead, l.moveCursorMs);
        return true;
    }
    if (t > s.end)
        return false;
    int64_t sum = 0;
    for (int32_t k = 0; k < wordCount(s); ++k) {
        const SongWord& w = s.words[k];
        const int64_t width = wordWidth(glyphs, w, scale);
        // The division is reached only with w.start <= t < w.end, so its divisor is above zero. A
        // word 80 pixels wide from 1000 to 1500 ms adds 40 at 1250.
        if (t < w.end) {
            // Before a word has begun the wipe waits at its left edge.
            progress = w.start > t ? sum : sum + mulDiv(int64_t(t - w.start), width, int64_t(w.end) - w.start);
            progress = farClamp(progress);
            return true;
        }
        // A gap follows each word here, the last included: words of 40 and 60 with a gap of 2 end
        // at 104, past the line's 102, so drawLine has no white left.
        sum = farClamp(sum + gap + width);
    }
    progress = sum;
    return true;
}

// The lyric lines ----------------------------------------------------------------

CKtvLyric::CKtvLyric(GlimmerThread& thread)
    : thread_(thread), slider_(findArtwork(thread.imagesets(), "Slider")) {}

// Measures sentence i and places it in LyricRect. The index is not checked here; the callers keep
// it below the sentence count.
CKtvLyric::Line CKtvLyric::line(int32_t i) const {
    const RendererConfig& l = thread_.layout();
    const SongSentence& s = thread_.song().sentences[i];
    int64_t width = 0;
    int32_t height = 0;
    for (int32_t k = 0; k < wordCount(s); ++k) {
        const SongWord& w = s.words[k];
        TextSize size =
            thread_.glyphs() ? thread_.glyphs()->measure(w.text, textUnits(w), l.lyricScale) : TextSize{};
        width += size.width;
        height = std::max(height, size.height);
    }
    if (wordCount(s) > 1)
        width += (wordCount(s) - 1) * roundedGap(l);
    width = farClamp(width);
    const Rect& r = l.lyricRect;
    // The row follows the index's parity, so a sentence first shown as the next line keeps its
    // place when it becomes the current one. Odd ones are set against the right edge, half way
    // down: y1 500 and y2 599 give y 550.
    if (i % 2 == 0)
        return Line{r.x1, r.y1, width, height};
    return Line{int64_t(r.x2) - width, int64_t(r.y1) + ((int64_t(r.y2) - r.y1 + 1) >> 1), width, height};
}

void CKtvLyric::drawLine(int32_t i, const Line& line, int64_t coloured) {
    GlyphCache* glyphs = thread_.glyphs();
    if (!glyphs)
        return;
    const RendererConfig& l = thread_.layout();
    const SongSentence& s = thread_.song().sentences[i];
    const int64_t gap = truncPixels(static_cast<double>(static_cast<float>(l.wordGap) * l.lyricScale));
    const int64_t x = line.x, y = line.y, bottom = y + line.height - 1;
    // The white part right of the wipe, then the green part left of it; the
    // clips are not held to the window.
    const Rect white = rectFrom(x + coloured, y, x + line.width - 1, bottom);
    const Rect green = rectFrom(x, y, x + coloured - 1, bottom);
    for (const auto& pass : {std::make_pair(&white, &whiteQuad()), std::make_pair(&green, &greenQuad())}) {
        if (pass.first->x2 < pass.first->x1 || pass.first->y2 < pass.first->y1)
            continue;
        // Both passes lay out the whole line from its start and the clip alone picks the colour,
        // so a glyph under the wipe is split between the two.
        Pen pen{farClamp(x), farClamp(y)};
        for (int32_t k = 0; k < wordCount(s); ++k) {
            const SongWord& w = s.words[k];
            glyphs->draw(pen, *pass.first, thread_.batch(), w.text, textUnits(w), l.lyricScale, *pass.second);
            pen.x = farClamp(pen.x + gap);
        }
    }
}

void CKtvLyric::show(int32_t i, int64_t progress) {
    const int32_t count = sentenceCount(thread_.song());
    const Line current = line(i);
    // In the lead-in progress is negative: nothing is coloured, but the slider below takes the raw
    // value and so glides in from the left.
    drawLine(i, current, progress >= 0 ? std::min<int64_t>(progress, thread_.width()) : 0);
    if (i + 1 < count)
        drawLine(i + 1, line(i + 1), 0);
    // The slider's right edge sits on the wipe.
    const Rect window = windowRect(thread_.width(), thread_.height());
    const int64_t right = current.x + progress;
    drawStretched(thread_.batch(), *slider_,
                  rectFrom(right - widthOf(*slider_), current.y, right - 1, current.y + heightOf(*slider_) - 1),
                  &window, whiteQuad());
}

void CKtvLyric::draw(const RealtimeGradeInfo* record) {
    if (!record)
        return;
    const uint32_t t = record->playTime;
    const SongInfo& song = thread_.song();
    const int32_t count = sentenceCount(song);
    // The index only moves forward; between sentences it stays on the last one entered.
    for (int32_t i = std::max(current_, 0); i < count; ++i) {
        // Both ends count: where one sentence ends and the next starts at 2000, the earlier one is
        // taken at 2000. CKtvWave::update excludes the end and takes the later one.
        if (song.sentences[i].start <= t && t <= song.sentences[i].end) {
            current_ = i;
            break;
        }
    }
    if (current_ < 0 || current_ >= count || !ready())
        return;
    const RendererConfig& l = thread_.layout();
    const int64_t gap = roundedGap(l);
    int64_t p = 0;
    // After the current sentence the next may show, but only within its lead-in. With an end at
    // 5000, a next start at 9000 and a lead-in of 2000 ms, no line is drawn from 5001 to 6999.
    if (sentenceProgress(thread_.glyphs(), l, song.sentences[current_], t, l.lyricScale, gap, p))
        show(current_, p);
    else if (current_ + 1 < count &&
             sentenceProgress(thread_.glyphs(), l, song.sentences[current_ + 1], t, l.lyricScale, gap, p))
        show(current_ + 1, p);
}

// The melody and the trace ----------------------------------------------------------

CKtvWave::CKtvWave(GlimmerThread& thread) : thread_(thread) {
    ImagesetRegistry& r = thread.imagesets();
    back_ = findArtwork(r, "KtvBkg");
    const char* names[3][3] = {{"WaveLightBlueL", "WaveLightBlueM", "WaveLightBlueR"},
                               {"WaveBlueL", "WaveBlueM", "WaveBlueR"},
                               {"WaveYellowL", "WaveYellowM", "WaveYellowR"}};
    Image** sets[3] = {melody_, on_, off_};
    // A single missing image keeps the whole wave from being drawn. level reads melody_[1]
    // unchecked and relies on draw testing this flag first.
    ready_ = back_ != nullptr;
    for (int k = 0; k < 3; ++k)
        for (int piece = 0; piece < 3; ++piece) {
            sets[k][piece] = findArtwork(r, names[k][piece]);
            ready_ = ready_ && sets[k][piece];
        }
    trace_.reserve(kTraceReserve);
}

void CKtvWave::reset() {
    // update searches only forward from current_, so returning to an earlier sentence needs this
    // call.
    current_ = 0;
    trace_.clear();
}

// Maps a pitch linearly to a row offset: the highest is 0, the lowest `span`, which leaves room
// for the bar's own height. With WaveRect 200 high, a bar 10 high and pitches from 60 to 80, pitch
// 70 gives 95. Callers add EffectRect's height.
int32_t CKtvWave::level(float pitch) const {
    const RendererConfig& l = thread_.layout();
    const SongInfo& song = thread_.song();
    const double span =
        double(l.waveRect.y2) - l.waveRect.y1 - (double(melody_[1]->source.y2) - melody_[1]->source.y1);
    return levelPixels(span * (double(song.pitch_max) - pitch) / (double(song.pitch_max) - song.pitch_min));
}

// Moves current_ to the sentence at t and empties the trace when one ends or begins. draw reads
// current_ but does not move it, so this has to see a time before draw does.
void CKtvWave::update(uint32_t t) {
    const SongInfo& song = thread_.song();
    if (t > song.end)
        return;
    for (int32_t i = std::max(current_, 0); i < sentenceCount(song); ++i) {
        const SongSentence& s = song.sentences[i];
        if (i == current_ && t < s.end)
            return;
        if (t >= s.end) {
            trace_.clear();
        } else if (t >= s.start) {
            trace_.clear();
            current_ = i;
            return;
        }
    }
}

// trace_ keeps corners, not samples: a level is a pair of points with equal y, and a change of
// level is a vertical step. draw depends on this form.
void CKtvWave::addPoint(TracePoint n, const SongSentence& c) {
    const RendererConfig& l = thread_.layout();
    const int64_t effect = int64_t(l.effectRect.y2) - l.effectRect.y1 + 1;
    const int64_t span = int64_t(c.end) - c.start, width = thread_.width();
    // Hit test on the first bar (at window-width scale) under the point.
    int64_t vLast = 0;
    for (int32_t k = 0; k < pitchCount(c); ++k) {
        const SongPitch& g = c.pitches[k];
        const int64_t u = mulDiv(uint32_t(g.start - c.start), width, span);
        const int64_t v = mulDiv(uint32_t(g.end - c.start), width, span);
        vLast = v;
        // The first wide enough bar under the point ends the search, hit or not. If there is none,
        // vLast is left at the end of the sentence's last bar.
        if (u <= n.x && n.x <= v && v - u >= kHitWidth) {
            const int64_t barY = farClamp(level(g.pitch) + effect);
            // With a bar at 300, a level of 308 counts as a hit and moves to 300. Snapped points
            // share one y and so join into one run.
            if (n.y - barY >= -kHitDistance && n.y - barY <= kHitDistance) {
                n.hit = true;
                n.y = static_cast<int32_t>(barY);
            }
            break;
        }
    }
    const size_t size = trace_.size();
    if (size == 0) {
        trace_.push_back(n);
        return;
    }
    // A reference into trace_: push_back may move the storage, so `last` must not be used after
    // one.
    TracePoint& last = trace_.back();
    if (size >= 2 && trace_[size - 2].y == last.y && last.y == n.y) {
        last = n;  // the run goes on
    } else if (n.x == last.x) {
        // the same column: dropped
    } else if (n.y == last.y) {
        // This second point completes the pair that draw needs; later points of the level only
        // move its end.
        trace_.push_back(n);
    } else if (last.hit && !n.hit && n.x > vLast) {
        // A hit run ends where the last bar looked at ends.
        last.x = farClamp(vLast);
        // Reached only right of the sentence's last bar, since a bar found under the point has n.x
        // <= vLast. n goes in twice so that the next point at its level extends that pair.
        n.x = last.x;
        const TracePoint corner = last;
        trace_.push_back(corner);
        trace_.push_back(n);
        trace_.push_back(n);
    } else {
        // A vertical step at the new column.
        last.x = n.x;
        // A level from 100 to 140 at y 300, followed by (150, 260), becomes (100, 300), (150,
        // 300), (150, 300), (150, 260): the old level is drawn on to 150, where the new one
        // starts.
        const TracePoint corner = last;
        trace_.push_back(corner);
        trace_.push_back(n);
    }
}

void CKtvWave::draw(const RealtimeGradeInfo* record) {
    if (!ready_ || !record)
        return;
    const uint32_t t = record->playTime;
    VertexBatch& batch = thread_.batch();
    const Rect window = windowRect(thread_.width(), thread_.height());
    drawStretched(batch, *back_, window, nullptr, whiteQuad());
    const SongInfo& song = thread_.song();
    const int32_t count = sentenceCount(song);
    if (current_ < 0 || current_ >= count)
        return;
    const RendererConfig& l = thread_.layout();
    GlyphCache* glyphs = thread_.glyphs();
    int64_t q = 0;
    int32_t shown = current_;
    // Only the result and the sign of q matter here, so scale 1 and the unscaled gap will do.
    if (!sentenceProgress(glyphs, l, song.sentences[shown], t, 1.0f, l.wordGap, q)) {
        shown = current_ + 1;
        if (shown >= count || !sentenceProgress(glyphs, l, song.sentences[shown], t, 1.0f, l.wordGap, q))
            return;
    }
    // The melody across WaveRect, at the rows the trace snaps to.
    const int64_t ww = int64_t(l.waveRect.x2) - l.waveRect.x1 + 1;
    const int64_t effect = int64_t(l.effectRect.y2) - l.effectRect.y1 + 1;
    const SongSentence& s = song.sentences[shown];
    const int64_t span = int64_t(s.end) - s.start;
    const int32_t mh = heightOf(*melody_[1]);
    for (int32_t k = 0; k < pitchCount(s) && span > 0; ++k) {
        const SongPitch& g = s.pitches[k];
        // With 800 pixels for 4000 ms, a bar from 500 to 1500 ms starts at 100 and has length 200.
        const int64_t x = mulDiv(ww, uint32_t(g.start - s.start), span);
        const int64_t length = mulDiv(ww, uint32_t(g.end - g.start), span);
        drawBar(batch, melody_, l.waveRect.x1 + x, level(g.pitch) + effect, length, mh, window);
    }
    if (q < 0)
        return;  // the sentence has not begun: no trace yet
    const SongSentence& c = song.sentences[current_];
    const int64_t cspan = int64_t(c.end) - c.start;
    // The next step and addPoint both divide by this length.
    if (cspan <= 0)
        return;
    TracePoint n{farClamp(mulDiv(ww, uint32_t(t - c.start), cspan) + l.waveRect.x1),
                 farClamp(level(record->pitch) + effect), false, kTraceKind};
    addPoint(n, c);
    for (size_t k = 0; k + 1 < trace_.size(); ++k) {
        const TracePoint &a = trace_[k], &b = trace_[k + 1];
        if (a.y != b.y)
            continue;
        // The left point's flag colours the whole stretch.
        Image* const* pieces = a.hit ? on_ : off_;
        drawBar(batch, pieces, a.x, a.y, int64_t(b.x) - a.x, heightOf(*pieces[1]), window);
    }
}

}  // namespace glimmer
