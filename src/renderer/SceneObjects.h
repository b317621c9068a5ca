// The drawn scene: the objects of Scene.h that queue the lyrics, the pitch
// waves, the count-down, the progress bar, the sentence effects and the title
// into the vertex batch, and the factory that makes them with the glyph cache.
// Each reads the render thread's layout, song copy, drawing size and title
// live, and its artwork from the image set "Renderer", looked up once when it
// is made. Render thread only.
#pragma once

#include "renderer/GlyphPainter.h"
#include "renderer/Imageset.h"
#include "renderer/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glimmer {

class GlimmerThread;

// Progress of sentence `s` at song time `t` on a line whose words are
// measured at `scale` and `gap` pixels apart: the coloured width in pixels,
// negative during the lead-in of MoveCursorMs before the sentence; false
// before the lead-in and after the sentence's end.
bool sentenceProgress(GlyphCache* glyphs, const RendererConfig& layout, const SongSentence& s, uint32_t t,
                      float scale, int64_t gap, int64_t& progress);

// The KTV mode's two alternating lines: even sentences left on the upper
// line, odd ones right on the lower, the one being sung wiped green, the
// slider riding on the wipe.
class CKtvLyric final : public LyricObject {
public:
    explicit CKtvLyric(GlimmerThread& thread);
    void reset() override { current_ = 0; }
    void update(uint32_t) override {}
    void draw(const RealtimeGradeInfo* record) override;
    bool ready() const { return slider_ != nullptr; }
    int32_t current() const { return current_; }

private:
    struct Line {
        int64_t x, y, width;
        int32_t height;
    };
    Line line(int32_t i) const;
    void drawLine(int32_t i, const Line& l, int64_t coloured);
    void show(int32_t i, int64_t progress);

    GlimmerThread& thread_;
    Image* slider_;
    int32_t current_ = 0;
};

// A point of the singer's trace.
struct TracePoint {
    int32_t x;
    int32_t y;
    bool hit;      // on the melody bar
    int32_t kind;  // always 3
};

// The KTV mode's melody of the sentence being sung, with the singer's trace
// over it: blue where it holds the bar, yellow off it.
class CKtvWave final : public LyricObject {
public:
    explicit CKtvWave(GlimmerThread& thread);
    void reset() override;
    void update(uint32_t t) override;
    void draw(const RealtimeGradeInfo* record) override;
    bool ready() const { return ready_; }
    int32_t current() const { return current_; }
    const std::vector<TracePoint>& trace() const { return trace_; }
    // The level of a pitch on the song's scale (20 x log10(Hz)): 0 for the
    // song's highest pitch; bars and trace lie EffectRect's height below it.
    int32_t level(float pitch) const;

private:
    void addPoint(TracePoint n, const SongSentence& c);

    GlimmerThread& thread_;
    Image *back_, *melody_[3], *on_[3], *off_[3];  // left, middle, right pieces
    bool ready_;
    int32_t current_ = 0;
    std::vector<TracePoint> trace_;
};

// Game mode: song times placed along x at PixelsPerMs past the now line at
// LeftWidth. The visible span of song time is signed, so that the first
// seconds of a song draw; PixelsPerMs <= 0 places nothing.
struct GameView {
    GameView(const RendererConfig& layout, int32_t windowWidth, uint32_t t);
    bool valid = false;
    int64_t vs = 0, ve = 0;  // first and last visible song time
    // The window x of a song time.
    int64_t x(int64_t time) const;

private:
    double ppm_ = 0;
    double origin_ = 0;  // trunc(ppm x vs)
};

// Game mode's words, each at its start time, never left of the one before.
class CGameLyric final : public LyricObject {
public:
    explicit CGameLyric(GlimmerThread& thread) : thread_(thread) {}
    void reset() override {}
    void update(uint32_t) override {}
    void draw(const RealtimeGradeInfo* record) override;

private:
    GlimmerThread& thread_;
};

// Game mode's lane: the melody bars, the now line, sentence ends and the
// singer's cursor gliding at most PitchStep pixels a frame.
class CGameWave final : public LyricObject {
public:
    explicit CGameWave(GlimmerThread& thread);
    void reset() override;
    void update(uint32_t) override {}
    void draw(const RealtimeGradeInfo* record) override;
    bool ready() const { return ready_; }
    float cursorY() const { return cursorY_; }
    void setCursorY(float y) { cursorY_ = y; }
    // The window row of a pitch on the song's scale (20 x log10(Hz)): the
    // song's highest pitch at WaveRect's top.
    int32_t level(float pitch) const;

private:
    GlimmerThread& thread_;
    Image *bar_[3], *sentenceLine_, *back_, *separator_, *green_, *red_, *gray_;
    bool ready_;
    float cursorY_;
    int32_t height_;
    int32_t lastTarget_;
    int32_t spare_ = 0;
};

