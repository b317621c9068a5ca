// The smaller scene objects: the count-down, the progress bar with its time
// text, the sentence grade and score effects with their fade, and the title.
#include "renderer/GlimmerThread.h"
#include "renderer/SceneDraw.h"
#include "renderer/SceneObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace glimmer {
namespace {

// Intervals at or below this are not divided by in the count-down.
constexpr float kIntervalEpsilon = 1e-7f;
constexpr int64_t kTimeGap = 6;        // between the bar's end and the time text
constexpr int64_t kTallAreaRows = 10;  // the bar's area when ProgressRect is taller than the window
constexpr int kGrades = 5;             // Miss, Poor, Good, Great, Perfect
constexpr char16_t kDigits[] = u"0123456789";
constexpr int kDigitCount = 10;

ColourQuad alphaQuad(float a) { return ColourQuad(ColourF{1.0f, 1.0f, 1.0f, a}); }
ColourQuad wordQuad(uint32_t argb) { return ColourQuad(argb, argb, argb, argb); }

// An image at `scale` of its size, centred where it sits at full size with
// its top-left corner at (cx, cy).
void drawCentred(VertexBatch& batch, const Image& image, int64_t cx, int64_t cy, float scale, const Rect& clip,
                 const ColourQuad& colours) {
    // The size lost by scaling is split between both sides: an image 100 wide at scale 0.5 becomes
    // 50 wide and starts 25 to the right of cx. Rectangles include their last pixel, hence the -
    // 1.
    const int64_t w = widthOf(image), h = heightOf(image);
    const int64_t ws = truncPixels(static_cast<double>(static_cast<float>(w) * scale));
    const int64_t hs = truncPixels(static_cast<double>(static_cast<float>(h) * scale));
    const int64_t left = cx + ((w - ws) >> 1), top = cy + ((h - hs) >> 1);
    drawStretched(batch, image, rectFrom(left, top, left + ws - 1, top + hs - 1), &clip, colours);
}

}  // namespace

// Count-down ------------------------------------------------------------------------

CCountdownEffect::CCountdownEffect(GlimmerThread& thread)
    : thread_(thread),
      mic_(findArtwork(thread.imagesets(), "ImageMic")),
      dot0_(findArtwork(thread.imagesets(), "ImageDot0")),
      dot1_(findArtwork(thread.imagesets(), "ImageDot1")),
      ready_(mic_ && dot0_ && dot1_) {
    // Negative times mean "not set". A reset before duration is given copies -1 into remaining, so
    // the count-down stays idle.
    duration = -1.0f;
    interval = -1.0f;
    dotCount = 0;
    gap = 6;
    remaining = -1.0f;
}

void CCountdownEffect::reset() {
    // Starts a run: the full time is left and all dots count as lit until the first update.
    remaining = duration;
    lit_ = dotCount;
}

void CCountdownEffect::update(float seconds) {
    if (remaining > 0) {
        remaining -= seconds;
        // The lit dots are the whole intervals left. With duration 3, interval 1 and 3 dots, 0.5
        // seconds leave 2.5, so 2 dots are lit. With a tiny or unset interval lit_ keeps the count
        // from reset.
        if (interval > kIntervalEpsilon)
            lit_ = truncSat(static_cast<double>(remaining / interval));
    }
    if (remaining <= 0)
        remaining = -1.0f;  // idle again
}

void CCountdownEffect::draw() {
    // Written as a negation so that a NaN time also draws nothing.
    if (!ready_ || !(remaining > 0))
        return;
    const Rect& r = thread_.layout().countdownRect;
    const Rect window = windowRect(thread_.width(), thread_.height());
    VertexBatch& batch = thread_.batch();
    const int64_t mw = widthOf(*mic_), mh = heightOf(*mic_), dw = widthOf(*dot0_), dh = heightOf(*dot0_);
    drawAt(batch, *mic_, r.x1, r.y1, &window, whiteQuad());
    // Centres the dots on the microphone's height.
    const int64_t top = r.y1 + ((mh - dh) >> 1);
    // The first lit_ dots use ImageDot0 and the rest ImageDot1, so the row changes from its right
    // end as time runs out.
    for (int32_t k = 0; k < dotCount; ++k)
        drawAt(batch, k < lit_ ? *dot0_ : *dot1_, r.x1 + mw + gap + int64_t(k) * (dw + gap), top, &window,
               whiteQuad());
}

// Progress bar ----------------------------------------------------------------------

ProgressBar::ProgressBar(GlimmerThread& thread)
    : thread_(thread),
      back_(findArtwork(thread.imagesets(), "ProgressBackground")),
      fore_(findArtwork(thread.imagesets(), "ProgressForeground")),
      noise_(findArtwork(thread.imagesets(), "ParticleNoise0")),
      ready_(back_ && fore_ && noise_),
      particle_{0.0f, 1.0f, 1.0f, thread.layout().progressBase} {}

// Draws the bar, then the particle at its tip, then the time text, each over the one before. It
// also advances the particle's pulse, so a call changes state and should come once per frame.
void ProgressBar::draw(uint32_t cur, uint32_t total) {
    if (!ready_)
        return;
    const RendererConfig& l = thread_.layout();
    const int64_t width = thread_.width(), height = thread_.height();
    const Rect window = windowRect(thread_.width(), thread_.height());
    const Rect& r = l.progressRect;
    // The bar ends just before the time text, whose negative x1 counts from the window's right
    // edge: width 800 and x1 -100 give 694. With x1 -900 the sum is -106, which the branch below
    // turns into 906.
    int64_t length = l.timeStampRect.x1 + width - kTimeGap;
    // A time text laid out left of the window gives a bar longer than the
    // window rather than none: the bar is clipped to the window, so its
    // background spans it and its fill still grows with the song.
    if (length < 0)
        length = width - length;
    int64_t area = int64_t(r.y2) - r.y1 + 1;
    if (area > height)
        area = kTallAreaRows;
    // A song of 0 seconds has nothing to fill.
    const float ratio = total ? static_cast<float>(cur) / static_cast<float>(total) : 0.0f;
    // A position past the end of the song fills the bar and no more. With length 694, 30 of 120
    // seconds give 173.5, cut to 173.
    const int64_t filled = std::min<int64_t>(truncPixels(static_cast<double>(length) * ratio), length);
    VertexBatch& batch = thread_.batch();
    // The background comes first so that the filled part lies over it.
    for (const auto& bar : {std::make_pair(back_, length), std::make_pair(fore_, filled)}) {
        const int64_t h = heightOf(*bar.first);
        // Centres the image in the area, rounding halves up: height 11 in an area of 20 gives 4.5
        // + 0.5, so 5 rows down. An image as tall as the area or taller starts at its top.
        const int64_t top = int64_t(r.y1) + (h < area ? truncPixels((area - h) * 0.5 + 0.5) : 0);
        drawStretched(batch, *bar.first, rectFrom(r.x1, top, r.x1 + bar.second - 1, top + h - 1), &window,
                      whiteQuad());
    }
    // The particle pulses between ProgressBase and opaque.
    particle_.a += rising_ ? l.progressSpeed : -l.progressSpeed;
    // On passing either bound the direction turns and the alpha is set to that bound, so the next
    // step leads back inside. The step is per call, not per second, so the pulse follows the frame
    // rate.
    if (particle_.a > 1.0f || particle_.a < l.progressBase) {
        rising_ = !rising_;
        particle_.a = particle_.a > 1.0f ? 1.0f : l.progressBase;
    }
    // NaN fails both comparisons above and would stay NaN with every further step.
    if (!std::isfinite(particle_.a))
        particle_.a = 1.0f;
    // At the tip of the filled part, at the bottom of the bar's area.
    const int64_t pw = widthOf(*noise_), ph = heightOf(*noise_);
    // Half the particle's width is taken off so that its middle sits on the tip: filled 173 and
    // width 20 give an offset of 163.
    const int64_t x = int64_t(r.x1) + truncPixels(static_cast<double>(filled) - static_cast<double>(pw) * 0.5);
    drawStretched(batch, *noise_, rectFrom(x, r.y1 + area - ph, x + pw - 1, r.y1 + area - 1), &window,
                  ColourQuad(particle_));
    drawTime(cur, total);
}