// The microphone and a row of dots that go out one per interval.
class CCountdownEffect final : public CountdownObject {
public:
    explicit CCountdownEffect(GlimmerThread& thread);
    void reset() override;
    void update(float seconds) override;
    void draw() override;
    bool ready() const { return ready_; }
    int32_t lit() const { return lit_; }

private:
    GlimmerThread& thread_;
    Image *mic_, *dot0_, *dot1_;
    bool ready_;
    int32_t lit_ = 0;
};

// The song's progress: background and filled bar, a pulsing particle at the
// tip, and "mm:ss/mm:ss".
class ProgressBar final : public ProgressBarObject {
public:
    explicit ProgressBar(GlimmerThread& thread);
    void draw(uint32_t currentSeconds, uint32_t songSeconds) override;
    bool ready() const { return ready_; }
    const ColourF& particle() const { return particle_; }

private:
    void drawTime(uint32_t current, uint32_t total);

    GlimmerThread& thread_;
    Image *back_, *fore_, *noise_;
    bool ready_;
    ColourF particle_;
    bool rising_ = true;
};

// A sentence effect's fade, counted in frames: in, hold, out.
struct EffectFade {
    enum State : int32_t { Idle = 0, FadingIn = 1, Holding = 2, FadingOut = 3 };
    int32_t state = Idle;
    int32_t minimum = 127, maximum = 255, alpha = 127;
    int16_t inFrames = 30, holdFrames = 30, outFrames = 20;
    int16_t inLeft = 30, holdLeft = 30, outLeft = 20;
    int32_t inStep = 3, outStep = 5;
    bool repeat = false;

    void start();
    void step();
};

// The grade of the sentence just sung (Miss to Perfect), with the warning
// and the announced state, fading with its alpha and growing with it.
class CSentenceGradeEffect final : public SentenceGradeObject {
public:
    explicit CSentenceGradeEffect(GlimmerThread& thread);
    void start() override { fade.start(); }
    void update(float) override {
        if (fade.state != EffectFade::Idle)
            fade.step();
    }
    void draw() override;
    EffectFade fade;

private:
    GlimmerThread& thread_;
    Image* grades_[5];  // Miss, Poor, Good, Great, Perfect
    Image* texts_[5];   // text1 to text5
};

// The score of the sentence just sung, in digit images.
class CSentenceScoreEffect final : public SentenceScoreObject {
public:
    explicit CSentenceScoreEffect(GlimmerThread& thread);
    void start() override { fade.start(); }
    void update(float) override {
        if (fade.state != EffectFade::Idle)
            fade.step();
    }
    void draw() override;
    bool ready() const { return ready_; }
    EffectFade fade;

private:
    GlimmerThread& thread_;
    Image* digits_[10];
    bool ready_;
};

// The song's title in the corner TipRect gives.
class CSongTitle final : public SongTitleObject {
public:
    explicit CSongTitle(GlimmerThread& thread) : thread_(thread) {}
    void draw() override;

private:
    GlimmerThread& thread_;
};

// Makes the drawn scene; its glyph cache paints with a painter the factory
// makes (FreeType's by default) and saves its pages in `pageFolder` (as for
// MyFont: "" the temporary folder, null nowhere).
class DrawingSceneFactory final : public SceneFactory {
public:
    using PainterMaker = std::function<std::unique_ptr<GlyphPainter>()>;
    explicit DrawingSceneFactory(PainterMaker painters = makeFreeTypePainter, const char* pageFolder = "");
    std::unique_ptr<SentenceGradeObject> makeSentenceGrade(GlimmerThread& thread) override;
    std::unique_ptr<SentenceScoreObject> makeSentenceScore(GlimmerThread& thread) override;
    std::unique_ptr<ProgressBarObject> makeProgressBar(GlimmerThread& thread) override;
    std::unique_ptr<SongTitleObject> makeSongTitle(GlimmerThread& thread) override;
    std::unique_ptr<LyricObject> makeGameLyric(GlimmerThread& thread) override;
    std::unique_ptr<LyricObject> makeGameWave(GlimmerThread& thread) override;
    std::unique_ptr<LyricObject> makeKtvLyric(GlimmerThread& thread) override;
    std::unique_ptr<LyricObject> makeKtvWave(GlimmerThread& thread) override;
    std::unique_ptr<CountdownObject> makeCountdown(GlimmerThread& thread) override;
    std::unique_ptr<GlyphCache> makeGlyphCache(GlimmerThread& thread) override;

private:
    PainterMaker painters_;
    bool savePages_;
    std::string pageFolder_;
};

}  // namespace glimmer