void ProgressBar::drawTime(uint32_t cur, uint32_t total) {
    GlyphCache* glyphs = thread_.glyphs();
    if (!glyphs)
        return;
    const RendererConfig& l = thread_.layout();
    // The time shown as played never exceeds the total.
    const uint32_t c = std::min(cur, total);
    char text[48];
    // 125 of 200 seconds reads "02:05/03:20". Minutes are not wrapped into hours; even the largest
    // 32-bit times need only 23 characters, so the buffer holds them.
    const int n = std::snprintf(text, sizeof text, "%02u:%02u/%02u:%02u", c / 60, c % 60, total / 60, total % 60);
    // The mean width of the ten digits plus 1: a measured 105 gives cells of 11. Fixed cells keep
    // the text from shifting as the digits change.
    const int32_t cell = glyphs->measureWidth(kDigits, kDigitCount, l.timeStampFontScale) / kDigitCount + 1;
    const Rect window = windowRect(thread_.width(), thread_.height());
    const ColourQuad colours = wordQuad(l.timeStampColor);
    // A negative x1 counts from the window's right edge: -100 in a window 800 wide starts at 700.
    Pen pen{farClamp(l.timeStampRect.x1 < 0 ? int64_t(thread_.width()) + l.timeStampRect.x1 : l.timeStampRect.x1),
            farClamp(l.timeStampRect.y1)};
    // Digits sit in fixed cells; ":" and "/" take their own advance.
    int64_t digitX = pen.x;
    for (int k = 0; k < n && k < static_cast<int>(sizeof text); ++k) {
        const char16_t ch = static_cast<char16_t>(text[k]);
        glyphs->draw(pen, window, thread_.batch(), &ch, 1, l.timeStampFontScale, colours);
        if (ch >= u'0' && ch <= u'9') {
            // Overrides the advance that draw gave the pen, so the next character starts at the
            // cell's end whatever the digit's own width.
            digitX = farClamp(digitX + cell);
            pen.x = static_cast<int32_t>(digitX);
        } else {
            digitX = pen.x;
        }
    }
}

// Fade ------------------------------------------------------------------------------

void EffectFade::start() {
    *this = EffectFade{};
    // The assignment above puts every field back to its default, repeat included, so a caller that
    // wants repetition has to set it after start.
    state = FadingIn;
}

// The states are tested in order without else, so the step that ends one state also counts as the
// first of the next. Counts of 10 in, 20 held and 10 out therefore take 38 steps, not 40.
void EffectFade::step() {
    if (state == FadingIn) {
        --inLeft;
        alpha = std::min(alpha + inStep, maximum);
        if (inLeft <= 0)
            state = Holding;
    }
    if (state == Holding) {
        --holdLeft;
        if (holdLeft <= 0)
            state = FadingOut;
    }
    if (state == FadingOut) {
        --outLeft;
        alpha = std::max(alpha - outStep, minimum);
        if (outLeft <= 0) {
            if (repeat) {
                start();
                // start has just cleared the flag; without this line the effect would repeat once
                // and then stop.
                repeat = true;
            } else {
                state = Idle;
            }
        }
    }
}

// Sentence grade --------------------------------------------------------------------

CSentenceGradeEffect::CSentenceGradeEffect(GlimmerThread& thread) : thread_(thread) {
    const char* grades[kGrades] = {"Miss", "Poor", "Good", "Great", "Perfect"};
    const char* texts[kGrades] = {"text1", "text2", "text3", "text4", "text5"};
    for (int k = 0; k < kGrades; ++k) {
        // Artwork that is not found leaves a null entry, and draw skips that image alone rather
        // than the whole effect.
        grades_[k] = findArtwork(thread.imagesets(), grades[k]);
        texts_[k] = findArtwork(thread.imagesets(), texts[k]);
    }
}

void CSentenceGradeEffect::draw() {
    if (fade.state == EffectFade::Idle)
        return;
    const RendererConfig& l = thread_.layout();
    const Rect window = windowRect(thread_.width(), thread_.height());
    VertexBatch& batch = thread_.batch();
    // One value drives both opacity and size: the grade image grows from nothing to full size as
    // it fades in, and shrinks again on the way out.
    const float a = static_cast<float>(fade.alpha) / 255.0f;
    const ColourQuad colours = alphaQuad(a);
    // Grades 1 to 5 are Miss to Perfect, 6 is Miss again, 0 and below Miss.
    const int64_t k = std::max<int64_t>((int64_t(grade) - 1) % kGrades, 0);
    if (Image* image = grades_[k])
        drawCentred(batch, *image, l.sentenceGradeRect.x1, l.sentenceGradeRect.y1, a, window, colours);
    // The texts grow twice as fast as the grade and are full size from half opacity on: a = 0.25
    // gives scale 0.5.
    const float textScale = std::min(2.0f * a, 1.0f);
    if (warning && texts_[0])
        drawCentred(batch, *texts_[0], l.sentenceLyric.x1, l.sentenceLyric.y1, textScale, window, colours);
    Image* state = nullptr;
    // States not listed show no text. text1 is not among them, as it serves the warning above.
    switch (announcedState) {
        case 2: state = texts_[4]; break;
        case 3: state = texts_[2]; break;
        case 5: state = texts_[1]; break;
        case 6: state = texts_[3]; break;
        default: break;
    }
    if (state)
        drawCentred(batch, *state, l.sentenceState.x1, l.sentenceState.y1, textScale, window, colours);
}

// Sentence score --------------------------------------------------------------------

CSentenceScoreEffect::CSentenceScoreEffect(GlimmerThread& thread) : thread_(thread) {
    ready_ = true;
    for (int k = 0; k < kDigitCount; ++k) {
        digits_[k] = findArtwork(thread.imagesets(), ("Number" + std::to_string(k)).c_str());
        // One missing digit turns the whole effect off, so draw can use all ten images without
        // testing them.
        ready_ = ready_ && digits_[k];
    }
}

void CSentenceScoreEffect::draw() {
    if (!ready_ || fade.state == EffectFade::Idle)
        return;
    // Writes back to the field, so a negative score stays 0 afterwards.
    value = std::max(value, 0);
    // Only the last four digits are shown: 12345 appears as 2345.
    const int32_t d[4] = {value / 1000 % 10, value / 100 % 10, value / 10 % 10, value % 10};
    const int32_t n = d[0] > 0 ? 4 : d[1] > 0 ? 3 : d[2] > 0 ? 2 : 1;
    const RendererConfig& l = thread_.layout();
    const Rect& r = l.sentenceScoreRect;
    // The centring takes each digit to be as wide as "0", while x below moves on by each image's
    // own width.
    const int64_t total = int64_t(n) * widthOf(*digits_[0]);
    // Both ends of the rectangle count: 100 to 199 with two digits 20 wide leaves 60, so x is 130.
    // A score wider than the rectangle sticks out on both sides.
    int64_t x = r.x1 + ((int64_t(r.x2) - r.x1 - total + 1) >> 1);
    const Rect window = windowRect(thread_.width(), thread_.height());
    const ColourQuad colours = alphaQuad(static_cast<float>(fade.alpha) / 255.0f);
    // Leading zeros are left out; the last digit always shows, so 0 shows one "0".
    bool shown = false;
    for (int k = 0; k < 4; ++k) {
        if (!shown && d[k] == 0 && k < 3)
            continue;
        shown = true;
        const Image& image = *digits_[d[k]];
        drawAt(thread_.batch(), image, x, r.y1, &window, colours);
        x += widthOf(image);
    }
}

// Title -----------------------------------------------------------------------------

void CSongTitle::draw() {
    GlyphCache* glyphs = thread_.glyphs();
    const std::u16string& title = thread_.title();
    if (!glyphs || title.empty())
        return;
    const RendererConfig& l = thread_.layout();
    // As with the time text, a negative x1 is measured from the right edge of the window.
    const int64_t x = l.tipRect.x1 < 0 ? int64_t(thread_.width()) + l.tipRect.x1 : l.tipRect.x1;
    Pen pen{farClamp(x), farClamp(l.tipRect.y1)};
    glyphs->draw(pen, windowRect(thread_.width(), thread_.height()), thread_.batch(), title.data(), title.size(),
                 l.tipFontScale, wordQuad(l.tipColor));
}

}  // namespace glimmer
